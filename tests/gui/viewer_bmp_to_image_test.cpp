// The view's converter from the in-memory BMP image to the picture it draws, checked
// against the framework's own BMP reader on the images the decoder builds.
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "director/cast.h"
#include "director/decoder.h"
#include "viewer/bmp_to_image.h"
#include "viewer_session.h"

namespace mivo {
namespace {

using Image = std::vector<std::uint8_t>;

// The BMP image the decoder builds for one member of the given depth.
Image MemberImage(int depth, int width, int height) {
    testing::TempFolder folder;
    fixture::CastBuilder cast;
    fixture::BitmapDescription bitmapDescription;
    bitmapDescription.depth = depth;
    bitmapDescription.width = width;
    bitmapDescription.height = height;
    // An empty vector stands for failure here: a cast that can't be read, a member count other
    // than one, or an image that can't be built. The tests therefore check for it before they
    // index into the bytes.
    bitmapDescription.paletteLib = -1;
    bitmapDescription.paletteId = -1;
    // Unpacked rows, as the decoder takes them for each depth.
    const int rowBytes = depth == 32 ? 4 * width : depth == 16 ? 2 * width : 2 * ((width * depth + 15) / 16);
    // The size must match the unpacked rows of the depth. One-bit rows are whole 16-bit words, so
    // 37 pixels take 2 * ((37 + 15) / 16) = 6 bytes, while 9 pixels of 32 bits take 36.
    bitmapDescription.bitmapData = testing::Pattern(static_cast<std::size_t>(rowBytes) * height, static_cast<unsigned>(depth));
    cast.AddBitmap(0, 0, bitmapDescription);
    const std::string path = folder.Path("one.cst");
    cast.WriteTo(path);
    CFile file(path, CFile::modeRead);
    std::vector<BitmapMember> members;
    int order = 0;
    if (ReadCast(file, 0, "zero", members, order) != 0 || members.size() != 1) return {};
    char label[kNameSize] = {};
    BmpImage image;
    if (BuildMemberImage(file, order, members[0], nullptr, label, image) != 0) return {};
    // The bytes are copied out because `image` ends with this function.
    return Image(image.data(), image.data() + image.m_nSize);
}

// `bmpBits` is the depth expected in the BMP, which differs from `depth` where the decoder widens
// pixels: 2 becomes 4, and 16 and 32 become 24.
struct Geometry {
    const char* name;
    int depth, width, height, bmpBits;
};

class Converter : public ::testing::TestWithParam<Geometry> {};

TEST_P(Converter, GivesThePixelsTheFrameworksBmpReaderGives) {
    const Geometry& g = GetParam();
    const Image bmp = MemberImage(g.depth, g.width, g.height);
    ASSERT_FALSE(bmp.empty());
    // Byte 28 is the low byte of the BMP header's bit count. Checking it first makes sure the case
    // exercises the pixel format it is meant for.
    ASSERT_EQ(bmp[28], g.bmpBits);
    const wxImage expected = testing::ReadBmpImage(bmp);
    ASSERT_TRUE(expected.IsOk());
    const wxImage converted = BmpToImage(bmp);
    ASSERT_TRUE(converted.IsOk());
    EXPECT_EQ(converted.GetSize(), wxSize(g.width, g.height));
    EXPECT_FALSE(converted.HasAlpha());
    EXPECT_EQ(testing::PictureDifference(converted, expected), "");
}

// Most widths leave a row that needs padding to 4 bytes, so a wrong stride would shift later rows:
// 33 pixels of 8 bits take 36 bytes, 11 of 24 bits take 33 and are padded to 36. The 64-pixel case
// fills its 8 bytes exactly.
INSTANTIATE_TEST_SUITE_P(Depths, Converter,
                         ::testing::Values(Geometry{"OneBitOddWidth", 1, 37, 5, 1},
                                           Geometry{"OneBitWholeWords", 1, 64, 3, 1},
                                           Geometry{"TwoBitsAsFour", 2, 13, 4, 4},
                                           Geometry{"FourBits", 4, 21, 6, 4},
                                           Geometry{"EightBits", 8, 33, 7, 8},
                                           Geometry{"SixteenBitsAsTwentyFour", 16, 11, 5, 24},
                                           Geometry{"ThirtyTwoBitsAsTwentyFour", 32, 9, 4, 24}),
                         [](const ::testing::TestParamInfo<Geometry>& info) { return std::string(info.param.name); });

// Stores the value low byte first, as BMP headers do: 0x10000 becomes 00 00 01 00. There is no
// bounds check, so `at + 3` must lie inside the image.
void Put32(Image& bmp, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) bmp[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

TEST(ConverterRows, TopDownRowsGiveTheSamePicture) {
    const Image bottomUp = MemberImage(32, 9, 4);
    ASSERT_FALSE(bottomUp.empty());
    Image topDown = bottomUp;
    // Pixels start right after the 14-byte file header and the 40-byte info header, as 24-bit
    // images have no colour table here.
    const std::size_t offset = 54, stride = 28;  // 9 pixels of 3 bytes, padded to 4
    for (std::size_t row = 0; row < 4; ++row) {
        // Stored row 0 takes the old row 3, row 1 the old row 2, and so on. Together with the
        // negative height below, the reversal cancels out and the picture is unchanged.
        std::memcpy(&topDown[offset + row * stride], &bottomUp[offset + (3 - row) * stride], stride);
    }
    Put32(topDown, 22, static_cast<std::uint32_t>(-4));
    EXPECT_EQ(testing::PictureDifference(BmpToImage(topDown), BmpToImage(bottomUp)), "");
}

TEST(ConverterColours, IndicesBeyondTheColourTableAreBlack) {
    Image bmp = MemberImage(8, 8, 2);
    ASSERT_FALSE(bmp.empty());
    // Offset 46 holds the number of colours used. The 256 entries stay in the block and the pixel
    // offset is untouched, so index 7 still has bytes behind it but lies outside the declared
    // table.
    Put32(bmp, 46, 1);  // one colour in the table
    // The pixels begin at 54 + 1024 = 1078. Rows are stored bottom first, so these two bytes are
    // the pixels (0, 1) and (1, 1) of a picture two rows high.
    const std::size_t pixels = 54 + 256 * 4;
    bmp[pixels] = 0;
    bmp[pixels + 1] = 7;
    const wxImage image = BmpToImage(bmp);
    ASSERT_TRUE(image.IsOk());
    const std::uint8_t* first = &bmp[54];  // blue, green, red
    EXPECT_EQ(image.GetRed(0, 1), first[2]);
    EXPECT_EQ(image.GetGreen(0, 1), first[1]);
    EXPECT_EQ(image.GetBlue(0, 1), first[0]);
    // The OR of the three channels is 0 just when all of them are 0.
    EXPECT_EQ(image.GetRed(1, 1) | image.GetGreen(1, 1) | image.GetBlue(1, 1), 0);
}

struct Damage {
    const char* name;
    void (*apply)(Image& bmp);
};

class DamagedImage : public ::testing::TestWithParam<Damage> {};

TEST_P(DamagedImage, GivesNoPicture) {
    Image bmp = MemberImage(8, 10, 3);
    // The intact image has to convert first; otherwise the refusal below could have a cause other
    // than the damage.
    ASSERT_TRUE(BmpToImage(bmp).IsOk());
    GetParam().apply(bmp);
    EXPECT_FALSE(BmpToImage(bmp).IsOk());
}

// Rows of 10 bytes are padded to 12, so dropping the last byte removes padding and no pixel, and
// the image must still be refused. The header offsets used are 10 for the pixel offset, 14 for the
// info header's size, 18 and 22 for width and height, 28 for the bit count and 30 for the
// compression.
INSTANTIATE_TEST_SUITE_P(
    Kinds, DamagedImage,
    ::testing::Values(Damage{"Empty", [](Image& bmp) { bmp.clear(); }},
                      Damage{"HeadersOnly", [](Image& bmp) { bmp.resize(40); }},
                      Damage{"NotBm", [](Image& bmp) { bmp[0] = 'X'; }},
                      Damage{"LastRowShort", [](Image& bmp) { bmp.pop_back(); }},
                      Damage{"ColourTableBeyondTheBlock", [](Image& bmp) { Put32(bmp, 14, 0x10000); }},
                      Damage{"PixelsBeyondTheBlock", [](Image& bmp) { Put32(bmp, 10, 0xFFFFFFF0u); }},
                      Damage{"SixteenBits", [](Image& bmp) { bmp[28] = 16; }},
                      Damage{"Compressed", [](Image& bmp) { Put32(bmp, 30, 1); }},
                      Damage{"NoWidth", [](Image& bmp) { Put32(bmp, 18, 0); }},
                      Damage{"TooManyPixels", [](Image& bmp) {
                                 // At 8 bits this width already pads to a stride of 0x80000000,
                                 // which no longer fits a signed 32-bit integer, and the product
                                 // of both sides is near 2^62.
                                 Put32(bmp, 18, 0x7FFFFFFF);
                                 Put32(bmp, 22, 0x7FFFFFFF);
                             }}),
    [](const ::testing::TestParamInfo<Damage>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace mivo
