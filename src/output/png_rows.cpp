/*
 * Settles the PNG layout of a BMP image and supplies its rows and palette in that layout.
 * ViewForPng checks the image and fixes the shape once; the other methods only read it. An encoder
 * asks RowsAsStored first and needs ConvertRow only when the answer is no. The PngSource keeps a
 * pointer to the image, which must outlive it.
 */
#include "output/png_rows.h"

#include <algorithm>

#include "output/image_writer.h"
#include "output/png_pixels.h"

namespace mivo {
namespace {

constexpr int kIndexedDepth2 = 2;  // 2-bit members keep their depth, though their BMP rows have 4 bits

PngShape ShapeOf(const BmpPicture& picture, const BmpImage& image, bool alpha) {
    PngShape shape;
    const int bits = picture.header.m_nBitCount;
    const auto width = static_cast<std::size_t>(picture.width);
    if (bits <= 8) {
        shape.colorType = kPngIndexed;
        shape.bitDepth = static_cast<std::uint8_t>(bits == 4 && image.m_nDepth == kIndexedDepth2 ? kIndexedDepth2 : bits);
        // Rounded up to whole bytes: 5 pixels of 2 bits are 10 bits, so 2 bytes.
        shape.rowBytes = (width * shape.bitDepth + 7) / 8;
        shape.pixelBytes = 1;
    } else if (alpha) {
        shape.colorType = kPngTruecolorAlpha;
        shape.pixelBytes = 4;
        shape.rowBytes = 4 * width;
        shape.alpha = true;
    } else {
        // Colour type, depth and pixel size keep the defaults of PngShape, 8-bit truecolor with 3
        // bytes a pixel.
        shape.rowBytes = 3 * width;
    }
    return shape;
}

}  // namespace

std::optional<PngSource> ViewForPng(const BmpImage& image) {
    // Checked first, as the span below would otherwise reach past the block.
    if (image.m_nSize > image.m_block.size()) return std::nullopt;
    const std::optional<BmpPicture> picture = ViewBmp(std::span<const std::uint8_t>(image.data(), image.m_nSize));
    if (!picture) return std::nullopt;
    const bool alpha = WritesAlpha(image, ImageFormat::kPng) &&
                       std::ssize(image.m_alpha) == picture->width * picture->height;
    return PngSource{*picture, ShapeOf(*picture, image, alpha), &image};
}

bool PngSource::RowsAsStored() const {
    // Truecolor rows are never taken as stored, because BMP has blue first.
    return shape.colorType == kPngIndexed && shape.bitDepth == picture.header.m_nBitCount;
}

void PngSource::ConvertRow(std::int64_t y, std::uint8_t* out) const {
    const std::uint8_t* row = picture.Row(y);
    const std::int64_t width = picture.width;
    if (shape.colorType == kPngIndexed) {
        // 4-bit BMP pixels of the values 0-3, two to a byte, into four to a byte.
        const auto pair = [row, width](std::int64_t x) -> unsigned {
            // Pixels past the width become zero bits that fill up the last byte.
            if (x >= width) return 0;
            const unsigned byte = row[x / 2];
            const unsigned second = x + 1 < width ? byte & 3 : 0;
            return ((byte >> 4) & 3) << 2 | second;
        };
        for (std::size_t i = 0; i < shape.rowBytes; ++i) {
            const auto x = static_cast<std::int64_t>(4 * i);
            // Stored bytes 0x12 0x30 are the pixels 1, 2, 3, 0; the pairs give 6 and 12, together
            // 0x6C.
            out[i] = static_cast<std::uint8_t>(pair(x) << 4 | pair(x + 2));
        }
        return;
    }
    if (!shape.alpha) return RgbFromBgr(out, row, width);
    // The alpha plane has one byte per pixel and no row padding, so row y starts at y * width.
    RgbaFromBgr(out, row, image->m_alpha.data() + y * width, width);
}

std::uint32_t PngSource::PaletteEntries() const {
    // A 16-colour table written at 2 bits gives 4 entries; PNG allows no more than the depth can
    // address.
    return static_cast<std::uint32_t>(std::min<std::int64_t>(picture.ColorCount(), std::int64_t{1} << shape.bitDepth));
}

void PngSource::PaletteEntry(std::uint32_t i, std::uint8_t rgb[3]) const {
    const std::uint8_t* entry = picture.colorTable.data() + kBmpColorEntrySize * i;
    rgb[0] = entry[2];
    rgb[1] = entry[1];
    rgb[2] = entry[0];
}

}  // namespace mivo
