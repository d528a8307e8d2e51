#pragma once
// Files written in one go. An output appears under its name only whole: it is written
// unnamed (or under a hidden work name where the file system cannot make an unnamed
// file) and then given its name, so a crash or a full disk never leaves part of it
// there, and a file that had the name (a hard link too) is replaced, never written
// through.

#include <cstddef>
#include <string>

namespace mivo {

enum class NameTaken {
    kReplace,  // a regular file standing at the name is replaced
    kRefuse,   // a name that is there throws with EEXIST, and nothing is left
};

// Writes `size` bytes as the file `path`. A name that is there and no regular file (a
// folder, FIFO, device, socket or symbolic link) is refused, and so is a file that
// could not be opened for writing (no permission, another opener holds it), as CFile
// refuses them; it is left as it was. Throws CFileException.
void WriteWholeFile(const std::string& path, const void* data, std::size_t size,
                    NameTaken taken = NameTaken::kReplace);

// Writes a file under a name that is new (a work name of this process), straight in
// place; a file left part-written (disk full) is removed. Throws CFileException.
void WriteNewFile(const std::string& path, const void* data, std::size_t size);

}  // namespace mivo
