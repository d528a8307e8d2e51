#include "platform/private_temp_file.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/file.h"

namespace mivo {
namespace {

// What mkstemp replaces with a name of its choosing.
constexpr std::string_view kUniqueSuffix = "XXXXXX";

}  // namespace

PrivateTempFile::~PrivateTempFile() { Remove(); }

void PrivateTempFile::Remove() {
    if (m_path.empty()) return;
    ::unlink(m_path.c_str());
    m_path.clear();
}

bool PrivateTempFile::Write(std::string_view prefix, std::span<const std::uint8_t> bytes) {
    Remove();
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::temp_directory_path(error);
    if (error) return false;
    std::string pattern = (folder / prefix).string();
    pattern += kUniqueSuffix;
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    // mkstemp makes the file new (O_EXCL) and readable by its owner only.
    const int fd = ::mkstemp(name.data());
    if (fd < 0) return false;
    ::close(fd);
    m_path = name.data();
    try {
        CFile file(m_path, CFile::modeWrite);
        file.Write(bytes.data(), bytes.size());
        file.Close();
    } catch (const CFileException&) {
        Remove();
        return false;
    }
    return true;
}

}  // namespace mivo
