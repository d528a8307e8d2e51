#pragma once
// Turns an in-memory BMP image (a whole BMP file: 1, 4, 8 or 24 bits a pixel,
// uncompressed rows padded to 4 bytes, bottom-up or top-down, colour table) into a
// wxImage, so the view can draw it 1:1.

#include <cstdint>
#include <span>

#include <wx/image.h>

namespace mivo {

// An image that is not IsOk() when the bytes are no such BMP image or do not hold
// all the rows their headers describe. Colour indices beyond the table are black.
wxImage BmpToImage(std::span<const std::uint8_t> bmp);

}  // namespace mivo
