#include "director/afterburner.h"

#include <algorithm>
#include <array>
#include <optional>

#include "director/byte_reader.h"
#include "director/chunk_io.h"
#include "director/inflate.h"
#include "director/tags.h"

namespace mivo {
namespace {

constexpr std::uint32_t kTagFGDM = MakeTag("FGDM");
constexpr std::uint32_t kTagFGDC = MakeTag("FGDC");
constexpr std::uint32_t kTagFver = MakeTag("Fver");
constexpr std::uint32_t kTagFcdr = MakeTag("Fcdr");
constexpr std::uint32_t kTagABMP = MakeTag("ABMP");
constexpr std::uint32_t kTagFGEI = MakeTag("FGEI");
constexpr std::uint32_t kTagILS = MakeTag("ILS ");

constexpr std::int64_t kHeaderSize = 12;  // magic, size, form; the header chunks follow
constexpr std::int64_t kFormOffset = 8;
constexpr std::uint32_t kInLoadSegment = 0xFFFFFFFF;  // the offset of a chunk stored in the segment
constexpr std::int64_t kGuidSize = 16;
constexpr std::int64_t kSmallestEntry = 9;  // five 1-byte numbers and a tag
constexpr std::int64_t kLargestNumber = 5;  // bytes of a variable-length number
constexpr std::int64_t kLargestEntry = 5 * kLargestNumber + 4;  // five numbers and a tag
constexpr std::size_t kMapNumbersMost = 3 * kLargestNumber;  // the numbers before the map's entries
// A compressor list names a few compressors: their GUIDs and short descriptions.
constexpr std::size_t kMostCompressorListBytes = 16 * 1024;

// The uncompressed container written: header, imap, mmap with its entries, chunks.
constexpr std::int64_t kImapData = 24;
constexpr std::int64_t kMapPosition = kHeaderSize + kChunkHeaderSize + kImapData;
constexpr std::int64_t kMapHeader = 24;
constexpr std::int64_t kMapEntry = 20;
constexpr std::uint32_t kFirstChunkId = 3;  // 0 to 2 are the container, the imap and the mmap
// The memory map's entries may take this much, and this much more for each byte of the
// file: ids run past the entries a map lists only where chunks were left out.
constexpr std::int64_t kLeastIdTable = 1 << 20;
constexpr std::int64_t kIdTablePerFileByte = 16;
// Every zlib chunk is inflated at open to check it; the first ones, up to this many
// bytes in all, are kept there, so that reading them does not inflate them again. The
// rest are left stored: a large file takes little more than its stored bytes.
constexpr std::int64_t kKeptInflatedBytes = 256 * 1024;

enum class Compressor { kZlib, kNull, kOther };

// A compressor's GUID as read: a u32, two u16 in the file's byte order, 8 bytes as stored.
struct Guid {
    std::uint32_t first;
    std::uint16_t second, third;
    std::array<std::uint8_t, 8> rest;
    bool operator==(const Guid&) const = default;
};
constexpr std::array<std::uint8_t, 8> kCompressorGuidTail{0x00, 0x00, 0x08, 0x00, 0x07, 0x37, 0x7A, 0x34};
constexpr Guid kZlibGuid{0xAC99E904, 0x0070, 0x0B36, kCompressorGuidTail};
constexpr Guid kNullGuid{0xAC99982E, 0x005D, 0x0D50, kCompressorGuidTail};

struct Resource {
    std::uint32_t id, offset, stored, size, compression, tag;
    std::int64_t position = 0;  // of its chunk in the expanded container
    std::int64_t resident = 0;  // of its chunk in the resident bytes
    bool filled = false;        // a load-segment chunk whose record was read
    bool kept = false;          // inflated at open into the resident bytes
};

bool IsPlaceholder(const Resource& r) { return r.tag == 0; }
bool InLoadSegment(const Resource& r) { return r.offset == kInLoadSegment; }

// Tries both byte orders and takes the one in which the magic and the form are recognised, so the
// same tags stored byte-reversed mark a little-endian file. Returns -1 when neither fits.
int OrderOf(std::span<const std::uint8_t> header) {
    for (int order : {kBigEndian, kLittleEndian}) {
        BlockReader head(header, order);
        const std::uint32_t form = head.Ordered32(kFormOffset);
        if (head.Ordered32(0) == kTagRIFX && (form == kTagFGDM || form == kTagFGDC) && head.ok()) return order;
    }
    return -1;
}

class Expansion {
public:
    Expansion(std::span<const std::uint8_t> file, int order) : m_file(file, order), m_order(order) {}

    int Run(ExpandedContainer& expanded);

private:
    int HeaderChunk(std::uint32_t tag, BlockReader& body);
    int ReadCompressors(BlockReader body);
    int ReadResourceMap(BlockReader body);
    int CheckResources();
    bool LeftStored(const Resource& r) const { return &r != m_segment && !InLoadSegment(r) && r.size != 0; }
    int LayOut(ExpandedContainer& expanded, std::int64_t& entries);
    int UnpackChunks(ExpandedContainer& expanded);
    int ReadLoadSegment(const Resource& segment, std::span<std::uint8_t> resident);
    void WriteContainer(std::span<std::uint8_t> resident, std::int64_t length, std::uint32_t entries) const;
    Resource* Find(std::uint32_t id);
    bool Charge(std::int64_t bytes) {
        m_charged += bytes;
        return m_charged <= kMostExpandedBytes;
    }

    BlockReader m_file;
    int m_order;
    std::int64_t m_offset = kHeaderSize;
    std::int64_t m_charged = 0;
    std::int64_t m_dataArea = 0;
    std::vector<Compressor> m_compressors;
    std::vector<Resource> m_resources;  // once checked: by id, without placeholders
    // Points into m_resources, so that vector must not be sorted, shrunk or grown once
    // CheckResources has set this.
    Resource* m_segment = nullptr;
    Inflater& m_inflater = ThreadInflater();
};

// A tag, a variable-length length and that many bytes.
int Expansion::HeaderChunk(std::uint32_t tag, BlockReader& body) {
    if (m_file.Ordered32(m_offset) != tag || !m_file.ok()) return kAfterburnerHeaderBad;
    m_offset += 4;
    const std::uint32_t length = m_file.Varint(m_offset);
    if (!m_file.ok()) return kAfterburnerNumberBad;
    if (!m_file.Has(m_offset, length)) return kAfterburnerHeaderBad;
    body = m_file.Sub(m_offset, length);
    m_offset += length;
    return 0;
}

// The compressor list: a zlib stream of a count, the GUIDs, then their descriptions.
int Expansion::ReadCompressors(BlockReader body) {
    std::vector<std::uint8_t> list;
    switch (m_inflater.InflateUnsized(body.bytes(), kMostCompressorListBytes, list)) {
    case InflateResult::kDone: break;
    case InflateResult::kLong: return kAfterburnerTooLarge;
    default: return kAfterburnerInflateFailed;
    }
    BlockReader data(list, m_order);
    const std::uint16_t count = data.Ordered16(0);
    for (std::int64_t k = 0; k < count; ++k) {
        const std::int64_t at = 2 + k * kGuidSize;
        Guid guid{data.Ordered32(at), data.Ordered16(at + 4), data.Ordered16(at + 6), {}};
        const std::span<const std::uint8_t> rest = data.Bytes(at + 8, 8);
        if (!data.ok()) return kAfterburnerHeaderBad;
        std::copy(rest.begin(), rest.end(), guid.rest.begin());
        m_compressors.push_back(guid == kZlibGuid ? Compressor::kZlib
                                : guid == kNullGuid ? Compressor::kNull
                                                    : Compressor::kOther);
    }
    return 0;
}

// The resource map: its compressor and size, then the compressed entries.
int Expansion::ReadResourceMap(BlockReader body) {
    std::int64_t at = 0;
    Resource map{};
    map.compression = body.Varint(at);
    map.size = body.Varint(at);
    if (!body.ok()) return kAfterburnerNumberBad;
    map.stored = static_cast<std::uint32_t>(body.size() - at);
    if (map.compression >= m_compressors.size()) return kAfterburnerNoCompressor;
    if (m_compressors[map.compression] != Compressor::kZlib) return kAfterburnerNoCompressor;
    if (map.size > std::int64_t{map.stored} * kMostInflatedPerByte || !Charge(map.size)) return kAfterburnerTooLarge;
    // Its count comes first: the map holds that many entries and nothing more, and
    // lists no more of them than the file has bytes.
    std::array<std::uint8_t, kMapNumbersMost> head{};
    const std::optional<std::size_t> headBytes = Inflater::InflatePrefix(body.Bytes(at, map.stored), head);
    if (!headBytes) return kAfterburnerInflateFailed;
    BlockReader numbers(std::span<const std::uint8_t>(head).first(*headBytes), m_order);
    std::int64_t counted = 0;
    numbers.Varint(counted);
    numbers.Varint(counted);
    const std::uint32_t stated = numbers.Varint(counted);
    if (!numbers.ok() || stated > (map.size - counted) / kSmallestEntry) return kAfterburnerNumberBad;
    if (stated > m_file.size() || map.size > counted + std::int64_t{stated} * kLargestEntry) return kAfterburnerTooLarge;
    std::vector<std::uint8_t> entries(map.size);
    if (m_inflater.Inflate(body.Bytes(at, map.stored), entries) != InflateResult::kDone) {
        return kAfterburnerInflateFailed;
    }

    BlockReader data(entries, m_order);
    std::int64_t offset = 0;
    data.Varint(offset);  // always 1; its meaning is not known
    data.Varint(offset);  // the largest id, found again from the entries
    const std::uint32_t count = data.Varint(offset);
    if (!data.ok() || count > (data.size() - offset) / kSmallestEntry) return kAfterburnerNumberBad;
    m_resources.reserve(count);
    for (std::uint32_t k = 0; k < count; ++k) {
        Resource r{};
        r.id = data.Varint(offset);
        r.offset = data.Varint(offset);
        r.stored = data.Varint(offset);
        r.size = data.Varint(offset);
        r.compression = data.Varint(offset);
        r.tag = data.Ordered32(offset);
        offset += 4;
        if (!data.ok()) return kAfterburnerNumberBad;
        m_resources.push_back(r);
    }
    return 0;
}

// Sorts the entries by id, drops the placeholders and checks every stored place and size.
int Expansion::CheckResources() {
    std::sort(m_resources.begin(), m_resources.end(), [](const Resource& a, const Resource& b) { return a.id < b.id; });
    for (std::size_t k = 1; k < m_resources.size(); ++k) {
        if (m_resources[k].id == m_resources[k - 1].id) return kAfterburnerDuplicateId;
    }
    std::erase_if(m_resources, IsPlaceholder);
    for (Resource& r : m_resources) {
        if (r.tag == kTagILS) {
            if (m_segment || InLoadSegment(r)) return kAfterburnerLoadSegmentBad;
            m_segment = &r;
        } else if (r.id < kFirstChunkId) {
            return kAfterburnerDuplicateId;  // the id of the container's own structures
        }
        if (InLoadSegment(r)) continue;
        if (r.compression >= m_compressors.size()) return kAfterburnerNoCompressor;
        if (m_dataArea + std::int64_t{r.offset} + r.stored > m_file.size()) return kAfterburnerOffsetPastEnd;
        switch (m_compressors[r.compression]) {
        case Compressor::kZlib:
            if (r.size > std::int64_t{r.stored} * kMostInflatedPerByte) return kAfterburnerTooLarge;
            break;
        case Compressor::kNull:
            if (r.size != r.stored) return kAfterburnerInflateFailed;
            break;
        case Compressor::kOther:
            r.size = 0;  // sound and the like: not needed, and left alone
            break;
        }
    }
    if (!m_segment) return kAfterburnerLoadSegmentBad;
    if (m_compressors[m_segment->compression] != Compressor::kZlib) return kAfterburnerNoCompressor;
    // The segment holds its records and nothing more: each an id of 1 to 5 bytes and
    // the bytes its entry states.
    std::int64_t least = 0, most = 0;
    for (const Resource& r : m_resources) {
        if (!InLoadSegment(r)) continue;
        least += 1 + std::int64_t{r.size};
        most += kLargestNumber + std::int64_t{r.size};
    }
    if (m_segment->size > most) return kAfterburnerTooLarge;
    if (m_segment->size < least) return kAfterburnerLoadSegmentBad;
    return 0;
}

// A binary search, valid only once CheckResources has sorted the table. Returns null for an
// unknown id.
Resource* Expansion::Find(std::uint32_t id) {
    auto it = std::lower_bound(m_resources.begin(), m_resources.end(), id,
                               [](const Resource& r, std::uint32_t wanted) { return r.id < wanted; });
    return it != m_resources.end() && it->id == id ? &*it : nullptr;
}

// Unpacks every zlib chunk of the data area, so that a damaged stream is refused at
// open, as if the whole container were expanded: a kept chunk into its place in the
// resident bytes, the others into one scratch buffer.
int Expansion::UnpackChunks(ExpandedContainer& expanded) {
    std::uint32_t largest = 0;
    for (const StoredChunk& chunk : expanded.chunks) {
        if (chunk.zlib) largest = std::max(largest, chunk.size);
    }
    std::vector<std::uint8_t> scratch(largest);
    // In id order, as the chunks lie: the first damaged one is the one reported.
    for (const Resource& r : m_resources) {
        if (!LeftStored(r) || m_compressors[r.compression] != Compressor::kZlib) continue;
        const auto out = r.kept ? std::span<std::uint8_t>(expanded.resident).subspan(
                                      static_cast<std::size_t>(r.resident + kChunkHeaderSize), r.size)
                                : std::span<std::uint8_t>(scratch).first(r.size);
        if (m_inflater.Inflate(m_file.Bytes(m_dataArea + r.offset, r.stored), out) != InflateResult::kDone) {
            return kAfterburnerInflateFailed;
        }
    }
    return 0;
}

// The initial-load segment: records of an id and that resource's bytes, as many as its
// map entry states, in any order.
int Expansion::ReadLoadSegment(const Resource& segment, std::span<std::uint8_t> resident) {
    std::vector<std::uint8_t> bytes(segment.size);
    if (m_inflater.Inflate(m_file.Bytes(m_dataArea + segment.offset, segment.stored), bytes) != InflateResult::kDone) {
        return kAfterburnerInflateFailed;
    }
    BlockReader records(bytes, m_order);
    std::int64_t at = 0;
    while (at < records.size()) {
        // A record holds no length; the number of bytes comes from the map entry. An unknown id
        // therefore cannot be skipped, since the start of the next record would be lost.
        const std::uint32_t id = records.Varint(at);
        if (!records.ok()) return kAfterburnerNumberBad;
        Resource* r = Find(id);
        // `filled` refuses a second record for the same resource.
        if (!r || !InLoadSegment(*r) || r->filled) return kAfterburnerLoadSegmentBad;
        const std::span<const std::uint8_t> data = records.Bytes(at, r->size);
        if (!records.ok()) return kAfterburnerLoadSegmentBad;
        // Leaves room for the tag and size that WriteContainer puts in front of the data.
        std::copy(data.begin(), data.end(), resident.begin() + r->resident + kChunkHeaderSize);
        at += r->size;
        r->filled = true;
    }
    // Every load-segment resource needs its record, even one of size 0.
    for (const Resource& r : m_resources) {
        if (InLoadSegment(r) && !r.filled) return kAfterburnerLoadSegmentBad;
    }
    return 0;
}

// The header and the map lie before every chunk, where resident and container
// positions are the same.
void Expansion::WriteContainer(std::span<std::uint8_t> resident, std::int64_t length, std::uint32_t entries) const {
    // Writes in the byte order of the source file: the value 1 becomes 01 00 00 00 in a
    // little-endian file and 00 00 00 01 in a big-endian one. Tags go through it as well, so they
    // are reversed in the same way.
    auto put = [&](std::int64_t at, std::uint32_t value) {
        for (int i = 0; i < 4; ++i) {
            const int shift = m_order == kLittleEndian ? 8 * i : 24 - 8 * i;
            resident[static_cast<std::size_t>(at + i)] = static_cast<std::uint8_t>(value >> shift);
        }
    };
    const std::uint32_t form = BlockReader(m_file).Ordered32(kFormOffset) == kTagFGDC ? kTagMC95 : kTagMV93;
    put(0, kTagRIFX);
    // The size field does not count the magic and itself, hence the 8 bytes less.
    put(4, static_cast<std::uint32_t>(length - 8));
    put(8, form);
    put(kHeaderSize, kTagImap);
    put(kHeaderSize + 4, kImapData);
    put(kHeaderSize + 8, 1);
    put(kHeaderSize + 12, static_cast<std::uint32_t>(kMapPosition));

    const std::int64_t mapData = kMapHeader + kMapEntry * std::int64_t{entries};
    put(kMapPosition, kTagMmap);
    put(kMapPosition + 4, static_cast<std::uint32_t>(mapData));
    const std::int64_t header = kMapPosition + kChunkHeaderSize;
    put(header, (std::uint32_t{kMapHeader} << 16) | kMapEntry);
    put(header + 4, entries);
    put(header + 8, entries);
    put(header + 12, 0xFFFFFFFF);
    put(header + 16, 0xFFFFFFFF);
    auto entry = [&](std::uint32_t id, std::uint32_t tag, std::uint32_t length, std::int64_t position) {
        const std::int64_t at = header + kMapHeader + kMapEntry * std::int64_t{id};
        put(at, tag);
        put(at + 4, length);
        put(at + 8, static_cast<std::uint32_t>(position));
    };
    // Starts with every slot free, then fills those in use. With resources 5 and 9 there are ten
    // slots, and 3, 4, 6, 7 and 8 stay free.
    for (std::uint32_t id = 0; id < entries; ++id) entry(id, kTagFree, 0, 0);
    entry(0, kTagRIFX, static_cast<std::uint32_t>(length - 8), 0);
    entry(1, kTagImap, kImapData, kHeaderSize);
    entry(2, kTagMmap, static_cast<std::uint32_t>(mapData), kMapPosition);
    for (const Resource& r : m_resources) {
        // The load segment is not listed, because its contents have become chunks of their own.
        if (&r == m_segment) continue;
        entry(r.id, r.tag, r.size, r.size == 0 ? 0 : r.position);
        if (r.size == 0) continue;
        // Only the chunk's header is written here. ReadLoadSegment fills in the data of
        // load-segment chunks; that of stored chunks stays in the file.
        put(r.resident, r.tag);
        put(r.resident + 4, r.size);
    }
}

// Chunks in id order behind the map, each padded to an even length; the data of the
// data-area chunks is left stored, but for the zlib chunks kept.
int Expansion::LayOut(ExpandedContainer& expanded, std::int64_t& entries) {
    const std::uint32_t largest = std::max(m_resources.back().id, kFirstChunkId);
    entries = std::int64_t{largest} + 1;
    // Every id up to the largest has an entry in the memory map: ids far beyond what the
    // file holds would make that map, not the file, what is held.
    if (kMapEntry * entries > kLeastIdTable + kIdTablePerFileByte * m_file.size()) return kAfterburnerTooLarge;
    std::int64_t position = kMapPosition + kChunkHeaderSize + kMapHeader + kMapEntry * entries;
    std::int64_t kept = 0;
    for (Resource& r : m_resources) {
        if (&r == m_segment || r.size == 0) continue;
        r.position = position;
        r.resident = position - expanded.storedBytes;
        position += kChunkHeaderSize + r.size + (r.size & 1);
        if (!LeftStored(r)) continue;
        const bool zlib = m_compressors[r.compression] == Compressor::kZlib;
        if (zlib && kept + r.size <= kKeptInflatedBytes) {
            kept += r.size;
            r.kept = true;
            continue;
        }
        expanded.chunks.push_back(
            StoredChunk{r.position + kChunkHeaderSize, expanded.storedBytes, m_dataArea + r.offset, r.stored, r.size, zlib});
        expanded.storedBytes += r.size;
    }
    // Charged whole, as if expanded: the caps stay those of a file read whole.
    if (!Charge(m_segment->size) || !Charge(position)) return kAfterburnerTooLarge;
    expanded.length = position;
    return 0;
}

int Expansion::Run(ExpandedContainer& expanded) {
    BlockReader body;
    if (!Charge(m_file.size())) return kAfterburnerTooLarge;
    if (int code = HeaderChunk(kTagFver, body); code != 0) return code;
    if (int code = HeaderChunk(kTagFcdr, body); code != 0) return code;
    if (int code = ReadCompressors(body); code != 0) return code;
    if (int code = HeaderChunk(kTagABMP, body); code != 0) return code;
    if (int code = ReadResourceMap(body); code != 0) return code;
    if (m_file.Ordered32(m_offset) != kTagFGEI || !m_file.ok()) return kAfterburnerHeaderBad;
    m_offset += 4;
    m_file.Varint(m_offset);  // always 0; its meaning is not known
    if (!m_file.ok()) return kAfterburnerNumberBad;
    m_dataArea = m_offset;
    if (int code = CheckResources(); code != 0) return code;

    std::int64_t entries = 0;
    if (int code = LayOut(expanded, entries); code != 0) return code;
    expanded.resident.assign(static_cast<std::size_t>(expanded.length - expanded.storedBytes), 0);
    WriteContainer(expanded.resident, expanded.length, static_cast<std::uint32_t>(entries));
    if (int code = UnpackChunks(expanded); code != 0) return code;
    return ReadLoadSegment(*m_segment, expanded.resident);
}

}  // namespace

bool IsAfterburnerHeader(std::span<const std::uint8_t> header) { return OrderOf(header) >= 0; }

// Returns 0 or the code of the first failure. `expanded` is emptied at the start and again on
// failure, so a caller never sees a half-filled container.
int ExpandAfterburner(std::span<const std::uint8_t> file, ExpandedContainer& expanded) {
    expanded = ExpandedContainer();
    const int order = OrderOf(file.first(std::min<std::size_t>(file.size(), kHeaderSize)));
    if (order < 0) return kAfterburnerHeaderBad;
    Expansion expansion(file, order);
    const int code = expansion.Run(expanded);
    if (code != 0) expanded = ExpandedContainer();
    return code;
}

// Expects a chunk that ExpandAfterburner produced from the same file, as the range is not tested
// again here. `out` must have room for the chunk's unpacked size.
int UnpackStoredChunk(std::span<const std::uint8_t> file, const StoredChunk& chunk, Inflater& inflater,
                      std::span<std::uint8_t> out) {
    const auto stored = file.subspan(static_cast<std::size_t>(chunk.fileOffset), chunk.storedSize);
    if (!chunk.zlib) {
        std::copy(stored.begin(), stored.end(), out.begin());
        return 0;
    }
    return inflater.Inflate(stored, out) == InflateResult::kDone ? 0 : kAfterburnerInflateFailed;
}

}  // namespace mivo
