#include "viewer/bmp_to_image.h"

#include <array>
#include <climits>

#include "director/byte_reader.h"

namespace mivo {
namespace {

constexpr std::int64_t kFileHeaderSize = 14;
constexpr std::int64_t kMinInfoHeaderSize = 40;
constexpr std::uint32_t kUncompressed = 0;  // BI_RGB
// wxImage sizes its RGB block as an int.
constexpr std::int64_t kMaxPixels = INT_MAX / 3;

std::uint16_t Little16(BlockReader& reader, std::int64_t offset) {
    return static_cast<std::uint16_t>(reader.U8(offset) | (reader.U8(offset + 1) << 8));
}

struct Rgb {
    unsigned char r = 0, g = 0, b = 0;
};

}  // namespace

wxImage BmpToImage(std::span<const std::uint8_t> bmp) {
    BlockReader reader(bmp, kLittleEndian);
    if (reader.U8(0) != 'B' || reader.U8(1) != 'M') return wxImage();
    const std::int64_t pixelOffset = reader.Ordered32(10);
    const std::int64_t infoSize = reader.Ordered32(14);
    const std::int64_t width = static_cast<std::int32_t>(reader.Ordered32(18));
    const std::int64_t storedHeight = static_cast<std::int32_t>(reader.Ordered32(22));
    const int bitCount = Little16(reader, 28);
    const std::uint32_t compression = reader.Ordered32(30);
    const std::uint32_t colorsUsed = reader.Ordered32(46);
    if (!reader.ok() || infoSize < kMinInfoHeaderSize || compression != kUncompressed) return wxImage();
    if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 24) return wxImage();
    const bool bottomUp = storedHeight > 0;
    const std::int64_t height = bottomUp ? storedHeight : -storedHeight;
    if (width <= 0 || height <= 0 || width * height > kMaxPixels) return wxImage();

    std::array<Rgb, 256> colors{};
    if (bitCount <= 8) {
        const std::int64_t tableSize = std::int64_t{1} << bitCount;
        const std::int64_t entries = colorsUsed == 0 || colorsUsed > tableSize ? tableSize : colorsUsed;
        const std::int64_t table = kFileHeaderSize + infoSize;
        for (std::int64_t i = 0; i < entries; ++i) {
            // RGBQUAD: blue, green, red, reserved.
            colors[i] = Rgb{reader.U8(table + 4 * i + 2), reader.U8(table + 4 * i + 1), reader.U8(table + 4 * i)};
        }
        if (!reader.ok()) return wxImage();
    }

    const std::int64_t stride = (width * bitCount + 31) / 32 * 4;
    const std::span<const std::uint8_t> rows = reader.Bytes(pixelOffset, stride * height);
    if (!reader.ok()) return wxImage();

    wxImage image;
    if (!image.Create(static_cast<int>(width), static_cast<int>(height), false)) return wxImage();
    unsigned char* out = image.GetData();
    for (std::int64_t y = 0; y < height; ++y) {
        const std::uint8_t* row = rows.data() + (bottomUp ? height - 1 - y : y) * stride;
        for (std::int64_t x = 0; x < width; ++x, out += 3) {
            Rgb color;
            switch (bitCount) {
            case 1: color = colors[(row[x >> 3] >> (7 - (x & 7))) & 1]; break;
            case 4: color = colors[(row[x >> 1] >> ((x & 1) ? 0 : 4)) & 0x0F]; break;
            case 8: color = colors[row[x]]; break;
            default: color = Rgb{row[3 * x + 2], row[3 * x + 1], row[3 * x]}; break;
            }
            out[0] = color.r;
            out[1] = color.g;
            out[2] = color.b;
        }
    }
    return image;
}

}  // namespace mivo
