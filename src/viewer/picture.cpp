/*
 * Samples a BMP image into wxImage objects, either a scaled part of it for drawing, the whole at
 * 1:1, or a small square for a list. Show has to succeed first: it parses the image, copies the
 * colour table into RGB order and keeps a pointer to the alpha bytes, so the BmpImage must outlive
 * the drawing. Render and ToImage then walk the output row by row and get each colour through
 * ColorAt; Render blends alpha over a backdrop, while ToImage hands it on unblended. MakeThumbnail
 * takes the same path with a Picture of its own.
 */
#include "viewer/picture.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <span>
#include <vector>

namespace mivo {
namespace {

// Light and dark squares of the chequerboard, in scaled pixels.
constexpr int kChequerSquare = 8;
constexpr unsigned char kChequerLight = 0xFF;
constexpr unsigned char kChequerDark = 0xCC;
// wxImage sizes its RGB block as an int.
constexpr std::int64_t kMaxImagePixels = INT_MAX / 3;

unsigned char BackdropAt(Backdrop backdrop, std::int64_t x, std::int64_t y) {
    switch (backdrop) {
    case Backdrop::kWhite: return 0xFF;
    case Backdrop::kBlack: return 0x00;
    case Backdrop::kChequerboard: break;
    }
    // The sum of the two square numbers changes parity on each step along either axis: (0, 0)
    // gives 0, light; (8, 0) gives 1, dark; (8, 8) gives 2, light again.
    return ((x / kChequerSquare + y / kChequerSquare) & 1) ? kChequerDark : kChequerLight;
}

unsigned char Over(unsigned char colour, unsigned char alpha, unsigned char backdrop) {
    // Adding 127 rounds to the nearest value. Alpha 255 returns the colour and alpha 0 the
    // backdrop; colour 200 at alpha 128 over 255 gives (25600 + 32385 + 127) / 255 = 227.
    return static_cast<unsigned char>((colour * alpha + backdrop * (255 - alpha) + 127) / 255);
}

}  // namespace

bool Picture::Show(const BmpImage& image) {
    // Cleared before parsing, so that a refused image leaves nothing of the previous one to draw.
    Clear();
    m_picture = ViewBmp(std::span<const std::uint8_t>(image.data(), image.m_nSize));
    if (!m_picture) return false;
    // Entries the table does not have stay black, and a table longer than m_colors is cut to its
    // size.
    for (std::int64_t i = 0; i < m_picture->ColorCount() && i < std::ssize(m_colors); ++i) {
        const std::uint8_t* entry = m_picture->colorTable.data() + kBmpColorEntrySize * i;
        // A BMP colour entry stores blue first, hence the order 2, 1, 0.
        m_colors[static_cast<std::size_t>(i)] = Rgb{entry[2], entry[1], entry[0]};
    }
    // Alpha that is all 0 is no alpha: such a picture is shown opaque.
    if (image.m_AlphaKind == AlphaKind::kVarying &&
        std::ssize(image.m_alpha) >= m_picture->width * m_picture->height) {
        // Taken only with a byte for each pixel, because AlphaAt indexes without a check.
        m_pAlpha = image.m_alpha.data();
    }
    return true;
}

void Picture::Clear() {
    m_picture.reset();
    m_colors = {};
    m_pAlpha = nullptr;
}

Picture::Rgb Picture::ColorAt(const std::uint8_t* row, std::int64_t x) const {
    // Up to 8 bits a pixel is an index into m_colors; deeper rows are read as blue, green, red, 3
    // bytes a pixel.
    if (m_picture->header.m_nBitCount <= 8) return m_colors[m_picture->Index(row, x)];
    return Rgb{row[3 * x + 2], row[3 * x + 1], row[3 * x]};
}

std::uint8_t Picture::AlphaAt(std::int64_t x, std::int64_t y) const {
    return m_pAlpha[y * m_picture->width + x];
}

wxImage Picture::Render(const wxRect& area, double zoom, Backdrop backdrop) const {
    // Written as !(zoom > 0) so that a NaN is refused along with zero and negative values.
    if (!m_picture || area.IsEmpty() || !(zoom > 0)) return wxImage();
    wxImage image(area.width, area.height, false);
    if (!image.IsOk()) return wxImage();
    // The source column of every scaled column, found once for all rows.
    std::vector<std::int64_t> sourceX(static_cast<std::size_t>(area.width));
    for (int i = 0; i < area.width; ++i) {
        // At zoom 2 scaled columns 0 and 1 both fall in source column 0; at zoom 0.5 scaled column
        // 3 falls in column 6. The clamp repeats the edge pixel where the area reaches outside the
        // picture.
        const auto x = static_cast<std::int64_t>(std::floor((area.x + i) / zoom));
        sourceX[static_cast<std::size_t>(i)] = std::clamp<std::int64_t>(x, 0, m_picture->width - 1);
    }
    unsigned char* out = image.GetData();
    for (int j = 0; j < area.height; ++j) {
        const std::int64_t scaledY = area.y + j;
        const auto y = std::clamp<std::int64_t>(static_cast<std::int64_t>(std::floor(scaledY / zoom)), 0,
                                                m_picture->height - 1);
        const std::uint8_t* row = m_picture->Row(y);
        for (int i = 0; i < area.width; ++i, out += 3) {
            const std::int64_t x = sourceX[static_cast<std::size_t>(i)];
            const Rgb colour = ColorAt(row, x);
            if (!m_pAlpha) {
                out[0] = colour.r;
                out[1] = colour.g;
                out[2] = colour.b;
                continue;
            }
            const unsigned char alpha = AlphaAt(x, y);
            const unsigned char behind = BackdropAt(backdrop, area.x + i, scaledY);
            out[0] = Over(colour.r, alpha, behind);
            out[1] = Over(colour.g, alpha, behind);
            out[2] = Over(colour.b, alpha, behind);
        }
    }
    return image;
}

wxImage Picture::ToImage() const {
    if (!m_picture || m_picture->width * m_picture->height > kMaxImagePixels) return wxImage();
    const int width = Width(), height = Height();
    wxImage image(width, height, false);
    if (!image.IsOk()) return wxImage();
    // Must come before GetAlpha, which has no buffer to return until then.
    if (m_pAlpha) image.InitAlpha();
    unsigned char* out = image.GetData();
    unsigned char* alpha = m_pAlpha ? image.GetAlpha() : nullptr;
    for (std::int64_t y = 0; y < height; ++y) {
        const std::uint8_t* row = m_picture->Row(y);
        for (std::int64_t x = 0; x < width; ++x, out += 3) {
            const Rgb colour = ColorAt(row, x);
            out[0] = colour.r;
            out[1] = colour.g;
            out[2] = colour.b;
            if (alpha) *alpha++ = AlphaAt(x, y);
        }
    }
    return image;
}

wxImage MakeThumbnail(const BmpImage& image, int size) {
    Picture picture;
    if (!picture.Show(image)) return wxImage();
    const int longest = std::max(picture.Width(), picture.Height());
    const double zoom = longest > size ? static_cast<double>(size) / longest : 1.0;
    // A very flat picture would round down to nothing: 1000 x 2 in a square of 64 has zoom 0.064
    // and height 0.128, so one pixel is the least.
    const int width = std::max(1, static_cast<int>(picture.Width() * zoom));
    const int height = std::max(1, static_cast<int>(picture.Height() * zoom));
    const wxImage scaled = picture.Render(wxRect(0, 0, width, height), zoom, Backdrop::kChequerboard);
    if (!scaled.IsOk()) return wxImage();
    // The list's images are all one size: the picture in the middle of a clear square.
    wxImage square(size, size, true);
    square.InitAlpha();
    std::fill_n(square.GetAlpha(), size * size, 0);
    const wxPoint at((size - width) / 2, (size - height) / 2);
    square.Paste(scaled, at.x, at.y);
    // Opaque throughout, since Render has already blended any alpha into the chequerboard.
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) square.SetAlpha(at.x + x, at.y + y, 0xFF);
    }
    return square;
}

}  // namespace mivo
