// Arbitrary bytes as an image to write: the first five choose its layout, width, height
// and PNG level, the rest fill its colour table, pixels and alpha in turn. Each PNG the
// writer makes must decode, with the PNG library, to the image's own pixels: the colour
// of each, its palette index where indexed, and its alpha where written.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "director/bmp_header.h"
#include "director/decoder.h"
#include "fuzz_checks.h"
#include "output/image_writer.h"
#include "support/bmp_image.h"
#include "support/bmp_reader.h"
#include "support/png_reader.h"

namespace {

using mivo::fuzzing::Check;

struct Layout {
    int bitCount;  // of the BMP rows
    int depth;     // of the member: 2 for 2-bit values in 4-bit rows
    bool alpha;
};

constexpr Layout kLayouts[] = {{1, 1, false}, {4, 2, false}, {4, 4, false},
                               {8, 8, false}, {24, 32, false}, {24, 32, true}};
constexpr std::size_t kChoiceBytes = 5;
constexpr std::uint8_t kTwoBitValues = 0x33;  // a 2-bit member's 4-bit pixels hold 0-3

// The input's bytes over and over, zeros when there are none.
class Filler {
public:
    explicit Filler(std::span<const std::uint8_t> bytes) : m_bytes(bytes) {}
    std::uint8_t Next() { return m_bytes.empty() ? 0 : m_bytes[m_next++ % m_bytes.size()]; }

private:
    std::span<const std::uint8_t> m_bytes;
    std::size_t m_next = 0;
};

mivo::BmpImage MakeImage(const Layout& layout, int width, int height, Filler& fill) {
    const bool topDown = fill.Next() % 2 == 0;  // either row order
    mivo::BmpImage image = mivo::testing::BlankBmpImage(layout.bitCount, width, height, topDown);
    const std::int64_t offset = mivo::testing::BlankBmpPixelOffset(layout.bitCount);
    const std::int64_t stride = mivo::BmpStride(width, layout.bitCount);
    for (std::int64_t i = mivo::kBmpColorTableOffset; i < offset; ++i) {
        // RGBQUAD's fourth byte stays 0.
        if ((i - mivo::kBmpColorTableOffset) % mivo::kBmpColorEntrySize != 3) image.m_block[i] = fill.Next();
    }
    const std::int64_t rowBytes = (std::int64_t{width} * layout.bitCount + 7) / 8;
    for (int y = 0; y < height; ++y) {
        for (std::int64_t x = 0; x < rowBytes; ++x) {
            std::uint8_t value = fill.Next();
            if (layout.depth == 2) value &= kTwoBitValues;
            image.m_block[static_cast<std::size_t>(offset + y * stride + x)] = value;
        }
    }
    image.m_nDepth = layout.depth;
    if (layout.alpha) {
        image.m_alpha.resize(static_cast<std::size_t>(width) * height);
        for (std::uint8_t& a : image.m_alpha) a = fill.Next();
        image.m_AlphaKind = mivo::AlphaKind::kVarying;
    }
    return image;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    if (size < kChoiceBytes) return 0;
    const Layout& layout = kLayouts[bytes[0] % std::size(kLayouts)];
    const int width = 1 + ((bytes[1] << 8 | bytes[2]) % 600);
    const int height = 1 + bytes[3] % 40;
    const int level = bytes[4] % (mivo::kMaxPngLevel + 1);
    Filler fill(std::span<const std::uint8_t>(bytes + kChoiceBytes, size - kChoiceBytes));
    const mivo::BmpImage image = MakeImage(layout, width, height, fill);

    std::vector<std::uint8_t> scratch;
    const auto written = mivo::EncodeImage(image, mivo::ImageFormat::kPng, mivo::ImageWriteOptions{level}, scratch);
    Check(written.has_value());
    const std::optional<mivo::testing::PngPicture> png = mivo::testing::ReadPng(*written);
    const std::optional<mivo::testing::RgbPicture> bmp =
        mivo::testing::ReadBmp(std::span<const std::uint8_t>(image.data(), image.m_nSize));
    Check(png && bmp);
    Check(png->width == width && png->height == height);
    Check(png->pixels == bmp->pixels);
    if (layout.bitCount <= 8) Check(png->indices == bmp->indices);
    const std::vector<std::uint8_t> opaque(png->pixels.size(), 255);
    Check(png->alpha == (layout.alpha ? image.m_alpha : opaque));
    return 0;
}
