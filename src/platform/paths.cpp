#include "platform/paths.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace mivo {
namespace {

bool IsExistingFile(const std::filesystem::path& path) {
    std::error_code ec;
    auto status = std::filesystem::status(path, ec);
    return !ec && std::filesystem::exists(status) && !std::filesystem::is_directory(status);
}

}  // namespace

bool EqualIgnoringCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
               return std::tolower(x) == std::tolower(y);
           });
}

bool FindFileIgnoringCase(const std::string& path, std::string& found) {
    std::filesystem::path wanted(path);
    if (IsExistingFile(wanted)) {
        found = path;
        return true;
    }
    std::filesystem::path folder = wanted.parent_path();
    std::string name = wanted.filename().string();
    if (name.empty()) return false;
    std::error_code ec;
    std::filesystem::directory_iterator it(folder.empty() ? "." : folder, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        if (EqualIgnoringCase(it->path().filename().string(), name) && IsExistingFile(it->path())) {
            found = (folder / it->path().filename()).string();
            return true;
        }
    }
    return false;
}

bool HasExtension(const std::string& path, std::initializer_list<const char*> extensions) {
    std::size_t slash = path.find_last_of("/\\");
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    std::size_t dot = name.rfind('.');
    if (dot == std::string::npos) return false;
    std::string ext = name.substr(dot);
    return std::any_of(extensions.begin(), extensions.end(),
                       [&](const char* extension) { return EqualIgnoringCase(ext, extension); });
}

bool HasCastExtension(const std::string& path) { return HasExtension(path, {".cst", ".cxt", ".cct"}); }

}  // namespace mivo
