// Arbitrary bytes as a profile: every entry that the settings parser finds, in any
// group, must be one the quick look at the text calls possible, or a setting would
// read as its fallback while the profile holds it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include <wx/fileconf.h>
#include <wx/log.h>
#include <wx/mstream.h>

#include "platform/profile/profile_text.h"

namespace {

// Keys the program reads, checked by their names whatever the parser's case rules.
constexpr const char* kReadKeys[] = {"offset", "movies", "format", "File1"};

void CheckGroup(wxFileConfig& config, std::string_view text) {
    wxString name;
    long index = 0;
    for (bool more = config.GetFirstEntry(name, index); more; more = config.GetNextEntry(name, index)) {
        const wxScopedCharBuffer utf8 = name.utf8_str();
        const std::string_view entry(utf8.data(), utf8.length());
        if (!mivo::ProfileTextMayNameKey(text, entry)) std::abort();
        for (const char* key : kReadKeys) {
            if (name.CmpNoCase(key) == 0 && !mivo::ProfileTextMayNameKey(text, key)) std::abort();
        }
    }
    wxArrayString groups;
    for (bool more = config.GetFirstGroup(name, index); more; more = config.GetNextGroup(name, index)) {
        groups.Add(name);
    }
    for (const wxString& group : groups) {
        const wxString back = config.GetPath();
        config.SetPath(group);
        CheckGroup(config, text);
        config.SetPath(back);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    wxLogNull quiet;
    wxMemoryInputStream stream(data, size);
    wxFileConfig config(stream);
    CheckGroup(config, std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
