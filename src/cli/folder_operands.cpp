/*
 * Turns one operand into the paths it stands for and appends them to a list shared by all operands
 * of a command. Folders are expanded through ListFolder; other operands pass through unchanged.
 */
#include "cli/folder_operands.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "cli/terminal_text.h"
#include "director/folder_files.h"

namespace mivo::cli {

namespace fs = std::filesystem;

bool AddOperandFiles(const std::string& command, const std::string& operand, bool allFiles,
                     std::vector<std::string>& files, std::unordered_set<std::string>& named) {
    std::error_code ec;
    // An error here also counts as "not a folder", so a missing path is kept as a file and fails
    // later, when it is opened.
    if (!fs::is_directory(operand, ec)) {
        files.push_back(operand);
        named.insert(operand);
        return true;
    }
    std::vector<std::string> names;
    if (!ListFolder(operand, allFiles ? FolderChoice::kAllFiles : FolderChoice::kCasts, names, nullptr, ec)) {
        std::fprintf(stderr, "mivo-cli %s: cannot read the folder %s: %s\n", command.c_str(), EscapeControls(operand).c_str(),
                     ec.message().c_str());
        return false;
    }
    for (const std::string& name : names) files.push_back((fs::path(operand) / name).string());
    return true;
}

}  // namespace mivo::cli
