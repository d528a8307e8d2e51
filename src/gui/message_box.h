#pragma once
// The GUI's message sink: every message of the program as a modal box with the
// information icon, an OK button and the application's caption. The boxes are the
// toolkit's own layout with its standard icons, made wide enough for the caption,
// which a window manager would otherwise cut short.

#include <string>

#include <wx/string.h>

#include "platform/message_sink.h"

class wxWindow;

namespace mivo {

// A modal box with the application's caption; `style` as for wxMessageBox (buttons
// and icon), `cancelLabel` the Cancel button's own label when it has one. Returns the
// id of the button pressed (wxID_OK, wxID_YES, ...).
int ShowMessageDialog(wxWindow* parent, const wxString& text, long style, const wxString& cancelLabel = wxString());

void ShowMessageBox(const std::string& text);
// Makes ShowMessageBox the active sink; returns the one it replaces.
MessageSink InstallMessageBoxSink();

}  // namespace mivo
