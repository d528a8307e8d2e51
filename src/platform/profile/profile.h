#pragma once
// The program's profile: the INI file MIVO.INI in $XDG_CONFIG_HOME/mivo/ (default
// ~/.config/mivo/), or the file named by the environment variable MIVO_PROFILE.

#include <memory>
#include <string>
#include <vector>

class wxFileConfig;

namespace mivo {

std::string ProfilePath();

// The profile as read when made; changes reach the file with Flush, which keeps the
// settings it does not know. An absent or unreadable file reads as empty. The text is
// parsed only once something asks for a key it may hold: most reads are of settings
// that a profile does not have.
class Profile {
public:
    Profile();
    ~Profile();
    Profile(const Profile&) = delete;
    Profile& operator=(const Profile&) = delete;

    std::string GetString(const std::string& section, const std::string& key, const std::string& fallback) const;
    void SetString(const std::string& section, const std::string& key, const std::string& value);
    void DeleteEntry(const std::string& section, const std::string& key);

    // The recent-file list, most recent first: section "Recent File List", keys File1
    // to File<count>.
    std::vector<std::string> GetRecentFiles(int count) const;
    void SetRecentFiles(const std::vector<std::string>& files, int count);

    // Writes the profile, making its folder when needed; false when it cannot.
    bool Flush();

private:
    wxFileConfig& Config() const;

    std::string m_strPath;
    std::string m_strText;  // the file's bytes when the profile was made
    mutable std::unique_ptr<wxFileConfig> m_pConfig;
};

// The value of `key` in `section`, read afresh from the file; `fallback` when absent.
std::string GetProfileString(const std::string& section, const std::string& key,
                             const std::string& fallback);
// Sets `key` in `section` and writes the profile at once; false when it cannot be written.
bool WriteProfileString(const std::string& section, const std::string& key, const std::string& value);

}  // namespace mivo
