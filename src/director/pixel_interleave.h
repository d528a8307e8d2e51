#pragma once
// Pixel rows of 24-bit BMP images (blue, green, red per pixel) from the byte layouts of
// Director's bitmap data. Both run on every row of large pictures, so each has a form
// with byte shuffles, taken when the processor has them.

#include <cstdint>

#include "director/instruction_set.h"

namespace mivo {

// Separate red, green and blue planes of `width` bytes each into `width` pixels.
void InterleaveRgb(std::uint8_t* out, const std::uint8_t* red, const std::uint8_t* green, const std::uint8_t* blue,
                   std::int64_t width);

// `width` 4-byte pixels (a dropped byte, red, green, blue) into `width` pixels.
void CompactXrgb(std::uint8_t* out, const std::uint8_t* source, std::int64_t width);

// 16-bit pixels (a dropped bit, then 5 bits each of red, green and blue) stored as a
// plane of high bytes and one of low bytes, into `width` pixels.
void Interleave555(std::uint8_t* out, const std::uint8_t* high, const std::uint8_t* low, std::int64_t width);
// The same from `width` 2-byte pixels, high byte first.
void Compact555(std::uint8_t* out, const std::uint8_t* source, std::int64_t width);

// The same in the form for `set` (one the processor has).
void InterleaveRgbWith(InstructionSet set, std::uint8_t* out, const std::uint8_t* red, const std::uint8_t* green,
                       const std::uint8_t* blue, std::int64_t width);
void CompactXrgbWith(InstructionSet set, std::uint8_t* out, const std::uint8_t* source, std::int64_t width);

}  // namespace mivo
