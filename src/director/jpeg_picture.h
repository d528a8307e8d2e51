#pragma once
// A JPEG file (a member's media chunk) decoded with libjpeg into BMP rows.

#include <cstdint>
#include <span>

namespace mivo {

// Decodes `jpeg` into 24-bit BMP rows (blue, green, red; the bottom row first) of
// `width` x `height` pixels at `pixels`, `stride` bytes apart. A picture of another
// size is placed at the top left: what lies outside is dropped, and what it does
// not cover keeps its bytes. False when the library cannot read it; rows decoded
// before the failure keep what was written.
bool DecodeJpegIntoRows(std::span<const std::uint8_t> jpeg, std::uint8_t* pixels, std::int64_t stride,
                        std::int64_t width, std::int64_t height);

}  // namespace mivo
