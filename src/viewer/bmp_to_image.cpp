/*
 * Copies a BMP picture into a wxImage pixel by pixel, turning blue-green-red byte order into
 * red-green-blue. Pictures of up to 8 bits go through a colour table converted beforehand; others
 * are read straight from the row.
 */
#include "viewer/bmp_to_image.h"

#include <array>
#include <climits>
#include <optional>

#include "director/bmp_header.h"

namespace mivo {
namespace {

// wxImage sizes its RGB block as an int.
constexpr std::int64_t kMaxPixels = INT_MAX / 3;

struct Rgb {
    unsigned char r = 0, g = 0, b = 0;
};

}  // namespace

wxImage BmpToImage(std::span<const std::uint8_t> bmp) {
    const std::optional<BmpPicture> picture = ViewBmp(bmp);
    if (!picture) return wxImage();
    const std::int64_t width = picture->width, height = picture->height;
    // The product is taken in 64 bits: 30000 x 30000 is 900,000,000 pixels, above the limit of
    // 715,827,882, and is refused before Create.
    if (width * height > kMaxPixels) return wxImage();

    // All 256 entries start black, so an index past the file's own table still finds a colour.
    std::array<Rgb, 256> colors{};
    for (std::int64_t i = 0; i < picture->ColorCount(); ++i) {
        const std::uint8_t* entry = picture->colorTable.data() + kBmpColorEntrySize * i;
        colors[static_cast<std::size_t>(i)] = Rgb{entry[2], entry[1], entry[0]};
    }

    wxImage image;
    if (!image.Create(static_cast<int>(width), static_cast<int>(height), false)) return wxImage();
    unsigned char* out = image.GetData();
    const bool indexed = picture->header.m_nBitCount <= 8;
    for (std::int64_t y = 0; y < height; ++y) {
        const std::uint8_t* row = picture->Row(y);
        for (std::int64_t x = 0; x < width; ++x, out += 3) {
            const Rgb color = indexed ? colors[picture->Index(row, x)] : Rgb{row[3 * x + 2], row[3 * x + 1], row[3 * x]};
            out[0] = color.r;
            out[1] = color.g;
            out[2] = color.b;
        }
    }
    return image;
}

}  // namespace mivo
