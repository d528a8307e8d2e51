/*
 * Builds the blue-green-red-zero colour table of an in-memory BMP, either from raw CLUT bytes or
 * from a built-in table. FillColorTable first limits the entry count by depth and by the room in
 * the table, then hands over to one of two fillers, which both write through PutEntry. ClutColours
 * takes the other way out and returns plain 0xRRGGBB values, decoded by the same ClutColour.
 */
#include "director/palette.h"

#include <algorithm>

#include "director/builtin_palettes.h"
#include "director/byte_reader.h"

namespace mivo {
namespace {

constexpr std::size_t kColorEntrySize = 4;  // RGBQUAD: blue, green, red, 0

// An unlisted depth gives 0, so FillColorTable then writes nothing.
std::size_t EntryCount(int depth) {
    switch (depth) {
    case 1: return 2;
    case 2: return 4;
    case 4: return 16;
    case 8: return 256;
    default: return 0;
    }
}

void PutEntry(std::span<std::uint8_t> table, std::size_t k, std::uint8_t red, std::uint8_t green,
              std::uint8_t blue) {
    std::uint8_t* entry = table.data() + k * kColorEntrySize;
    entry[0] = blue;
    entry[1] = green;
    entry[2] = red;
    entry[3] = 0;
}

// The narrowing casts drop the higher bits: 0x336699 gives red 0x33, green 0x66, blue 0x99, stored
// as 99 66 33 00.
void PutEntry(std::span<std::uint8_t> table, std::size_t k, std::uint32_t rgb) {
    PutEntry(table, k, std::uint8_t(rgb >> 16), std::uint8_t(rgb >> 8), std::uint8_t(rgb));
}

// Each CLUT component is a big-endian 16-bit intensity of which the high byte counts.
std::uint32_t ClutColour(BlockReader& clut, std::size_t k) {
    const auto at = static_cast<std::int64_t>(k * kClutEntrySize);
    return std::uint32_t{clut.U8(at)} << 16 | std::uint32_t{clut.U8(at + 2)} << 8 | clut.U8(at + 4);
}

// Entries the data does not wholly hold are black.
void FillFromClut(std::span<const std::uint8_t> clut, std::size_t count, std::span<std::uint8_t> table) {
    BlockReader reader(clut);
    // The division drops a partial last entry: 20 bytes cover 3 entries, and entry 3 onwards turns
    // black.
    const std::size_t covered = std::min(count, clut.size() / kClutEntrySize);
    for (std::size_t k = 0; k < covered; ++k) PutEntry(table, k, ClutColour(reader, k));
    for (std::size_t k = covered; k < count; ++k) PutEntry(table, k, 0);
}

void FillFromBuiltIn(std::span<const std::uint32_t> colours, std::span<std::uint8_t> table) {
    for (std::size_t k = 0; k < colours.size(); ++k) PutEntry(table, k, colours[k]);
}

}  // namespace

void FillColorTable(const std::span<const std::uint8_t>* clutEntries, int paletteId, int depth,
                    std::span<std::uint8_t> colorTable) {
    // Never more entries than the table has room for.
    const std::size_t count = std::min(EntryCount(depth), colorTable.size() / kColorEntrySize);
    // Only a null pointer selects the built-in table; an empty span still counts as a CLUT and
    // gives an all-black table.
    if (clutEntries) {
        FillFromClut(*clutEntries, count, colorTable);
        return;
    }
    // When the built-in table is shorter than `count`, the entries after it keep what the caller
    // had there.
    std::span<const std::uint32_t> colours = BuiltInColors(depth, paletteId);
    FillFromBuiltIn(colours.first(std::min(colours.size(), count)), colorTable);
}

std::vector<std::uint32_t> ClutColours(std::span<const std::uint8_t> clutEntries) {
    BlockReader reader(clutEntries);
    std::vector<std::uint32_t> colours(clutEntries.size() / kClutEntrySize);
    for (std::size_t k = 0; k < colours.size(); ++k) colours[k] = ClutColour(reader, k);
    return colours;
}

}  // namespace mivo
