#pragma once
// Private copies of the shared real files for tests: an open file is locked against
// other openers, and tests run in parallel, so no test opens a shared file in place.

#include <filesystem>
#include <string>
#include <vector>

#include "support/temp_folder.h"

namespace mivo::testing {

// Copies `source` into `folder` (created when missing) under its file name; the
// copy's path. Nothing is copied, and the path is empty, when there is no such file.
inline std::string CopyRealFile(const std::filesystem::path& source, const std::filesystem::path& folder) {
    if (!std::filesystem::is_regular_file(source)) return {};
    std::filesystem::create_directories(folder);
    const std::filesystem::path copy = folder / source.filename();
    std::filesystem::copy_file(source, copy, std::filesystem::copy_options::overwrite_existing);
    return copy.string();
}

// The same for several files (of different names); the copies' paths in their order.
inline std::vector<std::string> CopyRealFiles(const std::vector<std::string>& sources,
                                              const std::filesystem::path& folder) {
    std::vector<std::string> copies;
    for (const std::string& source : sources) copies.push_back(CopyRealFile(source, folder));
    return copies;
}

// A real file copied into a temporary folder of its own.
class RealFileCopy {
public:
    explicit RealFileCopy(const std::filesystem::path& source) : m_path(CopyRealFile(source, m_folder.path())) {}

    bool Present() const { return !m_path.empty(); }
    const std::string& path() const { return m_path; }

private:
    TempFolder m_folder;
    std::string m_path;
};

}  // namespace mivo::testing
