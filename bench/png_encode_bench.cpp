// The PNG library kept (libspng, through the image writer) against libpng, encoding
// the same decoded pictures at the same level with unfiltered rows: an 8-bit 800 x 600
// picture and a 24-bit one with alpha; bench/run-benchmarks.sh prints libpng / libspng.

#include <benchmark/benchmark.h>
#include <png.h>

#include <random>
#include <vector>

#include "director/bmp_header.h"
#include "director/decoder.h"
#include "output/image_writer.h"

namespace {

constexpr int kWidth = 800, kHeight = 600;

// A picture of short runs, as decoded members hold: `bitCount` 8 or 24.
mivo::BmpImage Picture(int bitCount) {
    // Both widths give rows that need no padding, 800 bytes at 8 bits and 2400 at 24, since each
    // is already a multiple of four.
    const std::int64_t stride = mivo::BmpStride(kWidth, bitCount);
    const int entries = bitCount == 8 ? 256 : 0;
    // A colour table entry takes four bytes, so the 8-bit picture's pixels start 1024 bytes after
    // the table's offset. The 24-bit one has no table and its pixels start right there.
    const std::int64_t offset = mivo::kBmpColorTableOffset + 4 * entries;
    mivo::BmpImage image;
    image.m_block.assign(static_cast<std::size_t>(offset + stride * kHeight), 0);
    mivo::BmpHeader header;
    header.m_nFileSize = static_cast<std::uint32_t>(image.m_block.size());
    header.m_nPixelOffset = static_cast<std::uint32_t>(offset);
    header.m_nWidth = kWidth;
    header.m_nHeight = kHeight;
    header.m_nBitCount = static_cast<std::uint16_t>(bitCount);
    header.m_nColorsUsed = static_cast<std::uint32_t>(entries);
    mivo::WriteBmpHeader(image.m_block, header);
    // The seed is fixed, so each call with the same depth makes the same bytes and both encoders
    // get equal work.
    std::mt19937 random(7);
    for (std::size_t i = mivo::kBmpColorTableOffset; i < std::size_t(offset); ++i) image.m_block[i] = std::uint8_t(random());
    // The inner loop moves `i`. Runs are 1 to 12 bytes of one of 16 values (0, 16, up to 240),
    // counted in bytes and not pixels, so at 24 bits a run can start inside a pixel. The second
    // test of `i` cuts the last run at the end of the block.
    for (std::size_t i = std::size_t(offset); i < image.m_block.size();) {
        const std::uint8_t value = std::uint8_t(random() % 16 * 16);
        for (std::size_t n = 1 + random() % 12; n > 0 && i < image.m_block.size(); --n) image.m_block[i++] = value;
    }
    image.m_nSize = header.m_nFileSize;
    // The depth is 32 for the picture with alpha although its BMP holds 24 bits a pixel, because
    // the alpha is kept apart in `m_alpha`.
    image.m_nDepth = bitCount == 8 ? 8 : 32;
    if (bitCount == 24) {
        image.m_alpha.assign(kWidth * kHeight, 255);
        // 800 is not a multiple of 7, so the clear pixels shift from row to row: row 0 ends with
        // column 798, and the next one, index 805, is column 5 of row 1.
        for (std::size_t i = 0; i < image.m_alpha.size(); i += 7) image.m_alpha[i] = 0;
        image.m_AlphaKind = mivo::AlphaKind::kVarying;
    }
    return image;
}

// libpng hands over the file in pieces; each is added to the vector that was given to
// `png_set_write_fn`.
void AppendData(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}
// The vector needs no flushing, but with a null here libpng would fall back to its own flush,
// which takes the pointer for a `FILE*`.
void Flush(png_structp) {}

// The same PNG as the writer makes, through libpng.
std::size_t EncodeWithLibpng(const mivo::BmpImage& image, std::vector<std::uint8_t>& out) {
    const auto picture = mivo::ViewBmp(std::span<const std::uint8_t>(image.data(), image.m_nSize));
    const bool indexed = picture->header.m_nBitCount == 8;
    // Clearing keeps the capacity, so later rounds of the benchmark can reuse the memory.
    out.clear();
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(png, &out, AppendData, Flush);
    png_set_compression_level(png, mivo::kFastPngLevel);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_IHDR(png, info, kWidth, kHeight, 8, indexed ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_RGBA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
    std::vector<png_color> palette(256);
    if (indexed) {
        for (int i = 0; i < 256; ++i) {
            // A BMP colour entry is blue, green, red and a spare byte, while PNG wants red first.
            const std::uint8_t* e = picture->colorTable.data() + 4 * i;
            palette[std::size_t(i)] = png_color{e[2], e[1], e[0]};
        }
        png_set_PLTE(png, info, palette.data(), 256);
    }
    png_write_info(png, info);
    std::vector<std::uint8_t> row(indexed ? kWidth : 4 * kWidth);
    for (int y = 0; y < kHeight; ++y) {
        const std::uint8_t* bmp = picture->Row(y);
        if (indexed) {
            std::copy_n(bmp, kWidth, row.begin());
        } else {
            // Turns blue, green, red into RGBA and joins the alpha, whose rows have no padding.
            // For x = 5 in row 2, bytes 15 to 17 of the BMP row and alpha byte 1605 become bytes
            // 20 to 23.
            for (int x = 0; x < kWidth; ++x) {
                row[4 * x] = bmp[3 * x + 2];
                row[4 * x + 1] = bmp[3 * x + 1];
                row[4 * x + 2] = bmp[3 * x];
                row[4 * x + 3] = image.m_alpha[std::size_t(y) * kWidth + x];
            }
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out.size();
}

void BM_EncodePng(benchmark::State& state) {
    const int bitCount = static_cast<int>(state.range(0));
    const bool libpng = state.range(1) != 0;
    // Made before the timed loop, so building the picture is not measured.
    const mivo::BmpImage image = Picture(bitCount);
    std::vector<std::uint8_t> out;
    std::size_t size = 0;
    for (auto _ : state) {
        if (libpng) {
            size = EncodeWithLibpng(image, out);
        } else {
            size = mivo::EncodeImage(image, mivo::ImageFormat::kPng, {}, out)->size();
        }
        benchmark::DoNotOptimize(size);
    }
    state.counters["bytes"] = static_cast<double>(size);
}
// Gives four cases, each depth with libspng (0) and with libpng (1).
BENCHMARK(BM_EncodePng)->ArgsProduct({{8, 24}, {0, 1}})->ArgNames({"bits", "libpng"})->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
