// The image writer's PNG at its default level (ISA-L's deflate behind the writer's own
// chunks, Sub-filtered colour rows) against libspng at the same level with unfiltered
// rows, on the same decoded pictures: an 8-bit 800 x 600 picture and a 24-bit one with
// alpha; bench/run-benchmarks.sh prints libspng / writer.

#include <benchmark/benchmark.h>
#include <spng.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <random>
#include <vector>

#include "director/bmp_header.h"
#include "director/decoder.h"
#include "output/image_writer.h"
#include "support/bmp_image.h"

namespace {

// Times one encoder per run on a synthetic picture built before the timed loop, so only the
// encoding is measured. Both paths start from the same BMP-style image and share the caller's
// `out` buffer, which keeps its capacity between passes. The libspng path's time includes
// rearranging the BMP rows into PNG order as well as compressing them.
constexpr int kWidth = 800, kHeight = 600;

// A picture of short runs, as decoded members hold: `bitCount` 8 or 24.
mivo::BmpImage Picture(int bitCount) {
    mivo::BmpImage image = mivo::testing::BlankBmpImage(bitCount, kWidth, kHeight);
    const std::int64_t offset = mivo::testing::BlankBmpPixelOffset(bitCount);
    // The fixed seed gives both encoders, in every run, identical bytes; without it their times
    // and sizes could not be compared.
    std::mt19937 random(7);
    for (std::size_t i = mivo::kBmpColorTableOffset; i < std::size_t(offset); ++i) image.m_block[i] = std::uint8_t(random());
    for (std::size_t i = std::size_t(offset); i < image.m_block.size();) {
        // One of sixteen levels from 0 to 240: a draw of 37 gives 37 % 16 = 5, then 80.
        const std::uint8_t value = std::uint8_t(random() % 16 * 16);
        // Runs are 1 to 12 bytes, not pixels, so in 24-bit data one may end inside a pixel or
        // cross into the next row; the second condition cuts the last run at the block's end.
        for (std::size_t n = 1 + random() % 12; n > 0 && i < image.m_block.size(); --n) image.m_block[i++] = value;
    }
    image.m_nDepth = bitCount == 8 ? 8 : 32;
    if (bitCount == 24) {
        image.m_alpha.assign(kWidth * kHeight, 255);
        // Pixels 0, 7, 14 and so on become transparent, so the plane really holds two values, as
        // kVarying states.
        for (std::size_t i = 0; i < image.m_alpha.size(); i += 7) image.m_alpha[i] = 0;
        image.m_AlphaKind = mivo::AlphaKind::kVarying;
    }
    return image;
}

struct ContextFree {
    void operator()(spng_ctx* context) const { spng_ctx_free(context); }
};

// The same picture as the writer makes, through libspng at the same level with
// unfiltered rows.
std::size_t EncodeWithLibspng(const mivo::BmpImage& image, std::vector<std::uint8_t>& out) {
    const auto picture = mivo::ViewBmp(std::span<const std::uint8_t>(image.data(), image.m_nSize));
    const bool indexed = picture->header.m_nBitCount == 8;
    std::unique_ptr<spng_ctx, ContextFree> context(spng_ctx_new(SPNG_CTX_ENCODER));
    spng_set_option(context.get(), SPNG_ENCODE_TO_BUFFER, 1);
    spng_set_option(context.get(), SPNG_IMG_COMPRESSION_LEVEL, mivo::kFastPngLevel);
    spng_set_option(context.get(), SPNG_FILTER_CHOICE, SPNG_FILTER_CHOICE_NONE);
    spng_ihdr header{};
    header.width = kWidth;
    header.height = kHeight;
    header.bit_depth = 8;
    header.color_type = indexed ? SPNG_COLOR_TYPE_INDEXED : SPNG_COLOR_TYPE_TRUECOLOR_ALPHA;
    spng_set_ihdr(context.get(), &header);
    if (indexed) {
        spng_plte palette{};
        palette.n_entries = 256;
        for (int i = 0; i < 256; ++i) {
            // Colour table entries are four bytes with blue first, while PNG wants red first:
            // entry 2 starts at byte 8 and its red is byte 10.
            const std::uint8_t* e = picture->colorTable.data() + 4 * i;
            palette.entries[i] = spng_plte_entry{e[2], e[1], e[0], 255};
        }
        spng_set_plte(context.get(), &palette);
    }
    const std::size_t rowBytes = indexed ? kWidth : 4 * kWidth;
    out.resize(rowBytes * kHeight);
    for (int y = 0; y < kHeight; ++y) {
        const std::uint8_t* bmp = picture->Row(y);
        std::uint8_t* row = out.data() + rowBytes * y;
        if (indexed) {
            std::copy_n(bmp, kWidth, row);
        } else {
            // Three BGR bytes become four RGBA bytes, with alpha taken from its own unpadded
            // plane: for x = 2, red moves from bmp[8] to row[8].
            for (int x = 0; x < kWidth; ++x) {
                row[4 * x] = bmp[3 * x + 2];
                row[4 * x + 1] = bmp[3 * x + 1];
                row[4 * x + 2] = bmp[3 * x];
                row[4 * x + 3] = image.m_alpha[std::size_t(y) * kWidth + x];
            }
        }
    }
    spng_encode_image(context.get(), out.data(), out.size(), SPNG_FMT_PNG, SPNG_ENCODE_FINALIZE);
    std::size_t length = 0;
    int error = 0;
    // The caller owns the returned buffer, so it is freed here; only its length is needed.
    void* png = spng_get_png_buffer(context.get(), &length, &error);
    std::free(png);
    return length;
}

void BM_EncodePng(benchmark::State& state) {
    const int bitCount = static_cast<int>(state.range(0));
    const bool libspng = state.range(1) != 0;
    const mivo::BmpImage image = Picture(bitCount);
    std::vector<std::uint8_t> out;
    std::size_t size = 0;
    for (auto _ : state) {
        if (libspng) {
            size = EncodeWithLibspng(image, out);
        } else {
            size = mivo::EncodeImage(image, mivo::ImageFormat::kPng, {}, out)->size();
        }
        benchmark::DoNotOptimize(size);
    }
    // Taken from the last pass, which stands for all since each encodes the same picture.
    state.counters["bytes"] = static_cast<double>(size);
}
BENCHMARK(BM_EncodePng)->ArgsProduct({{8, 24}, {0, 1}})->ArgNames({"bits", "libspng"})->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
