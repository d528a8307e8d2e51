#pragma once
// PNG pixels from the rows of 24-bit BMP images (blue, green, red per pixel). They run
// on every colour row written as PNG, so each has a form with byte shuffles, taken when
// the processor has them.

#include <cstdint>

#include "director/instruction_set.h"

namespace mivo {

// `width` pixels as red, green, blue.
void RgbFromBgr(std::uint8_t* out, const std::uint8_t* bgr, std::int64_t width);
// `width` pixels as red, green, blue and the pixel's byte of `alpha`.
void RgbaFromBgr(std::uint8_t* out, const std::uint8_t* bgr, const std::uint8_t* alpha, std::int64_t width);

// The same in the form for `set` (one the processor has).
void RgbFromBgrWith(InstructionSet set, std::uint8_t* out, const std::uint8_t* bgr, std::int64_t width);
void RgbaFromBgrWith(InstructionSet set, std::uint8_t* out, const std::uint8_t* bgr, const std::uint8_t* alpha,
                     std::int64_t width);

}  // namespace mivo
