#pragma once
// Text between the program's 8-bit strings (bytes as they are on disk) and the GUI's
// wide strings, through the current locale.

#include <string>
#include <string_view>

#include <wx/string.h>

namespace mivo {

// Never fails: bytes that the locale cannot convert are shown one character a byte.
wxString ToWxString(std::string_view text);
// The locale's form of the text; UTF-8 where the locale has no form for it.
std::string FromWxString(const wxString& text);

}  // namespace mivo
