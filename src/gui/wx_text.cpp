/*
 * Converts between 8-bit strings and wxString by the locale's encoding, with a second encoding
 * tried when the first gives nothing.
 */
#include "gui/wx_text.h"

#include <wx/strconv.h>

namespace mivo {

wxString ToWxString(std::string_view text) {
    if (text.empty()) return wxString();
    wxString converted(text.data(), wxConvLibc, text.size());
    // An empty result from non-empty text means the conversion failed; ISO 8859-1 has a character
    // for each byte value.
    if (converted.empty()) converted = wxString(text.data(), wxConvISO8859_1, text.size());
    return converted;
}

std::string FromWxString(const wxString& text) {
    if (text.empty()) return std::string();
    wxScopedCharBuffer bytes = text.mb_str(wxConvLibc);
    if (bytes.length() == 0) bytes = text.utf8_str();
    return std::string(bytes.data(), bytes.length());
}

}  // namespace mivo
