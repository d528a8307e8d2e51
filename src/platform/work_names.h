#pragma once
// The names Mivo gives its own work in a folder: hidden, and unique to the process
// that made them, so that a later run can tell whose they are. ".mivo-PID-N" is a
// folder, ".mivo-PID-N.part" a file.

#include <optional>
#include <string>
#include <string_view>

namespace mivo {

inline constexpr const char* kWorkFileSuffix = ".part";

// FOLDER + ".mivo-PID-N" + `suffix` (kWorkFileSuffix for a file, "/" for a folder),
// with an N this process has not used before.
std::string NewWorkName(const std::string& folder, const char* suffix);

// What a name (without its folder) is, when Mivo makes such names.
struct WorkName {
    long m_nOwner = 0;     // the process that made it
    bool m_bFile = false;  // ".part": a file; else a folder
};
std::optional<WorkName> ParseWorkName(std::string_view name);

}  // namespace mivo
