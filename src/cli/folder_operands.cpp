#include "cli/folder_operands.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "cli/terminal_text.h"
#include "director/file_kind.h"
#include "platform/paths.h"
#include "platform/shell_folder.h"

namespace mivo::cli {

namespace fs = std::filesystem;

bool AddOperandFiles(const std::string& command, const std::string& operand, bool allFiles,
                     std::vector<std::string>& files, std::unordered_set<std::string>& named) {
    std::error_code ec;
    if (!fs::is_directory(operand, ec)) {
        files.push_back(operand);
        named.insert(operand);
        return true;
    }
    std::vector<std::string> names;
    for (fs::directory_iterator it(operand, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code statusError;
        if (!fs::is_regular_file(it->path(), statusError)) continue;  // folders, and nothing that could block
        const std::string name = it->path().filename().string();
        if (allFiles || IsCastFileToChoose(it->path().string())) names.push_back(name);
    }
    if (ec) {
        std::fprintf(stderr, "mivo-cli %s: cannot read the folder %s: %s\n", command.c_str(), EscapeControls(operand).c_str(),
                     ec.message().c_str());
        return false;
    }
    std::sort(names.begin(), names.end(), ShellNameLess);
    for (const std::string& name : names) files.push_back((fs::path(operand) / name).string());
    return true;
}

}  // namespace mivo::cli
