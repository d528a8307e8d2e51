#pragma once
// Palettes: the CLUT data carried between its reader and the colour table, and the
// colour table of an in-memory BMP image from a CLUT or from a built-in table.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace mivo {

inline constexpr std::size_t kClutHeaderSize = 8;
inline constexpr std::size_t kClutEntrySize = 6;  // u16 red, green, blue
inline constexpr std::size_t kMaxClutData = 1536;  // 256 entries of 6 bytes

// A CLUT chunk as read: bytes 0-7 its header as stored in its file, then at most
// 1536 bytes of its data. `m_nDataRead` counts the data bytes actually read, so that
// entries beyond them are known not to be covered.
struct PaletteBuffer {
    std::array<std::uint8_t, kClutHeaderSize + kMaxClutData> m_bytes{};
    std::size_t m_nDataRead = 0;

    std::span<const std::uint8_t> Entries() const {
        return std::span<const std::uint8_t>(m_bytes).subspan(kClutHeaderSize, m_nDataRead);
    }
};

// Writes the 2, 4, 16 or 256 colour-table entries for `depth` (1, 2, 4, 8) at
// `colorTable`: from the CLUT entries when `clutEntries` is given (entries it does not
// cover are black), else from the built-in table of `paletteId`.
void FillColorTable(const std::span<const std::uint8_t>* clutEntries, int paletteId, int depth,
                    std::span<std::uint8_t> colorTable);

// The colours of CLUT entries as 0xRRGGBB, one for each whole entry held.
std::vector<std::uint32_t> ClutColours(std::span<const std::uint8_t> clutEntries);

}  // namespace mivo
