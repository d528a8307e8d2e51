/*
 * Finds files whatever their letter case, checks that a file lies inside a folder, and derives
 * output names from source paths. The two lookups ask the file system through error codes, so a
 * failed query ends in false, not in an exception. The rest works on the text alone: extension
 * checks look at the last component, and the name builders use them to decide what to cut off.
 */
#include "platform/paths.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>

namespace mivo {
namespace {

// status follows links, so a link to a file counts and a dangling one does not.
bool IsExistingFile(const std::filesystem::path& path) {
    std::error_code ec;
    auto status = std::filesystem::status(path, ec);
    return !ec && std::filesystem::exists(status) && !std::filesystem::is_directory(status);
}

}  // namespace

bool EqualIgnoringCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
               // The lambda takes unsigned char because std::tolower is undefined for negative
               // values, which bytes above 0x7F would be as signed char.
               return std::tolower(x) == std::tolower(y);
           });
}

bool FindFileIgnoringCase(const std::string& path, std::string& found) {
    std::filesystem::path wanted(path);
    // The exact name wins, so with both a.cst and A.CST present the one asked for is found,
    // without a folder scan.
    if (IsExistingFile(wanted)) {
        found = path;
        return true;
    }
    std::filesystem::path folder = wanted.parent_path();
    std::string name = wanted.filename().string();
    if (name.empty()) return false;
    std::error_code ec;
    // A folder that cannot be opened sets ec, so the loop never runs and the result is false.
    std::filesystem::directory_iterator it(folder.empty() ? "." : folder, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        if (EqualIgnoringCase(it->path().filename().string(), name) && IsExistingFile(it->path())) {
            // Joined from the folder as given, so a bare name gives X.CST and not ./X.CST.
            found = (folder / it->path().filename()).string();
            return true;
        }
    }
    return false;
}

bool IsRegularFileWithin(const std::string& path, const std::string& folder) {
    std::error_code ec;
    // Links and ".." are resolved first, so a link inside the folder that points out of it counts
    // as outside.
    const std::filesystem::path real = std::filesystem::canonical(path, ec);
    if (ec || !std::filesystem::is_regular_file(real, ec)) return false;
    const std::filesystem::path realFolder = std::filesystem::canonical(folder.empty() ? "." : folder, ec);
    if (ec) return false;
    // Component by component, so that /a/bc is not taken to lie inside /a/b.
    const auto [folderEnd, pathAt] = std::mismatch(realFolder.begin(), realFolder.end(), real.begin(), real.end());
    // For /a/b and /a/b/c.cst the folder runs out first and c.cst remains, so the file is inside.
    return folderEnd == realFolder.end() && pathAt != real.end();
}

std::string FileNameOf(const std::string& path) {
    const std::size_t separator = path.rfind(kPathSeparator);
    return separator == std::string::npos ? path : path.substr(separator + 1);
}

std::string FolderOf(const std::string& path) {
    const std::size_t separator = path.rfind(kPathSeparator);
    return separator == std::string::npos ? std::string() : path.substr(0, separator + 1);
}

std::string WithTrailingSeparator(const std::string& folder) {
    return !folder.empty() && folder.back() == kPathSeparator ? folder : folder + kPathSeparator;
}

namespace {

// The source file's name without a cast extension, then `_NNN` when it has several.
std::string NumberedName(const std::string& sourcePath, const std::string& infix, std::size_t position,
                         std::size_t memberCount) {
    std::string name = FileNameOf(sourcePath);
    const std::size_t dot = name.rfind('.');
    const std::string extension = dot == std::string::npos ? std::string() : name.substr(dot);
    // Either condition implies a dot was found, so resize never gets npos. a.b.cst becomes a.b,
    // while movie.dir stays whole.
    if (extension == "." || HasCastExtension(name)) name.resize(dot);
    name += infix;
    if (memberCount < 2) return name;
    char number[32];
    // Three digits are a minimum: 7 gives _007 and 1234 gives _1234.
    std::snprintf(number, sizeof number, "_%03zu", position);
    return name + number;
}

}  // namespace

std::string MemberImageName(const std::string& sourcePath, std::size_t position, std::size_t memberCount) {
    return NumberedName(sourcePath, std::string(), position, memberCount);
}

std::string MemberOutputName(const std::string& sourcePath, const std::string& kind, std::size_t position,
                             std::size_t memberCount) {
    return NumberedName(sourcePath, "_" + kind, position, memberCount);
}

bool HasExtension(const std::string& path, std::initializer_list<const char*> extensions) {
    // Cutting off the folders first keeps the dot in /a.cst/readme from counting as an extension.
    const std::string name = FileNameOf(path);
    std::size_t dot = name.rfind('.');
    if (dot == std::string::npos) return false;
    std::string ext = name.substr(dot);
    return std::any_of(extensions.begin(), extensions.end(),
                       [&](const char* extension) { return EqualIgnoringCase(ext, extension); });
}

bool HasCastExtension(const std::string& path) { return HasExtension(path, {".cst", ".cxt", ".cct"}); }

bool HasMovieExtension(const std::string& path) { return HasExtension(path, {".dir", ".dxr", ".dcr"}); }

}  // namespace mivo
