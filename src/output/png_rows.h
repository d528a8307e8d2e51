#pragma once
// How the rows of an in-memory BMP image become PNG rows: what both PNG encoders share.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "director/bmp_header.h"
#include "director/decoder.h"

namespace mivo {

// PNG's colour types.
inline constexpr std::uint8_t kPngTruecolor = 2;
inline constexpr std::uint8_t kPngIndexed = 3;
inline constexpr std::uint8_t kPngTruecolorAlpha = 6;

struct PngShape {
    std::uint8_t colorType = kPngTruecolor;
    std::uint8_t bitDepth = 8;
    std::size_t rowBytes = 0;
    bool alpha = false;
    std::size_t pixelBytes = 3;  // of a colour pixel: 3, or 4 with alpha
};

// A picture to write as PNG: the image viewed as BMP, and its PNG shape.
struct PngSource {
    BmpPicture picture;
    PngShape shape;
    const BmpImage* image = nullptr;

    // Whether the BMP rows are PNG rows as they are.
    bool RowsAsStored() const;
    // Row y (from the top) as a PNG row, for rows not encoded as stored.
    void ConvertRow(std::int64_t y, std::uint8_t* out) const;
    // PNG's palette entries: min(colour table, 2^depth) of them.
    std::uint32_t PaletteEntries() const;
    // Red, green, blue of palette entry i.
    void PaletteEntry(std::uint32_t i, std::uint8_t rgb[3]) const;
};

// Nothing when the block holds no BMP image the writer understands.
std::optional<PngSource> ViewForPng(const BmpImage& image);

}  // namespace mivo

namespace mivo {

// The PNG at the fast level: rows unfiltered when indexed and with the Sub filter
// otherwise, deflated in one call, behind a chunk writer of this program's own.
// Nothing when the picture is too large for one such call.
std::optional<std::span<const std::uint8_t>> EncodeFastPng(const PngSource& source,
                                                           std::vector<std::uint8_t>& scratch);

}  // namespace mivo
