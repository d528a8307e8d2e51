#include "platform/profile/profile.h"

#include <cstdlib>

#include <wx/fileconf.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/wfstream.h>

#include "platform/profile/profile_text.h"

namespace mivo {
namespace {

constexpr const char* kRecentFileSection = "Recent File List";

wxString EntryPath(const std::string& section, const std::string& key) {
    return "/" + wxString::FromUTF8(section) + "/" + wxString::FromUTF8(key);
}

std::string RecentFileKey(int index) { return "File" + std::to_string(index + 1); }

}  // namespace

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

Profile::Profile() : m_strPath(ProfilePath()), m_strText(ReadProfileText(m_strPath)) {}

// Parsed from the bytes read, through a stream: the file-name constructor asks for the
// standard paths, which need an application object that the command-line tool does
// not have.
wxFileConfig& Profile::Config() const {
    if (!m_pConfig) {
        wxLogNull quiet;  // a damaged profile reads as what can be made of it, without a log line
        wxMemoryInputStream stream(m_strText.data(), m_strText.size());
        m_pConfig = std::make_unique<wxFileConfig>(stream);
    }
    return *m_pConfig;
}

Profile::~Profile() = default;

std::string Profile::GetString(const std::string& section, const std::string& key,
                               const std::string& fallback) const {
    if (!m_pConfig && !ProfileTextMayNameKey(m_strText, key)) return fallback;
    wxString value;
    if (!Config().Read(EntryPath(section, key), &value)) return fallback;
    return std::string(value.utf8_str());
}

void Profile::SetString(const std::string& section, const std::string& key, const std::string& value) {
    Config().Write(EntryPath(section, key), wxString::FromUTF8(value));
}

void Profile::DeleteEntry(const std::string& section, const std::string& key) {
    Config().DeleteEntry(EntryPath(section, key), false);
}

std::vector<std::string> Profile::GetRecentFiles(int count) const {
    std::vector<std::string> files;
    for (int i = 0; i < count; ++i) {
        const std::string file = GetString(kRecentFileSection, RecentFileKey(i), "");
        if (!file.empty()) files.push_back(file);
    }
    return files;
}

void Profile::SetRecentFiles(const std::vector<std::string>& files, int count) {
    for (int i = 0; i < count; ++i) {
        if (static_cast<std::size_t>(i) < files.size()) {
            SetString(kRecentFileSection, RecentFileKey(i), files[static_cast<std::size_t>(i)]);
        } else {
            DeleteEntry(kRecentFileSection, RecentFileKey(i));
        }
    }
}

bool Profile::Flush() {
    const wxFileName path(wxString::FromUTF8(m_strPath));
    if (!path.DirExists() && !wxFileName::Mkdir(path.GetPath(), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL)) return false;
    wxLogNull quiet;  // a profile that cannot be written is reported by the result
    // Written whole to a temporary file that then replaces the profile, so a failed
    // write leaves the old one.
    wxTempFileOutputStream stream(path.GetFullPath());
    return stream.IsOk() && Config().Save(stream) && stream.Commit();
}

std::string GetProfileString(const std::string& section, const std::string& key,
                             const std::string& fallback) {
    return Profile().GetString(section, key, fallback);
}

bool WriteProfileString(const std::string& section, const std::string& key, const std::string& value) {
    Profile profile;
    profile.SetString(section, key, value);
    return profile.Flush();
}

}  // namespace mivo
