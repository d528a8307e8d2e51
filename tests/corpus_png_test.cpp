// Real Director files written as PNG: the pixels of every member equal its BMP's,
// and a 32-bit member of a file that carries alpha keeps it. Skipped when the corpus
// is absent.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "director/cast.h"
#include "director/chunk_io.h"
#include "director/container.h"
#include "director/decoder.h"
#include "director/member_image.h"
#include "director/rifx.h"
#include "director/tags.h"
#include "output/image_writer.h"
#include "support/bmp_reader.h"
#include "support/png_reader.h"
#include "support/real_file_copy.h"

namespace mivo {
namespace {

namespace fs = std::filesystem;
// Renders the bitmap members of every Director file in the corpus and checks that the PNG made
// from each image has the same pixels as the BMP. Each file is copied, opened and its cast read,
// then each member goes through RenderMemberImage and on to both the BMP reader and the PNG
// encoder. For 32-bit members with alpha the test unpacks the bitmap chunk itself, so the expected
// alpha does not come from the decoder being tested. The counts are printed at the end, not
// asserted.
const fs::path kCorpus = fs::path(MIVO_CORPUS_DIR) / "corpus";

// A missing folder sets the error code, so the loop never starts and the empty list makes the test
// skip.
std::vector<std::string> DirectorFiles() {
    std::vector<std::string> files;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(kCorpus, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (!it->is_regular_file() || name.starts_with("LICENSE")) continue;
        const std::string ext = it->path().extension().string();
        // Whatever is not excluded here counts as a Director file and must open, so a new kind of
        // side file in the corpus needs its extension added.
        if (ext == ".txt" || ext == ".md" || ext == ".bmp" || ext == ".BMP") continue;
        files.push_back(it->path().string());
    }
    // Directory order is unspecified; sorting makes runs and failure output repeatable.
    std::sort(files.begin(), files.end());
    return files;
}

// The first byte of every pixel of 32-bit bitmap data, top row first: stored 4 bytes
// a pixel, or packed as 4 planes a row of which the first is wanted.
std::vector<std::uint8_t> FirstPlane(std::span<const std::uint8_t> data, std::size_t width, std::size_t height) {
    std::vector<std::uint8_t> plane;
    // Exactly 4 bytes a pixel means unpacked data; other lengths are read as runs.
    if (data.size() == 4 * width * height) {
        for (std::size_t i = 0; i < data.size(); i += 4) plane.push_back(data[i]);
        return plane;
    }
    std::vector<std::uint8_t> values;  // every plane of every row, one after another
    for (std::size_t at = 0; at < data.size();) {
        // The signed control byte picks the run: 0x03 copies the next 4 bytes, 0xFD (-3) repeats
        // the next byte 1 + 3 = 4 times, and 0x80 (-128) repeats it 129 times.
        const auto control = static_cast<std::int8_t>(data[at++]);
        if (control >= 0) {
            for (int i = 0; i <= control && at < data.size(); ++i) values.push_back(data[at++]);
        } else if (at < data.size()) {
            values.insert(values.end(), std::size_t(1 - control), data[at++]);
        }
    }
    for (std::size_t k = 0; k < height; ++k) {
        for (std::size_t i = 0; i < width; ++i) {
            // A row holds 4 * width values and its first plane leads: at width 3, row 1 takes
            // values 12 to 14.
            const std::size_t at = 4 * width * k + i;
            // Values the data does not reach count as 0.
            plane.push_back(at < values.size() ? values[at] : 0);
        }
    }
    return plane;
}

struct Counts {
    int members = 0, withAlpha = 0, varying = 0, opaqueOlder = 0;
};

TEST(CorpusPng, PixelsEqualTheBmpAndAlphaIsKept) {
    const std::vector<std::string> files = DirectorFiles();
    if (files.empty()) GTEST_SKIP() << "corpus absent";
    Counts counts;
    for (const std::string& source : files) {
        const testing::RealFileCopy copy(source);
        CFile file(copy.path(), CFile::modeRead);
        Container container;
        ASSERT_EQ(OpenContainer(file, container), 0) << source;
        std::vector<BitmapMember> members;
        int order = 0;
        ASSERT_EQ(ReadCast(container, 0, "zero", members, order, CastFormPolicy{true}), 0) << source;
        // One state serves all members of a file and is made anew for the next file.
        MemberRenderState state;
        for (const BitmapMember& member : members) {
            SCOPED_TRACE(source + " member " + std::to_string(member.m_nMemberNumber));
            char label[kNameSize] = {};
            BmpImage image;
            // A member that cannot be rendered is passed over, not failed; only the printed count
            // shows it.
            if (RenderMemberImage(container, "zero", order, member, copy.path(), state, label, image) != 0) continue;
            ++counts.members;
            const auto bmp = testing::ReadBmp(std::span<const std::uint8_t>(image.data(), image.m_nSize));
            std::vector<std::uint8_t> scratch;
            const auto bytes = EncodeImage(image, ImageFormat::kPng, {}, scratch);
            ASSERT_TRUE(bmp && bytes);
            const auto png = testing::ReadPng(*bytes);
            ASSERT_TRUE(png);
            ASSERT_EQ(png->pixels, bmp->pixels);
            // Up to 8 bits the palette indices must survive as well, since equal colours could
            // hide swapped entries.
            if (member.m_nBitsPerPixel <= 8) {
                EXPECT_EQ(png->indices, bmp->indices);
            }
            if (member.m_nBitsPerPixel != 32) continue;
            if (!CarriesAlpha(member)) {
                // PNG colour type 2 is RGB without alpha; type 6 below is RGB with alpha.
                EXPECT_EQ(png->colorType, 2);
                ++counts.opaqueOlder;
                continue;
            }
            ++counts.withAlpha;
            if (image.m_AlphaKind == AlphaKind::kVarying) ++counts.varying;
            Block bitmap;
            std::int64_t length = 0;
            ASSERT_EQ(ReadChunk(container, member.m_nBitmapPos, order, bitmap, length), 0);
            // The block read from the file begins with the chunk header, which must be skipped
            // before unpacking.
            const std::vector<std::uint8_t> first =
                FirstPlane(std::span<const std::uint8_t>(bitmap).subspan(kChunkHeaderSize),
                           std::size_t(member.m_nWidth), std::size_t(member.m_nHeight));
            EXPECT_EQ(png->colorType, image.m_AlphaKind == AlphaKind::kZero ? 2 : 6);
            // For kZero the PNG is expected without an alpha channel, so every pixel reads as
            // opaque, 255.
            EXPECT_EQ(png->alpha, image.m_AlphaKind == AlphaKind::kZero
                                      ? std::vector<std::uint8_t>(png->pixels.size(), 255)
                                      : first);
        }
    }
    std::printf("members %d, 32-bit with alpha %d (varying %d), older 32-bit %d\n", counts.members,
                counts.withAlpha, counts.varying, counts.opaqueOlder);
}

}  // namespace
}  // namespace mivo
