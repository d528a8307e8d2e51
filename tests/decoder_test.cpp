// Bitmap data into in-memory BMP images: header layout per depth, row placement,
// run-length rules, planes, 2-bit widening and 16-bit conversion; whole members of
// fixture casts with each palette source; and real files against their sources.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "director/cast.h"
#include "director/decoder.h"
#include "fixture/rifx_builder.h"
#include "support/bmp_reader.h"
#include "support/real_file_copy.h"
#include "support/temp_folder.h"

namespace mivo {
namespace {

using fixture::Bytes;
using Colours = std::vector<std::uint32_t>;

// Feeds raw and run-length packed bitmap bytes to the decoder and checks the BMP images that come
// out, in three layers. The first calls DecodeBitmap directly and compares header fields and whole
// rows, with sizes taken from a geometry table kept in the tests. The second writes small casts to
// a temporary folder, reads their member records back and builds images with BuildMemberImage,
// covering palette sources, damaged lengths and oversized pictures. The third decodes corpus
// movies and compares them with source images or with 32-bit twins, and is skipped when the movie
// is absent.
std::uint32_t Le32(const Bytes& b, std::size_t at) {
    return std::uint32_t{b[at]} | (std::uint32_t{b[at + 1]} << 8) | (std::uint32_t{b[at + 2]} << 16) |
           (std::uint32_t{b[at + 3]} << 24);
}
// Widened to 32 bits so that its result compares with the same unsigned values as Le32.
std::uint32_t Le16(const Bytes& b, std::size_t at) { return std::uint32_t{b[at]} | (std::uint32_t{b[at + 1]} << 8); }

// Per depth: BMP bit count, colour entries, header size, and the stride for a width.
struct Geometry {
    // The header size includes the colour table: 54 + 4 * colourEntries, so 62 for 2 entries, 118
    // for 16 and 1078 for 256.
    int depth, bitCount, colourEntries, headerSize;
    int (*stride)(int width);
};

// Strides round up to 4 bytes. For width 37 they are 8 at 1 bit, 20 at 2 and 4 bits, 40 at 8 bits
// and 112 from 16 bits up. Two-bit members share the 4-bit layout because their pixels are
// widened, and 16-bit ones the 24-bit layout because they are converted.
const Geometry kGeometry[] = {
    {1, 1, 2, 62, [](int w) { return 4 * ((w + 31) / 32); }},
    {2, 4, 16, 118, [](int w) { return 4 * ((w + 7) / 8); }},
    {4, 4, 16, 118, [](int w) { return 4 * ((w + 7) / 8); }},
    {8, 8, 256, 1078, [](int w) { return 4 * ((w + 3) / 4); }},
    {16, 24, 0, 54, [](int w) { return 4 * ((3 * w + 3) / 4); }},
    {24, 24, 0, 54, [](int w) { return 4 * ((3 * w + 3) / 4); }},
    {32, 24, 0, 54, [](int w) { return 4 * ((3 * w + 3) / 4); }},
};

const Geometry& GeometryOf(int depth) {
    for (const Geometry& g : kGeometry) {
        if (g.depth == depth) return g;
    }
    // A depth missing from the table is a mistake in the test itself, so it stops the test instead
    // of yielding a wrong size.
    throw std::logic_error("depth");
}

// DecodeBitmap into a block that holds garbage beforehand, with a built-in palette
// unless CLUT entries are given.
Bytes Decode(int depth, int width, int height, const Bytes& data, const std::span<const std::uint8_t>* clut = nullptr,
             int paletteId = 0) {
    const Geometry& g = GeometryOf(depth);
    const int stride = g.stride(width);
    // The 0xCC filling shows up in the comparisons wherever the decoder leaves a byte unwritten,
    // padding included.
    Bytes image(static_cast<std::size_t>(g.headerSize + stride * height), 0xCC);
    DecodeBitmap(clut, paletteId, data, image, g.headerSize, depth, width, height, stride);
    return image;
}

// The pixel rows of an image, top row of the picture first.
std::vector<Bytes> TopDownRows(const Bytes& image, int depth, int width, int height) {
    const Geometry& g = GeometryOf(depth);
    const std::size_t stride = static_cast<std::size_t>(g.stride(width));
    std::vector<Bytes> rows;
    for (int k = 0; k < height; ++k) {
        // BMP rows are stored bottom up, so picture row k is stored row height - 1 - k: of 3 rows,
        // the top one lies at index 2.
        const auto at = image.begin() + g.headerSize + static_cast<std::ptrdiff_t>(stride) * (height - 1 - k);
        rows.emplace_back(at, at + static_cast<std::ptrdiff_t>(stride));
    }
    return rows;
}

// ---- Headers -----------------------------------------------------------------------

class HeaderByDepth : public ::testing::TestWithParam<Geometry> {};

TEST_P(HeaderByDepth, IsTheBmpLayoutOfTheDepth) {
    const Geometry& g = GetParam();
    // At width 37 a row needs padding at every depth: 5 of 8 bytes are used at 1 bit, 19 of 20 at
    // 4 bits, 37 of 40 at 8 bits and 111 of 112 at 24 bits.
    const int width = 37, height = 3;
    const Bytes image = Decode(g.depth, width, height, {});
    const std::uint32_t stride = static_cast<std::uint32_t>(g.stride(width));
    const std::uint32_t size = static_cast<std::uint32_t>(g.headerSize) + 3 * stride;
    ASSERT_EQ(image.size(), size);
    EXPECT_EQ(image[0], 'B');
    EXPECT_EQ(image[1], 'M');
    EXPECT_EQ(Le32(image, 2), size);
    EXPECT_EQ(Le32(image, 6), 0u);  // both reserved words
    EXPECT_EQ(Le32(image, 10), static_cast<std::uint32_t>(g.headerSize));
    EXPECT_EQ(Le32(image, 14), 40u);
    EXPECT_EQ(Le32(image, 18), 37u);
    EXPECT_EQ(Le32(image, 22), 3u);
    EXPECT_EQ(Le16(image, 26), 1u);
    EXPECT_EQ(Le16(image, 28), static_cast<std::uint32_t>(g.bitCount));
    // These hold the compression, image data size, two resolutions and count of important colours,
    // all of which may be 0 in an uncompressed BMP.
    for (std::size_t at : {30u, 34u, 38u, 42u, 50u}) EXPECT_EQ(Le32(image, at), 0u) << at;
    // All 16 entries are declared for a 2-bit member, though only 4 of them can be used.
    EXPECT_EQ(Le32(image, 46), static_cast<std::uint32_t>(g.colourEntries));
    // No data: every pixel byte is cleared.
    for (std::size_t at = static_cast<std::size_t>(g.headerSize); at < image.size(); ++at) ASSERT_EQ(image[at], 0) << at;
}

INSTANTIATE_TEST_SUITE_P(Depths, HeaderByDepth, ::testing::ValuesIn(kGeometry),
                         [](const ::testing::TestParamInfo<Geometry>& info) {
                             return "Depth" + std::to_string(info.param.depth);
                         });

// The table starts at 54. Four entries of 4 bytes reach 70, and the other 12 entries, up to 118,
// must be zero and not the 0xCC filling.
TEST(ColourTableArea, HoldsFourColoursAndZerosForTwoBitMembers) {
    const Bytes image = Decode(2, 4, 1, {0x1B, 0x00});
    const Bytes expected = {0xFF, 0xFF, 0xFF, 0, 0xAC, 0xAC, 0xAC, 0, 0x55, 0x55, 0x55, 0, 0, 0, 0, 0};
    EXPECT_EQ(Bytes(image.begin() + 54, image.begin() + 70), expected);
    for (std::size_t at = 70; at < 118; ++at) ASSERT_EQ(image[at], 0) << at;
}

TEST(ColourTableArea, TakesTheClutWhenGiven) {
    const Bytes clut = fixture::ClutData({0x102030, 0x405060});
    const std::span<const std::uint8_t> entries(clut);
    // A palette id is passed as well, but the given entries must win. BMP entries are stored blue
    // first, so 0x102030 becomes 30 20 10 00.
    const Bytes image = Decode(1, 8, 1, {0x0F, 0x00}, &entries, -2);
    EXPECT_EQ(Bytes(image.begin() + 54, image.begin() + 62), (Bytes{0x30, 0x20, 0x10, 0, 0x60, 0x50, 0x40, 0}));
}

TEST(DecodeBitmap, WritesNothingWhenTheGeometryDoesNotFitTheBlock) {
    // The image needs 62 + 3 * 4 = 74 bytes and the block has 73. Not even the header may be
    // written.
    Bytes image(62 + 4 * 3 - 1, 0xCC);  // one byte short of a 1-bit 16 x 3 image
    DecodeBitmap(nullptr, 0, Bytes(6, 0xFF), image, 62, 1, 16, 3, 4);
    EXPECT_EQ(image, Bytes(image.size(), 0xCC));
}

// ---- Pixels --------------------------------------------------------------------------

TEST(RowPlacement, TopSourceRowIsTheLastBmpRow) {
    // 1 bit, 16 x 3, 6 bytes: unpacked rows of 2 bytes in BMP rows of 4.
    const Bytes image = Decode(1, 16, 3, {0xAA, 0x55, 0x0F, 0xF0, 0xFF, 0x00});
    // The 6 bytes are exactly 3 rows of 2, so they are taken as unpacked. Each BMP row adds 2 zero
    // bytes, and AA 55, the first source row, comes last.
    EXPECT_EQ(Bytes(image.begin() + 62, image.end()),
              (Bytes{0xFF, 0x00, 0, 0, 0x0F, 0xF0, 0, 0, 0xAA, 0x55, 0, 0}));
}

struct PixelCase {
    const char* name;
    int depth, width, height;
    Bytes data;
    // Padding belongs to the expected rows, so stray bytes beyond the width fail the comparison
    // too.
    std::vector<Bytes> rows;  // top row first, each a whole BMP row
};

class Pixels : public ::testing::TestWithParam<PixelCase> {};

TEST_P(Pixels, AreTheRowsExpected) {
    const PixelCase& c = GetParam();
    const Bytes image = Decode(c.depth, c.width, c.height, c.data);
    EXPECT_EQ(TopDownRows(image, c.depth, c.width, c.height), c.rows);
}

const Bytes kZeros4(4, 0);

// A control byte from 0 to 127 copies that many bytes plus one; from 128 up it repeats the next
// byte 257 minus control times. In OneBitPacked, FD AA gives four AA for row 0; 01 0F F0 copies
// two bytes, and FE 00 gives three zeros, of which only two fit in row 1. In SixteenBitPlanes the
// high bytes are 03 03 03 03 and the low ones E0 1F 1F 1F: 0x03E0 has green 31, stored as F8, and
// 0x031F has green 24 and blue 31, stored as C0 and F8.
INSTANTIATE_TEST_SUITE_P(
    Decoding, Pixels,
    ::testing::Values(
        PixelCase{"OneBitPacked", 1, 32, 2, {0xFD, 0xAA, 0x01, 0x0F, 0xF0, 0xFE, 0x00},
                  {{0xAA, 0xAA, 0xAA, 0xAA}, {0x0F, 0xF0, 0x00, 0x00}}},
        PixelCase{"TwoBitUnpackedWidened", 2, 4, 2, {0x1B, 0x00, 0xE4, 0xFF},
                  {{0x01, 0x23, 0x00, 0x00}, {0x32, 0x10, 0x33, 0x33}}},
        PixelCase{"TwoBitPackedWidened", 2, 16, 1, {0xFD, 0x1B},
                  {{0x01, 0x23, 0x01, 0x23, 0x01, 0x23, 0x01, 0x23}}},
        PixelCase{"FourBitUnpacked", 4, 3, 2, {0x12, 0x30, 0x45, 0x60}, {{0x12, 0x30, 0, 0}, {0x45, 0x60, 0, 0}}},
        PixelCase{"FourBitPacked", 4, 8, 2, {0xFD, 0x77, 0x03, 0x01, 0x23, 0x45, 0x67},
                  {{0x77, 0x77, 0x77, 0x77}, {0x01, 0x23, 0x45, 0x67}}},
        PixelCase{"EightBitUnpackedCopiesWidthBytes", 8, 3, 2, {1, 2, 3, 9, 4, 5, 6, 9}, {{1, 2, 3, 0}, {4, 5, 6, 0}}},
        PixelCase{"EightBitShortDataIsPacked", 8, 3, 2, {0x03, 1, 2, 3, 9, 0xFD, 7}, {{1, 2, 3, 0}, {7, 7, 7, 0}}},
        PixelCase{"RepeatOf129", 8, 200, 1, {0x80, 0x05}, {[] {
                      Bytes row(200, 0);
                      // 0x80 is the longest repeat, 257 - 128 = 129 bytes. The data ends there, so
                      // the last 71 pixels stay 0.
                      std::fill(row.begin(), row.begin() + 129, 5);
                      return row;
                  }()}},
        PixelCase{"RunPastTheRowEndStaysInItsRow", 8, 4, 2, {0xF9, 0x0A, 0xFD, 0x0B},
                  {Bytes(4, 0x0A), Bytes(4, 0x0B)}},
        PixelCase{"LiteralPastTheRowEndStaysInItsRow", 8, 4, 3, {0x05, 1, 2, 3, 4, 5, 6, 0xFD, 7, 0xFD, 8},
                  {{1, 2, 3, 4}, Bytes(4, 7), Bytes(4, 8)}},
        PixelCase{"DataEndingHalfwayLeavesTheLowerRowsZero", 8, 2, 4, {0xFF, 0x07, 0xFF, 0x07},
                  {{7, 7, 0, 0}, {7, 7, 0, 0}, kZeros4, kZeros4}},
        PixelCase{"LiteralCutAtTheDataEnd", 8, 4, 1, {0x03, 0x01, 0x02}, {{1, 2, 0, 0}}},
        PixelCase{"RepeatWithoutItsValue", 8, 4, 1, {0x00, 0x09, 0xFE}, {{9, 0, 0, 0}}},
        PixelCase{"SixteenBitUnpacked", 16, 3, 1, {0x7F, 0xFF, 0x00, 0x1F, 0x80, 0x00},
                  {{0xF8, 0xF8, 0xF8, 0xF8, 0x00, 0x00, 0, 0, 0, 0, 0, 0}}},
        PixelCase{"SixteenBitPlanes", 16, 4, 1, {0xFD, 0x03, 0x00, 0xE0, 0xFE, 0x1F},
                  {{0x00, 0xF8, 0x00, 0xF8, 0xC0, 0x00, 0xF8, 0xC0, 0x00, 0xF8, 0xC0, 0x00}}},
        PixelCase{"SixteenBitPlanesCutShortConvertToo", 16, 2, 2, {0xFF, 0x7C, 0xFF, 0x00},
                  {{0x00, 0x00, 0xF8, 0x00, 0x00, 0xF8, 0, 0}, Bytes(8, 0)}},
        PixelCase{"TwentyFourBitExactLengthIsStillPacked", 24, 2, 1, {0xFF, 0x10, 0xFF, 0x20, 0xFF, 0x30},
                  {{0x30, 0x20, 0x10, 0x30, 0x20, 0x10, 0, 0}}},
        PixelCase{"ThirtyTwoBitPlanesDropTheFirst", 32, 3, 1, {0xFE, 0x99, 0xFE, 0x10, 0xFE, 0x20, 0xFE, 0x30},
                  {{0x30, 0x20, 0x10, 0x30, 0x20, 0x10, 0x30, 0x20, 0x10, 0, 0, 0}}},
        PixelCase{"ThirtyTwoBitUnpacked", 32, 2, 2,
                  {0x99, 0x10, 0x20, 0x30, 0x99, 0x11, 0x21, 0x31, 0x99, 0x12, 0x22, 0x32, 0x99, 0x13, 0x23, 0x33},
                  {{0x30, 0x20, 0x10, 0x31, 0x21, 0x11, 0, 0}, {0x32, 0x22, 0x12, 0x33, 0x23, 0x13, 0, 0}}},
        PixelCase{"MalformedRunsNeverLeaveTheRow", 32, 3, 1, {0x80, 0x01, 0x80, 0x02, 0x80, 0x03, 0x80, 0x04, 0x80},
                  {{0x04, 0x03, 0x02, 0x04, 0x03, 0x02, 0x04, 0x03, 0x02, 0, 0, 0}}},
        PixelCase{"EmptyData", 8, 2, 2, {}, {kZeros4, kZeros4}}),
    [](const ::testing::TestParamInfo<PixelCase>& info) { return std::string(info.param.name); });

// ---- Whole members from fixture casts ----------------------------------------------

// The bitmap members of a fixture cast file, and its byte order.
std::vector<BitmapMember> ReadMembers(const std::string& path, int& byteOrder) {
    CFile file(path, CFile::modeRead);
    std::vector<BitmapMember> members;
    // A failed read is reported but does not stop the test; callers then meet an empty or short
    // list, which their size checks or at() catch.
    EXPECT_EQ(ReadCast(file, 0, "zero", members, byteOrder), 0);
    return members;
}

// Where the colours come from: a built-in table, a CLUT in the cast file itself, or entries the
// caller has put in the buffer beforehand.
enum class Palette { kBuiltIn, kSameFile, kCallerBuffer };

struct MemberCase {
    const char* name;
    int depth, width, height;
    Bytes data;
    Palette palette;
    int paletteId;        // built-in id; ignored for the other sources
    Colours paletteColours;
    // For indexed depths these are the colours after the palette lookup, not the indices.
    Colours pixels;       // 0xRRGGBB, top row first
};

// The tuple pairs a byte order with a case, so each case runs on a big-endian and a little-endian
// cast.
class MemberImages : public ::testing::TestWithParam<std::tuple<int, MemberCase>> {};

const std::string kPaletteName = "warm tones";

TEST_P(MemberImages, ShowThePixelsInTheirPalette) {
    const auto& [order, c] = GetParam();
    testing::TempFolder folder;
    fixture::CastBuilder cast(order);
    fixture::BitmapDescription bitmapDescription;
    bitmapDescription.width = c.width;
    bitmapDescription.height = c.height;
    bitmapDescription.depth = c.depth;
    // Only the 1-bit case uses the short form of the record.
    bitmapDescription.longForm = c.depth != 1;
    bitmapDescription.bitmapData = c.data;
    bitmapDescription.paletteLib = c.palette == Palette::kCallerBuffer ? 1 : -1;  // a library beside the file
    // Ids count from 1 and slots from 0, so id 3 names the palette added in slot 2 below.
    bitmapDescription.paletteId = c.palette == Palette::kBuiltIn ? c.paletteId : 3;
    cast.AddBitmap(0, 0, bitmapDescription);
    if (c.palette == Palette::kSameFile) cast.AddPalette(0, 2, c.paletteColours, kPaletteName);
    const std::string path = folder.Path("member.cst");
    cast.WriteTo(path);

    int byteOrder = -1;
    const std::vector<BitmapMember> members = ReadMembers(path, byteOrder);
    ASSERT_EQ(members.size(), 1u);
    // A CLUT position is set exactly when the palette lies in the same file; zero means there is
    // none.
    ASSERT_EQ(members[0].m_nClutPos != 0, c.palette == Palette::kSameFile);

    PaletteBuffer buffer;
    if (c.palette == Palette::kCallerBuffer) {
        const Bytes clut = fixture::ClutData(c.paletteColours);
        // The entries go after the room kept for the chunk header, while m_nDataRead counts the
        // entry bytes alone.
        std::copy(clut.begin(), clut.end(), buffer.m_bytes.begin() + kClutHeaderSize);
        buffer.m_nDataRead = clut.size();
    }
    // The starting text shows whether the label was touched: only a palette read from the same
    // file may replace it with its name.
    char label[kNameSize] = "before";
    BmpImage image;
    CFile file(path, CFile::modeRead);
    // For a palette in the same file the buffer is passed empty and is filled by the call; for a
    // built-in one there is no buffer at all.
    ASSERT_EQ(BuildMemberImage(file, byteOrder, members[0], c.palette == Palette::kBuiltIn ? nullptr : &buffer,
                               label, image),
              0);
    EXPECT_STREQ(label, c.palette == Palette::kSameFile ? kPaletteName.c_str() : "before");
    // The size field at offset 2 must state the bytes of this image; the block itself may be
    // larger.
    EXPECT_EQ(image.m_nSize, Le32(image.m_block, 2));
    const std::optional<testing::RgbPicture> picture =
        testing::ReadBmp(std::span<const std::uint8_t>(image.data(), image.m_nSize));
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->width, c.width);
    EXPECT_EQ(picture->height, c.height);
    EXPECT_EQ(picture->pixels, c.pixels);
}

// Four distinct colours, so a wrong index shows. The 2-bit data 0x1B holds indices 0, 1, 2, 3,
// which makes the expected pixels equal to this list.
const Colours kFour = {0xFF8800, 0x00AA11, 0x2233CC, 0x445566};

// In FourBitVivid, 1F 60 holds indices 1, 15 and 6. In EightBitCallerBuffer, 3 bytes are more than
// the 2 the picture needs and are read unpacked: indices 3 and 1, not a run starting with control
// byte 3. In SixteenBit, 0x7C00 has red 31 and 0x03E0 green 31, each widened to F8.
INSTANTIATE_TEST_SUITE_P(
    DepthsAndPalettes, MemberImages,
    ::testing::Combine(
        ::testing::Values(kBigEndian, kLittleEndian),
        ::testing::Values(
            MemberCase{"OneBitShortForm", 1, 3, 2, {0xA0, 0x00, 0x40, 0x00}, Palette::kBuiltIn, 0, {},
                       {0x000000, 0xFFFFFF, 0x000000, 0xFFFFFF, 0x000000, 0xFFFFFF}},
            MemberCase{"TwoBitSameFileClut", 2, 4, 1, {0x1B, 0x00}, Palette::kSameFile, 0, kFour, kFour},
            MemberCase{"FourBitVivid", 4, 3, 1, {0x1F, 0x60}, Palette::kBuiltIn, -4, {},
                       {0xFCCC03, 0x000000, 0x1B00C1}},
            MemberCase{"EightBitSystemWinPacked", 8, 3, 2, {0xFD, 0x09, 0x03, 0x00, 0x01, 0xFF, 0x00},
                       Palette::kBuiltIn, -101, {},
                       {0xFFFBF0, 0xFFFBF0, 0xFFFBF0, 0xFFFFFF, 0x00FFFF, 0x000000}},
            MemberCase{"EightBitCallerBuffer", 8, 2, 1, {0x03, 0x01, 0x00}, Palette::kCallerBuffer, 0, kFour,
                       {0x445566, 0x00AA11}},
            MemberCase{"SixteenBit", 16, 2, 1, {0x7C, 0x00, 0x03, 0xE0}, Palette::kBuiltIn, 0, {},
                       {0xF80000, 0x00F800}},
            MemberCase{"TwentyFourBit", 24, 2, 1, {0x01, 0xFF, 0x00, 0x01, 0x00, 0xFF, 0xFF, 0x00},
                       Palette::kBuiltIn, 0, {}, {0xFF0000, 0x00FF00}},
            MemberCase{"ThirtyTwoBitRawSinglePixel", 32, 1, 1, {0x00, 0x12, 0x34, 0x56}, Palette::kBuiltIn, 0, {},
                       {0x123456}})),
    [](const ::testing::TestParamInfo<std::tuple<int, MemberCase>>& info) {
        // Test names must be unique within a suite, so the byte order is added to the case name.
        return std::string(std::get<1>(info.param).name) +
               (std::get<0>(info.param) == kBigEndian ? "_Big" : "_Little");
    });

// A cast with one 8-bit 2 x 1 member whose palette member (slot 2) owns a CLUT with
// the given data; returns the member's record.
struct PaletteFixture {
    testing::TempFolder folder;
    // Uses folder, so it must be declared after it: members are initialised in the order of their
    // declaration.
    std::string path = folder.Path("palette.cst");
    std::uint32_t clutSection = 0;

    // headerLength replaces only the length stated in the CLUT chunk, so the stated length can
    // disagree with the bytes really stored.
    BitmapMember Build(int order, const Bytes& clutData, std::optional<std::uint32_t> headerLength = std::nullopt) {
        fixture::CastBuilder cast(order);
        fixture::BitmapDescription bitmapDescription;
        bitmapDescription.width = 2;
        bitmapDescription.height = 1;
        bitmapDescription.paletteId = 3;
        // Two bytes for two pixels are read unpacked, so the picture shows the first and the last
        // palette entry.
        bitmapDescription.bitmapData = {0x00, 0xFF};  // pixels 0 and 255
        cast.AddBitmap(0, 0, bitmapDescription);
        const std::uint32_t member = cast.AddMember(0, 2, fixture::OtherCastData(4, "pal"));
        clutSection = cast.container().AddChunk(kTagCLUT, clutData);
        // The key entry makes the CLUT belong to the palette member; the bitmap's m_nClutPos,
        // checked below, depends on that link.
        cast.container().AddKey(clutSection, member, kTagCLUT);
        if (headerLength) cast.container().SetChunkLength(clutSection, *headerLength);
        cast.WriteTo(path);
        int byteOrder = -1;
        const std::vector<BitmapMember> members = ReadMembers(path, byteOrder);
        EXPECT_EQ(members.size(), 1u);
        EXPECT_NE(members.at(0).m_nClutPos, 0);
        return members.at(0);
    }

    // Needs Build first, since it opens the file Build wrote. The caller keeps the buffer and can
    // check how much was read into it.
    Colours Decode(int order, const BitmapMember& member, PaletteBuffer& buffer) {
        CFile file(path, CFile::modeRead);
        char label[kNameSize] = {};
        BmpImage image;
        EXPECT_EQ(BuildMemberImage(file, order, member, &buffer, label, image), 0);
        EXPECT_STREQ(label, "pal");
        return testing::ReadBmp(std::span<const std::uint8_t>(image.data(), image.m_nSize))->pixels;
    }
};

class SameFilePalette : public ::testing::TestWithParam<int> {};

TEST_P(SameFilePalette, LongerThan256EntriesIsLimitedToTheBuffer) {
    Colours colours(300, 0x111111);
    // Entry 255 is the last one an 8-bit pixel can reach. 300 entries of 6 bytes are 1800 bytes,
    // so the read must stop at the limit yet still bring this entry in.
    colours[255] = 0xABCDEF;
    PaletteFixture f;
    const BitmapMember member = f.Build(GetParam(), fixture::ClutData(colours));
    PaletteBuffer buffer;
    EXPECT_EQ(f.Decode(GetParam(), member, buffer), (Colours{0x111111, 0xABCDEF}));
    EXPECT_EQ(buffer.m_nDataRead, kMaxClutData);
}

TEST_P(SameFilePalette, NegativeLengthReadsNoEntries) {
    PaletteFixture f;
    // As a signed 32-bit length 0xFFFFFFF4 is -12. Nothing may be read then, although 256 grey
    // entries follow in the file.
    const BitmapMember member = f.Build(GetParam(), fixture::ClutData(Colours(256, 0x808080)), 0xFFFFFFF4u);
    PaletteBuffer buffer;
    buffer.m_nDataRead = kMaxClutData;
    // Leftover entries of 0x77 would show as grey; the expected pixels are black, so the call must
    // clear them or ignore them.
    buffer.m_bytes.fill(0x77);
    EXPECT_EQ(f.Decode(GetParam(), member, buffer), (Colours{0, 0}));
    EXPECT_EQ(buffer.m_nDataRead, 0u);
}

TEST_P(SameFilePalette, FewerEntriesLeaveTheRestBlackNotStale) {
    PaletteFixture f;
    const BitmapMember member = f.Build(GetParam(), fixture::ClutData({0x00FF00, 0xFF0000}));
    PaletteBuffer buffer;
    buffer.m_bytes.fill(0x77);  // an earlier palette's entries
    buffer.m_nDataRead = kMaxClutData;
    // The two entries fill 12 bytes. Pixel 0 takes the first one; pixel 255 lies beyond them and
    // must be black, not 0x777777.
    EXPECT_EQ(f.Decode(GetParam(), member, buffer), (Colours{0x00FF00, 0x000000}));
    EXPECT_EQ(buffer.m_nDataRead, 12u);
}

TEST_P(SameFilePalette, IsReadWithoutACallerBuffer) {
    PaletteFixture f;
    const BitmapMember member = f.Build(GetParam(), fixture::ClutData(Colours(256, 0x102030)));
    CFile file(f.path, CFile::modeRead);
    char label[kNameSize] = {};
    BmpImage image;
    // Without a buffer from the caller the CLUT in the file must still be used, not a built-in
    // palette.
    ASSERT_EQ(BuildMemberImage(file, GetParam(), member, nullptr, label, image), 0);
    EXPECT_EQ(testing::ReadBmp(std::span<const std::uint8_t>(image.data(), image.m_nSize))->pixels,
              (Colours{0x102030, 0x102030}));
}

INSTANTIATE_TEST_SUITE_P(ByteOrders, SameFilePalette, ::testing::Values(kBigEndian, kLittleEndian));

// One 8-bit member 4 x 2 in a cast of the given byte order, open for decoding records
// made from it.
struct SmallCast {
    testing::TempFolder folder;
    std::string path = folder.Path("small.cst");
    BitmapMember member;
    int byteOrder = -1;
    CFile file;
    char label[kNameSize] = {};
    BmpImage image;

    // bitmapHeaderLength falsifies the length stated for the bitmap chunk and leaves its data
    // alone.
    explicit SmallCast(int order, std::optional<std::uint32_t> bitmapHeaderLength = std::nullopt) {
        fixture::CastBuilder cast(order);
        fixture::BitmapDescription bitmapDescription;
        bitmapDescription.width = 4;
        bitmapDescription.height = 2;
        // 4 bytes are fewer than the 8 pixels, so they are read as packed: two runs of four pixels
        // with index 1.
        bitmapDescription.bitmapData = {0xFD, 0x01, 0xFD, 0x01};
        const std::uint32_t castSection = cast.AddBitmap(0, 0, bitmapDescription);
        // Relies on the builder placing the bitmap chunk in the section right after the member's
        // cast section.
        if (bitmapHeaderLength) cast.container().SetChunkLength(castSection + 1, *bitmapHeaderLength);
        cast.WriteTo(path);
        // ReadMembers closes its own file before returning. That must come before the Open below,
        // since an open file is locked against other openers.
        member = ReadMembers(path, byteOrder).at(0);
        file.Open(path, CFile::modeRead);
    }

    // Takes any record, so a test can change a copy of the member and decode it against the same
    // file. Image and label are kept from one call to the next.
    int Build(const BitmapMember& record) { return BuildMemberImage(file, byteOrder, record, nullptr, label, image); }
};

TEST(BuildMemberImage, UnreadableBitmapDataBuildsNoImage) {
    for (int order : {kBigEndian, kLittleEndian}) {
        SmallCast cast(order, 0x7FFFFFF0u);  // a BITD longer than the file
        // A stale size, to prove that a failed build resets it to 0 and does not leave the last
        // image looking valid.
        cast.image.m_nSize = 1234;
        EXPECT_EQ(cast.Build(cast.member), kImageNotBuilt);
        EXPECT_EQ(cast.image.m_nSize, 0u);

        BitmapMember beyond = cast.member;
        // First a position past the end of the file, then a negative one; both must be reported as
        // an image not built.
        beyond.m_nBitmapPos = static_cast<std::int32_t>(cast.file.GetLength()) + 100;
        EXPECT_EQ(cast.Build(beyond), kImageNotBuilt);
        beyond.m_nBitmapPos = -8;
        EXPECT_EQ(cast.Build(beyond), kImageNotBuilt);
    }
}

TEST(BuildMemberImage, RefusesTooLargeImagesAndUnknownDepthsWithoutAllocating) {
    SmallCast cast(kLittleEndian);
    // Only the record is changed, the file still holds the small bitmap. The refusal must
    // therefore come from the dimensions.
    BitmapMember huge = cast.member;
    huge.m_nWidth = 65535;
    huge.m_nHeight = 65535;
    for (int depth : {8, 32}) {  // 4.3 GB and 12.9 GB: sizes beyond 32 bits
        huge.m_nBitsPerPixel = depth;
        EXPECT_EQ(cast.Build(huge), kImageNotBuilt);
        EXPECT_EQ(cast.image.m_nSize, 0u);
        // Zero capacity proves that no memory was reserved before the refusal; the same image
        // serves both depths.
        EXPECT_EQ(cast.image.m_block.capacity(), 0u);
    }
    huge.m_nBitsPerPixel = 3;  // no such depth
    EXPECT_EQ(cast.Build(huge), kImageNotBuilt);
}

// ---- Data too short to fill its picture ------------------------------------------------

struct ShortDataCase {
    const char* name;
    int depth, width, height;
    Bytes data;
    // The code BuildMemberImage must return: 0 for a decoded picture, kImageNotBuilt for a refused
    // one.
    int expected;
    // For a decoded 8-bit picture: how many pixels, from the top left in reading order,
    // the data fills with index 7; the rest keeps index 0.
    std::size_t filled = 0;
};

// Lets a failure print the case's name and not its bytes.
void PrintTo(const ShortDataCase& row, std::ostream* out) { *out << row.name; }

// Repeat runs of 129 bytes of `value`, `runs` to a row.
Bytes LongestRepeats(int runs, int rows, std::uint8_t value) {
    Bytes data;
    // Each pair is one repeat of 129 bytes, so 2 runs fill a row of 258 pixels exactly.
    for (int k = 0; k < runs * rows; ++k) data.insert(data.end(), {0x80, value});
    return data;
}

// Works on its own copy, so the argument is untouched. The data must not be empty, as pop_back on
// an empty vector is undefined.
Bytes WithoutLastByte(Bytes data) {
    data.pop_back();
    return data;
}

class ShortData : public ::testing::TestWithParam<std::tuple<ShortDataCase, int>> {};

TEST_P(ShortData, SmallPicturesAreDecodedLargeOnesRefusedBeforeTheirImageIsAllocated) {
    const auto& [row, order] = GetParam();
    testing::TempFolder folder;
    fixture::CastBuilder builder(order);
    fixture::BitmapDescription bitmapDescription;
    bitmapDescription.width = row.width;
    bitmapDescription.height = row.height;
    bitmapDescription.depth = row.depth;
    bitmapDescription.bitmapData = row.data;
    builder.AddBitmap(0, 0, bitmapDescription);
    builder.WriteTo(folder.Path("short.cst"));
    int byteOrder = -1;
    const BitmapMember member = ReadMembers(folder.Path("short.cst"), byteOrder).at(0);
    CFile file(folder.Path("short.cst"), CFile::modeRead);
    BmpImage image;
    char label[kNameSize] = {};
    ASSERT_EQ(BuildMemberImage(file, byteOrder, member, nullptr, label, image), row.expected);
    // For a refused picture the block must never have been allocated, and there are no pixels to
    // compare.
    if (row.expected != 0) {
        EXPECT_EQ(image.m_block.capacity(), 0u);
        return;
    }
    const auto picture = testing::ReadBmp(std::span<const std::uint8_t>(image.data(), image.m_nSize));
    ASSERT_TRUE(picture);
    // Index 0 is the background. The width is widened first so that the product is computed as
    // std::size_t.
    std::vector<std::uint32_t> expected(std::size_t(row.width) * row.height, 0);
    // Counting in reading order works because the data of each case fills whole rows before it
    // runs out.
    std::fill_n(expected.begin(), row.filled, 7);
    EXPECT_EQ(picture->indices, expected);
}

// The largest 8-bit picture that is decoded however short its data: its image is just
// under 16 MiB.
constexpr int kUnfilledWidth = 4096;
// 4096 * 4095 + 1078 = 16,774,198 bytes, below the 16,777,216 of 16 MiB. One more row makes the
// pixels alone 16 MiB, and the header takes the image over it.
constexpr int kUnfilledHeight = 4095;

// LeastDataThatCanFill has 3 rows of 2 repeats, 12 bytes for 774 pixels. Without its last byte the
// final repeat has no value, leaving 2 * 258 + 129 = 645 pixels. In DataEndsAfterTwoRows, 05
// copies six bytes and FB repeats one six times: 12 of 24 pixels.
INSTANTIATE_TEST_SUITE_P(
    Rows, ShortData,
    ::testing::Combine(
        ::testing::Values(
            ShortDataCase{"LeastDataThatCanFill", 8, 258, 3, LongestRepeats(2, 3, 7), 0, 258 * 3},
            // The last repeat run lacks its value: the run is cut off, its pixels stay 0.
            ShortDataCase{"OneByteShortOfTheLeast", 8, 258, 3, WithoutLastByte(LongestRepeats(2, 3, 7)), 0,
                          258 * 2 + 129},
            // A 6 x 4 picture whose packed data runs out after two rows.
            ShortDataCase{"DataEndsAfterTwoRows", 8, 6, 4, {0x05, 7, 7, 7, 7, 7, 7, 0xFB, 7}, 0, 12},
            ShortDataCase{"LargestPictureDecodedWhateverItsData", 8, kUnfilledWidth, kUnfilledHeight, {0x80, 7}, 0,
                          129},
            // A 16 MiB picture from 2 bytes would be background only.
            ShortDataCase{"OneRowMoreIsRefused", 8, kUnfilledWidth, kUnfilledHeight + 1, {0x80, 7}, kImageNotBuilt},
            // 4 bytes describing a 32700 x 32700 picture: 1 GB of background.
            ShortDataCase{"TinyDataForAHugePicture", 8, 32700, 32700, {0x80, 0x00, 0x80, 0x00}, kImageNotBuilt},
            ShortDataCase{"TinyDataForAHugeRgbPicture", 24, 10000, 10000, {0x80, 0x00}, kImageNotBuilt}),
        ::testing::Values(kBigEndian, kLittleEndian)),
    [](const auto& info) {
        return std::string(std::get<0>(info.param).name) + (std::get<1>(info.param) == kBigEndian ? "_Big" : "_Little");
    });

TEST(BuildMemberImage, ReusesTheBlockForASmallerImage) {
    SmallCast cast(kBigEndian);
    // A large member of a cast of its own, with data enough to fill it.
    testing::TempFolder folder;
    fixture::CastBuilder builder(kBigEndian);
    fixture::BitmapDescription largeDescription;
    largeDescription.width = 300;
    largeDescription.height = 200;
    largeDescription.depth = 32;
    // 4 bytes a pixel is the exact unpacked size, so the large picture is complete and cannot be
    // refused for short data.
    largeDescription.bitmapData = fixture::Bytes(4 * 300 * 200, 0);
    builder.AddBitmap(0, 0, largeDescription);
    builder.WriteTo(folder.Path("large.cst"));
    int largeOrder = -1;
    const BitmapMember large = ReadMembers(folder.Path("large.cst"), largeOrder).at(0);
    CFile largeFile(folder.Path("large.cst"), CFile::modeRead);
    // Builds into the image of the small cast, so that the next build finds a block already
    // allocated.
    ASSERT_EQ(BuildMemberImage(largeFile, largeOrder, large, nullptr, cast.label, cast.image), 0);
    // A row is 3 * 300 = 900 bytes, already a multiple of 4, so there is no padding.
    EXPECT_EQ(cast.image.m_nSize, 54u + 900u * 200u);
    const std::size_t capacity = cast.image.m_block.capacity();
    const std::uint8_t* block = cast.image.data();

    ASSERT_EQ(cast.Build(cast.member), 0);
    // The 4 x 2 picture has a header of 1078 bytes and two rows of 4.
    EXPECT_EQ(cast.image.m_nSize, 1078u + 8u);
    EXPECT_EQ(Le32(cast.image.m_block, 2), cast.image.m_nSize);
    // The same address and capacity show that the block was neither freed nor moved.
    EXPECT_EQ(cast.image.data(), block);
    EXPECT_EQ(cast.image.m_block.capacity(), capacity);
    const auto picture = testing::ReadBmp(std::span<const std::uint8_t>(cast.image.data(), cast.image.m_nSize));
    ASSERT_TRUE(picture);
    // The large picture was all zeros, so any byte left over from it would show as index 0 in
    // place of 1.
    EXPECT_EQ(picture->indices, std::vector<std::uint32_t>(8, 1));
}

// ---- Real files ------------------------------------------------------------------------

const std::string kTongueTwister = std::string(MIVO_CORPUS_DIR) + "/corpus/tonguetwister/";

// The members of a movie of the corpus, each decoded with its own palette source: a
// CLUT in the same file, else the built-in table. Read from a private copy, since an
// open file is locked against other openers (tests run in parallel).
class CorpusMovie {
public:
    explicit CorpusMovie(const std::string& name) : m_copy(kTongueTwister + name) {}

    bool Present() const { return m_copy.Present(); }

    // Returns void because ASSERT macros need it. Callers wrap it in ASSERT_NO_FATAL_FAILURE,
    // otherwise they would go on with an unread cast.
    void Load() {
        m_file.Open(m_copy.path(), CFile::modeRead);
        ASSERT_EQ(ReadCast(m_file, 0, "zero", m_members, m_byteOrder, CastFormPolicy{true}), 0);
    }

    // Returns null for an absent number. The pointer is into m_members, so it holds only as long
    // as this object and until the list is read again.
    const BitmapMember* Find(int number) const {
        for (const BitmapMember& m : m_members) {
            if (m.m_nMemberNumber == number) return &m;
        }
        return nullptr;
    }

    std::optional<testing::RgbPicture> Decode(const BitmapMember& member) {
        // A fresh buffer for each call, so that no palette carries over from the member decoded
        // before.
        PaletteBuffer buffer;
        char label[kNameSize] = {};
        // The buffer is passed only for a member with its own CLUT. A file that cannot be decoded
        // gives nullopt, which the tests assert on.
        if (BuildMemberImage(m_file, m_byteOrder, member, member.m_nClutPos ? &buffer : nullptr, label, m_image) != 0) {
            return std::nullopt;
        }
        return testing::ReadBmp(std::span<const std::uint8_t>(m_image.data(), m_image.m_nSize));
    }

private:
    testing::RealFileCopy m_copy;
    CFile m_file;
    std::vector<BitmapMember> m_members;
    int m_byteOrder = -1;
    BmpImage m_image;
};

struct SourceCase {
    int member;
    int depth;
    const char* source;
    // Whether the record must point to a CLUT in the movie; when false, the built-in table has to
    // give the source's colours.
    bool sameFilePalette;
};

void PrintTo(const SourceCase& c, std::ostream* os) { *os << "member " << c.member << " (" << c.source << ")"; }

class ImagesMovie : public ::testing::TestWithParam<SourceCase> {};

// Imported at 32 bits (Director keeps 24-bit imports as 32-bit members) or at 4 and
// 8 bits with the palette imported or remapped to the Windows system palette: the
// member shows exactly the source image's colours.
TEST_P(ImagesMovie, MemberShowsTheSourcePixels) {
    const SourceCase& c = GetParam();
    CorpusMovie movie("images.dir");
    if (!movie.Present()) GTEST_SKIP() << "corpus absent";
    ASSERT_NO_FATAL_FAILURE(movie.Load());
    const BitmapMember* member = movie.Find(c.member);
    ASSERT_TRUE(member);
    EXPECT_EQ(member->m_nBitsPerPixel, c.depth);
    EXPECT_EQ(member->m_nClutPos != 0, c.sameFilePalette);
    const auto source = testing::ReadBmpFile(kTongueTwister + "images/" + c.source + ".bmp");
    ASSERT_TRUE(source);
    const auto decoded = movie.Decode(*member);
    ASSERT_TRUE(decoded);
    // Sizes are asserted first, since pixel lists of different shapes would give no useful
    // comparison.
    ASSERT_EQ(decoded->width, source->width);
    ASSERT_EQ(decoded->height, source->height);
    Colours expected = source->pixels;
    if (c.depth == 16) {
        // A 16-bit member keeps the top 5 bits of each component, so 0xFF in the source becomes
        // 0xF8 in the picture.
        for (std::uint32_t& p : expected) p &= 0xF8F8F8;  // 5 bits a component
    }
    EXPECT_EQ(decoded->pixels, expected);
}

// Covers unpacked and plane-packed 32-bit data, 4-bit members with and without a palette of their
// own, and 8 and 16 bits. Several members share one source image.
INSTANTIATE_TEST_SUITE_P(
    Corpus, ImagesMovie,
    ::testing::Values(SourceCase{29, 32, "5x2_pink_small", false},        // stored unpacked
                      SourceCase{30, 32, "500x300_pink_large", false},    // planes
                      SourceCase{5, 32, "65x85_smile_24bit_colors", false},
                      SourceCase{7, 32, "65x85_smile_24bit_colors", false},
                      SourceCase{8, 32, "65x85_smile_24bit_colors", false},
                      SourceCase{16, 32, "65x85_smile_24bit_colors", false},
                      SourceCase{3, 4, "65x85_smile_16colors", true},      // palette imported
                      SourceCase{6, 4, "65x85_smile_16colors", false},     // remapped to System - Win
                      SourceCase{14, 4, "65x85_smile_16colors", false},
                      SourceCase{4, 8, "65x85_smile_256colors", false},
                      SourceCase{15, 8, "65x85_smile_256colors", false},
                      SourceCase{47, 16, "65x85_smile_24bit_colors", false}),
    [](const ::testing::TestParamInfo<SourceCase>& info) { return "Member" + std::to_string(info.param.member); });

// Members painted with every value of a built-in palette show the colours of their
// 32-bit copies, which Director made from them.
TEST(PredefinedPalettesMovie, EveryMemberShowsTheColoursOfItsThirtyTwoBitTwin) {
    CorpusMovie movie("predefined_palettes.dir");
    if (!movie.Present()) GTEST_SKIP() << "corpus absent";
    ASSERT_NO_FATAL_FAILURE(movie.Load());
    std::vector<std::pair<int, int>> twins = {{41, 42}};
    // Member m has its 32-bit copy 20 further on, 1 with 21 up to 20 with 40; the pair 41 and 42
    // stands outside this pattern.
    for (int m = 1; m <= 20; ++m) twins.emplace_back(m, m + 20);
    for (const auto& [original, copy] : twins) {
        SCOPED_TRACE("member " + std::to_string(original));
        const BitmapMember* a = movie.Find(original);
        const BitmapMember* b = movie.Find(copy);
        ASSERT_TRUE(a && b);
        // The original must be indexed and the copy direct colour, otherwise the comparison would
        // not test the palette table.
        EXPECT_LE(a->m_nBitsPerPixel, 8);
        EXPECT_EQ(b->m_nBitsPerPixel, 32);
        const auto painted = movie.Decode(*a);
        // Both calls decode into the same image block, so the comparison relies on each returned
        // picture having pixels of its own.
        const auto rendered = movie.Decode(*b);
        ASSERT_TRUE(painted && rendered);
        EXPECT_EQ(painted->pixels, rendered->pixels);
    }
}

}  // namespace
}  // namespace mivo
