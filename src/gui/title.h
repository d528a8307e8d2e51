#pragma once
// The program's names as the user sees them: the application title (also every
// message box's caption) and the main window's title.

#include <wx/string.h>

#include "platform/message_sink.h"

namespace mivo {

inline constexpr const char* kAppTitle = kMessageCaption;
inline constexpr const char* kWindowTitle = "MIVO";

// "<document name> - MIVO".
inline wxString MainWindowTitle(const wxString& documentName) { return documentName + " - " + kWindowTitle; }

}  // namespace mivo
