#pragma once
// In-memory BMP images made directly, for tests, fuzzing and benchmarks of the image
// writer.

#include <cstdint>

#include "director/bmp_header.h"
#include "director/decoder.h"

namespace mivo::testing {

// An image of `bitCount` bits a pixel (1, 4, 8 or 24) with a full colour table when
// indexed, its table and rows all 0, the bottom row stored first unless `topDown`.
BmpImage BlankBmpImage(int bitCount, int width, int height, bool topDown = false);

// Where the rows of such an image start.
std::int64_t BlankBmpPixelOffset(int bitCount);

}  // namespace mivo::testing
