/*
 * Tells Macintosh Director files and casts by name first, opening a file only when its name leaves
 * the matter undecided. IsCastFileToChoose tries the cast extensions before it falls back on
 * IsMacDirectorFile.
 */
#include "director/file_kind.h"

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <span>

#include "platform/paths.h"

namespace mivo {
namespace {

constexpr std::size_t kLongestExtension = 4;

// IsMacDirectorStart on the first kSniffBytes of the file (fewer for a shorter one);
// false when it cannot be read.
bool StartIsMacDirector(const std::string& path) {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), std::fclose);
    if (!file) return false;
    std::uint8_t start[kSniffBytes];
    const std::size_t got = std::fread(start, 1, sizeof start, file.get());
    return IsMacDirectorStart(std::span<const std::uint8_t>(start, got));
}

}  // namespace

bool IsNameChosenByContent(const std::string& path) {
    const std::string name = FileNameOf(path);
    const std::size_t dot = name.rfind('.');
    // A leading dot alone starts no extension, so ".cst" counts as a name without one.
    if (dot == std::string::npos || dot == 0) return true;
    const std::string extension = name.substr(dot + 1);
    // "D3.1-BITD-Test" gives "1-BITD-Test", 11 characters and so no extension.
    if (extension.empty() || extension.size() > kLongestExtension) return true;
    for (char c : extension) {
        // The cast matters: isalnum is undefined for the negative values a plain char can hold.
        if (!std::isalnum(static_cast<unsigned char>(c))) return true;
    }
    return EqualIgnoringCase(extension, "bin");
}

bool IsResourceForkName(const std::string& path) { return HasExtension(path, {".rsrc"}); }

bool IsMacDirectorFile(const std::string& path) {
    if (IsResourceForkName(path)) return true;
    // The order keeps files with an ordinary extension from being opened at all.
    return IsNameChosenByContent(path) && StartIsMacDirector(path);
}

bool IsCastFileToChoose(const std::string& path) { return HasCastExtension(path) || IsMacDirectorFile(path); }

}  // namespace mivo
