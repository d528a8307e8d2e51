/*
 * Finds the cast-list chunk through the key table, parses it into one entry per library, and uses
 * the entries to number the libraries of a RifxMap. ReadCastLibraries opens the container itself
 * and returns the list; AssignFirstMembers works on a map that is already open. Both go through
 * ReadCastList, which gives nothing in place of an error code, so an unreadable list ends as an
 * empty result or as the fallback numbers.
 */
#include "director/cast_list.h"

#include <algorithm>
#include <array>
#include <optional>

#include "director/config_chunk.h"
#include "director/info_list.h"
#include "director/tags.h"

namespace mivo {
namespace {

constexpr std::uint32_t kCastListOwner = 1024;
constexpr std::size_t kLibraryNameLimit = 255;

std::optional<std::vector<CastListEntry>> ReadCastList(const Container& container, const RifxMap& map) {
    std::optional<std::uint32_t> section = map.FindOwnedChunk(kCastListOwner, kTagMCsL);
    if (!section) return std::nullopt;
    Block chunk;
    std::int64_t length = 0;
    // The map's byte order serves the chunk header only; the fields behind it are read big-endian
    // whatever the order.
    if (ReadChunk(container, map.ChunkPosition(*section), map.m_nByteOrder, chunk, length) != 0) return std::nullopt;
    return ParseCastList(BlockReader(std::span<const std::uint8_t>(chunk).subspan(kChunkHeaderSize)));
}

}  // namespace

std::vector<CastListEntry> ParseCastList(BlockReader data) {
    std::vector<CastListEntry> entries;
    const std::int64_t libraries = data.Big32(4);
    const std::int64_t itemsPerLibrary = data.BigU16(8);
    const std::int64_t header = data.Big32(0);
    // The first field is an offset, and the item count is read where it points.
    const std::int64_t items = data.BigU16(header);
    // One check covers the four reads above; a zero here would otherwise divide below.
    if (!data.ok() || itemsPerLibrary < 1) return entries;
    // Library k owns the items (k-1)*P+1 ... k*P; its numbers are in the last of them.
    const std::int64_t fit = std::min(libraries, (items - 1) / itemsPerLibrary);
    // With 4 items per library and 9 items, at most 2 libraries fit: library 2 has its name in
    // item 5, its path in item 6 and its numbers in item 8.
    for (std::int64_t k = 1; k <= fit; ++k) {
        std::optional<std::span<const std::uint8_t>> numbers = InfoListItem(data, k * itemsPerLibrary);
        if (!numbers) continue;
        BlockReader fields(*numbers);
        CastListEntry entry;
        entry.firstMember = fields.BigS16(0);
        entry.lastMember = fields.BigS16(2);
        entry.libraryId = fields.Big32(4);
        // Numbers that are cut short drop the entry, while a missing name or path only leaves that
        // text empty.
        if (!fields.ok()) continue;
        if (std::optional<std::span<const std::uint8_t>> name = InfoListItem(data, (k - 1) * itemsPerLibrary + 1)) {
            entry.name = LengthPrefixedText(*name, kLibraryNameLimit).value_or(std::string());
        }
        if (std::optional<std::span<const std::uint8_t>> path = InfoListItem(data, (k - 1) * itemsPerLibrary + 2)) {
            entry.path = LengthPrefixedText(*path, kLibraryNameLimit).value_or(std::string());
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}

std::vector<CastListEntry> ReadCastLibraries(const Container& container, const std::string& offsetSetting) {
    static constexpr std::array<std::uint32_t, 2> kAnyForm{kTagMV93, kTagMC95};
    RifxMap map;
    const int code = OpenRifx(container, kAnyForm, offsetSetting, map);
    // A missing cast table is no obstacle: the list is looked up by its owner.
    if (code != 0 && code != kRifxNoCastTable) return {};
    return ReadCastList(container, map).value_or(std::vector<CastListEntry>());
}

void AssignFirstMembers(const Container& container, RifxMap& map, bool hasSord) {
    // Each step overwrites the one before, so their order ranks the sources.
    for (CastLibrary& library : map.m_CastLibraries) library.m_nFirstMember = map.m_nFirstMember;
    if (!hasSord && !map.m_CastLibraries.empty()) {
        // A cast has no Sord; its configuration chunk gives library 1's first member.
        if (std::optional<ConfigChunk> config = ReadConfigChunk(container, map)) {
            map.m_CastLibraries.front().m_nFirstMember = config->firstMember;
        }
    }
    if (std::optional<std::vector<CastListEntry>> list = ReadCastList(container, map)) {
        for (CastLibrary& library : map.m_CastLibraries) {
            // If ids repeat, the first entry wins; a library without an entry keeps its number
            // from above.
            auto entry = std::find_if(list->begin(), list->end(),
                                      [&](const CastListEntry& e) { return e.libraryId == library.m_nOwner; });
            if (entry != list->end()) library.m_nFirstMember = entry->firstMember;
        }
    }
}

}  // namespace mivo
