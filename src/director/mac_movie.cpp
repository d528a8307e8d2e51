/*
 * Turns a resource fork holding an old Macintosh movie into the layout of a big-endian RIFX
 * container. ExpandMacMovie finds the fork, reads its resource map, walks the cast table and plans
 * chunks in a Layout, which numbers them and records who owns which. Layout::Build then fixes the
 * positions and writes headers, maps and built chunks to the resident bytes, while resources taken
 * over unchanged are only described by their place in the file. Failures come back as non-zero
 * codes, and `expanded` is not touched before the size check in Build has passed.
 */
#include "director/mac_movie.h"

#include <algorithm>
#include <limits>
#include <map>
#include <optional>
#include <vector>

#include "director/byte_reader.h"
#include "director/chunk_io.h"
#include "director/tags.h"

namespace mivo {
namespace {

constexpr std::uint32_t kTagVWCR = MakeTag("VWCR");
constexpr std::uint32_t kTagVWCI = MakeTag("VWCI");
constexpr std::uint32_t kMovieOwner = 1024;  // owner of the config and the cast table in RIFX files
constexpr std::int64_t kFirstMemberAt = 12, kLastMemberAt = 14;
constexpr std::size_t kConfigLength = 40;    // through the version at 36, as later configs hold it
constexpr std::int64_t kContainerHeader = 12;
// These sizes must match what Build writes field by field: the imap is 6 words of 4 bytes, a map
// entry 5 words, a key entry 3, and the two table headers are 24 and 12 bytes.
constexpr std::int64_t kImapData = 24;
constexpr std::int64_t kMapHeader = 24, kMapEntry = 20;
constexpr std::int64_t kKeyHeader = 12, kKeyEntry = 12;

// A chunk of the expanded container: its data built here, or a resource left in the file.
struct PlannedChunk {
    std::uint32_t tag = 0;
    std::vector<std::uint8_t> data;
    // Points into the resource vector of ExpandMacMovie, which must outlive the plan and not grow
    // meanwhile. When set, `data` is ignored for the length.
    const Resource* stored = nullptr;
    std::int64_t Length() const { return stored ? stored->length : static_cast<std::int64_t>(data.size()); }
};

struct KeyEntry {
    std::uint32_t section, owner, tag;
};

void Put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v >> 8));
    out.push_back(static_cast<std::uint8_t>(v));
}

void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    Put16(out, v >> 16);
    Put16(out, v & 0xFFFF);
}

// Returns the first match in the order of the list, or null. Without an id, the type alone
// decides.
const Resource* FindResource(const std::vector<Resource>& resources, std::uint32_t type,
                             std::optional<std::int16_t> id = std::nullopt) {
    auto it = std::find_if(resources.begin(), resources.end(),
                           [&](const Resource& r) { return r.type == type && (!id || r.id == *id); });
    return it == resources.end() ? nullptr : &*it;
}

struct CastEntry {
    int number;
    std::span<const std::uint8_t> typeData;  // empty for an empty slot
};

// The entries of the cast table: for each member number from `first` on, a length
// byte and that many bytes of type data. 0 or kForkCastBad.
int WalkCastTable(std::span<const std::uint8_t> table, int first, std::vector<CastEntry>& entries) {
    // With `first` 1, the bytes 02 AA BB 00 01 CC give member 1 the data AA BB, member 2 an empty
    // slot and member 3 the data CC. A length running past the table fails the whole walk. The
    // entries are views into `table`, not copies.
    BlockReader reader(table);
    int number = first;
    for (std::int64_t at = 0; at < reader.size(); ++number) {
        const std::int64_t size = reader.U8(at);
        const std::span<const std::uint8_t> typeData = reader.Bytes(at + 1, size);
        if (!reader.ok()) return kForkCastBad;
        entries.push_back({number, typeData});
        at += 1 + size;
    }
    return 0;
}

class Layout {
public:
    explicit Layout(std::int64_t forkOffset) : m_forkOffset(forkOffset) {}

    // Returns the section number, which is the chunk's index in the memory map: the first chunk
    // added is 4, the next 5. Keys and cast slots refer to chunks by this number, so the order of
    // adding must not change afterwards.
    std::uint32_t Add(PlannedChunk chunk) {
        m_chunks.push_back(std::move(chunk));
        return static_cast<std::uint32_t>(m_chunks.size() - 1 + kFirstSection);
    }
    void Key(std::uint32_t section, std::uint32_t owner, std::uint32_t tag) { m_keys.push_back({section, owner, tag}); }
    PlannedChunk& At(std::uint32_t section) { return m_chunks[section - kFirstSection]; }

    int Build(ExpandedContainer& expanded) const;

private:
    static constexpr std::uint32_t kFirstSection = 4;  // after RIFX, imap, mmap, KEY*
    std::int64_t m_forkOffset;
    std::vector<PlannedChunk> m_chunks;
    std::vector<KeyEntry> m_keys;
};

int Layout::Build(ExpandedContainer& expanded) const {
    const auto sections = static_cast<std::int64_t>(m_chunks.size()) + kFirstSection;
    const std::int64_t mapLength = kMapHeader + sections * kMapEntry;
    const std::int64_t keyLength = kKeyHeader + static_cast<std::int64_t>(m_keys.size()) * kKeyEntry;
    // Chunks start at even positions: 5 bytes of data take the header plus 6. The padding byte is
    // not counted in the chunk's stated length, so `pad` below must follow the same rule or the
    // positions drift.
    auto padded = [](std::int64_t length) { return kChunkHeaderSize + length + (length & 1); };

    // Positions first: the map records every one of them.
    std::vector<std::int64_t> positions;
    positions.reserve(static_cast<std::size_t>(sections));
    const std::int64_t imapAt = kContainerHeader, mapAt = imapAt + padded(kImapData), keysAt = mapAt + padded(mapLength);
    // Sections 0 to 3, in the order that kFirstSection and the first four map entries rely on.
    positions.insert(positions.end(), {0, imapAt, mapAt, keysAt});
    std::int64_t at = keysAt + padded(keyLength);
    for (const PlannedChunk& chunk : m_chunks) {
        positions.push_back(at);
        at += padded(chunk.Length());
    }
    const std::int64_t total = at;
    // Checked before `expanded` is reset, so a refused layout leaves the caller's container as it
    // was.
    if (total > kMostExpandedBytes) return kForkTooLarge;

    expanded = ExpandedContainer{};
    expanded.length = total;
    std::vector<std::uint8_t>& out = expanded.resident;
    auto header = [&](std::uint32_t tag, std::int64_t length) {
        Put32(out, tag);
        Put32(out, static_cast<std::uint32_t>(length));
    };
    auto pad = [&](std::int64_t length) {
        if (length & 1) out.push_back(0);
    };
    Put32(out, kTagRIFX);
    // The stated length leaves out the tag and the length field itself, 8 bytes together.
    Put32(out, static_cast<std::uint32_t>(total - 8));
    Put32(out, kTagMV93);
    header(kTagImap, kImapData);
    Put32(out, 1);
    Put32(out, static_cast<std::uint32_t>(mapAt));
    for (int k = 0; k < 4; ++k) Put32(out, 0);

    header(kTagMmap, mapLength);
    Put16(out, kMapHeader);
    Put16(out, kMapEntry);
    Put32(out, static_cast<std::uint32_t>(sections));
    Put32(out, static_cast<std::uint32_t>(sections));
    for (int k = 0; k < 3; ++k) Put32(out, 0xFFFFFFFF);  // no junk, no old map, no free entry
    auto entry = [&](std::uint32_t tag, std::int64_t length, std::int64_t position) {
        Put32(out, tag);
        Put32(out, static_cast<std::uint32_t>(length));
        Put32(out, static_cast<std::uint32_t>(position));
        Put32(out, 0);
        Put32(out, 0);
    };
    entry(kTagRIFX, total - 8, 0);
    entry(kTagImap, kImapData, imapAt);
    entry(kTagMmap, mapLength, mapAt);
    entry(kTagKeys, keyLength, keysAt);
    // Entries go out in the order the chunks were added, so that an entry's index equals the
    // section number Add returned.
    for (std::size_t k = 0; k < m_chunks.size(); ++k) {
        entry(m_chunks[k].tag, m_chunks[k].Length(), positions[k + kFirstSection]);
    }
    pad(mapLength);

    header(kTagKeys, keyLength);
    Put16(out, kKeyHeader);
    Put16(out, kKeyEntry);
    Put32(out, static_cast<std::uint32_t>(m_keys.size()));
    Put32(out, static_cast<std::uint32_t>(m_keys.size()));
    for (const KeyEntry& key : m_keys) {
        Put32(out, key.section);
        Put32(out, key.owner);
        Put32(out, key.tag);
    }
    pad(keyLength);

    for (std::size_t k = 0; k < m_chunks.size(); ++k) {
        const PlannedChunk& chunk = m_chunks[k];
        header(chunk.tag, chunk.Length());
        // Only the header and padding of such a chunk are resident; its data is a gap described by
        // a StoredChunk. `storedBefore` sums the gaps ahead of it, so a position minus that sum is
        // the place in the resident bytes: with 300 bytes left in the file before it, position
        // 1000 falls at 700. An empty resource leaves no gap and gets no record.
        if (chunk.stored && chunk.stored->length > 0) {
            StoredChunk& stored = expanded.chunks.emplace_back();
            stored.position = positions[k + kFirstSection] + kChunkHeaderSize;
            stored.storedBefore = expanded.storedBytes;
            // Resource offsets count from the start of the fork: a fork at 128 with a resource at
            // 256 gives file offset 384.
            stored.fileOffset = m_forkOffset + chunk.stored->offset;
            stored.storedSize = chunk.stored->length;
            stored.size = chunk.stored->length;
            stored.zlib = false;
            expanded.storedBytes += chunk.stored->length;
        } else {
            out.insert(out.end(), chunk.data.begin(), chunk.data.end());
        }
        pad(chunk.Length());
    }
    return 0;
}

}  // namespace

bool MayBeResourceForkFile(std::span<const std::uint8_t> start, std::int64_t fileLength) {
    BlockReader reader(start);
    const std::uint32_t tag = reader.Big32(0);
    // A start too short to hold a four-byte tag is turned down here as well.
    if (!reader.ok() || tag == kTagRIFX || tag == kTagXFIR) return false;
    return IsMacBinaryHeader(start) || IsAppleDoubleHeader(start) || IsResourceForkHeader(start, fileLength);
}

int ExpandMacMovie(std::span<const std::uint8_t> file, ExpandedContainer& expanded) {
    ForkLocation location;
    if (int code = LocateResourceFork(file, location); code != 0) return code;
    // A wrapped file whose resource fork is empty keeps nothing of a movie there.
    if (location.wrapper != ForkWrapper::kBare && location.length == 0) return kForkNoMovie;
    const std::span<const std::uint8_t> fork =
        file.subspan(static_cast<std::size_t>(location.offset), static_cast<std::size_t>(location.length));
    std::vector<Resource> resources;
    if (int code = ReadResourceMap(fork, resources); code != 0) return code;

    const Resource* castTable = FindResource(resources, kTagVWCR);
    if (!castTable) return kForkNoMovie;
    const int base = castTable->id;
    // The config sharing the cast table's id is preferred; failing that, the first one of another
    // id serves.
    const Resource* config = FindResource(resources, kTagVWCF, castTable->id);
    if (!config) config = FindResource(resources, kTagVWCF);
    auto bytesOf = [&](const Resource& r) {
        return fork.subspan(static_cast<std::size_t>(r.offset), r.length);
    };

    // The config, at least as long as the fields the reader takes from it; a movie
    // without one numbers its members from 1.
    std::vector<std::uint8_t> configData;
    int first = 1;
    if (config) {
        BlockReader fields(bytesOf(*config));
        first = fields.BigS16(kFirstMemberAt);
        // The value is not used; the read makes the check below cover bytes 14 and 15 too, so a
        // config under 16 bytes is refused.
        fields.BigS16(kLastMemberAt);
        if (!fields.ok()) return kForkCastBad;
        const auto bytes = bytesOf(*config);
        configData.assign(bytes.begin(), bytes.end());
    }
    std::vector<CastEntry> entries;
    if (int code = WalkCastTable(bytesOf(*castTable), first, entries); code != 0) return code;
    if (!config) {
        configData.assign(kConfigLength, 0);
        // Three entries numbered from 1 give last member 3. Both numbers are stored high byte
        // first, as the config read from a fork has them.
        const int last = first + static_cast<int>(entries.size()) - 1;
        configData[kFirstMemberAt] = static_cast<std::uint8_t>(first >> 8);
        configData[kFirstMemberAt + 1] = static_cast<std::uint8_t>(first);
        configData[kLastMemberAt] = static_cast<std::uint8_t>(last >> 8);
        configData[kLastMemberAt + 1] = static_cast<std::uint8_t>(last);
    }
    // Only lengthens: a longer config keeps its extra bytes, a shorter one gets zeros.
    if (configData.size() < kConfigLength) configData.resize(kConfigLength, 0);

    // Resources by id, for the members and the movie to claim.
    std::multimap<int, const Resource*> byId;
    for (const Resource& r : resources) {
        // Left out by address, since both are added as chunks of their own below. Resources with
        // equal ids keep their order from the resource map.
        if (&r != castTable && &r != config) byId.emplace(r.id, &r);
    }

    Layout layout(location.offset);
    // Added empty to reserve its section number; the slots can be filled in only once the members
    // have theirs.
    const std::uint32_t castTableSection = layout.Add({kTagCastTable, {}, nullptr});
    layout.Key(castTableSection, kMovieOwner, kTagCastTable);
    const std::uint32_t configSection = layout.Add({kTagVWCF, std::move(configData), nullptr});
    layout.Key(configSection, kMovieOwner, kTagVWCF);
    auto [movieFirst, movieLast] = byId.equal_range(base);
    for (auto it = movieFirst; it != movieLast; ++it) {
        layout.Key(layout.Add({it->second->type, {}, it->second}), kMovieOwner, it->second->type);
    }

    std::vector<std::uint8_t> slots;
    // Info copied into the members: members whose info resources share their data
    // would copy the fork many times over.
    std::int64_t infoBytes = 0;
    for (const CastEntry& entry : entries) {
        if (entry.typeData.empty()) {
            // The zero keeps later slots lined up with their member numbers. It cannot be mistaken
            // for a member, as section 0 is the container itself.
            Put32(slots, 0);
            continue;
        }
        // Director 4 CASt data: type-data length, info length, type data, info area.
        auto [own, ownEnd] = byId.equal_range(base + entry.number);
        const Resource* info = nullptr;
        for (auto it = own; it != ownEnd && !info; ++it) {
            if (it->second->type == kTagVWCI) info = it->second;
        }
        if (info) infoBytes += info->length;
        // The copied info may total at most the size of the fork, which bounds the memory used
        // here.
        if (infoBytes > static_cast<std::int64_t>(fork.size())) return kForkTooLarge;
        std::vector<std::uint8_t> cast;
        // The type data came behind a length byte, so its size is at most 255 and fits 16 bits.
        // With 28 bytes of it and 100 of info, the chunk is 2 + 4 + 28 + 100 = 134 bytes.
        Put16(cast, static_cast<std::uint32_t>(entry.typeData.size()));
        Put32(cast, info ? info->length : 0);
        cast.insert(cast.end(), entry.typeData.begin(), entry.typeData.end());
        if (info) {
            const auto bytes = bytesOf(*info);
            cast.insert(cast.end(), bytes.begin(), bytes.end());
        }
        // The member comes before its resources because their keys name its section as owner.
        const std::uint32_t member = layout.Add({kTagCASt, std::move(cast), nullptr});
        Put32(slots, member);
        for (auto it = own; it != ownEnd; ++it) {
            // This resource is already inside the CASt data, so it gets no chunk of its own; a
            // second VWCI of the same id would.
            if (it->second == info) continue;
            layout.Key(layout.Add({it->second->type, {}, it->second}), member, it->second->type);
        }
    }
    // Looked up by section number, since adding chunks may have moved the vector's elements.
    layout.At(castTableSection).data = std::move(slots);
    return layout.Build(expanded);
}

}  // namespace mivo
