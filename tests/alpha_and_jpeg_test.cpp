// Alpha of 32-bit members (the first byte of each pixel in files that carry it) and
// JPEG members (a JPEG file in the media chunk, alpha from the alpha chunk), through
// the cast reader and the decoder, in both byte orders; damaged JPEGs build nothing.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "director/cast.h"
#include "director/container.h"
#include "director/decoder.h"
#include "fixture/afterburner_builder.h"
#include "fixture/rifx_builder.h"
#include "support/bmp_reader.h"
#include "support/cast_files.h"
#include "support/jpeg_file.h"
#include "support/temp_folder.h"

namespace mivo {
namespace {

using fixture::Bytes;

// Small enough to trace by hand: 15 pixels, so 60 bytes of 32-bit data. The odd width also means
// that alpha chunk rows need a padding byte.
constexpr int kWidth = 5, kHeight = 3;
// The same pixel data is read by the file's version: at the first value the leading byte of each
// pixel becomes alpha, at the second it is ignored and the image has no alpha.
constexpr int kAlphaVersion = 0x744, kOlderVersion = 0x4C7;

struct Decoded {
    std::vector<BitmapMember> members;
    std::vector<SkippedMember> skipped;
    // Stays -1 when the cast does not list exactly one member, since nothing is built then.
    int built = -1;
    BmpImage image;
    // Filled only after a build that returned 0, so a test must check `built` before it uses the
    // picture.
    std::optional<testing::RgbPicture> picture;
};

// A cast of one bitmap member in a file of `version`, plain or compressed, listed and
// its member decoded.
Decoded Decode(int order, int version, const fixture::BitmapDescription& description, bool compressed = false) {
    testing::TempFolder folder;
    const std::string path = folder.Path(compressed ? "m.cct" : "m.cst");
    fixture::CastBuilder cast(order);
    cast.AddBitmap(0, 0, description);
    cast.AddOwnedChunk(1024, MakeTag("VWCF"), fixture::ConfigData(version, 1, 1));
    fixture::WriteFile(path, compressed ? fixture::CompressedLikeRealFiles(cast.Build()) : cast.Build());
    // Declared after `folder`, so it is destroyed first and the file is closed before the folder
    // object goes.
    CFile opened(path, CFile::modeRead);
    Container file;
    EXPECT_EQ(OpenContainer(opened, file), 0);
    Decoded decoded;
    int byteOrder = 0;
    EXPECT_EQ(ReadCast(file, 0, "zero", decoded.members, byteOrder, {}, &decoded.skipped), 0);
    // A refused member ends here, with its reason in `skipped`. Tests of such media rely on this
    // return instead of a failure.
    if (decoded.members.size() != 1) return decoded;
    char label[kNameSize] = {};
    decoded.built = BuildMemberImage(file, byteOrder, decoded.members[0], nullptr, label, decoded.image);
    if (decoded.built == 0) {
        // The built image is read back as a BMP file of m_nSize bytes, so tests compare visible
        // pixels and not the decoder's own row layout.
        decoded.picture = testing::ReadBmp(std::span<const std::uint8_t>(decoded.image.data(), decoded.image.m_nSize));
    }
    return decoded;
}

std::vector<std::uint8_t> Alpha(std::uint8_t (*value)(int)) {
    std::vector<std::uint8_t> alpha;
    // Pixels are numbered row by row from the top, 0 to 14, so `i / kWidth` in a value function
    // gives the row.
    for (int i = 0; i < kWidth * kHeight; ++i) alpha.push_back(value(i));
    return alpha;
}

// 32-bit data of 4 bytes a pixel (alpha, R, G, B), top row first.
Bytes Stored32(const std::vector<std::uint8_t>& alpha) {
    Bytes data;
    for (int i = 0; i < kWidth * kHeight; ++i) {
        // Colours repeat along a row, so that packing makes the data shorter.
        for (int c : {int(alpha[i]), 10 * (i / kWidth), 20, 200}) data.push_back(static_cast<std::uint8_t>(c));
    }
    return data;
}

// The same as 4 planes a row, packed.
Bytes Packed32(const std::vector<std::uint8_t>& alpha) {
    const Bytes stored = Stored32(alpha);
    Bytes planes;
    for (int k = 0; k < kHeight; ++k) {
        for (int p = 0; p < 4; ++p) {
            // Takes byte p of each pixel in row k, so a row becomes 5 alphas, 5 reds, 5 greens, 5
            // blues. For k = 1, p = 2, i = 3 it reads stored[34], the green of pixel 8.
            for (int i = 0; i < kWidth; ++i) planes.push_back(stored[4 * (k * kWidth + i) + p]);
        }
    }
    // The row length is that of one plane's row, 5 bytes, not the 20 of a whole pixel row.
    return fixture::PackRows(planes, kWidth);
}

// A rule that gives each pixel's alpha, and the kind the decoder must report for the result. The
// name ends up in the test's name.
struct AlphaCase {
    const char* name;
    std::uint8_t (*value)(int);
    AlphaKind kind;
};

// The varying values run from 0 to 14 * 17 = 238, so they fit a byte without wrapping. All-zero
// alpha has a kind of its own, and its bytes are still expected in the image.
const AlphaCase kAlphaCases[] = {
    {"Varying", [](int i) { return std::uint8_t(i * 17); }, AlphaKind::kVarying},
    {"Opaque", [](int) { return std::uint8_t(255); }, AlphaKind::kOpaque},
    {"Zero", [](int) { return std::uint8_t(0); }, AlphaKind::kZero},
};

// Parameters: byte order, whether the data is packed, and the alpha values.
class ThirtyTwoBitAlpha : public ::testing::TestWithParam<std::tuple<int, bool, AlphaCase>> {};

// A plain TEST runs once, outside the parameters of the suite below, which covers uncompressed
// files only.
TEST(ThirtyTwoBitAlpha, ComesThroughACompressedFile) {
    const std::vector<std::uint8_t> alpha = Alpha([](int i) { return std::uint8_t(i * 17); });
    fixture::BitmapDescription description = testing::PlainBitmap(32, {}, kWidth, kHeight);
    description.bitmapData = Stored32(alpha);
    const Decoded decoded = Decode(kLittleEndian, kAlphaVersion, description, true);
    ASSERT_EQ(decoded.built, 0);
    EXPECT_EQ(decoded.image.m_alpha, alpha);
}

TEST_P(ThirtyTwoBitAlpha, IsTheFirstByteInFilesThatCarryIt) {
    const auto& [order, packed, c] = GetParam();
    const std::vector<std::uint8_t> alpha = Alpha(c.value);
    fixture::BitmapDescription description = testing::PlainBitmap(32, {}, kWidth, kHeight);
    description.bitmapData = packed ? Packed32(alpha) : Stored32(alpha);
    // Checks the test data itself: stored data is exactly 60 bytes, so this holds for a packed
    // case only if packing really saved something.
    ASSERT_EQ(packed, description.bitmapData.size() < std::size_t(4 * kWidth * kHeight));

    const Decoded carried = Decode(order, kAlphaVersion, description);
    ASSERT_EQ(carried.built, 0);
    EXPECT_EQ(carried.image.m_AlphaKind, c.kind);
    EXPECT_EQ(carried.image.m_alpha, alpha);

    // The same bytes in an older file: the alpha must vanish while the colours stay equal, which
    // shows that the first byte is skipped and not taken for a colour.
    const Decoded older = Decode(order, kOlderVersion, description);
    ASSERT_EQ(older.built, 0);
    EXPECT_EQ(older.image.m_AlphaKind, AlphaKind::kNone);
    EXPECT_TRUE(older.image.m_alpha.empty());
    EXPECT_EQ(older.picture->pixels, carried.picture->pixels);
}

INSTANTIATE_TEST_SUITE_P(Kinds, ThirtyTwoBitAlpha,
                         ::testing::Combine(::testing::Values(kBigEndian, kLittleEndian), ::testing::Bool(),
                                            ::testing::ValuesIn(kAlphaCases)),
                         [](const auto& info) {
                             // Gives names such as BigPackedOpaque. GoogleTest needs them unique
                             // and without spaces or punctuation.
                             return std::string(std::get<0>(info.param) == kBigEndian ? "Big" : "Little") +
                                    (std::get<1>(info.param) ? "Packed" : "Stored") + std::get<2>(info.param).name;
                         });

TEST(ThirtyTwoBitAlpha, DataCutShortLeavesTheRestTransparent) {
    const std::vector<std::uint8_t> alpha(kWidth * kHeight, 255);
    fixture::BitmapDescription description = testing::PlainBitmap(32, {}, kWidth, kHeight);
    description.bitmapData = Packed32(alpha);
    // Every plane row holds a single value, so the three packed rows are equally long and half the
    // data ends within the middle row. The first pixel keeps its 255, the last gets 0, and the
    // mixture makes opaque input count as varying.
    description.bitmapData.resize(description.bitmapData.size() / 2);
    const Decoded decoded = Decode(kLittleEndian, kAlphaVersion, description);
    ASSERT_EQ(decoded.built, 0);
    EXPECT_EQ(decoded.image.m_AlphaKind, AlphaKind::kVarying);
    EXPECT_EQ(decoded.image.m_alpha.front(), 255);
    EXPECT_EQ(decoded.image.m_alpha.back(), 0);
}

// ---- JPEG members ------------------------------------------------------------------

std::vector<std::uint32_t> Gradient(int width, int height) {
    std::vector<std::uint32_t> pixels;
    for (int y = 0; y < height; ++y) {
        // Pixels are 0xRRGGBB. In the 5 x 3 picture the last one, x = 4 and y = 2, has red 160,
        // green 120 and blue 128.
        for (int x = 0; x < width; ++x) pixels.push_back(std::uint32_t(40 * x) << 16 | std::uint32_t(60 * y) << 8 | 128);
    }
    return pixels;
}

enum class AlphaChunk { kNone, kStored, kPacked };

// Parameters: byte order, the member's depth, the form of the alpha chunk, and whether the file is
// compressed.
class JpegMember : public ::testing::TestWithParam<std::tuple<int, int, AlphaChunk, bool>> {};

TEST_P(JpegMember, IsListedAndDecodedWithTheAlphaOfItsAlphaChunk) {
    const auto& [order, depth, alphaChunk, compressed] = GetParam();
    const std::vector<std::uint8_t> jpeg = testing::EncodeJpeg(kWidth, kHeight, Gradient(kWidth, kHeight));
    fixture::BitmapDescription description = testing::PlainBitmap(depth, {}, kWidth, kHeight);
    description.mediaData = jpeg;
    // One value a row, so that packing makes the chunk shorter.
    const std::vector<std::uint8_t> alpha = Alpha([](int i) { return std::uint8_t(i / kWidth * 120); });
    // Alpha rows are padded to an even number of bytes.
    Bytes rows;
    for (int k = 0; k < kHeight; ++k) {
        rows.insert(rows.end(), alpha.begin() + k * kWidth, alpha.begin() + (k + 1) * kWidth);
        // The padding byte repeats the row's value, so each row is one run of 6 equal bytes: row 1
        // is 120 six times.
        rows.push_back(alpha[std::size_t(k * kWidth)]);
    }
    if (alphaChunk == AlphaChunk::kStored) description.alphaData = rows;
    if (alphaChunk == AlphaChunk::kPacked) {
        // Rows are packed with their padding, hence kWidth + 1.
        description.alphaData = fixture::PackRows(rows, kWidth + 1);
        ASSERT_LT(description.alphaData.size(), rows.size());
    }

    const Decoded decoded = Decode(order, kAlphaVersion, description, compressed);
    ASSERT_EQ(decoded.members.size(), 1u);
    EXPECT_EQ(decoded.members[0].m_Encoding, BitmapEncoding::kJpeg);
    ASSERT_EQ(decoded.built, 0);
    ASSERT_TRUE(decoded.picture);
    EXPECT_EQ(decoded.picture->bitCount, 24);
    // JPEG loses detail, so the expected pixels come from decoding the same bytes, not from the
    // gradient.
    EXPECT_EQ(decoded.picture->pixels, testing::DecodeJpeg(jpeg));
    // The image keeps the member's own depth, 16 or 32, although its pixels are written as 24-bit.
    EXPECT_EQ(decoded.image.m_nDepth, depth);
    if (alphaChunk == AlphaChunk::kNone) {
        EXPECT_EQ(decoded.image.m_AlphaKind, AlphaKind::kNone);
    } else {
        EXPECT_EQ(decoded.image.m_AlphaKind, AlphaKind::kVarying);
        // Compared with the 15 values without padding, so a decoder that kept the padding bytes
        // would fail here.
        EXPECT_EQ(decoded.image.m_alpha, alpha);
    }
}

INSTANTIATE_TEST_SUITE_P(Members, JpegMember,
                         ::testing::Combine(::testing::Values(kBigEndian, kLittleEndian), ::testing::Values(16, 32),
                                            ::testing::Values(AlphaChunk::kNone, AlphaChunk::kStored,
                                                              AlphaChunk::kPacked),
                                            ::testing::Bool()));

// A smaller picture cannot fill the member's, as too little bitmap data cannot.
TEST(JpegMember, LargerIsCutAndSmallerIsRefused) {
    fixture::BitmapDescription description = testing::PlainBitmap(32, {}, kWidth, kHeight);
    // One row too few is enough for a refusal.
    description.mediaData = testing::EncodeJpeg(kWidth, kHeight - 1, Gradient(kWidth, kHeight - 1));
    EXPECT_EQ(Decode(kBigEndian, kAlphaVersion, description).built, kImageNotBuilt);

    description.mediaData = testing::EncodeJpeg(40, 30, Gradient(40, 30));
    const Decoded larger = Decode(kBigEndian, kAlphaVersion, description);
    ASSERT_EQ(larger.built, 0);
    EXPECT_EQ(larger.picture->width, kWidth);
    // The member shows the top left corner of the larger picture. Its pixel (4, 2) is number 2 *
    // 40 + 4 = 84 in the JPEG, whose rows are 40 wide; counting in rows of 5 would give 14.
    EXPECT_EQ(larger.picture->At(4, 2), testing::DecodeJpeg(description.mediaData)[2 * 40 + 4]);
}

TEST(JpegMember, DamagedOrOtherMediaBuildsNothing) {
    const std::vector<std::uint8_t> jpeg = testing::EncodeJpeg(kWidth, kHeight, Gradient(kWidth, kHeight));
    const struct {
        const char* name;
        Bytes media;
        // Listing depends on the first bytes alone: FF D8 FF is enough, even with nothing usable
        // after it, and the failure then comes when the image is built. Media without all three
        // bytes is skipped while the cast is read.
        bool listed;
    } cases[] = {
        {"cut after the signature", Bytes(jpeg.begin(), jpeg.begin() + 3), true},
        {"cut in the header", Bytes(jpeg.begin(), jpeg.begin() + 40), true},
        {"garbage after the signature", Bytes{0xFF, 0xD8, 0xFF, 0x00, 0x01, 0x02, 0x03}, true},
        {"a PNG", Bytes{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}, false},
        {"two bytes", Bytes{0xFF, 0xD8}, false},
    };
    for (const auto& c : cases) {
        fixture::BitmapDescription description = testing::PlainBitmap(32, {}, kWidth, kHeight);
        description.mediaData = c.media;
        const Decoded decoded = Decode(kLittleEndian, kAlphaVersion, description);
        ASSERT_EQ(decoded.members.size(), c.listed ? 1u : 0u) << c.name;
        if (c.listed) {
            EXPECT_EQ(decoded.built, kImageNotBuilt) << c.name;
        } else {
            ASSERT_EQ(decoded.skipped.size(), 1u) << c.name;
            EXPECT_EQ(decoded.skipped[0].m_Reason, SkipReason::kNoBitmapData) << c.name;
        }
    }
}

// The scan data of a JPEG that reads well otherwise: libjpeg would make grey rows of
// what is missing or corrupt and only warn, so such a member is not taken.
TEST(JpegMember, DamagedScanDataIsReportedNotDecodedGrey) {
    // A 5 x 3 picture fits in one 8 x 8 block; 48 x 48 covers 36, which gives the scan a middle to
    // damage.
    constexpr int kSide = 48;
    const Bytes jpeg = testing::EncodeJpeg(kSide, kSide, Gradient(kSide, kSide));
    // The scan begins after the start-of-scan segment, whose length follows its marker.
    std::size_t scan = 0;
    for (std::size_t k = 2; k + 3 < jpeg.size(); ++k) {
        if (jpeg[k] == 0xFF && jpeg[k + 1] == 0xDA) {
            // The segment length is big-endian and counts its own two bytes but not the marker.
            // With the marker at 600 and a length of 12, the scan begins at 614.
            scan = k + 2 + (std::size_t{jpeg[k + 2]} << 8 | jpeg[k + 3]);
            break;
        }
    }
    ASSERT_GT(scan, 0u);
    // The 2 leaves out the end marker. A scan from 614 in a file of 1016 bytes gives 614 + 400 / 2
    // = 814.
    const std::size_t middle = scan + (jpeg.size() - 2 - scan) / 2;
    Bytes cut(jpeg.begin(), jpeg.begin() + static_cast<std::ptrdiff_t>(middle));
    Bytes endInScan = cut;
    // With the end marker the file is closed properly, so only the missing rows can give the
    // damage away.
    endInScan.insert(endInScan.end(), {0xFF, 0xD9});
    Bytes flipped = jpeg;
    // XOR with a value other than zero changes every byte it touches. The headers stay whole, so
    // the fault lies in the scan data only.
    for (std::size_t k = scan + 8; k < middle; k += 16) flipped[k] ^= 0x5A;
    const struct {
        const char* name;
        Bytes media;
        // The whole file must build with 0, which ties the other results to the damage and not to
        // the picture.
        int built;
    } cases[] = {
        {"whole", jpeg, 0},
        {"cut in the middle of the scan", cut, kJpegDataDamaged},
        {"an end marker in the middle of the scan", endInScan, kJpegDataDamaged},
        {"bits flipped in the scan", flipped, kJpegDataDamaged},
    };
    for (const auto& c : cases) {
        for (const int order : {kBigEndian, kLittleEndian}) {
            fixture::BitmapDescription description = testing::PlainBitmap(32, {}, kSide, kSide);
            description.mediaData = c.media;
            // Little-endian files are also compressed here, so two runs cover both byte orders and
            // both file forms.
            EXPECT_EQ(Decode(order, kAlphaVersion, description, order == kLittleEndian).built, c.built) << c.name;
        }
    }
}

}  // namespace
}  // namespace mivo
