#pragma once
// Small casts for the batch and command-line tests, and what a folder holds afterwards.

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "fixture/rifx_builder.h"

namespace mivo::testing {

// An unpacked bitmap in the built-in palette (library 0, id -1).
inline fixture::BitmapDescription PlainBitmap(int depth, fixture::Bytes data, int width = 4, int height = 2) {
    fixture::BitmapDescription bitmapDescription;
    bitmapDescription.width = width;
    bitmapDescription.height = height;
    bitmapDescription.depth = depth;
    bitmapDescription.paletteLib = 0;
    bitmapDescription.paletteId = -1;
    bitmapDescription.bitmapData = std::move(data);
    return bitmapDescription;
}

// A cast of `count` 4 x 2 8-bit members, each with pixels of its own; folders are created.
inline void WriteBitmapCast(const std::string& path, int count, int order = kBigEndian,
                            std::uint32_t form = kTagMC95) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    fixture::CastBuilder cast(order, form);
    for (int i = 0; i < count; ++i) {
        cast.AddBitmap(0, i, PlainBitmap(8, fixture::Bytes(8, static_cast<std::uint8_t>(i % 200 + 1))));
    }
    cast.WriteTo(path);
}

inline std::string ReadFileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The names in a folder, sorted; none when it does not exist.
inline std::vector<std::string> FileNames(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        names.push_back(it->path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Every file of a folder by name, with its contents.
inline std::map<std::string, std::string> FolderContents(const std::string& folder) {
    std::map<std::string, std::string> files;
    for (const std::string& name : FileNames(folder)) files[name] = ReadFileText(folder + "/" + name);
    return files;
}

}  // namespace mivo::testing
