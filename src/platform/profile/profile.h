#pragma once
// The program's profile: the INI file MIVO.INI in $XDG_CONFIG_HOME/mivo/ (default
// ~/.config/mivo/), or the file named by the environment variable MIVO_PROFILE.

#include <string>

namespace mivo {

std::string ProfilePath();
// The value of `key` in `section`, read afresh from the file; `fallback` when absent.
std::string GetProfileString(const std::string& section, const std::string& key,
                             const std::string& fallback);

}  // namespace mivo
