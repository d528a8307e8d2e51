#pragma once
// A small reader of uncompressed Windows BMP files (1, 4, 8 and 24 bits, either row
// order) for comparing pictures in tests.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace mivo::testing {

struct RgbPicture {
    int width = 0, height = 0;
    int bitCount = 0;
    std::vector<std::uint32_t> palette;   // 0xRRGGBB, as many entries as the table holds
    std::vector<std::uint32_t> pixels;    // 0xRRGGBB, top row first
    std::vector<std::uint32_t> indices;   // colour-table index of each pixel (up to 8 bits)

    std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// Nothing when the bytes are no BMP file this reader understands.
std::optional<RgbPicture> ReadBmp(std::span<const std::uint8_t> bytes);
std::optional<RgbPicture> ReadBmpFile(const std::string& path);

}  // namespace mivo::testing
