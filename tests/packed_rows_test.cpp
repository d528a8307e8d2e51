// Packed pictures wider than a few runs: whatever the run lengths and wherever a row
// ends, the picture the packer wrote comes back, and data cut at any length leaves a
// prefix of it with zeros after, padding included.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "director/decoder.h"
#include "fixture/rifx_builder.h"

namespace mivo {
namespace {

using fixture::Bytes;

enum class Picture { kNoisy, kLongRuns };

struct PackedCase {
    const char* name;
    int depth, width, height;
    Picture picture;
};

// Per depth: header size, stride, source row (byte rows) and where each plane goes in
// a 3-byte pixel (-1: dropped). Byte rows have one plane, stored at byte i of the row.
struct Layout {
    int headerSize, stride, sourceRow;
    std::vector<int> planeOffsets;

    bool planar() const { return planeOffsets.size() > 1; }
};

Layout LayoutOf(int depth, int width) {
    const int rgbStride = 4 * ((3 * width + 3) / 4);
    switch (depth) {
    case 1: return {62, 4 * ((width + 31) / 32), 2 * ((width + 15) / 16), {0}};
    case 4: return {118, 4 * ((width + 7) / 8), 2 * ((width + 3) / 4), {0}};
    case 8: return {1078, 4 * ((width + 3) / 4), 2 * ((width + 1) / 2), {0}};
    case 24: return {54, rgbStride, 0, {2, 1, 0}};
    default: return {54, rgbStride, 0, {-1, 2, 1, 0}};
    }
}

// Bytes of a line (a source row, or one plane of a row), and how many of them a BMP
// row has room for.
int LineLength(const Layout& layout, int width) { return layout.planar() ? width : layout.sourceRow; }
int StoredLength(const Layout& layout, int width) {
    return layout.planar() ? width : std::min({layout.sourceRow, width, layout.stride});
}

// Flat areas broken by noise, or bands wide enough for runs of the longest kind.
Bytes MakeLines(const PackedCase& c, const Layout& layout) {
    const int lineLength = LineLength(layout, c.width);
    const int lines = c.height * static_cast<int>(layout.planeOffsets.size());
    Bytes values(static_cast<std::size_t>(lineLength * lines));
    std::uint32_t seed = 12345;
    for (int line = 0; line < lines; ++line) {
        for (int i = 0; i < lineLength; ++i) {
            seed = seed * 1664525u + 1013904223u;
            const bool noise = c.picture == Picture::kNoisy && (seed >> 24) < 60;
            const int band = c.picture == Picture::kNoisy ? 7 + line % 5 : 150 + line % 7;
            values[static_cast<std::size_t>(line * lineLength + i)] =
                noise ? static_cast<std::uint8_t>(seed >> 16) : static_cast<std::uint8_t>(((i / band) + line) * 41 + 1);
        }
    }
    return values;
}

// Where each stored value goes, in data order: its byte in the pixel area and its
// index in the lines.
struct Slot {
    std::size_t pixel, value;
};

std::vector<Slot> Slots(const PackedCase& c, const Layout& layout) {
    std::vector<Slot> slots;
    const std::size_t planes = layout.planeOffsets.size();
    const std::size_t lineLength = static_cast<std::size_t>(LineLength(layout, c.width));
    for (int k = 0; k < c.height; ++k) {
        const std::size_t row = static_cast<std::size_t>((c.height - 1 - k) * layout.stride);
        for (std::size_t plane = 0; plane < planes; ++plane) {
            const int offset = layout.planeOffsets[plane];
            if (offset < 0) continue;
            const std::size_t line = static_cast<std::size_t>(k) * planes + plane;
            for (std::size_t i = 0; i < static_cast<std::size_t>(StoredLength(layout, c.width)); ++i) {
                slots.push_back({layout.planar() ? row + 3 * i + static_cast<std::size_t>(offset) : row + i,
                                 line * lineLength + i});
            }
        }
    }
    return slots;
}

// The pixel area with the first `count` stored values in place, zeros elsewhere.
Bytes Place(const Bytes& lines, const std::vector<Slot>& slots, std::size_t count, const PackedCase& c,
            const Layout& layout) {
    Bytes pixels(static_cast<std::size_t>(layout.stride * c.height), 0);
    for (std::size_t j = 0; j < count; ++j) pixels[slots[j].pixel] = lines[slots[j].value];
    return pixels;
}

// How many stored values, in data order, a decoded pixel area holds.
std::size_t MatchingPrefix(const Bytes& pixels, const Bytes& lines, const std::vector<Slot>& slots) {
    std::size_t count = 0;
    while (count < slots.size() && pixels[slots[count].pixel] == lines[slots[count].value]) ++count;
    return count;
}

Bytes DecodePixels(const PackedCase& c, const Layout& layout, const Bytes& data) {
    Bytes image(static_cast<std::size_t>(layout.headerSize + layout.stride * c.height), 0xCC);
    DecodeBitmap(nullptr, 0, data, image, layout.headerSize, c.depth, c.width, c.height, layout.stride);
    return Bytes(image.begin() + layout.headerSize, image.end());
}

class PackedRows : public ::testing::TestWithParam<PackedCase> {};

TEST_P(PackedRows, ComeBackAsPacked) {
    const PackedCase& c = GetParam();
    const Layout layout = LayoutOf(c.depth, c.width);
    const Bytes lines = MakeLines(c, layout);
    const Bytes data = fixture::PackRows(lines, static_cast<std::size_t>(LineLength(layout, c.width)));
    ASSERT_LT(data.size(), lines.size());  // else it would be taken as unpacked
    const std::vector<Slot> slots = Slots(c, layout);
    EXPECT_EQ(DecodePixels(c, layout, data), Place(lines, slots, slots.size(), c, layout));
}

TEST_P(PackedRows, CutAtAnyLengthLeaveAPrefixAndZeros) {
    const PackedCase& c = GetParam();
    const Layout layout = LayoutOf(c.depth, c.width);
    const Bytes lines = MakeLines(c, layout);
    const Bytes data = fixture::PackRows(lines, static_cast<std::size_t>(LineLength(layout, c.width)));
    const std::vector<Slot> slots = Slots(c, layout);
    std::size_t previous = 0;
    for (std::size_t length = 0; length < data.size(); ++length) {
        const Bytes cut(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(length));
        const Bytes pixels = DecodePixels(c, layout, cut);
        const std::size_t prefix = MatchingPrefix(pixels, lines, slots);
        ASSERT_EQ(pixels, Place(lines, slots, prefix, c, layout)) << "cut at " << length;
        ASSERT_GE(prefix, previous) << "cut at " << length;
        previous = prefix;
    }
}

INSTANTIATE_TEST_SUITE_P(
    DepthsAndWidths, PackedRows,
    ::testing::Values(PackedCase{"OneBitRowShorterThanTheStride", 1, 100, 3, Picture::kNoisy},
                      PackedCase{"FourBitWide", 4, 301, 3, Picture::kNoisy},
                      PackedCase{"EightBitNarrow", 8, 17, 4, Picture::kNoisy},
                      PackedCase{"EightBitOddWidth", 8, 257, 3, Picture::kNoisy},
                      PackedCase{"EightBitLongRuns", 8, 640, 3, Picture::kLongRuns},
                      PackedCase{"TwentyFourBit", 24, 95, 3, Picture::kNoisy},
                      PackedCase{"TwentyFourBitLongRuns", 24, 400, 2, Picture::kLongRuns},
                      PackedCase{"ThirtyTwoBit", 32, 130, 2, Picture::kNoisy},
                      PackedCase{"ThirtyTwoBitLongRuns", 32, 333, 2, Picture::kLongRuns}),
    [](const ::testing::TestParamInfo<PackedCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace mivo
