/*
 * Encodes a BMP picture as PNG with libspng, row by row, into the caller's scratch vector. The
 * block is first viewed as a BMP, and its bit depth and alpha decide a shape: indexed, truecolour,
 * or truecolour with alpha. That shape fixes the header, the palette size and the row layout, so
 * the functions here must agree on it. Header and palette are set before encoding starts, then
 * rows follow from top to bottom. A failed step or a lack of memory gives no result.
 */
#include "output/encoders.h"

#include <algorithm>
#include <memory>
#include <new>

#include <spng.h>

#include "director/bmp_header.h"

namespace mivo {
namespace {

constexpr int kIndexedDepth2 = 2;  // 2-bit members keep their depth, though their BMP rows have 4 bits

struct ContextFree {
    void operator()(spng_ctx* context) const { spng_ctx_free(context); }
};
using Context = std::unique_ptr<spng_ctx, ContextFree>;

// The encoder's output goes straight into the caller's buffer.
int AppendOutput(spng_ctx*, void* user, void* data, std::size_t length) {
    auto& out = *static_cast<std::vector<std::uint8_t>*>(user);
    try {
        const auto* bytes = static_cast<const std::uint8_t*>(data);
        out.insert(out.end(), bytes, bytes + length);
        return 0;
    } catch (const std::bad_alloc&) {
        // An exception must not travel through the C library's frames, so it becomes an error code
        // that makes the running spng call fail.
        return SPNG_IO_ERROR;
    }
}

// How the BMP rows become PNG rows.
struct PngShape {
    std::uint8_t colorType = SPNG_COLOR_TYPE_TRUECOLOR;
    std::uint8_t bitDepth = 8;
    std::size_t rowBytes = 0;
    bool alpha = false;
};

PngShape ShapeOf(const BmpPicture& picture, const BmpImage& image, bool alpha) {
    PngShape shape;
    const int bits = picture.header.m_nBitCount;
    const auto width = static_cast<std::size_t>(picture.width);
    // Tested before alpha, so an indexed picture is written without its alpha plane.
    if (bits <= 8) {
        shape.colorType = SPNG_COLOR_TYPE_INDEXED;
        shape.bitDepth = static_cast<std::uint8_t>(bits == 4 && image.m_nDepth == kIndexedDepth2 ? kIndexedDepth2 : bits);
        // Rounds up to whole bytes: 5 pixels of 2 bits are 10 bits, and (10 + 7) / 8 gives 2
        // bytes.
        shape.rowBytes = (width * shape.bitDepth + 7) / 8;
    } else if (alpha) {
        shape.colorType = SPNG_COLOR_TYPE_TRUECOLOR_ALPHA;
        shape.rowBytes = 4 * width;
        shape.alpha = true;
    } else {
        shape.rowBytes = 3 * width;
    }
    return shape;
}

// Row y (from the top) of the BMP as a PNG row.
void ConvertRow(const BmpPicture& picture, const BmpImage& image, const PngShape& shape, std::int64_t y,
                std::uint8_t* out) {
    const std::uint8_t* row = picture.Row(y);
    const std::int64_t width = picture.width;
    if (shape.colorType == SPNG_COLOR_TYPE_INDEXED) {
        // At equal depth both formats pack the leftmost pixel into the high bits, so the bytes can
        // be copied; rowBytes leaves out the BMP row's padding.
        if (shape.bitDepth == picture.header.m_nBitCount) {
            std::copy_n(row, shape.rowBytes, out);
            return;
        }
        // 4-bit BMP pixels of the values 0-3, four to a byte.
        std::fill_n(out, shape.rowBytes, std::uint8_t{0});
        // The row is zeroed first because pixels are ORed in. Pixel x = 5 goes to byte 1 with a
        // shift of 6 - 2 * 1 = 4, so the value 3 sets 0x30.
        for (std::int64_t x = 0; x < width; ++x) {
            out[x / 4] = static_cast<std::uint8_t>(out[x / 4] | ((picture.Index(row, x) & 3) << (6 - 2 * (x % 4))));
        }
        return;
    }
    // The alpha plane has one byte a pixel and no row padding, with the top row first.
    const std::uint8_t* alpha = shape.alpha ? image.m_alpha.data() + y * width : nullptr;
    for (std::int64_t x = 0; x < width; ++x) {
        // BMP stores blue, green, red; PNG wants red first.
        const std::uint8_t* bgr = row + 3 * x;
        *out++ = bgr[2];
        *out++ = bgr[1];
        *out++ = bgr[0];
        if (alpha) *out++ = alpha[x];
    }
}

bool SetPalette(spng_ctx* context, const BmpPicture& picture, const PngShape& shape) {
    spng_plte palette{};
    // PNG allows no more entries than the depth can index: a 2-bit picture with a 16-colour BMP
    // table keeps the first 4.
    palette.n_entries = static_cast<std::uint32_t>(
        std::min<std::int64_t>(picture.ColorCount(), std::int64_t{1} << shape.bitDepth));
    for (std::uint32_t i = 0; i < palette.n_entries; ++i) {
        const std::uint8_t* entry = picture.colorTable.data() + kBmpColorEntrySize * i;
        palette.entries[i] = spng_plte_entry{entry[2], entry[1], entry[0], 255};
    }
    return spng_set_plte(context, &palette) == 0;
}

std::optional<std::span<const std::uint8_t>> Encode(const BmpImage& image, const ImageWriteOptions& options,
                                                    std::vector<std::uint8_t>& scratch) {
    if (image.m_nSize > image.m_block.size()) return std::nullopt;
    const std::optional<BmpPicture> picture = ViewBmp(std::span<const std::uint8_t>(image.data(), image.m_nSize));
    if (!picture) return std::nullopt;
    // A plane of the wrong size is left out and the picture written without alpha, which keeps
    // ConvertRow inside the plane: 10 by 4 pixels need exactly 40 bytes.
    const bool alpha = WritesAlpha(image, ImageFormat::kPng) &&
                       std::ssize(image.m_alpha) == picture->width * picture->height;
    const PngShape shape = ShapeOf(*picture, image, alpha);

    Context context(spng_ctx_new(SPNG_CTX_ENCODER));
    if (!context) return std::nullopt;
    // Drops the bytes of an earlier picture, as AppendOutput only adds at the end, but keeps the
    // capacity for reuse.
    scratch.clear();
    spng_ihdr header{};
    header.width = static_cast<std::uint32_t>(picture->width);
    header.height = static_cast<std::uint32_t>(picture->height);
    header.bit_depth = shape.bitDepth;
    header.color_type = shape.colorType;
    const int level = std::clamp(options.m_nPngLevel, kMinPngLevel, kMaxPngLevel);
    // Choosing a filter per row costs more than the deflating itself; the fast levels
    // leave rows unfiltered, the others let the library choose.
    const int filters = level <= kFastPngLevel ? SPNG_FILTER_CHOICE_NONE : SPNG_FILTER_CHOICE_ALL;
    // The order matters: options, header and palette come before the encode call, which with the
    // progressive flag and no image only starts the stream. The finalize flag has the end of the
    // PNG written after the last row.
    if (spng_set_png_stream(context.get(), &AppendOutput, &scratch) != 0 ||
        spng_set_option(context.get(), SPNG_IMG_COMPRESSION_LEVEL, level) != 0 ||
        spng_set_option(context.get(), SPNG_FILTER_CHOICE, filters) != 0 ||
        spng_set_ihdr(context.get(), &header) != 0 ||
        (shape.colorType == SPNG_COLOR_TYPE_INDEXED && !SetPalette(context.get(), *picture, shape)) ||
        spng_encode_image(context.get(), nullptr, 0, SPNG_FMT_PNG, SPNG_ENCODE_PROGRESSIVE | SPNG_ENCODE_FINALIZE) != 0) {
        return std::nullopt;
    }
    std::vector<std::uint8_t> row(shape.rowBytes);
    for (std::int64_t y = 0; y < picture->height; ++y) {
        ConvertRow(*picture, image, shape, y, row.data());
        const int result = spng_encode_row(context.get(), row.data(), row.size());
        // The library reports SPNG_EOI on the last row, where it means success; on an earlier row
        // it counts as a failure.
        if (result != 0 && !(result == SPNG_EOI && y == picture->height - 1)) return std::nullopt;
    }
    // Taken only after the last append, since growth may move the vector's storage.
    return std::span<const std::uint8_t>(scratch);
}

}  // namespace

std::optional<std::span<const std::uint8_t>> EncodePng(const BmpImage& image, const ImageWriteOptions& options,
                                                       std::vector<std::uint8_t>& scratch) {
    try {
        return Encode(image, options, scratch);
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
}

}  // namespace mivo
