#pragma once
// The RIFX container: byte order, memory map, key table, first member number and
// the list of cast libraries, and the searches over the key table.

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "director/chunk_io.h"
#include "director/container.h"
#include "director/result_codes.h"

namespace mivo {

struct CastLibrary {
    int m_nCastTable = 0;     // section number of the library's CAS* chunk
    int m_nNameTablePos = 0;  // file position of its "ccl " chunk, 0 when it has none
    std::uint32_t m_nOwner = 0;  // the key-table owner id shared by its CAS* and "ccl "
    int m_nFirstMember = 1;      // member number of slot 0 of this library's cast table
};

// A chunk a key entry gives to an owner (a member's CASt section, a library), as the
// memory map records it.
struct OwnedChunk {
    std::uint32_t m_nTag = 0;
    std::int64_t m_nPosition = -1;  // ChunkPosition of the section
    std::uint32_t m_nLength = 0;    // the map entry's length; 0 for an entry without data
};

// Where FindMemberChunk found a member's chunk.
struct MemberChunk {
    std::uint32_t m_nChunkSection = 0;
    std::uint32_t m_nMemberSection = 0;
};

struct RifxMap {
    int m_nByteOrder = 0;
    std::int64_t m_nShift = 0;
    Block m_pMap;
    Block m_pKeys;
    int m_nBitmapDataEntries = 0;
    int m_nFirstMember = 1;  // from Sord (or 1); each library's own is in its CastLibrary
    std::vector<CastLibrary> m_CastLibraries;

    // Memory map entries that lie wholly inside the map chunk.
    std::uint32_t MapEntryCount() const;
    // Tag and length of a map entry; 0 for a section outside the map.
    std::uint32_t MapTag(std::uint32_t section) const;
    std::uint32_t MapLength(std::uint32_t section) const;
    // Recorded position minus the shift; -1 (no file position) outside the map.
    std::int64_t ChunkPosition(std::uint32_t section) const;

    // First key entry in table order with this owner and tag whose map entry has a
    // nonzero length.
    std::optional<std::uint32_t> FindOwnedChunk(std::uint32_t owner, std::uint32_t tag) const;
    // Whether any key entry has this owner and tag, whatever its map length.
    bool HasKeyEntry(std::uint32_t owner, std::uint32_t tag) const;
    // Every key entry's chunk, grouped by owner, in key-table order within an owner.
    std::unordered_map<std::uint32_t, std::vector<OwnedChunk>> ChunksByOwner() const;
    // The chunk of `tag` owned by member `memberNumber`, searched in library
    // `firstLibrary` first (when given) and then in every cast library in list order;
    // each library numbers its slots from its own first member. 0 with `found` empty
    // when no library has it; 18 when a cast table cannot be read.
    int FindMemberChunk(const Container& container, int memberNumber, std::uint32_t tag,
                        std::optional<MemberChunk>& found, int firstLibrary = -1) const;

    // Builds the key index; OpenRifx calls it once the key table is read.
    void IndexKeys();

private:
    static std::uint64_t KeyOf(std::uint32_t owner, std::uint32_t tag) {
        return (std::uint64_t{owner} << 32) | tag;
    }
    const Block* CastTable(const Container& container, std::size_t library, int& code) const;

    // owner/tag -> section of the first entry with a nonzero map length, and of the
    // first entry whatever its length.
    std::unordered_map<std::uint64_t, std::uint32_t> m_firstWithData;
    std::unordered_map<std::uint64_t, std::uint32_t> m_firstAny;
    // Cast tables read by FindMemberChunk, kept for the life of this map (sized on first use).
    mutable std::vector<std::optional<Block>> m_castTables;

    friend int OpenRifx(const Container&, std::span<const std::uint32_t>, const std::string&, RifxMap&);
};

// Opens the container in `file`, accepting only the given form types. `offsetSetting`
// is the profile's "offset" text: "data" (any case) allows a search for a misplaced map.
int OpenRifx(const Container& container, std::span<const std::uint32_t> acceptedForms,
             const std::string& offsetSetting, RifxMap& map);

}  // namespace mivo
