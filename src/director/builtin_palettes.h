#pragma once
// The palettes the program carries for members that name no palette member.

#include <cstdint>
#include <span>

namespace mivo {

// The built-in table (0xRRGGBB, entry 0 first) for a member of `depth` (1, 2, 4 or 8)
// whose palette id is `paletteId`: 2, 4, 16 or 256 colours. Ids without a table of
// their own get the default table of the depth. Empty for any other depth.
std::span<const std::uint32_t> BuiltInColors(int depth, int paletteId);
// The name of that table ("Grayscale", "System - Mac"); nullptr for any other depth.
const char* BuiltInPaletteName(int depth, int paletteId);

}  // namespace mivo
