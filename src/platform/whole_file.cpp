/*
 * Writes a buffer through CFile and removes the file when writing or closing throws. Opening
 * stands outside the try, so a failed open removes nothing.
 */
#include "platform/whole_file.h"

#include <filesystem>
#include <system_error>

#include "platform/file.h"

namespace mivo {

void WriteWholeFile(const std::string& path, const void* data, std::size_t size, unsigned openFlags) {
    CFile output(path, CFile::modeCreate | CFile::modeWrite | openFlags);
    try {
        output.Write(data, size);
        output.Close();
    } catch (const CFileException&) {
        output.Close();
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
        throw;
    }
}

}  // namespace mivo
