#include "platform/profile/profile.h"

#include <cstdlib>
#include <wx/fileconf.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/sstream.h>
#include <wx/wfstream.h>

#include <memory>

namespace mivo {

std::string ProfilePath() {
    if (const char* explicitPath = std::getenv("MIVO_PROFILE"); explicitPath && *explicitPath) {
        return explicitPath;
    }
    std::string base;
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg) {
        base = xdg;
    } else if (const char* home = std::getenv("HOME"); home && *home) {
        base = std::string(home) + "/.config";
    } else {
        base = ".";
    }
    return base + "/mivo/MIVO.INI";
}

namespace {

wxString EntryPath(const std::string& section, const std::string& key) {
    return "/" + wxString::FromUTF8(section) + "/" + wxString::FromUTF8(key);
}

// The profile as it is on disk; empty when there is none or it cannot be read.
// Read through a stream: the file-name constructor asks for the standard paths,
// which need an application object that the command-line tool does not have.
std::unique_ptr<wxFileConfig> LoadProfile(const wxString& path) {
    if (wxFileName::FileExists(path)) {
        wxFileInputStream stream(path);
        if (stream.IsOk()) return std::make_unique<wxFileConfig>(stream);
    }
    wxStringInputStream empty(wxString{});
    return std::make_unique<wxFileConfig>(empty);
}

}  // namespace

std::string GetProfileString(const std::string& section, const std::string& key,
                             const std::string& fallback) {
    wxLogNull quiet;  // an unreadable profile reads as absent, without a log line
    wxString value;
    if (!LoadProfile(wxString::FromUTF8(ProfilePath()))->Read(EntryPath(section, key), &value)) return fallback;
    return std::string(value.utf8_str());
}

bool WriteProfileString(const std::string& section, const std::string& key, const std::string& value) {
    const wxFileName path(wxString::FromUTF8(ProfilePath()));
    wxLogNull quiet;  // a profile that cannot be written is reported by the result
    if (!path.DirExists() && !wxFileName::Mkdir(path.GetPath(), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL)) return false;
    std::unique_ptr<wxFileConfig> config = LoadProfile(path.GetFullPath());
    config->Write(EntryPath(section, key), wxString::FromUTF8(value));
    // A new file renamed over the old one: a failed write never leaves half a profile.
    wxTempFileOutputStream output(path.GetFullPath());
    return output.IsOk() && config->Save(output) && output.Commit();
}

}  // namespace mivo
