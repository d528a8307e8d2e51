#pragma once
// The program's profile: the INI file MIVO.INI in $XDG_CONFIG_HOME/mivo/ (default
// ~/.config/mivo/), or the file named by the environment variable MIVO_PROFILE.

#include <string>

namespace mivo {

std::string ProfilePath();
// The value of `key` in `section`, read afresh from the file; `fallback` when absent.
std::string GetProfileString(const std::string& section, const std::string& key,
                             const std::string& fallback);
// Sets `key` in `section`, keeping everything else in the file; the file and its
// folder are made when missing. False when it cannot be written.
bool WriteProfileString(const std::string& section, const std::string& key, const std::string& value);

}  // namespace mivo
