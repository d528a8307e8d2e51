/*
 * Lists the bitmap members of a container's cast libraries as records of chunk positions, sizes
 * and palette references, without reading the bitmap data itself. ReadCast opens the resource map,
 * gathers what the libraries share into a Walk and runs ListLibrary on each in turn. There each
 * cast-table slot leads to a member chunk, which is split into parts, named, and turned into a
 * bitmap record or a skipped entry with its reason. An unreadable chunk ends the listing with a
 * code, whereas a bitmap that cannot be shown is just noted. ReadMemberName works apart from this
 * and rereads one name from a known position.
 */
#include "director/cast.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <new>
#include <unordered_map>

#include "director/byte_reader.h"
#include "director/cast_layout.h"
#include "director/config_chunk.h"
#include "director/info_list.h"
#include "director/member_name.h"
#include "director/tags.h"
#include "platform/paths.h"

namespace mivo {
namespace {

// A JPEG file starts with the marker FF D8, and the third byte is the FF that opens the next
// marker.
constexpr std::array<std::uint8_t, 3> kJpegSignature{0xFF, 0xD8, 0xFF};
constexpr std::size_t kPathTextLimit = 255;

// Copies at most kSize - 1 bytes and terminates them, so an 8-byte array keeps 7 bytes of a longer
// name. Bytes after the terminator stay as they were.
template <std::size_t kSize>
void CopyName(const std::string& text, char (&name)[kSize]) {
    const std::size_t length = std::min(text.size(), kSize - 1);
    std::memcpy(name, text.data(), length);
    name[length] = '\0';
}

// The source file a linked member names: items 2 (folder) and 3 (file name) of its
// info list, joined with the folder's own separator.
std::string LinkedFile(BlockReader info) {
    // A missing item and one whose text cannot be read both come back as an empty string.
    auto text = [&](int index) {
        std::optional<std::span<const std::uint8_t>> item = InfoListItem(info, index);
        return item ? LengthPrefixedText(*item, kPathTextLimit).value_or(std::string()) : std::string();
    };
    const std::string folder = text(2), name = text(3);
    // With one part empty the sum is simply the other part, and no stray separator is added. It
    // also guarantees that folder.back() below has a character to read.
    if (folder.empty() || name.empty()) return folder + name;
    // The last separator in the folder decides the style: "disk:art" and "pic" give
    // "disk:art:pic", while a folder without any separator gets a backslash. A folder already
    // ending in its separator does not get a second one.
    const std::size_t last = folder.find_last_of("\\/:");
    const char separator = last == std::string::npos ? '\\' : folder[last];
    return folder.back() == separator ? folder + name : folder + separator + name;
}

// What one ReadCast call shares with its helpers. It holds references and pointers into that
// call's locals and arguments, so it must not outlive the call. `skipped` and `everyMember` are
// null when the caller did not ask for those lists.
struct Walk {
    const Container& container;
    const RifxMap& map;
    std::vector<BitmapMember>& members;
    std::vector<SkippedMember>* skipped;
    int lowestFirstMember;  // no palette member has a number below every library's first
    int fileVersion;
    std::vector<CastMember>* everyMember;
    const std::unordered_map<std::uint32_t, std::vector<OwnedChunk>>* owned;  // with everyMember
    bool oneStream;  // packed bitmap data runs across row ends
};

// Type 15 data starts with the Xtra's name: a 32-bit length and that many characters.
std::string XtraName(const CastParts& parts) {
    // A longer stated length yields an empty name, not a shortened one. The length is widened from
    // an unsigned number, so it cannot turn negative.
    constexpr std::int64_t kLongestXtraName = 255;
    BlockReader data = TypeData(parts);
    const std::int64_t length = data.Big32(0);
    if (!data.ok() || length > kLongestXtraName) return {};
    const std::span<const std::uint8_t> text = data.Bytes(4, length);
    return data.ok() ? std::string(text.begin(), text.end()) : std::string();
}

// Requires walk.everyMember to be set. `index` is the library's place in the map's list, and
// `section` is the resource id of the member chunk, under which its owned chunks are looked up.
void NoteMember(const Walk& walk, const CastParts& parts, const std::string& name, std::size_t index,
                std::int64_t number, std::uint32_t section) {
    CastMember& member = walk.everyMember->emplace_back();
    member.m_nCastIndex = static_cast<std::int32_t>(index);
    member.m_nMemberNumber = static_cast<std::int32_t>(number);
    member.m_nType = parts.type;
    member.m_strName = name;
    if (parts.type == kMemberXtra) member.m_strXtra = XtraName(parts);
    member.m_nSection = section;
    member.m_nCastPos = walk.map.ChunkPosition(section);
    member.m_nFileVersion = walk.fileVersion;
    // The list is copied, as the owner index lasts only as long as the ReadCast call. A member
    // that owns no chunks keeps its default list.
    if (const auto found = walk.owned->find(section); found != walk.owned->end()) member.m_Chunks = found->second;
}

void NoteSkipped(const Walk& walk, const CastParts& parts, const std::string& name, std::size_t index,
                 std::int64_t number, SkipReason reason, const BitmapFields& fields) {
    if (!walk.skipped) return;
    SkippedMember& entry = walk.skipped->emplace_back();
    entry.m_nCastIndex = static_cast<std::int32_t>(index);
    entry.m_nMemberNumber = static_cast<std::int32_t>(number);
    entry.m_nType = static_cast<std::int32_t>(parts.type);
    entry.m_strName = ShortName(name);
    entry.m_Reason = reason;
    // How much of `fields` is recorded depends on how far reading them got: nothing when they lie
    // outside the chunk, the size but no depth for an empty rectangle, and both otherwise.
    // Negative sizes are stored as 0.
    if (reason != SkipReason::kOutsideChunk) {
        entry.m_nWidth = std::max(fields.width, 0);
        entry.m_nHeight = std::max(fields.height, 0);
        if (reason != SkipReason::kEmptyRectangle) entry.m_nBitsPerPixel = fields.depth;
    }
    if (reason == SkipReason::kLinked) entry.m_strLinkedFile = LinkedFile(parts.info);
}

// Why a member with listable fields has no bitmap data to show.
SkipReason MissingDataReason(const RifxMap& map, std::uint32_t section) {
    // Called after the lookup of a BITD chunk has failed. A key entry for one still means the
    // member should have its data in this container, so it counts as missing data even beside a
    // thumbnail. A thumbnail without such an entry is taken as the sign of a linked picture.
    if (map.HasKeyEntry(section, kTagBITD)) return SkipReason::kNoBitmapData;
    const bool thumbnail = map.FindOwnedChunk(section, kTagTHUM) || map.FindOwnedChunk(section, kTagThum);
    return thumbnail ? SkipReason::kLinked : SkipReason::kNoBitmapData;
}

// The position of the member's media chunk when it holds a JPEG file.
std::optional<std::int64_t> JpegChunk(const Walk& walk, std::uint32_t section) {
    const std::optional<std::uint32_t> media = walk.map.FindOwnedChunk(section, kTagMedia);
    if (!media) return std::nullopt;
    const std::int64_t position = walk.map.ChunkPosition(*media);
    std::array<std::uint8_t, kJpegSignature.size()> start{};
    // The chunk's position is that of its header, so the signature is sought just behind it. A
    // failed read counts as no JPEG. The position returned is again that of the header.
    if (ReadAt(walk.container, position + kChunkHeaderSize, start.data(), start.size()) != 0 || start != kJpegSignature) {
        return std::nullopt;
    }
    return position;
}

// Returns 0 or the code of the first unreadable chunk. Records appended before a failure stay in
// the caller's lists.
int ListLibrary(const Walk& walk, std::size_t index) {
    const RifxMap& map = walk.map;
    const CastLibrary& library = map.m_CastLibraries[index];
    Block table;
    std::int64_t length = 0;
    if (ReadChunk(walk.container, map.ChunkPosition(static_cast<std::uint32_t>(library.m_nCastTable)), map.m_nByteOrder,
                  table, length) != 0) {
        return kCastTableUnreadable;
    }
    // The table's entries are read big-endian whatever the container's byte order, which applies
    // to the chunk header read above.
    BlockReader slots = BlockReader(ChunkData(table));
    const std::uint32_t mapEntries = map.MapEntryCount();
    Block cast;
    // Goes by whole 4-byte entries, so a 10-byte table has two slots and its last two bytes are
    // ignored.
    for (std::int64_t slot = 0; slots.Has(slot * 4, 4); ++slot) {
        const std::uint32_t section = slots.Big32(slot * 4);
        // The range test has to come before MapTag is asked about the section. Unused slots are
        // passed over but still count: with first member 5, slot 3 is member 8 even when slot 1 is
        // empty.
        if (section == 0 || section >= mapEntries || map.MapTag(section) != kTagCASt) continue;
        // `cast` is reused for each slot and `parts` reads from it, so anything kept of a member
        // must be copied out before the next round.
        if (ReadChunk(walk.container, map.ChunkPosition(section), map.m_nByteOrder, cast, length) != 0) {
            return kCastMemberUnreadable;
        }
        const std::int64_t number = library.m_nFirstMember + slot;
        const CastParts parts = SplitCastData(BlockReader(ChunkData(cast)));
        const std::string name = NameFromInfoList(parts.info).value_or(std::string());
        // Comes before the type test so that members of other types, and bitmaps skipped later,
        // are listed too.
        if (walk.everyMember) NoteMember(walk, parts, name, index, number, section);
        if (parts.type != kMemberBitmap) continue;
        BitmapFields fields;
        // The break leaves just the switch and goes on to build a record, while each continue
        // moves to the next slot.
        switch (ReadBitmapFields(parts, fields)) {
        case BitmapFieldsResult::kListable: break;
        case BitmapFieldsResult::kOutsideChunk:
            NoteSkipped(walk, parts, name, index, number, SkipReason::kOutsideChunk, fields);
            continue;
        case BitmapFieldsResult::kEmptyRectangle:
            NoteSkipped(walk, parts, name, index, number, SkipReason::kEmptyRectangle, fields);
            continue;
        case BitmapFieldsResult::kUnsupportedDepth:
            NoteSkipped(walk, parts, name, index, number, SkipReason::kUnsupportedDepth, fields);
            continue;
        }
        std::optional<std::uint32_t> bitmap = map.FindOwnedChunk(section, kTagBITD);
        // The media chunk is examined only when there is no BITD chunk, so BITD wins if a member
        // has both.
        const std::optional<std::int64_t> jpeg = bitmap ? std::nullopt : JpegChunk(walk, section);
        if (!bitmap && !jpeg) {
            NoteSkipped(walk, parts, name, index, number, MissingDataReason(map, section), fields);
            continue;
        }

        // Added after the last reason to skip, so a rejected member leaves no half-filled record
        // behind.
        BitmapMember& record = walk.members.emplace_back();
        if (bitmap) {
            record.m_nBitmapPos = static_cast<std::int32_t>(map.ChunkPosition(*bitmap));
        } else {
            record.m_Encoding = BitmapEncoding::kJpeg;
            record.m_nMediaPos = static_cast<std::int32_t>(*jpeg);
            if (std::optional<std::uint32_t> alpha = map.FindOwnedChunk(section, kTagAlpha)) {
                record.m_nAlphaPos = static_cast<std::int32_t>(map.ChunkPosition(*alpha));
            }
        }
        record.m_nFileVersion = walk.fileVersion;
        record.m_bOneStream = walk.oneStream;
        record.m_nTop = fields.top;
        record.m_nLeft = fields.left;
        record.m_nRegX = fields.regX;
        record.m_nRegY = fields.regY;
        record.m_nType = kMemberBitmap;
        record.m_nMemberNumber = static_cast<std::int32_t>(number);
        record.m_nCastIndex = static_cast<std::int32_t>(index);
        record.m_nNameTablePos = library.m_nNameTablePos;
        record.m_nWidth = fields.width;
        record.m_nHeight = fields.height;
        record.m_nBitsPerPixel = fields.depth;
        record.m_nPaletteLib = fields.paletteLib;
        record.m_nPaletteId = fields.paletteId;
        CopyName(name, record.m_szName);

        // A palette member is looked for in the bitmap's own library first, then in all.
        if (fields.longForm && record.m_nPaletteLib <= 0 && record.m_nPaletteId >= walk.lowestFirstMember) {
            // Ids below the lowest first member cannot name a member: if that is 1, ids 0 and -101
            // skip this search. So does a record with a positive palette library. A search that
            // fails or finds nothing is no error; the two positions keep their defaults and the
            // bitmap stays listed.
            std::optional<MemberChunk> palette;
            if (map.FindMemberChunk(walk.container, record.m_nPaletteId, kTagCLUT, palette, static_cast<int>(index)) == 0 &&
                palette) {
                record.m_nClutPos = static_cast<std::int32_t>(map.ChunkPosition(palette->m_nChunkSection));
                record.m_nPaletteCastPos = static_cast<std::int32_t>(map.ChunkPosition(palette->m_nMemberSection));
            }
        }
    }
    return 0;
}

}  // namespace

// A cast extension widens the choice: such a path is accepted in movie form as well, even when
// `movies` is false.
CastFormPolicy CastFormPolicy::ForPath(const std::string& path, bool movies) {
    return CastFormPolicy{movies || HasCastExtension(path)};
}

int ReadCast(const Container& container, int /*startOffset*/, const std::string& offsetSetting,
             std::vector<BitmapMember>& members, int& byteOrder, CastFormPolicy policy,
             std::vector<SkippedMember>* skipped, std::vector<CastMember>* everyMember) {
    // The lists are emptied before anything can fail, so an error never leaves entries of an
    // earlier call in them.
    members.clear();
    if (skipped) skipped->clear();
    if (everyMember) everyMember->clear();
    try {
        RifxMap map;
        const bool resourceFork = container.Form() == ContainerForm::kResourceFork;
        // A resource fork is opened under either form, whatever the caller chose. The policy is a
        // copy, so the caller's own is unchanged.
        if (resourceFork) policy.acceptMovies = true;
        static constexpr std::array<std::uint32_t, 1> kCastOnly{kTagMC95};
        static constexpr std::array<std::uint32_t, 2> kCastOrMovie{kTagMC95, kTagMV93};
        const std::span<const std::uint32_t> forms =
            policy.acceptMovies ? std::span<const std::uint32_t>(kCastOrMovie) : std::span<const std::uint32_t>(kCastOnly);
        const int code = OpenRifx(container, forms, offsetSetting, map);
        // The missing-table code is let through here so that byteOrder is still set for an empty
        // cast. On any other failure byteOrder keeps the caller's value.
        if (code != 0 && code != kRifxNoCastTable) return code;
        byteOrder = map.m_nByteOrder;
        // A container without a cast table holds no member: an empty cast, not a damaged file.
        if (code == kRifxNoCastTable) return 0;
        members.reserve(static_cast<std::size_t>(map.m_nBitmapDataEntries) + 10);
        // front() needs at least one library, which is why the case without a cast table must
        // return before this.
        int lowest = map.m_CastLibraries.front().m_nFirstMember;
        for (const CastLibrary& library : map.m_CastLibraries) lowest = std::min(lowest, library.m_nFirstMember);
        const std::optional<ConfigChunk> config = ReadConfigChunk(container, map);
        std::unordered_map<std::uint32_t, std::vector<OwnedChunk>> owned;
        // The index is built only when the full member list is wanted. Otherwise it stays empty
        // and is not consulted, since NoteMember is its one reader.
        if (everyMember) owned = map.ChunksByOwner();
        // A container without a readable config chunk gets file version 0 in its records.
        const Walk walk{container, map, members, skipped, lowest, config ? config->version : 0, everyMember, &owned,
                        resourceFork};
        for (std::size_t library = 0; library < map.m_CastLibraries.size(); ++library) {
            if (int code = ListLibrary(walk, library); code != 0) return code;
        }
        return 0;
    } catch (const std::bad_alloc&) {
        // Covers allocations in the helpers too, so running out of memory reaches the caller as a
        // code.
        return kCastOutOfMemory;
    }
}

// Leaves `name` untouched when the chunk cannot be read or holds no name, so the caller should
// give it a valid value first. `castPosition` is that of the member chunk's header, as ReadCast
// stores it in m_nCastPos.
void ReadMemberName(const Container& container, int byteOrder, std::int64_t castPosition, char (&name)[kNameSize]) {
    Block cast;
    std::int64_t length = 0;
    if (ReadChunk(container, castPosition, byteOrder, cast, length) != 0) return;
    if (std::optional<std::string> text = NameFromCastData(BlockReader(ChunkData(cast)))) CopyName(*text, name);
}

}  // namespace mivo
