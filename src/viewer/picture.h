#pragma once
// The member on show as the view draws it: nearest-neighbour samples of the in-memory
// BMP image at a zoom factor, made only for the part of the window asked for, so no
// bitmap is larger than the window whatever the size of the picture. Alpha, where the
// member has it, is laid over a backdrop.

#include <array>
#include <cstdint>
#include <optional>

#include <wx/gdicmn.h>
#include <wx/image.h>

#include "director/bmp_header.h"
#include "director/decoder.h"

namespace mivo {

enum class Backdrop { kChequerboard, kWhite, kBlack };

class Picture {
public:
    // Draws from `image` from now on, which must stay unchanged while drawn from.
    // False (and nothing to draw) when it is no BMP image the view can show.
    bool Show(const BmpImage& image);
    void Clear();

    bool IsOk() const { return m_picture.has_value(); }
    int Width() const { return m_picture ? static_cast<int>(m_picture->width) : 0; }
    int Height() const { return m_picture ? static_cast<int>(m_picture->height) : 0; }
    bool HasAlpha() const { return m_pAlpha != nullptr; }

    // The part `area` of the picture scaled by `zoom`, in scaled pixels from its top
    // left: each pixel is the source pixel it falls in. The backdrop's squares are laid
    // in scaled pixels too, so they scroll with the picture.
    wxImage Render(const wxRect& area, double zoom, Backdrop backdrop) const;
    // The whole picture 1:1, with its alpha; not IsOk() when too large for a wxImage.
    wxImage ToImage() const;

private:
    struct Rgb {
        unsigned char r = 0, g = 0, b = 0;
    };
    Rgb ColorAt(const std::uint8_t* row, std::int64_t x) const;
    std::uint8_t AlphaAt(std::int64_t x, std::int64_t y) const;

    std::optional<BmpPicture> m_picture;
    std::array<Rgb, 256> m_colors{};
    const std::uint8_t* m_pAlpha = nullptr;  // one byte a pixel, top row first
};

// A picture of the member fitting `size` x `size` pixels, never enlarged, centred on
// a transparent square; not IsOk() when the image is no BMP image.
wxImage MakeThumbnail(const BmpImage& image, int size);

}  // namespace mivo
