// Auto trim: which pixels count as visible, the crop and its sizes, and images it
// must leave alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "batch/auto_trim.h"
#include "support/bmp_reader.h"
#include "support/temp_folder.h"

namespace mivo {
namespace {

using Bytes = std::vector<std::uint8_t>;

struct Rgb {
    std::uint8_t b = 0, g = 0, r = 0;
    bool operator==(const Rgb&) const = default;
};

constexpr Rgb kWhite{255, 255, 255};
constexpr Rgb kBlack{0, 0, 0};

std::ostream& operator<<(std::ostream& out, const Rgb& c) {
    return out << "(" << int(c.b) << ", " << int(c.g) << ", " << int(c.r) << ")";
}

void Put16(Bytes& image, std::size_t at, std::uint32_t v) {
    image[at] = std::uint8_t(v);
    image[at + 1] = std::uint8_t(v >> 8);
}

void Put32(Bytes& image, std::size_t at, std::uint32_t v) {
    Put16(image, at, v);
    Put16(image, at + 2, v >> 16);
}

std::uint32_t Get32(const Bytes& image, std::size_t at) {
    return image[at] | (image[at + 1] << 8) | (image[at + 2] << 16) | (std::uint32_t(image[at + 3]) << 24);
}

std::size_t StrideOf(int width, int bitCount) { return std::size_t(((width * bitCount + 31) / 32) * 4); }

// A BMP image as the decoder lays it out: headers, `entries` colours, rows bottom first.
Bytes Headers(int width, int height, int bitCount, int entries) {
    const std::size_t offBits = 54 + 4 * std::size_t(entries);
    Bytes image(offBits + StrideOf(width, bitCount) * std::size_t(height > 0 ? height : 0), 0);
    image[0] = 'B';
    image[1] = 'M';
    Put32(image, 2, std::uint32_t(image.size()));
    Put32(image, 10, std::uint32_t(offBits));
    Put32(image, 14, 40);
    Put32(image, 18, std::uint32_t(width));
    Put32(image, 22, std::uint32_t(height));
    Put16(image, 26, 1);
    Put16(image, 28, std::uint32_t(bitCount));
    Put32(image, 46, std::uint32_t(entries));
    return image;
}

// A picture as it is seen: row 0 is the top.
struct Picture {
    int width = 0, height = 0;
    std::vector<Rgb> pixels;

    Picture(int w, int h, Rgb fill) : width(w), height(h), pixels(std::size_t(w * h), fill) {}
    Rgb& At(int x, int top) { return pixels[std::size_t(top * width + x)]; }
    Rgb At(int x, int top) const { return pixels[std::size_t(top * width + x)]; }
};

Bytes Make24(const Picture& picture) {
    Bytes image = Headers(picture.width, picture.height, 24, 0);
    const std::size_t stride = StrideOf(picture.width, 24);
    for (int top = 0; top < picture.height; ++top) {
        // Padding that is not zero shows whether the crop clears it.
        std::uint8_t* row = &image[54 + std::size_t(picture.height - 1 - top) * stride];
        std::fill(row, row + stride, 0xEE);
        for (int x = 0; x < picture.width; ++x) {
            const Rgb c = picture.At(x, top);
            row[3 * x] = c.b;
            row[3 * x + 1] = c.g;
            row[3 * x + 2] = c.r;
        }
    }
    return image;
}

// An 8-bit image of the picture: colour i of `colours` is entry i; the rest are white.
Bytes Make8(const Picture& picture, const std::vector<Rgb>& colours) {
    Bytes image = Headers(picture.width, picture.height, 8, 256);
    for (std::size_t i = 0; i < 256; ++i) {
        const Rgb c = i < colours.size() ? colours[i] : kWhite;
        image[54 + 4 * i] = c.b;
        image[54 + 4 * i + 1] = c.g;
        image[54 + 4 * i + 2] = c.r;
    }
    const std::size_t stride = StrideOf(picture.width, 8);
    for (int top = 0; top < picture.height; ++top) {
        std::uint8_t* row = &image[1078 + std::size_t(picture.height - 1 - top) * stride];
        std::fill(row, row + stride, 0xEE);
        for (int x = 0; x < picture.width; ++x) {
            const Rgb c = picture.At(x, top);
            std::size_t index = 0;
            while (index < colours.size() && !(colours[index] == c)) ++index;
            row[x] = std::uint8_t(index);
        }
    }
    return image;
}

// The colours the first `size` bytes show as a BMP file, row 0 the top.
Picture Show(const Bytes& image, std::size_t size) {
    const auto bmp = ::mivo::testing::ReadBmp(std::span<const std::uint8_t>(image).first(size));
    if (!bmp) {
        ADD_FAILURE() << "not a readable BMP image";
        return Picture(0, 0, kBlack);
    }
    Picture picture(bmp->width, bmp->height, kBlack);
    for (int top = 0; top < bmp->height; ++top) {
        for (int x = 0; x < bmp->width; ++x) {
            const std::uint32_t c = bmp->At(x, top);
            picture.At(x, top) = Rgb{std::uint8_t(c), std::uint8_t(c >> 8), std::uint8_t(c >> 16)};
        }
    }
    return picture;
}

enum class Mode { kIndexed, kDirect };

std::string ModeName(Mode mode) { return mode == Mode::kIndexed ? "Indexed" : "Direct"; }

// `colours` lists the distinct colours of the picture, for the indexed image.
Bytes Make(Mode mode, const Picture& picture, const std::vector<Rgb>& colours) {
    return mode == Mode::kIndexed ? Make8(picture, colours) : Make24(picture);
}

// Every row of a table of cases, in both modes, named "Mode_Case".
template <typename Case, std::size_t N>
auto InBothModes(const Case (&cases)[N]) {
    return ::testing::Combine(::testing::Values(Mode::kIndexed, Mode::kDirect), ::testing::ValuesIn(cases));
}

struct ModeAndCaseNamer {
    template <typename Info>
    std::string operator()(const Info& info) const {
        return ModeName(std::get<0>(info.param)) + "_" + std::get<1>(info.param).name;
    }
};
constexpr ModeAndCaseNamer ModeAndCaseName{};

struct Trimmed {
    int result;
    std::uint32_t size;
    Bytes image;
};

Trimmed Trim(Bytes image, int level) {
    std::uint32_t size = std::uint32_t(image.size());
    const int result = AutoTrim(image.data(), size, level);
    return {result, size, std::move(image)};
}

// ---- The visible-pixel rule, in both modes --------------------------------------

struct RuleCase {
    const char* name;
    Rgb colour;
    int level;
    bool visible;
};

const RuleCase kRuleCases[] = {
    {"White", {255, 255, 255}, 8, false},
    {"AllThreeAt192", {192, 192, 192}, 8, false},
    {"OneByteBelow192", {191, 255, 255}, 8, true},
    {"LightButNotGrey", {255, 191, 192}, 8, true},
    {"OrOfEightAndZeroIsEight", {8, 0, 0}, 8, false},
    {"SevensOrToSeven", {7, 7, 7}, 8, false},
    {"SmallBytesOrToSeven", {4, 2, 1}, 8, false},
    {"OrNineAboveLevelEight", {8, 1, 0}, 8, true},
    {"OrNineAnyByteOrder", {0, 1, 8}, 8, true},
    {"OrAboveLevelThoughEachByteBelow", {16, 8, 4}, 20, true},  // O = 28, largest byte 16
    {"LevelZeroBlack", {0, 0, 0}, 0, false},
    {"LevelZeroNearBlack", {1, 0, 0}, 0, true},
    {"LevelThirtyTwo", {32, 0, 0}, 32, false},
    {"AboveThirtyTwo", {32, 1, 0}, 32, true},
    {"NegativeLevelKeepsBlack", {0, 0, 0}, -1, true},
    {"LowestLevelKeepsBlack", {0, 0, 0}, INT_MIN, true},
    {"NegativeLevelStillDropsWhite", {192, 200, 255}, -5, false},
    {"LevelAboveAnyByte", {191, 0, 0}, 300, false},
};

class VisibleRule : public ::testing::TestWithParam<std::tuple<Mode, RuleCase>> {};

// One pixel of the colour in a 5 x 4 white picture: cropped to it when it is visible;
// otherwise nothing is visible and the image stays as it was.
TEST_P(VisibleRule, DecidesBetweenOnePixelAndNothing) {
    const auto [mode, c] = GetParam();
    Picture picture(5, 4, kWhite);
    picture.At(3, 1) = c.colour;
    const Bytes image = Make(mode, picture, {kWhite, c.colour});
    const Trimmed t = Trim(image, c.level);
    if (!c.visible) {
        EXPECT_EQ(t.result, 0);
        EXPECT_EQ(t.size, image.size());
        EXPECT_EQ(t.image, image);
        return;
    }
    ASSERT_EQ(t.result, 1);
    const Picture shown = Show(t.image, t.size);
    ASSERT_EQ(shown.width, 1);
    ASSERT_EQ(shown.height, 1);
    EXPECT_EQ(shown.At(0, 0), c.colour);
}

INSTANTIATE_TEST_SUITE_P(BothModes, VisibleRule, InBothModes(kRuleCases), ModeAndCaseName);

// ---- Whole images that stay as they are ------------------------------------------

struct WholeCase {
    const char* name;
    Rgb fill;
    int level;
    int result;
};

const WholeCase kWholeCases[] = {
    {"AllWhiteIsNothing", {255, 255, 255}, 8, 0},
    {"AllLightGreyIsNothing", {192, 192, 192}, 8, 0},
    {"AllBlackAtLevelZeroIsNothing", {0, 0, 0}, 0, 0},
    {"AllBelow192IsAllVisible", {191, 255, 255}, 8, 1},
    {"AllDarkAtNegativeLevelIsAllVisible", {0, 0, 0}, -1, 1},
};

class WholeImage : public ::testing::TestWithParam<std::tuple<Mode, WholeCase>> {};

TEST_P(WholeImage, IsLeftUnchanged) {
    const auto [mode, c] = GetParam();
    const Bytes image = Make(mode, Picture(6, 3, c.fill), {c.fill});
    const Trimmed t = Trim(image, c.level);
    EXPECT_EQ(t.result, c.result);
    EXPECT_EQ(t.size, image.size());
    EXPECT_EQ(t.image, image);
}

INSTANTIATE_TEST_SUITE_P(BothModes, WholeImage, InBothModes(kWholeCases), ModeAndCaseName);

TEST(AutoTrim, VisiblePixelsOnAllFourEdgesLeaveTheImageAlone) {
    for (Mode mode : {Mode::kIndexed, Mode::kDirect}) {
        SCOPED_TRACE(ModeName(mode));
        const Rgb red{0, 0, 200};
        Picture picture(7, 5, kWhite);
        picture.At(0, 2) = red;  // left column
        picture.At(6, 3) = red;  // right column
        picture.At(4, 0) = red;  // top row
        picture.At(1, 4) = red;  // bottom row
        const Bytes image = Make(mode, picture, {kWhite, red});
        const Trimmed t = Trim(image, 8);
        EXPECT_EQ(t.result, 1);
        EXPECT_EQ(t.size, image.size());
        EXPECT_EQ(t.image, image);
    }
}

TEST(AutoTrim, IndexedModeJudgesTheColourTableEntryNotTheIndex) {
    // Index 0 is (200, 200, 200): light grey, so nothing is visible though no entry is white.
    const Rgb grey{200, 200, 200};
    const Bytes image = Make8(Picture(4, 4, grey), {grey});
    const Trimmed t = Trim(image, 8);
    EXPECT_EQ(t.result, 0);
    EXPECT_EQ(t.image, image);

    // Indexes 0 and 9 share a visible colour; index 200 is black, at level 8 background.
    const Rgb blue{180, 0, 0};
    std::vector<Rgb> colours(256, kWhite);
    colours[0] = blue;
    colours[9] = blue;
    colours[200] = kBlack;
    Picture twoIndexes(6, 2, kWhite);
    Bytes same = Make8(twoIndexes, colours);  // every pixel index 1 (white)
    const std::size_t stride = StrideOf(6, 8);
    same[1078 + 1] = 0;                  // stored row 0, column 1
    same[1078 + stride + 3] = 9;         // stored row 1, column 3
    same[1078 + stride + 5] = 200;       // stored row 1, column 5
    const Trimmed u = Trim(same, 8);
    ASSERT_EQ(u.result, 1);
    EXPECT_EQ(Get32(u.image, 18), 3u);
    EXPECT_EQ(Get32(u.image, 22), 2u);
}

// ---- The 1 x 1 results: sizes and padding ---------------------------------------

TEST(AutoTrim, IndexedTenByTenToOnePixel) {
    Picture picture(10, 10, kWhite);
    const Rgb dark{40, 60, 80};
    picture.At(5, 10 - 1 - 2) = dark;  // column 5 of stored row 2
    std::vector<Rgb> colours(256, kWhite);
    colours[77] = dark;
    const Trimmed t = Trim(Make8(picture, colours), 8);
    ASSERT_EQ(t.result, 1);
    EXPECT_EQ(t.size, 1082u);
    EXPECT_EQ(Get32(t.image, 2), 1082u);   // bfSize
    EXPECT_EQ(Get32(t.image, 18), 1u);     // biWidth
    EXPECT_EQ(Get32(t.image, 22), 1u);     // biHeight
    EXPECT_EQ(Get32(t.image, 10), 1078u);  // bfOffBits kept
    EXPECT_EQ(Get32(t.image, 34), 0u);     // biSizeImage kept
    EXPECT_EQ(Get32(t.image, 46), 256u);   // biClrUsed kept
    EXPECT_EQ(t.image[1078], 77);
    EXPECT_EQ(t.image[1079], 0);
    EXPECT_EQ(t.image[1080], 0);
    EXPECT_EQ(t.image[1081], 0);
}

TEST(AutoTrim, DirectThreeByOneToItsMiddlePixel) {
    Picture picture(3, 1, kWhite);
    picture.At(1, 0) = Rgb{10, 20, 30};
    const Trimmed t = Trim(Make24(picture), 8);
    ASSERT_EQ(t.result, 1);
    EXPECT_EQ(t.size, 58u);
    EXPECT_EQ(Get32(t.image, 2), 58u);
    EXPECT_EQ(Get32(t.image, 18), 1u);
    EXPECT_EQ(Get32(t.image, 22), 1u);
    EXPECT_EQ(t.image[54], 10);
    EXPECT_EQ(t.image[55], 20);
    EXPECT_EQ(t.image[56], 30);
    EXPECT_EQ(t.image[57], 0);
}

// ---- A cropped image read back from its file --------------------------------------

struct ShapeCase {
    const char* name;
    int width, height;
    int left, top, right, bottom;  // the visible rectangle, as the picture is seen
};

const ShapeCase kShapes[] = {
    {"Inside", 13, 9, 3, 2, 8, 5},
    {"TouchesBottomRowRowsOverlap", 17, 6, 1, 2, 15, 5},  // stored row 0 moves by one pixel only
    {"TouchesTopAndLeft", 9, 7, 0, 0, 4, 3},
    {"OneColumn", 8, 8, 6, 1, 6, 6},
    {"OneRow", 11, 5, 2, 4, 9, 4},
};

class ReadBack : public ::testing::TestWithParam<std::tuple<Mode, ShapeCase>> {};

// The picture inside the rectangle is lopsided, with dark and light background spots
// in it and around it, so a flip, a shift or a lost column shows.
TEST_P(ReadBack, ShowsTheBoundingRectangleTheRightWayUp) {
    const auto [mode, s] = GetParam();
    const Rgb red{0, 0, 255}, green{0, 200, 0}, blue{190, 10, 10}, nearBlack{3, 2, 1}, grey{230, 230, 230};
    Picture picture(s.width, s.height, kWhite);
    for (int top = 0; top < s.height; ++top) {
        for (int x = 0; x < s.width; ++x) {
            if ((x + 2 * top) % 5 == 0) picture.At(x, top) = nearBlack;
            if ((3 * x + top) % 7 == 0) picture.At(x, top) = grey;
        }
    }
    picture.At(s.left, s.top) = red;
    picture.At(s.right, s.bottom) = green;
    for (int x = s.left; x <= s.right; x += 2) picture.At(x, s.bottom) = blue;
    for (int top = s.top; top <= s.bottom; top += 3) picture.At(s.left, top) = green;
    const Bytes image = Make(mode, picture, {kWhite, red, green, blue, nearBlack, grey});

    Trimmed t = Trim(image, 8);
    ASSERT_EQ(t.result, 1);
    ASSERT_EQ(Get32(t.image, 2), t.size);

    ::mivo::testing::TempFolder folder;
    const std::string path = folder.Path("trimmed.bmp");
    {
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(t.image.data()), std::streamsize(t.size));
    }
    std::ifstream in(path, std::ios::binary);
    const Bytes file{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    ASSERT_EQ(file.size(), t.size);

    const Picture shown = Show(file, file.size());
    ASSERT_EQ(shown.width, s.right - s.left + 1);
    ASSERT_EQ(shown.height, s.bottom - s.top + 1);
    for (int top = 0; top < shown.height; ++top) {
        for (int x = 0; x < shown.width; ++x) {
            ASSERT_EQ(shown.At(x, top), picture.At(s.left + x, s.top + top)) << "at " << x << ", " << top;
        }
    }
    // Row padding of the cropped rows is zero.
    const std::size_t stride = StrideOf(shown.width, mode == Mode::kIndexed ? 8 : 24);
    const std::size_t used = std::size_t(shown.width) * (mode == Mode::kIndexed ? 1 : 3);
    const std::size_t offBits = Get32(file, 10);
    for (int k = 0; k < shown.height; ++k) {
        for (std::size_t i = used; i < stride; ++i) EXPECT_EQ(file[offBits + k * stride + i], 0) << "row " << k;
    }
}

INSTANTIATE_TEST_SUITE_P(BothModes, ReadBack, InBothModes(kShapes), ModeAndCaseName);

// Wide pictures with a few visible pixels anywhere (columns are scanned in bands, so
// widths and positions cross band edges): the crop is the rectangle around them.
TEST(AutoTrim, CropsRandomPicturesToTheRectangleAroundTheirVisiblePixels) {
    std::mt19937 rng(7);
    const Rgb visible{0, 120, 0}, dark{1, 1, 1};
    for (Mode mode : {Mode::kIndexed, Mode::kDirect}) {
        for (int round = 0; round < 300; ++round) {
            const int width = 1 + int(rng() % 200), height = 1 + int(rng() % 12);
            Picture picture(width, height, kWhite);
            for (int i = int(rng() % 4); i > 0; --i) picture.At(int(rng() % width), int(rng() % height)) = dark;
            int left = width, right = -1, top = height, bottom = -1;
            for (int i = int(rng() % 4); i > 0; --i) {
                const int x = int(rng() % width), y = int(rng() % height);
                picture.At(x, y) = visible;
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
            SCOPED_TRACE(ModeName(mode) + " " + std::to_string(width) + " x " + std::to_string(height) + " round " +
                         std::to_string(round));
            const Bytes image = Make(mode, picture, {kWhite, visible, dark});
            const Trimmed t = Trim(image, 8);
            if (right < 0) {
                ASSERT_EQ(t.result, 0);
                ASSERT_EQ(t.image, image);
                continue;
            }
            ASSERT_EQ(t.result, 1);
            const Picture shown = Show(t.image, t.size);
            ASSERT_EQ(shown.width, right - left + 1);
            ASSERT_EQ(shown.height, bottom - top + 1);
            for (int y = 0; y < shown.height; ++y) {
                for (int x = 0; x < shown.width; ++x) ASSERT_EQ(shown.At(x, y), picture.At(left + x, top + y));
            }
        }
    }
}

// ---- Images it must not touch -------------------------------------------------------

class LowDepth : public ::testing::TestWithParam<int> {};

// 1- and 4-bit images are written as they are, also when nothing in them is visible.
TEST_P(LowDepth, IsNeverTrimmed) {
    const int bitCount = GetParam();
    const int entries = 1 << bitCount;
    for (bool withContent : {false, true}) {
        Bytes image = Headers(20, 6, bitCount, entries);
        for (int i = 0; i < entries; ++i) std::fill_n(&image[54 + 4 * std::size_t(i)], 3, 0xFF);
        if (withContent) {
            image[54 + 4] = 0;  // entry 1 is red
            image[54 + 5] = 0;
            image[54 + std::size_t(4 * entries) + StrideOf(20, bitCount) * 3 + 1] = 0x11;
        }
        for (int level : {INT_MIN, -1, 0, 8, 32}) {
            const Trimmed t = Trim(image, level);
            EXPECT_EQ(t.result, 1) << "level " << level;
            EXPECT_EQ(t.size, image.size());
            EXPECT_EQ(t.image, image);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Depths, LowDepth, ::testing::Values(1, 4),
                         [](const auto& info) { return "Bits" + std::to_string(info.param); });

struct MalformedCase {
    const char* name;
    Mode mode;
    std::size_t keep;  // bytes of the image handed in; 0: all of it
    int field;         // header field to overwrite, -1 for none
    std::uint32_t value;
    int result;
};

// Headers whose numbers point outside the image: nothing is read or written there.
const MalformedCase kMalformed[] = {
    {"ShorterThanTheHeaders", Mode::kDirect, 40, -1, 0, 1},
    {"OneByte", Mode::kDirect, 1, -1, 0, 1},
    {"RowsBeyondTheSize", Mode::kDirect, 0, 22, 400, 1},
    {"HugeWidth", Mode::kDirect, 0, 18, 0x7FFFFFFF, 1},
    {"PixelsOffsetBeyondTheSize", Mode::kDirect, 0, 10, 0x10000000, 1},
    {"PixelsOffsetInsideTheHeaders", Mode::kDirect, 0, 10, 20, 1},
    {"PixelsOffsetInsideTheColourTable", Mode::kIndexed, 0, 10, 600, 1},
    {"ColourTableCutShort", Mode::kIndexed, 700, -1, 0, 1},
    {"LastRowCutShort", Mode::kIndexed, 1078 + 8 * 7 + 3, -1, 0, 1},
    {"NoWidth", Mode::kDirect, 0, 18, 0, 0},
    {"NegativeHeight", Mode::kIndexed, 0, 22, std::uint32_t(-8), 0},
};

class Malformed : public ::testing::TestWithParam<MalformedCase> {};

TEST_P(Malformed, StaysInsideTheImage) {
    const MalformedCase& c = GetParam();
    Picture picture(6, 8, kWhite);
    picture.At(2, 3) = Rgb{0, 0, 128};
    Bytes full = Make(c.mode, picture, {kWhite, Rgb{0, 0, 128}});
    if (c.field >= 0) Put32(full, std::size_t(c.field), c.value);
    // An exact-size copy, so that a read beyond it is caught by the sanitizers.
    const std::size_t size = c.keep ? c.keep : full.size();
    const Bytes image(full.begin(), full.begin() + std::ptrdiff_t(size));
    const Trimmed t = Trim(image, 8);
    EXPECT_EQ(t.result, c.result);
    EXPECT_EQ(t.size, size);
    EXPECT_EQ(t.image, image);
}

INSTANTIATE_TEST_SUITE_P(Headers, Malformed, ::testing::ValuesIn(kMalformed),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace mivo
