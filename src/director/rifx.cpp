/*
 * Opens a RIFX container and answers which chunk belongs to which member. OpenRifx settles the
 * byte order and finds the memory map, then uses the map to load the key table, the first member
 * number and the cast libraries. The lookups work on the loaded map and key blocks, which start
 * with their 8-byte chunk headers, and on the two indexes IndexKeys builds. Cast tables are read
 * later, when a search first needs them. Chunk positions taken from the map go through
 * ChunkPosition, which removes the shift of a misplaced map.
 */
#include "director/rifx.h"

#include <algorithm>

#include "director/byte_reader.h"
#include "director/cast_list.h"
#include "director/tags.h"
#include "platform/paths.h"

namespace mivo {
namespace {

// Reaches to the end of the imap's map position, the 32-bit number at 24.
constexpr std::int64_t kFileHeaderSize = 28;
constexpr std::int64_t kMapHeaderSize = 24;  // data bytes before the first map entry
constexpr std::int64_t kMapEntrySize = 20;
constexpr std::int64_t kKeyHeaderSize = 12;
constexpr std::int64_t kKeyEntrySize = 12;
constexpr std::int64_t kScanStart = 44;
// The 24 bytes of map header, the 20 of entry 0 and the first 12 of entry 1, whose position at 52
// the scan compares.
constexpr std::int64_t kScanMapBytes = 56;
constexpr std::uint32_t kKeySection = 3;

bool IsDataSetting(const std::string& setting) { return EqualIgnoringCase(setting, "data"); }

bool Accepted(std::span<const std::uint32_t> forms, std::uint32_t form) {
    return std::find(forms.begin(), forms.end(), form) != forms.end();
}

struct KeyEntry {
    std::uint32_t section;
    std::uint32_t owner;
    std::uint32_t tag;
};

// Key entries as far as they lie wholly inside the key table.
std::vector<KeyEntry> KeyEntries(const Block& keys, int order) {
    // Skips the chunk header; the min keeps subspan in range for a block shorter than 8 bytes.
    BlockReader data(std::span<const std::uint8_t>(keys).subspan(std::min<std::size_t>(keys.size(), 8)), order);
    std::int64_t count = data.Ordered32(8);
    // The stated count is cut to what the data holds, which also bounds the reserve: 60 bytes have
    // room for (60 - 12) / 12 = 4 entries, so a count of 1000 becomes 4.
    std::int64_t fit = std::max<std::int64_t>(0, (data.size() - kKeyHeaderSize) / kKeyEntrySize);
    count = std::min(count, fit);
    std::vector<KeyEntry> entries;
    entries.reserve(static_cast<std::size_t>(count));
    for (std::int64_t k = 0; k < count; ++k) {
        std::int64_t at = kKeyHeaderSize + k * kKeyEntrySize;
        entries.push_back({data.Ordered32(at), data.Ordered32(at + 4), data.Ordered32(at + 8)});
    }
    return entries;
}

// The map scan of a container whose recorded map position holds no map: the map
// chunk whose entry 1 records the imap where a shifted file would have it.
int ScanForMap(const Container& container, int order, std::int64_t recorded, std::int64_t containerSize,
               std::int64_t& mapPosition) {
    std::int64_t position = kScanStart;
    while (position > 0 && position < containerSize) {
        std::uint8_t header[kChunkHeaderSize];
        if (ReadAt(container, position, header, sizeof header) != 0) return kRifxScanHeaderUnreadable;
        BlockReader chunk(header, order);
        const std::uint32_t tag = chunk.Ordered32(0);
        const std::int64_t length = chunk.Ordered32(4);
        if (tag == kTagMmap) {
            std::uint8_t data[kScanMapBytes];
            if (ReadAt(container, position + kChunkHeaderSize, data, sizeof data) != 0) {
                return kRifxScanMapUnreadable;
            }
            // Recorded positions are signed 32-bit numbers, like the imap's map position.
            const std::int64_t imapRecorded = static_cast<std::int32_t>(BlockReader(data, order).Ordered32(52));
            // Both sides are the shift. The imap lies at 12, so when the map recorded at 1068 is
            // found at 68, positions are 1000 too high and entry 1 must record 1012. A map that
            // disagrees is passed over and the scan goes on.
            if (imapRecorded - 12 == recorded - position) {
                mapPosition = position;
                return 0;
            }
        }
        // 64-bit arithmetic: no length can wrap the position round, and every step
        // moves forward by at least a header, so the scan always ends.
        const std::int64_t next = position + kChunkHeaderSize + length + (length & 1);
        // An odd length is followed by a padding byte: after a chunk at 100 with length 5 the next
        // is at 114.
        if (next <= position) break;
        position = next;
    }
    return kRifxNoConsistentMap;
}

// The smallest member number in a Sord chunk's data; 1 when it has no whole entry.
int FirstMemberFromSord(const Block& sord) {
    BlockReader data(std::span<const std::uint8_t>(sord).subspan(std::min<std::size_t>(sord.size(), 8)));
    if (data.size() <= 20) return 1;
    // Entries are 4 bytes wide only when the field at 18 says 4; other values mean 2.
    const std::int64_t width = data.BigU16(18) == 4 ? 4 : 2;
    // A signed count: 1 or less (negative included) takes the first entry alone.
    std::int64_t count = std::max<std::int64_t>(1, static_cast<std::int32_t>(data.Big32(8)));
    count = std::min(count, (data.size() - 20) / width);
    if (count <= 0) return 1;
    if (width == 4) {
        // The whole unsigned number decides, and only then are its low 16 bits taken as a signed
        // member number: of 0x00010005 and 0x00020001 the first is smaller and gives 5.
        std::uint32_t smallest = data.Big32(20);
        for (std::int64_t k = 1; k < count; ++k) smallest = std::min(smallest, data.Big32(20 + 4 * k));
        return static_cast<std::int16_t>(smallest & 0xFFFF);
    }
    std::int16_t smallest = data.BigS16(20);
    for (std::int64_t k = 1; k < count; ++k) smallest = std::min(smallest, data.BigS16(20 + 2 * k));
    return smallest;
}

}  // namespace

// The stated count is limited by the block's size: 132 bytes hold (132 - 8 - 24) / 20 = 5 entries
// whatever the header claims. An unloaded map has 0, so the accessors below reject every section.
std::uint32_t RifxMap::MapEntryCount() const {
    BlockReader map(m_pMap, m_nByteOrder);
    const std::int64_t fit =
        std::max<std::int64_t>(0, (map.size() - kChunkHeaderSize - kMapHeaderSize) / kMapEntrySize);
    return static_cast<std::uint32_t>(std::min<std::int64_t>(map.Ordered32(kChunkHeaderSize + 8), fit));
}

// Entry s starts at 8 + 24 + 20 * s in the block, so entry 3 at 92: tag first, length at +4,
// position at +8.
std::uint32_t RifxMap::MapTag(std::uint32_t section) const {
    if (section >= MapEntryCount()) return 0;
    return BlockReader(m_pMap, m_nByteOrder)
        .Ordered32(kChunkHeaderSize + kMapHeaderSize + std::int64_t{section} * kMapEntrySize);
}

std::uint32_t RifxMap::MapLength(std::uint32_t section) const {
    if (section >= MapEntryCount()) return 0;
    return BlockReader(m_pMap, m_nByteOrder)
        .Ordered32(kChunkHeaderSize + kMapHeaderSize + std::int64_t{section} * kMapEntrySize + 4);
}

std::int64_t RifxMap::ChunkPosition(std::uint32_t section) const {
    if (section >= MapEntryCount()) return -1;
    const std::int64_t recorded = BlockReader(m_pMap, m_nByteOrder)
        .Ordered32(kChunkHeaderSize + kMapHeaderSize + std::int64_t{section} * kMapEntrySize + 8);
    return recorded - m_nShift;
}

// Needs the byte order, map and key blocks in place, since map lengths decide what enters
// m_firstWithData. try_emplace keeps the first entry of a repeated owner and tag.
void RifxMap::IndexKeys() {
    m_firstWithData.clear();
    m_firstAny.clear();
    for (const KeyEntry& entry : KeyEntries(m_pKeys, m_nByteOrder)) {
        const std::uint64_t key = KeyOf(entry.owner, entry.tag);
        m_firstAny.try_emplace(key, entry.section);
        if (MapLength(entry.section) != 0) m_firstWithData.try_emplace(key, entry.section);
    }
}

std::optional<std::uint32_t> RifxMap::FindOwnedChunk(std::uint32_t owner, std::uint32_t tag) const {
    auto it = m_firstWithData.find(KeyOf(owner, tag));
    if (it == m_firstWithData.end()) return std::nullopt;
    return it->second;
}

bool RifxMap::HasKeyEntry(std::uint32_t owner, std::uint32_t tag) const {
    return m_firstAny.contains(KeyOf(owner, tag));
}

// Reads the key table again because the indexes keep just one section for each owner and tag; here
// repeated and empty entries stay.
std::unordered_map<std::uint32_t, std::vector<OwnedChunk>> RifxMap::ChunksByOwner() const {
    std::unordered_map<std::uint32_t, std::vector<OwnedChunk>> owned;
    for (const KeyEntry& entry : KeyEntries(m_pKeys, m_nByteOrder)) {
        owned[entry.owner].push_back({entry.tag, ChunkPosition(entry.section), MapLength(entry.section)});
    }
    return owned;
}

// Reads a library's cast table on first use and keeps it, so even a const search changes
// m_castTables. A failed read is not kept, and the next call tries again.
const Block* RifxMap::CastTable(const Container& container, std::size_t library, int& code) const {
    if (m_castTables.size() != m_CastLibraries.size()) m_castTables.assign(m_CastLibraries.size(), std::nullopt);
    std::optional<Block>& cached = m_castTables[library];
    if (!cached) {
        Block table;
        std::int64_t length = 0;
        code = ReadChunk(container, ChunkPosition(static_cast<std::uint32_t>(m_CastLibraries[library].m_nCastTable)),
                         m_nByteOrder, table, length);
        if (code != 0) return nullptr;
        cached = std::move(table);
    }
    code = 0;
    return &*cached;
}

int RifxMap::FindMemberChunk(const Container& container, int memberNumber, std::uint32_t tag,
                             std::optional<MemberChunk>& found, int firstLibrary) const {
    found.reset();
    const auto libraries = static_cast<int>(m_CastLibraries.size());
    const bool preferred = firstLibrary >= 0 && firstLibrary < libraries;
    // Turn -1 stands for the preferred library: with firstLibrary 2 of 4 the order is 2, 0, 1, 3.
    for (int turn = preferred ? -1 : 0; turn < libraries; ++turn) {
        if (turn >= 0 && preferred && turn == firstLibrary) continue;  // already searched
        const auto library = static_cast<std::size_t>(turn < 0 ? firstLibrary : turn);
        // Member 130 in a library starting at 100 is slot 30, the four bytes at 120 of the table's
        // data.
        const std::int64_t slot = std::int64_t{memberNumber} - m_CastLibraries[library].m_nFirstMember;
        int code = 0;
        const Block* table = CastTable(container, library, code);
        // An unreadable table ends the whole search, and CastTable's own code is replaced by this
        // one.
        if (!table) return kRifxMapNotAtPosition;
        BlockReader data(std::span<const std::uint8_t>(*table).subspan(kChunkHeaderSize));
        if (slot < 0 || !data.Has(slot * 4, 4)) continue;
        // Slots are read big-endian whatever the container's byte order.
        const std::uint32_t member = data.Big32(slot * 4);
        // An empty slot, or one naming no section of the map, holds no member.
        if (member == 0 || member >= MapEntryCount()) continue;
        // A member without data under this tag does not end the search; a later library may have
        // it.
        if (std::optional<std::uint32_t> chunk = FindOwnedChunk(member, tag)) {
            found = MemberChunk{*chunk, member};
            return 0;
        }
    }
    return 0;
}

int OpenRifx(const Container& container, std::span<const std::uint32_t> acceptedForms, const std::string& offsetSetting,
             RifxMap& map) {
    map = RifxMap{};
    std::uint8_t header[kFileHeaderSize];
    if (ReadAt(container, 0, header, sizeof header) != 0) return kRifxHeaderUnreadable;

    int order = kBigEndian;
    // The header is read both ways, and the order in which the tag and an accepted form both match
    // is used from here on.
    BlockReader big(header, kBigEndian), little(header, kLittleEndian);
    if (big.Ordered32(0) == kTagRIFX && Accepted(acceptedForms, big.Ordered32(8))) {
        order = kBigEndian;
    } else if (little.Ordered32(0) == kTagRIFX && Accepted(acceptedForms, little.Ordered32(8))) {
        order = kLittleEndian;
    } else {
        return kRifxNotAccepted;
    }
    map.m_nByteOrder = order;
    BlockReader head(header, order);
    // The length field leaves out the first 8 bytes; the sum is 64-bit, so a large length cannot
    // wrap.
    const std::int64_t containerSize = std::int64_t{head.Ordered32(4)} + 8;
    if (head.Ordered32(12) != kTagImap) return kRifxNoImap;

    const std::int64_t recorded = static_cast<std::int32_t>(head.Ordered32(24));
    std::int64_t mapPosition = -1;
    // A position outside the container, or one holding another chunk, leaves mapPosition at -1 and
    // leads to the scan. A failed read returns at once.
    if (recorded > 0 && recorded < containerSize) {
        std::uint8_t probe[kChunkHeaderSize];
        if (ReadAt(container, recorded, probe, sizeof probe) != 0) return kRifxMapPositionUnreadable;
        if (BlockReader(probe, order).Ordered32(0) == kTagMmap) mapPosition = recorded;
    }
    if (mapPosition < 0) {
        if (!IsDataSetting(offsetSetting)) return kRifxMapNotAtPosition;
        if (int code = ScanForMap(container, order, recorded, containerSize, mapPosition); code != 0) return code;
        map.m_nShift = recorded - mapPosition;
    }

    std::int64_t length = 0;
    if (ReadChunk(container, mapPosition, order, map.m_pMap, length) != 0) return kRifxMapUnreadable;
    // Section 3 must exist before its position is asked for, and the shift must already be set for
    // that position to be right.
    if (map.MapEntryCount() <= kKeySection) return kRifxKeysUnreadable;
    if (ReadChunk(container, map.ChunkPosition(kKeySection), order, map.m_pKeys, length) != 0) {
        return kRifxKeysUnreadable;
    }
    // The map entry and the chunk's own header must both carry the tag, so a position leading to
    // some other chunk is caught here.
    if (map.MapTag(kKeySection) != kTagKeys || BlockReader(map.m_pKeys, order).Ordered32(0) != kTagKeys) {
        return kRifxKeysNotKeys;
    }

    std::int64_t sordPosition = 0;
    const std::uint32_t entries = map.MapEntryCount();
    for (std::uint32_t section = 0; section < entries; ++section) {
        const std::uint32_t tag = map.MapTag(section);
        if (tag == kTagBITD) ++map.m_nBitmapDataEntries;
        // The first Sord entry with a nonzero position wins; 0 keeps meaning that none was found.
        if (tag == kTagSord && sordPosition == 0 && map.ChunkPosition(section) != 0) {
            sordPosition = map.ChunkPosition(section);
        }
    }
    if (sordPosition != 0) {
        Block sord;
        if (ReadChunk(container, sordPosition, order, sord, length) != 0) return kRifxSordUnreadable;
        map.m_nFirstMember = FirstMemberFromSord(sord);
    }

    // Must come before the library loop, which looks up name tables in m_firstAny.
    map.IndexKeys();
    for (const KeyEntry& entry : KeyEntries(map.m_pKeys, order)) {
        if (entry.tag != kTagCastTable || map.MapLength(entry.section) == 0) continue;
        CastLibrary library;
        library.m_nCastTable = static_cast<int>(entry.section);
        library.m_nOwner = entry.owner;
        // Only the first name-table entry of the owner counts: if its length is 0 the position
        // stays 0, even when a later entry has data.
        auto names = map.m_firstAny.find(RifxMap::KeyOf(entry.owner, kTagNameTable));
        if (names != map.m_firstAny.end() && map.MapLength(names->second) != 0) {
            library.m_nNameTablePos = static_cast<int>(map.ChunkPosition(names->second));
        }
        map.m_CastLibraries.push_back(library);
    }
    if (map.m_CastLibraries.empty()) return kRifxNoCastTable;
    // Comes last because it is given the finished library list, along with whether a Sord chunk
    // set m_nFirstMember.
    AssignFirstMembers(container, map, sordPosition != 0);
    return 0;
}

}  // namespace mivo
