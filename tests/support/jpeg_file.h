#pragma once
// JPEG files made and read back with the same library the program uses, for the
// fixture's JPEG members and for comparing their pictures.

#include <cstdint>
#include <vector>

namespace mivo::testing {

// A baseline JPEG of width x height RGB pixels (0xRRGGBB, top row first).
std::vector<std::uint8_t> EncodeJpeg(int width, int height, const std::vector<std::uint32_t>& pixels, int quality = 95);

// The pixels the library decodes from it (0xRRGGBB, top row first); empty when it
// cannot read the file.
std::vector<std::uint32_t> DecodeJpeg(const std::vector<std::uint8_t>& jpeg);

}  // namespace mivo::testing
