#pragma once
// Crops an in-memory BMP image in place to its visible content.

#include <cstdint>

namespace mivo {

// 1: the image is to be written (cropped, or nothing to crop, or fewer than 8 bits
// per pixel); `imageSize`, bfSize, biWidth and biHeight then describe it.
// 0: nothing in it is visible; the image is unchanged.
int AutoTrim(std::uint8_t* image, std::uint32_t& imageSize, int trimLevel);

}  // namespace mivo
