#include "director/resource_fork.h"

#include <algorithm>
#include <set>
#include <utility>

#include "director/byte_reader.h"
#include "director/tags.h"

namespace mivo {
namespace {

// MacBinary: a 128-byte header, then the data fork and the resource fork, each padded
// to a multiple of 128 bytes.
constexpr std::int64_t kMacBinaryHeader = 128;
constexpr std::int64_t kNameLengthAt = 1, kNameAt = 2, kLongestName = 63;
constexpr std::int64_t kTypeAt = 65, kCreatorAt = 69;
constexpr std::int64_t kZeroAt1 = 74, kZeroAt2 = 82;  // zero in every version
constexpr std::int64_t kDataLengthAt = 83, kResourceLengthAt = 87;
constexpr std::int64_t kSecondaryHeaderAt = 120;      // version II on: bytes between header and data
constexpr std::int64_t kCrcAt = 124, kCrcCovers = 124;
constexpr std::int64_t kVersionOneZeroFrom = 99, kVersionOneZeroTo = 126;

// AppleDouble and AppleSingle: magic, version, 16 bytes of filler, an entry count,
// then 12-byte entries (id, offset, length). The Finder info starts with the type and
// the creator.
constexpr std::uint32_t kAppleSingleMagic = 0x00051600;
constexpr std::uint32_t kAppleDoubleMagic = 0x00051607;
constexpr std::uint32_t kAppleVersion1 = 0x00010000, kAppleVersion2 = 0x00020000;
constexpr std::int64_t kAppleMagicAt = 0, kAppleVersionAt = 4;
constexpr std::int64_t kAppleCountAt = 24, kAppleEntriesAt = 26, kAppleEntrySize = 12;
constexpr std::int64_t kEntryIdAt = 0, kEntryOffsetAt = 4, kEntryLengthAt = 8;
constexpr std::uint32_t kResourceForkEntry = 2, kFinderInfoEntry = 9;
constexpr std::int64_t kFinderTypeAt = 0, kFinderCreatorAt = 4, kFinderTypeCreatorSize = 8;

// The resource fork: a 16-byte header (data offset, map offset, data length, map
// length); the map holds a copy of it, 8 more bytes, attributes, then the offsets of
// the type list and the name list from the start of the map. The type list is a count
// less one, then 8-byte entries (type, count less one, offset of its references from the
// type list); a 12-byte reference holds the id, the name's offset in the name list and
// the attributes byte over the 3-byte offset of the data's length in the data.
constexpr std::int64_t kForkHeader = 16;
constexpr std::int64_t kDataOffsetAt = 0, kMapOffsetAt = 4, kForkDataLengthAt = 8, kMapLengthAt = 12;
constexpr std::int64_t kTypeListAt = 24, kNameListAt = 26, kMapHeader = 28;
constexpr std::int64_t kTypeCountSize = 2;
constexpr std::int64_t kTypeEntrySize = 8, kTypeAtEntry = 0, kCountAtEntry = 4, kReferencesAtEntry = 6;
constexpr std::int64_t kReferenceSize = 12, kIdAtReference = 0, kNameAtReference = 2, kDataAtReference = 4;
constexpr std::int64_t kResourceLengthSize = 4;
constexpr std::uint16_t kNoName = 0xFFFF;

constexpr std::uint32_t kDirectorCreator = MakeTag("MMDR");
constexpr std::uint32_t kDirectorTypePrefix = MakeTag("VW\0\0");

constexpr std::int64_t RoundUp128(std::int64_t n) { return (n + 127) / 128 * 128; }

bool IsDirectorType(std::uint32_t type, std::uint32_t creator) {
    return creator == kDirectorCreator && (type & 0xFFFF0000u) == kDirectorTypePrefix;
}

// The resource fork's header: where its data and its map are.
struct ForkHeader {
    std::int64_t dataOffset = 0, mapOffset = 0, dataLength = 0, mapLength = 0;
};

ForkHeader ReadForkHeader(BlockReader& header) {
    ForkHeader fork;
    fork.dataOffset = header.Big32(kDataOffsetAt);
    fork.mapOffset = header.Big32(kMapOffsetAt);
    fork.dataLength = header.Big32(kForkDataLengthAt);
    fork.mapLength = header.Big32(kMapLengthAt);
    return fork;
}

struct AppleEntry {
    std::int64_t offset = -1, length = 0;
};

// The entry with `id` of an AppleDouble header, when its descriptor lies inside `start`.
AppleEntry FindAppleEntry(std::span<const std::uint8_t> start, std::uint32_t id) {
    BlockReader header(start);
    const std::int64_t count = header.BigU16(kAppleCountAt);
    for (std::int64_t k = 0; k < count; ++k) {
        const std::int64_t at = kAppleEntriesAt + k * kAppleEntrySize;
        const std::uint32_t entryId = header.Big32(at + kEntryIdAt);
        const std::int64_t offset = header.Big32(at + kEntryOffsetAt), length = header.Big32(at + kEntryLengthAt);
        if (!header.ok()) break;
        if (entryId == id) return {offset, length};
    }
    return {};
}

}  // namespace

std::uint16_t MacBinaryCrc(std::span<const std::uint8_t> bytes) {
    std::uint16_t crc = 0;
    for (std::uint8_t byte : bytes) {
        crc = static_cast<std::uint16_t>(crc ^ (std::uint16_t{byte} << 8));
        for (int bit = 0; bit < 8; ++bit) {
            crc = static_cast<std::uint16_t>((crc & 0x8000) ? (crc << 1) ^ 0x1021 : crc << 1);
        }
    }
    return crc;
}

bool IsMacBinaryHeader(std::span<const std::uint8_t> start) {
    BlockReader header(start);
    if (!header.Has(0, kMacBinaryHeader)) return false;
    const std::int64_t nameLength = header.U8(kNameLengthAt);
    if (header.U8(0) != 0 || header.U8(kZeroAt1) != 0 || header.U8(kZeroAt2) != 0 || nameLength < 1 ||
        nameLength > kLongestName) {
        return false;
    }
    const auto name = start.subspan(kNameAt, static_cast<std::size_t>(nameLength));
    if (std::find(name.begin(), name.end(), std::uint8_t{0}) != name.end()) return false;
    if (header.BigU16(kCrcAt) == MacBinaryCrc(start.first(kCrcCovers))) return true;
    // Version I has no CRC; the bytes later versions use are zero there.
    const auto zeros = start.subspan(kVersionOneZeroFrom, kVersionOneZeroTo - kVersionOneZeroFrom);
    return std::all_of(zeros.begin(), zeros.end(), [](std::uint8_t b) { return b == 0; });
}

bool IsAppleDoubleHeader(std::span<const std::uint8_t> start) {
    BlockReader header(start);
    const std::uint32_t magic = header.Big32(kAppleMagicAt), version = header.Big32(kAppleVersionAt);
    return header.ok() && (magic == kAppleDoubleMagic || magic == kAppleSingleMagic) &&
           (version == kAppleVersion1 || version == kAppleVersion2);
}

bool IsMacDirectorStart(std::span<const std::uint8_t> start) {
    start = start.first(std::min(start.size(), kSniffBytes));
    BlockReader header(start);
    if (!IsAppleDoubleHeader(start)) {
        return IsMacBinaryHeader(start) && IsDirectorType(header.Big32(kTypeAt), header.Big32(kCreatorAt));
    }
    const AppleEntry finder = FindAppleEntry(start, kFinderInfoEntry);
    if (finder.offset < 0 || finder.length < kFinderTypeCreatorSize) return false;
    const std::uint32_t type = header.Big32(finder.offset + kFinderTypeAt);
    const std::uint32_t creator = header.Big32(finder.offset + kFinderCreatorAt);
    return header.ok() && IsDirectorType(type, creator);
}

int LocateResourceFork(std::span<const std::uint8_t> file, ForkLocation& location) {
    location = ForkLocation{};
    const auto size = static_cast<std::int64_t>(file.size());
    BlockReader header(file);
    if (IsAppleDoubleHeader(file)) {
        location.wrapper = ForkWrapper::kAppleDouble;
        const AppleEntry fork = FindAppleEntry(file, kResourceForkEntry);
        if (fork.offset < 0) return 0;  // no resource fork: an empty one
        if (fork.offset > size || fork.length > size - fork.offset) return kForkWrapperBad;
        location.offset = fork.offset;
        location.length = fork.length;
        return 0;
    }
    if (IsMacBinaryHeader(file)) {
        location.wrapper = ForkWrapper::kMacBinary;
        const std::int64_t secondary = header.BigU16(kSecondaryHeaderAt);
        const std::int64_t dataLength = header.Big32(kDataLengthAt);
        location.length = header.Big32(kResourceLengthAt);
        location.offset = kMacBinaryHeader + RoundUp128(secondary) + RoundUp128(dataLength);
        // The last fork need not be padded out.
        if (location.offset > size || location.length > size - location.offset) return kForkWrapperBad;
        return 0;
    }
    location.offset = 0;
    location.length = size;
    return 0;
}

bool IsResourceForkHeader(std::span<const std::uint8_t> fork) {
    return IsResourceForkHeader(fork, static_cast<std::int64_t>(fork.size()));
}

bool IsResourceForkHeader(std::span<const std::uint8_t> start, std::int64_t size) {
    BlockReader header(start);
    const ForkHeader fork = ReadForkHeader(header);
    return header.ok() && fork.dataOffset >= kForkHeader && fork.mapOffset >= kForkHeader &&
           fork.mapLength >= kMapHeader && fork.dataOffset <= size && fork.dataLength <= size - fork.dataOffset &&
           fork.mapOffset <= size && fork.mapLength <= size - fork.mapOffset;
}

int ReadResourceMap(std::span<const std::uint8_t> fork, std::vector<Resource>& resources) {
    resources.clear();
    if (!IsResourceForkHeader(fork)) return kForkHeaderBad;
    BlockReader header(fork);
    const ForkHeader where = ReadForkHeader(header);
    BlockReader data = header.Sub(where.dataOffset, where.dataLength);
    BlockReader map = header.Sub(where.mapOffset, where.mapLength);
    const std::int64_t typeList = map.BigU16(kTypeListAt), nameList = map.BigU16(kNameListAt);
    // The count is stored less one: 0xFFFF is an empty list.
    const std::int64_t types = (map.BigU16(typeList) + 1) & 0xFFFF;
    if (!map.ok() || !map.Has(typeList + kTypeCountSize, types * kTypeEntrySize)) return kForkMapBad;

    std::set<std::pair<std::uint32_t, std::int16_t>> seen;
    // Each reference has its own bytes in the map: types that share their lists would
    // list billions of resources from a small map.
    std::int64_t listed = 0;
    for (std::int64_t t = 0; t < types; ++t) {
        const std::int64_t entry = typeList + kTypeCountSize + t * kTypeEntrySize;
        const std::uint32_t type = map.Big32(entry + kTypeAtEntry);
        const std::int64_t count = std::int64_t{map.BigU16(entry + kCountAtEntry)} + 1;
        const std::int64_t references = typeList + map.BigU16(entry + kReferencesAtEntry);
        listed += count;
        if (!map.Has(references, count * kReferenceSize) || listed * kReferenceSize > map.size()) return kForkMapBad;
        for (std::int64_t r = 0; r < count; ++r) {
            const std::int64_t at = references + r * kReferenceSize;
            Resource resource;
            resource.type = type;
            resource.id = map.BigS16(at + kIdAtReference);
            const std::uint16_t nameOffset = map.BigU16(at + kNameAtReference);
            const std::uint32_t packed = map.Big32(at + kDataAtReference);
            resource.attributes = static_cast<std::uint8_t>(packed >> 24);
            const std::int64_t dataAt = packed & 0xFFFFFF;
            resource.length = data.Big32(dataAt);
            if (!data.ok() || !data.Has(dataAt + kResourceLengthSize, resource.length)) return kForkResourceBad;
            resource.offset = where.dataOffset + dataAt + kResourceLengthSize;
            if (nameOffset != kNoName) {
                const std::int64_t nameAt = nameList + nameOffset;
                const std::int64_t nameLength = map.U8(nameAt);
                const std::span<const std::uint8_t> text = map.Bytes(nameAt + 1, nameLength);
                if (!map.ok()) return kForkMapBad;
                resource.name.assign(text.begin(), text.end());
            }
            if (!seen.emplace(type, resource.id).second) return kForkDuplicateId;
            resources.push_back(std::move(resource));
        }
    }
    return map.ok() ? 0 : kForkMapBad;
}

}  // namespace mivo
