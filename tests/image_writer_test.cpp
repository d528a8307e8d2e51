// The image writer: BMP written unchanged, PNG with the member's own depth, colour
// table and pixels, alpha where the image carries it, and images it cannot write.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "director/cast.h"
#include "director/decoder.h"
#include "fixture/rifx_builder.h"
#include "output/image_writer.h"
#include "support/bmp_reader.h"
#include "support/cast_files.h"
#include "support/png_reader.h"
#include "support/temp_folder.h"

namespace mivo {
namespace {

using fixture::Bytes;

// The only member of a fixture cast of one bitmap with random data (bytes below
// `values`), decoded.
BmpImage DecodeRandomMember(int order, int depth, int width, int height, const std::string& path,
                            unsigned values = 256) {
    // Seeded from the case itself, so a failing case gets the same bytes on every run. Depth 8 and
    // width 5 give 8 * 131 + 5 = 1053, plus the order.
    std::mt19937 random(static_cast<unsigned>(depth * 131 + width + order));
    // Rows below 32 bits are padded to whole 16-bit words: 5 pixels of 8 bits give (40 + 15) / 16
    // = 3 words, or 6 bytes, and 33 pixels of 1 bit also give 6.
    const int sourceRow = depth == 32 ? 4 * width : 2 * ((width * depth + 15) / 16);
    Bytes data(static_cast<std::size_t>(sourceRow * height));
    for (std::uint8_t& byte : data) byte = static_cast<std::uint8_t>(random() % values);
    fixture::CastBuilder cast(order);
    fixture::BitmapDescription description = testing::PlainBitmap(depth, data, width, height);
    description.paletteId = -1;
    cast.AddBitmap(0, 0, description);
    cast.WriteTo(path);

    // Stays open through both steps: ReadCast finds the members and the byte order, and
    // BuildMemberImage takes the same file again for the picture.
    CFile file(path, CFile::modeRead);
    std::vector<BitmapMember> members;
    int byteOrder = 0;
    EXPECT_EQ(ReadCast(file, 0, "zero", members, byteOrder), 0);
    BmpImage image;
    char label[kNameSize] = {};
    EXPECT_EQ(members.size(), 1u);
    // ASSERT cannot be used in a function that returns a value, so this guard keeps members[0]
    // from being read when the cast gave none. The caller then gets an empty image and a recorded
    // failure.
    if (!members.empty()) {
        EXPECT_EQ(BuildMemberImage(file, byteOrder, members[0], nullptr, label, image), 0);
    }
    return image;
}

// Encodes in memory and reads the result back, so no file is involved. After a failure it returns
// an empty picture, and the caller's comparisons fail instead of reading an empty optional.
testing::PngPicture EncodeAndRead(const BmpImage& image, const ImageWriteOptions& options = {}) {
    std::vector<std::uint8_t> scratch;
    const auto bytes = EncodeImage(image, ImageFormat::kPng, options, scratch);
    EXPECT_TRUE(bytes);
    if (!bytes) return {};
    const std::optional<testing::PngPicture> png = testing::ReadPng(*bytes);
    EXPECT_TRUE(png);
    return png.value_or(testing::PngPicture{});
}

// PNG colour type 3 is indexed and 2 is RGB. The bit depth counts bits per index for the former
// and per channel for the latter, which is why 16-bit and 32-bit members both expect 8.
struct DepthCase {
    int depth;
    int pngColorType, pngBitDepth;
};

class PngOfMember : public ::testing::TestWithParam<std::tuple<int, DepthCase, int>> {};

// Widths around a byte and a 4-byte row edge.
TEST_P(PngOfMember, HasTheMembersDepthColourTableAndPixels) {
    const auto& [order, c, width] = GetParam();
    testing::TempFolder folder;
    const BmpImage image = DecodeRandomMember(order, c.depth, width, 3, folder.Path("m.cst"));
    // The span ends at m_nSize because m_block may be longer than the image it holds.
    const auto bmp = testing::ReadBmp(std::span<const std::uint8_t>(image.data(), image.m_nSize));
    ASSERT_TRUE(bmp);
    const testing::PngPicture png = EncodeAndRead(image);
    EXPECT_EQ(png.colorType, c.pngColorType);
    EXPECT_EQ(png.bitDepth, c.pngBitDepth);
    EXPECT_EQ(png.width, bmp->width);
    EXPECT_EQ(png.height, bmp->height);
    // Expected pixels come from reading the same image as a BMP, so random members need no stored
    // reference pictures.
    EXPECT_EQ(png.pixels, bmp->pixels);
    if (c.pngColorType == 3) {
        // The BMP's table may be longer than the PNG's, so only its start is compared: a depth of
        // 2 gives 1 << 2 = 4 entries, and the PNG must have exactly those.
        const std::size_t entries = std::size_t{1} << c.pngBitDepth;
        EXPECT_EQ(png.palette, std::vector<std::uint32_t>(bmp->palette.begin(), bmp->palette.begin() + entries));
        EXPECT_EQ(png.indices, bmp->indices);
    }
    EXPECT_EQ(png.alpha, std::vector<std::uint8_t>(png.pixels.size(), 255));
}

// At 1 bit a pixel the widths 7, 9 and 33 need 1, 2 and 5 bytes, falling on either side of both
// edges.
INSTANTIATE_TEST_SUITE_P(Depths, PngOfMember,
                         ::testing::Combine(::testing::Values(kBigEndian, kLittleEndian),
                                            ::testing::Values(DepthCase{1, 3, 1}, DepthCase{2, 3, 2},
                                                              DepthCase{4, 3, 4}, DepthCase{8, 3, 8},
                                                              DepthCase{16, 2, 8}, DepthCase{32, 2, 8}),
                                            ::testing::Values(1, 7, 9, 33)));

// A 24-bit image of 2 x 2 with the given alpha.
BmpImage WithAlpha(AlphaKind kind, std::vector<std::uint8_t> alpha) {
    BmpImage image;
    // The size field is 70: 54 bytes of headers and 16 of pixels. The bytes after the 24 bits a
    // pixel are zeros added by the resize.
    image.m_block = {'B', 'M', 70, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0, 1, 0,
                     24, 0};
    image.m_block.resize(54);
    // Each row is 2 x 3 bytes of colour and 2 of padding to reach a multiple of 4. Rows are stored
    // bottom first, each pixel as blue, green, red.
    for (std::uint8_t v : {1, 2, 3, 4, 5, 6, 0, 0, 7, 8, 9, 10, 11, 12, 0, 0}) image.m_block.push_back(v);
    image.m_nSize = static_cast<std::uint32_t>(image.m_block.size());
    // The depth is 32 although the header says 24, because alpha is kept beside the pixels in
    // m_alpha and not in the block.
    image.m_nDepth = 32;
    image.m_alpha = std::move(alpha);
    image.m_AlphaKind = kind;
    return image;
}

// Colour type 6 is RGB with alpha. An all-zero alpha is dropped like an absent one, since writing
// it would make the picture invisible, and the reader then reports 255 for each pixel.
TEST(PngAlpha, IsWrittenWhereTheImageCarriesItAndOpaqueOtherwise) {
    const std::vector<std::uint8_t> varying = {0, 128, 255, 7};
    const struct {
        AlphaKind kind;
        std::vector<std::uint8_t> alpha;
        int colorType;
        std::vector<std::uint8_t> written;
    } cases[] = {
        {AlphaKind::kVarying, varying, 6, varying},
        {AlphaKind::kOpaque, {255, 255, 255, 255}, 6, {255, 255, 255, 255}},
        {AlphaKind::kZero, {0, 0, 0, 0}, 2, {255, 255, 255, 255}},
        {AlphaKind::kNone, {}, 2, {255, 255, 255, 255}},
        {AlphaKind::kVarying, {1, 2}, 2, {255, 255, 255, 255}},  // not one a pixel: left out
    };
    for (const auto& c : cases) {
        const testing::PngPicture png = EncodeAndRead(WithAlpha(c.kind, c.alpha));
        EXPECT_EQ(png.colorType, c.colorType) << static_cast<int>(c.kind);
        // Alpha must come back in the order it was given while the pixel rows are turned over, so
        // m_alpha is held top row first, unlike the block.
        EXPECT_EQ(png.alpha, c.written) << static_cast<int>(c.kind);
        // Top row first: the BMP's second stored row.
        EXPECT_EQ(png.pixels, (std::vector<std::uint32_t>{0x090807, 0x0C0B0A, 0x030201, 0x060504}));
    }
}

TEST(PngLevel, HigherLevelGivesNoLargerFileAndTheSamePixels) {
    testing::TempFolder folder;
    // Colour, of few values: random bytes are stored whole at every level, and on indexed
    // noise the fast level's unfiltered rows can beat the library's choice of filters.
    const BmpImage image = DecodeRandomMember(kBigEndian, 32, 200, 50, folder.Path("m.cst"), 4);
    // Each encoding gets its own buffer, because both results are compared after the second call.
    std::vector<std::uint8_t> fast, small;
    const auto fastBytes = EncodeImage(image, ImageFormat::kPng, ImageWriteOptions{1}, fast);
    const auto smallBytes = EncodeImage(image, ImageFormat::kPng, ImageWriteOptions{9}, small);
    ASSERT_TRUE(fastBytes && smallBytes);
    // Equal sizes pass, as a higher level promises no gain.
    EXPECT_LE(smallBytes->size(), fastBytes->size());
    EXPECT_EQ(testing::ReadPng(*fastBytes)->pixels, testing::ReadPng(*smallBytes)->pixels);
}

TEST(BmpOutput, IsTheImageBlockUnchanged) {
    testing::TempFolder folder;
    BmpImage image = DecodeRandomMember(kLittleEndian, 8, 5, 3, folder.Path("m.cst"));
    image.m_block.resize(image.m_block.size() + 100, 0xEE);  // a reused block is larger than the image
    const std::string path = folder.Path("out.bmp");
    WriteImageFile(path, image, ImageFormat::kBmp);
    const std::string written = testing::ReadFileText(path);
    // Only the first m_nSize bytes may reach the file, so none of the 100 bytes of 0xEE added
    // above.
    EXPECT_EQ(written, std::string(image.m_block.begin(), image.m_block.begin() + image.m_nSize));
}

TEST(ImageWriter, RefusesImagesItCannotReadAndLeavesNoFile) {
    testing::TempFolder folder;
    BmpImage image = DecodeRandomMember(kBigEndian, 8, 5, 3, folder.Path("m.cst"));
    BmpImage shortBlock = image;
    shortBlock.m_nSize -= 1;  // the last row cut short
    BmpImage badSize = image;
    // One byte more than the block holds, so writing it in either format would read past the end
    // of the vector.
    badSize.m_nSize = static_cast<std::uint32_t>(image.m_block.size() + 1);
    BmpImage notBmp = image;
    notBmp.m_block[0] = 'X';
    for (const auto* bad : {&shortBlock, &badSize, &notBmp}) {
        for (ImageFormat format : {ImageFormat::kPng, ImageFormat::kBmp}) {
            // For BMP only the size is checked against the block, so the shortened image and the
            // one with a wrong first letter would be written, not refused.
            if (format == ImageFormat::kBmp && bad != &badSize) continue;  // BMP is written as it is
            const std::string path = folder.Path(std::string("out") + ImageFormatExtension(format));
            EXPECT_THROW(WriteImageFile(path, *bad, format), CFileException);
            // A refusal must come before the file is created, or take the file away again.
            EXPECT_FALSE(std::filesystem::exists(path));
        }
    }
}

TEST(ImageFormats, NamesExtensionsAndPaths) {
    EXPECT_EQ(ImageFormatFromName("PNG"), ImageFormat::kPng);
    EXPECT_EQ(ImageFormatFromName("bmp"), ImageFormat::kBmp);
    // An unknown name gives no format, while a path without a known extension falls back to BMP,
    // as "/a/png" shows: it has no dot. With two extensions the last one decides.
    EXPECT_EQ(ImageFormatFromName("jpg"), std::nullopt);
    EXPECT_STREQ(ImageFormatExtension(ImageFormat::kPng), ".png");
    EXPECT_EQ(ImageFormatForPath("/a/b.PNG"), ImageFormat::kPng);
    EXPECT_EQ(ImageFormatForPath("/a/b.png.bmp"), ImageFormat::kBmp);
    EXPECT_EQ(ImageFormatForPath("/a/png"), ImageFormat::kBmp);
}

}  // namespace
}  // namespace mivo
