#include "output/png_rows.h"

#include <algorithm>

#include "output/image_writer.h"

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
        shape.rowBytes = (width * shape.bitDepth + 7) / 8;
        shape.pixelBytes = 1;
    } else if (alpha) {
        shape.colorType = kPngTruecolorAlpha;
        shape.pixelBytes = 4;
        shape.rowBytes = 4 * width;
        shape.alpha = true;
    } else {
        shape.rowBytes = 3 * width;
    }
    return shape;
}

}  // namespace

std::optional<PngSource> ViewForPng(const BmpImage& image) {
    if (image.m_nSize > image.m_block.size()) return std::nullopt;
    const std::optional<BmpPicture> picture = ViewBmp(std::span<const std::uint8_t>(image.data(), image.m_nSize));
    if (!picture) return std::nullopt;
    const bool alpha = WritesAlpha(image, ImageFormat::kPng) &&
                       std::ssize(image.m_alpha) == picture->width * picture->height;
    return PngSource{*picture, ShapeOf(*picture, image, alpha), &image};
}

bool PngSource::RowsAsStored() const {
    return shape.colorType == kPngIndexed && shape.bitDepth == picture.header.m_nBitCount;
}

void PngSource::ConvertRow(std::int64_t y, std::uint8_t* out) const {
    const std::uint8_t* row = picture.Row(y);
    const std::int64_t width = picture.width;
    if (shape.colorType == kPngIndexed) {
        // 4-bit BMP pixels of the values 0-3, four to a byte.
        std::fill_n(out, shape.rowBytes, std::uint8_t{0});
        for (std::int64_t x = 0; x < width; ++x) {
            out[x / 4] = static_cast<std::uint8_t>(out[x / 4] | ((picture.Index(row, x) & 3) << (6 - 2 * (x % 4))));
        }
        return;
    }
    // Separate loops, so that the common RGB one has no test per pixel.
    if (!shape.alpha) {
        for (std::int64_t x = 0; x < width; ++x, row += 3, out += 3) {
            out[0] = row[2];
            out[1] = row[1];
            out[2] = row[0];
        }
        return;
    }
    const std::uint8_t* alpha = image->m_alpha.data() + y * width;
    for (std::int64_t x = 0; x < width; ++x, row += 3, out += 4) {
        out[0] = row[2];
        out[1] = row[1];
        out[2] = row[0];
        out[3] = alpha[x];
    }
}

std::uint32_t PngSource::PaletteEntries() const {
    return static_cast<std::uint32_t>(std::min<std::int64_t>(picture.ColorCount(), std::int64_t{1} << shape.bitDepth));
}

void PngSource::PaletteEntry(std::uint32_t i, std::uint8_t rgb[3]) const {
    const std::uint8_t* entry = picture.colorTable.data() + kBmpColorEntrySize * i;
    rgb[0] = entry[2];
    rgb[1] = entry[1];
    rgb[2] = entry[0];
}

}  // namespace mivo
