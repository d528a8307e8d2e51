#pragma once
// Reads PNG files back for comparing pictures in tests, with the same library the
// writer uses.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace mivo::testing {

struct PngPicture {
    int width = 0, height = 0;
    int bitDepth = 0;
    int colorType = 0;                    // 0 grey, 2 RGB, 3 indexed, 4 grey+alpha, 6 RGBA
    std::vector<std::uint32_t> palette;   // 0xRRGGBB
    std::vector<std::uint32_t> pixels;    // 0xRRGGBB, top row first
    std::vector<std::uint8_t> alpha;      // one a pixel
    std::vector<std::uint32_t> indices;   // palette index of each pixel (indexed only)
};

std::optional<PngPicture> ReadPng(std::span<const std::uint8_t> bytes);
std::optional<PngPicture> ReadPngFile(const std::string& path);

}  // namespace mivo::testing
