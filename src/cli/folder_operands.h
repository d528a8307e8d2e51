#pragma once
// FILE operands that are folders: each stands for its cast files and its Director 2
// and 3 movies from the Macintosh, sorted by name.

#include <string>
#include <unordered_set>
#include <vector>

namespace mivo::cli {

// Appends the files `operand` stands for to `files`: for a folder its regular files
// (hidden ones too, not its sub-folders), the cast files only unless `allFiles`,
// sorted by name; anything else as given, and also into `named`: a file the user
// names is read whatever its form, a movie too. False, after a message on standard
// error naming `command`, when the folder cannot be read.
bool AddOperandFiles(const std::string& command, const std::string& operand, bool allFiles,
                     std::vector<std::string>& files, std::unordered_set<std::string>& named);

}  // namespace mivo::cli
