#include "platform/profile/profile.h"

#include <cstdlib>
#include <wx/fileconf.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/wfstream.h>

namespace mivo {

std::string ProfilePath() {
    if (const char* explicitPath = std::getenv("MIVO_PROFILE"); explicitPath && *explicitPath) {
        return explicitPath;
    }
    // Built by construction and appending: GCC 12 at -O3 warns falsely (-Wrestrict) when a
    // short literal is assigned to a string.
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    const char* home = std::getenv("HOME");
    std::string base = xdg && *xdg ? std::string(xdg) : home && *home ? std::string(home) + "/.config" : std::string(1, '.');
    return base + "/mivo/MIVO.INI";
}

std::string GetProfileString(const std::string& section, const std::string& key,
                             const std::string& fallback) {
    const std::string path = ProfilePath();
    if (!wxFileName::FileExists(wxString::FromUTF8(path))) return fallback;
    // Read through a stream: the file-name constructor asks for the standard paths,
    // which need an application object that the command-line tool does not have.
    wxLogNull quiet;  // an unreadable profile reads as absent, without a log line
    wxFileInputStream stream(wxString::FromUTF8(path));
    if (!stream.IsOk()) return fallback;
    wxFileConfig config(stream);
    wxString value;
    if (!config.Read("/" + wxString::FromUTF8(section) + "/" + wxString::FromUTF8(key), &value)) {
        return fallback;
    }
    return std::string(value.utf8_str());
}

}  // namespace mivo
