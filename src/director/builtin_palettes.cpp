/*
 * Maps a member's colour depth and palette id to a built-in colour table and its name. The public
 * functions both resolve through TableFor, which picks the list for the depth and then searches it
 * by id, so colours and name come from the same entry. The 256-colour cube and gray ramp are
 * computed at compile time, while the smaller tables are spelled out. Results are views of
 * constant data with static storage, so callers own nothing and may keep them for the life of the
 * program.
 */
#include "director/builtin_palettes.h"

#include <array>

#include "director/builtin_palettes_observed.h"

namespace mivo {
namespace builtin {
namespace {

// Director's built-in 2-, 4- and 16-colour palettes (0xRRGGBB), as Director shows them.
static constexpr std::array<std::uint32_t, 2> kTwoColour = {0xFFFFFF, 0x000000};
static constexpr std::array<std::uint32_t, 4> kFourColour = {0xFFFFFF, 0xACACAC, 0x555555, 0x000000};

// Each of the seven 16-colour tables has white at entry 0 and black at entry 15. Position is
// meaning here: a pixel value indexes the table, so reordering entries would recolour members.
static constexpr std::array<std::uint32_t, 16> kRainbow16 = {
    0xFFFFFF, 0x000AFF, 0x5F00FF, 0xC500FF, 0xFF00D2, 0xFF006C, 0xFF0006, 0xFF5F00,
    0xFFC500, 0xD2FF00, 0x6CFF00, 0x06FF00, 0x00FF5F, 0x00FFC5, 0x00D2FF, 0x000000};
static constexpr std::array<std::uint32_t, 16> kGrayscale16 = {
    0xFFFFFF, 0xEEEEEE, 0xDDDDDD, 0xCCCCCC, 0xBABABA, 0xA9A9A9, 0x989898, 0x878787,
    0x767676, 0x656565, 0x545454, 0x434343, 0x313131, 0x202020, 0x0F0F0F, 0x000000};
static constexpr std::array<std::uint32_t, 16> kPastels16 = {
    0xFFFFFF, 0xFDBE47, 0xEF6548, 0xC83744, 0xE6438B, 0x9146B8, 0x4B44DB, 0x46B9EE,
    0x5CCB53, 0x488C50, 0x947848, 0xF8D349, 0xE94B62, 0xBA48B9, 0x8888E6, 0x000000};
static constexpr std::array<std::uint32_t, 16> kVivid16 = {
    0xFFFFFF, 0xFCCC03, 0xF34402, 0xC8040D, 0xCB034A, 0x960395, 0x1B00C1, 0x0172E2,
    0x17B34D, 0x067411, 0x4A3306, 0xF0E504, 0xDC0706, 0xE10789, 0x2020D7, 0x000000};
static constexpr std::array<std::uint32_t, 16> kNtsc16 = {
    0xFFFFFF, 0xBEBEBE, 0xFFE600, 0x808080, 0x562C05, 0x7C601B, 0x009E00, 0x006411,
    0xDE00BF, 0x4600A5, 0xFA0039, 0xFF8C32, 0x0000EA, 0x02ABEA, 0x646464, 0x000000};
// Also the VGA palette (id -7): Director shows it with exactly these colours.
static constexpr std::array<std::uint32_t, 16> kSystemWin16 = {
    0xFFFFFF, 0x00FFFF, 0xFF00FF, 0x0000FF, 0xFFFF00, 0x00FF00, 0xFF0000, 0x808080,
    0xA0A0A4, 0x008080, 0x800080, 0x000080, 0x808000, 0x008000, 0x800000, 0x000000};
static constexpr std::array<std::uint32_t, 16> kDefault16 = {
    0xFFFFFF, 0xBEBEBE, 0xFFE600, 0x808080, 0x9FD8FF, 0x7C601B, 0x009E00, 0x8ED200,
    0xDE00BF, 0x8D00A3, 0xFA0039, 0xFF8C32, 0x0000EA, 0x00F0DB, 0x646464, 0x000000};

// The Macintosh system palette (id 0), by Director's rule: a six-level colour cube
// without black (red slowest), ten-level ramps of red, green, blue and gray, then black.
constexpr std::array<std::uint32_t, 256> MakeColourCube() {
    constexpr std::uint32_t kCube[6] = {0xFF, 0xCC, 0x99, 0x66, 0x33, 0x00};
    constexpr std::uint32_t kRamp[10] = {0xEE, 0xDD, 0xBB, 0xAA, 0x88, 0x77, 0x55, 0x44, 0x22, 0x11};
    std::array<std::uint32_t, 256> table{};
    std::size_t n = 0;
    // Without the guard, entry n is 36 * r + 6 * g + b, counting steps down from 0xFF. The guard
    // drops the 216th combination, black, so that the ramps start at 215 and black can close the
    // table at 255.
    for (std::uint32_t r : kCube)
        for (std::uint32_t g : kCube)
            for (std::uint32_t b : kCube)
                if (n < 215) table[n++] = (r << 16) | (g << 8) | b;
    // Three ramps of ten fill 215 to 244: red from 215, green from 225, blue from 235. Gray then
    // takes 245 to 254, leaving n at 255 for the final black.
    for (int shift : {16, 8, 0})
        for (std::uint32_t level : kRamp) table[n++] = level << shift;
    for (std::uint32_t level : kRamp) table[n++] = (level << 16) | (level << 8) | level;
    table[n] = 0x000000;
    return table;
}

// The gray ramp (id -2, and the default of 256-colour members): entry i is 255 - i.
constexpr std::array<std::uint32_t, 256> MakeGrayRamp() {
    std::array<std::uint32_t, 256> table{};
    // Multiplying by 0x010101 copies one byte into all three channels without a carry, as the
    // factor is at most 255: entry 1 is 254 * 0x010101 = 0xFEFEFE.
    for (std::uint32_t i = 0; i < 256; ++i) table[i] = (255 - i) * 0x010101;
    return table;
}

static constexpr std::array<std::uint32_t, 256> kColourCube256 = MakeColourCube();
static constexpr std::array<std::uint32_t, 256> kGrayRamp256 = MakeGrayRamp();

// Pins the loop nesting: entry 1 steps blue and entry 6 steps green, so swapped loops fail to
// compile.
static_assert(kColourCube256[1] == 0xFFFFCC && kColourCube256[5] == 0xFFFF00 && kColourCube256[6] == 0xFFCCFF);
// Pins the seams: the last cube colour, the first red of the ramps and the closing black.
static_assert(kColourCube256[214] == 0x000033 && kColourCube256[215] == 0xEE0000 && kColourCube256[255] == 0);

// A table Director names by a palette id; entry 0 of each list is the depth's default,
// which every id without a table of its own gets.
struct NamedTable {
    int id;
    const char* name;
    std::span<const std::uint32_t> colours;
};

constexpr NamedTable kTwoColourTables[] = {{0, "Black and White", kTwoColour}};
constexpr NamedTable kFourColourTables[] = {{0, "Four Grays", kFourColour}};
constexpr NamedTable kTables16[] = {
    {0, "Default 16", kDefault16},      {-1, "Rainbow", kRainbow16}, {-2, "Grayscale", kGrayscale16},
    {-3, "Pastels", kPastels16},        {-4, "Vivid", kVivid16},     {-5, "NTSC", kNtsc16},
    {-6, "Metallic", kSystemWin16},     {-7, "VGA", kSystemWin16},   {-100, "System - Win (Dir 4)", kSystemWin16},
    {-101, "System - Win", kSystemWin16},
};
// Grayscale stands first because the first entry is the fallback, so the Mac palette with id 0
// must be matched by the search. Id -7 has no entry at this depth and therefore yields Grayscale.
constexpr NamedTable kTables256[] = {
    {-2, "Grayscale", kGrayRamp256}, {0, "System - Mac", kColourCube256}, {-1, "Rainbow", kRainbow256},
    {-3, "Pastels", kPastels256},    {-4, "Vivid", kVivid256},            {-5, "NTSC", kNtsc256},
    {-6, "Metallic", kMetallic256},  {-100, "System - Win (Dir 4)", kSystemWinDir4_256},
    {-101, "System - Win", kSystemWin256},
};

std::span<const NamedTable> TablesOf(int depth) {
    switch (depth) {
    case 1: return kTwoColourTables;
    case 2: return kFourColourTables;
    case 4: return kTables16;
    case 8: return kTables256;
    default: return {};
    }
}

const NamedTable* TableFor(int depth, int paletteId) {
    const std::span<const NamedTable> tables = TablesOf(depth);
    if (tables.empty()) return nullptr;
    // The first entry is skipped because it is returned anyway when nothing matches. In the
    // one-entry lists this leaves nothing to search, so any id gets the default.
    for (const NamedTable& table : tables.subspan(1)) {
        if (table.id == paletteId) return &table;
    }
    return &tables.front();
}

}  // namespace
}  // namespace builtin

std::span<const std::uint32_t> BuiltInColors(int depth, int paletteId) {
    const builtin::NamedTable* table = builtin::TableFor(depth, paletteId);
    return table ? table->colours : std::span<const std::uint32_t>();
}

const char* BuiltInPaletteName(int depth, int paletteId) {
    const builtin::NamedTable* table = builtin::TableFor(depth, paletteId);
    return table ? table->name : nullptr;
}

}  // namespace mivo
