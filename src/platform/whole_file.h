#pragma once
// A file written in one go: created (or emptied), written in one write and closed.

#include <cstddef>
#include <string>

namespace mivo {

// A file left part-written (disk full) is removed, so nothing truncated stays
// behind; the CFileException then goes on to the caller.
// `openFlags` are added to CFile's create and write (CFile::modeCreateNew: only a new file).
void WriteWholeFile(const std::string& path, const void* data, std::size_t size, unsigned openFlags = 0);

}  // namespace mivo
