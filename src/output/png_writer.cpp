#include "output/encoders.h"

#include <algorithm>
#include <memory>
#include <new>

#include <spng.h>

#include "output/png_rows.h"

namespace mivo {
namespace {

constexpr int kMinWindowBits = 9;   // the smallest window zlib's deflate takes
constexpr int kMaxWindowBits = 15;
constexpr std::size_t kPngOverhead = 1024;  // signature, header, palette, chunk framing, end

// A window no larger than the filtered image: deflate cannot look back further anyway,
// and setting up the full 32 KiB one costs more than encoding most small members.
int WindowBitsFor(std::size_t filteredBytes) {
    int bits = kMinWindowBits;
    while (bits < kMaxWindowBits && (std::size_t{1} << bits) < filteredBytes) ++bits;
    return bits;
}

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

bool SetPalette(spng_ctx* context, const PngSource& source) {
    spng_plte palette{};
    palette.n_entries = source.PaletteEntries();
    for (std::uint32_t i = 0; i < palette.n_entries; ++i) {
        std::uint8_t rgb[3];
        source.PaletteEntry(i, rgb);
        palette.entries[i] = spng_plte_entry{rgb[0], rgb[1], rgb[2], 255};
    }
    return spng_set_plte(context, &palette) == 0;
}

// The levels other than the fast one, and pictures too large for its writer.
std::optional<std::span<const std::uint8_t>> EncodeWithLibrary(const PngSource& source, int level,
                                                               std::vector<std::uint8_t>& scratch) {
    const BmpPicture& picture = source.picture;
    const PngShape& shape = source.shape;
    Context context(spng_ctx_new(SPNG_CTX_ENCODER));
    if (!context) return std::nullopt;
    // One filter byte before each row.
    const std::size_t filteredBytes = (shape.rowBytes + 1) * static_cast<std::size_t>(picture.height);
    scratch.clear();
    scratch.reserve(filteredBytes + kPngOverhead);
    spng_ihdr header{};
    header.width = static_cast<std::uint32_t>(picture.width);
    header.height = static_cast<std::uint32_t>(picture.height);
    header.bit_depth = shape.bitDepth;
    header.color_type = shape.colorType;
    // Choosing a filter per row costs more than the deflating itself; the fast levels
    // leave rows unfiltered, the others let the library choose.
    const int filters = level <= kFastPngLevel ? SPNG_FILTER_CHOICE_NONE : SPNG_FILTER_CHOICE_ALL;
    if (spng_set_png_stream(context.get(), &AppendOutput, &scratch) != 0 ||
        spng_set_option(context.get(), SPNG_IMG_COMPRESSION_LEVEL, level) != 0 ||
        spng_set_option(context.get(), SPNG_FILTER_CHOICE, filters) != 0 ||
        spng_set_option(context.get(), SPNG_IMG_WINDOW_BITS, WindowBitsFor(filteredBytes)) != 0 ||
        spng_set_ihdr(context.get(), &header) != 0 ||
        (shape.colorType == kPngIndexed && !SetPalette(context.get(), source)) ||
        spng_encode_image(context.get(), nullptr, 0, SPNG_FMT_PNG, SPNG_ENCODE_PROGRESSIVE | SPNG_ENCODE_FINALIZE) != 0) {
        return std::nullopt;
    }
    const bool asStored = source.RowsAsStored();
    std::vector<std::uint8_t> converted(asStored ? 0 : shape.rowBytes);
    for (std::int64_t y = 0; y < picture.height; ++y) {
        const std::uint8_t* row = picture.Row(y);
        if (!asStored) {
            source.ConvertRow(y, converted.data());
            row = converted.data();
        }
        const int result = spng_encode_row(context.get(), row, shape.rowBytes);
        if (result != 0 && !(result == SPNG_EOI && y == picture.height - 1)) return std::nullopt;
    }
    return std::span<const std::uint8_t>(scratch);
}

}  // namespace

std::optional<std::span<const std::uint8_t>> EncodePng(const BmpImage& image, const ImageWriteOptions& options,
                                                       std::vector<std::uint8_t>& scratch) {
    try {
        const std::optional<PngSource> source = ViewForPng(image);
        if (!source) return std::nullopt;
        const int level = std::clamp(options.m_nPngLevel, kMinPngLevel, kMaxPngLevel);
        if (level == kFastPngLevel) {
            if (const auto bytes = EncodeFastPng(*source, scratch)) return bytes;
        }
        return EncodeWithLibrary(*source, level, scratch);
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
}

}  // namespace mivo
