/*
 * Turns BMP images into top-down RGBA pixels and back. A BMP block keeps its rows bottom first,
 * its colours blue first and its alpha in a separate plane, so both directions reorder bytes and
 * move alpha between m_alpha and the fourth byte of a pixel. The alpha plane runs top row first on
 * both sides, unlike the rows of the block.
 */
#include "director/rgba_canvas.h"

#include <algorithm>
#include <span>

#include "director/bmp_header.h"

namespace mivo {
namespace {

constexpr int kRgbBits = 24;
constexpr std::uint8_t kOpaque = 255;

}  // namespace

// A negative size becomes 0 and gives no pixels. The buffer's size is computed from the clamped
// members, so width and height must stay declared before rgba.
RgbaCanvas::RgbaCanvas(int w, int h)
    : width(std::max(w, 0)), height(std::max(h, 0)), rgba(static_cast<std::size_t>(width) * height * 4, 0) {}

std::optional<RgbaCanvas> CanvasOf(const BmpImage& image) {
    const std::optional<BmpPicture> picture = ViewBmp(std::span<const std::uint8_t>(image.data(), image.m_nSize));
    if (!picture) return std::nullopt;
    RgbaCanvas canvas(static_cast<int>(picture->width), static_cast<int>(picture->height));
    // A plane with fewer values than the picture has pixels is ignored and the picture is opaque,
    // which keeps the lookup below inside m_alpha.
    const bool alpha = image.m_AlphaKind == AlphaKind::kVarying &&
                       std::ssize(image.m_alpha) >= picture->width * picture->height;
    const bool indexed = picture->header.m_nBitCount <= 8;
    for (int y = 0; y < canvas.height; ++y) {
        const std::uint8_t* row = picture->Row(y);
        for (int x = 0; x < canvas.width; ++x) {
            std::uint8_t* out = canvas.At(x, y);
            if (indexed) {
                const std::int64_t index = picture->Index(row, x);
                // Indices beyond the table are black.
                if (index < picture->ColorCount()) {
                    const std::uint8_t* entry = picture->colorTable.data() + index * kBmpColorEntrySize;
                    out[0] = entry[2], out[1] = entry[1], out[2] = entry[0];
                }
            } else {
                out[0] = row[3 * x + 2], out[1] = row[3 * x + 1], out[2] = row[3 * x];
            }
            out[3] = alpha ? image.m_alpha[static_cast<std::size_t>(y) * canvas.width + x] : kOpaque;
        }
    }
    return canvas;
}

BmpImage ToBmpImage(const RgbaCanvas& canvas) {
    BmpImage image;
    const std::int64_t stride = BmpStride(canvas.width, kRgbBits);
    // The pixels start where a colour table would, since a 24-bit image has none.
    const std::int64_t size = kBmpColorTableOffset + stride * canvas.height;
    // The zero fill also sets the padding at the end of each row, which the loop below does not
    // write.
    image.m_block.assign(static_cast<std::size_t>(size), 0);
    image.m_nSize = static_cast<std::uint32_t>(size);
    image.m_nDepth = 32;
    BmpHeader header;
    header.m_nFileSize = image.m_nSize;
    header.m_nPixelOffset = static_cast<std::uint32_t>(kBmpColorTableOffset);
    header.m_nWidth = canvas.width;
    header.m_nHeight = canvas.height;
    header.m_nBitCount = kRgbBits;
    WriteBmpHeader(image.m_block, header);
    image.m_alpha.resize(static_cast<std::size_t>(canvas.width) * canvas.height);
    bool varying = false;
    for (int y = 0; y < canvas.height; ++y) {
        // Bottom row first.
        std::uint8_t* row = image.m_block.data() + kBmpColorTableOffset + (canvas.height - 1 - y) * stride;
        for (int x = 0; x < canvas.width; ++x) {
            const std::uint8_t* pixel = canvas.At(x, y);
            row[3 * x] = pixel[2], row[3 * x + 1] = pixel[1], row[3 * x + 2] = pixel[0];
            image.m_alpha[static_cast<std::size_t>(y) * canvas.width + x] = pixel[3];
            varying = varying || pixel[3] != kOpaque;
        }
    }
    // One pixel other than 255 is enough for kVarying. Otherwise CanvasOf ignores the filled plane
    // and writes 255 itself.
    image.m_AlphaKind = varying ? AlphaKind::kVarying : AlphaKind::kOpaque;
    return image;
}

}  // namespace mivo
