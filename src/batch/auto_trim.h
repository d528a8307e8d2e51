#pragma once
// Crops an in-memory BMP image in place to its visible content.

#include <cstdint>

#include "director/decoder.h"

namespace mivo {

// 1: the image is to be written (cropped, or nothing to crop, or fewer than 8 bits
// per pixel); `imageSize`, bfSize, biWidth and biHeight then describe it.
// 0: nothing in it is visible; the image is unchanged.
int AutoTrim(std::uint8_t* image, std::uint32_t& imageSize, int trimLevel);

// Where the kept part of a trimmed image lies in the picture it was cut from.
struct TrimOffset {
    int m_nX = 0, m_nY = 0;  // pixels from the top left
};

// AutoTrim of the image and its alpha plane together. With `useAlpha` (an image
// written with its alpha) a pixel whose alpha is 0 is not visible either. `offset`,
// when given, receives the kept part's place (0, 0 when nothing was cut).
int AutoTrimImage(BmpImage& image, int trimLevel, bool useAlpha, TrimOffset* offset = nullptr);

}  // namespace mivo
