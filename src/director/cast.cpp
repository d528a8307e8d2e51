#include "director/cast.h"

#include <array>
#include <cstring>
#include <new>

#include "director/byte_reader.h"
#include "director/member_name.h"
#include "director/tags.h"
#include "platform/paths.h"

namespace mivo {
namespace {

constexpr std::uint32_t kBitmapType = 1;
constexpr std::int64_t kLongFormBytes = 25;  // bitmap data longer than this carries depth and palette

bool IsSupportedDepth(int depth) {
    switch (depth) {
    case 1: case 2: case 4: case 8: case 16: case 24: case 32: return true;
    default: return false;
    }
}

void CopyName(const std::string& text, char (&name)[kNameSize]) {
    const std::size_t length = std::min(text.size(), kNameSize - 1);
    std::memcpy(name, text.data(), length);
    name[length] = '\0';
}

// The fields of a bitmap member's CASt data, or false when it is no listable bitmap.
struct BitmapFields {
    int width = 0, height = 0, depth = 1, paletteLib = -1, paletteId = 0;
    bool longForm = false;
};

bool ReadBitmapFields(BlockReader data, BitmapFields& fields) {
    if (data.Big32(0) != kBitmapType || !data.ok()) return false;
    const std::int64_t info = data.BigS16(6);
    const std::int64_t bitmap = 12 + info;
    const std::int16_t top = data.BigS16(bitmap + 2), left = data.BigS16(bitmap + 4);
    const std::int16_t bottom = data.BigS16(bitmap + 6), right = data.BigS16(bitmap + 8);
    if (!data.ok()) return false;
    fields.width = int{right} - int{left};
    fields.height = int{bottom} - int{top};
    if (fields.width <= 0 || fields.height <= 0) return false;
    fields.longForm = data.size() > bitmap + kLongFormBytes;
    if (fields.longForm) {
        fields.depth = data.U8(bitmap + 23);
        fields.paletteLib = data.BigS16(bitmap + 24);
        fields.paletteId = data.BigS16(bitmap + 26);
        if (!data.ok() || !IsSupportedDepth(fields.depth)) return false;
    }
    return true;
}

BlockReader ChunkData(const Block& chunk) {
    return BlockReader(std::span<const std::uint8_t>(chunk).subspan(std::min<std::size_t>(chunk.size(), 8)));
}

int ListLibrary(CFile& file, const RifxMap& map, std::size_t index, std::vector<BitmapMember>& members) {
    const CastLibrary& library = map.m_CastLibraries[index];
    Block table;
    std::int64_t length = 0;
    if (ReadChunk(file, map.ChunkPosition(static_cast<std::uint32_t>(library.m_nCastTable)), map.m_nByteOrder,
                  table, length) != 0) {
        return kCastTableUnreadable;
    }
    BlockReader slots = ChunkData(table);
    const std::uint32_t mapEntries = map.MapEntryCount();
    Block cast;
    for (std::int64_t slot = 0; slots.Has(slot * 4, 4); ++slot) {
        const std::uint32_t section = slots.Big32(slot * 4);
        if (section == 0 || section >= mapEntries || map.MapTag(section) != kTagCASt) continue;
        if (ReadChunk(file, map.ChunkPosition(section), map.m_nByteOrder, cast, length) != 0) {
            return kCastMemberUnreadable;
        }
        BitmapFields fields;
        if (!ReadBitmapFields(ChunkData(cast), fields)) continue;
        std::optional<std::uint32_t> bitmap = map.FindOwnedChunk(section, kTagBITD);
        if (!bitmap) continue;

        BitmapMember& record = members.emplace_back();
        record.m_nBitmapPos = static_cast<std::int32_t>(map.ChunkPosition(*bitmap));
        record.m_nType = kBitmapType;
        record.m_nMemberNumber = static_cast<std::int32_t>(map.m_nFirstMember + slot);
        record.m_nCastIndex = static_cast<std::int32_t>(index);
        record.m_nNameTablePos = library.m_nNameTablePos;
        record.m_nWidth = fields.width;
        record.m_nHeight = fields.height;
        record.m_nBitsPerPixel = fields.depth;
        record.m_nPaletteLib = fields.paletteLib;
        record.m_nPaletteId = fields.paletteId;
        if (std::optional<std::string> name = NameFromCastData(ChunkData(cast))) CopyName(*name, record.m_szName);

        if (fields.longForm && record.m_nPaletteLib <= 0 && record.m_nPaletteId >= map.m_nFirstMember) {
            std::optional<MemberChunk> palette;
            if (map.FindMemberChunk(file, record.m_nPaletteId, kTagCLUT, palette) == 0 && palette) {
                record.m_nClutPos = static_cast<std::int32_t>(map.ChunkPosition(palette->m_nChunkSection));
                record.m_nPaletteCastPos = static_cast<std::int32_t>(map.ChunkPosition(palette->m_nMemberSection));
            }
        }
    }
    return 0;
}

}  // namespace

CastFormPolicy CastFormPolicy::ForPath(const std::string& path, bool movies) {
    return CastFormPolicy{movies || HasCastExtension(path)};
}

int ReadCast(CFile& file, int /*startOffset*/, const std::string& offsetSetting,
             std::vector<BitmapMember>& members, int& byteOrder, CastFormPolicy policy) {
    members.clear();
    try {
        RifxMap map;
        static constexpr std::array<std::uint32_t, 1> kCastOnly{kTagMC95};
        static constexpr std::array<std::uint32_t, 2> kCastOrMovie{kTagMC95, kTagMV93};
        const std::span<const std::uint32_t> forms =
            policy.acceptMovies ? std::span<const std::uint32_t>(kCastOrMovie) : std::span<const std::uint32_t>(kCastOnly);
        if (int code = OpenRifx(file, forms, offsetSetting, map); code != 0) return code;
        byteOrder = map.m_nByteOrder;
        members.reserve(static_cast<std::size_t>(map.m_nBitmapDataEntries) + 10);
        for (std::size_t library = 0; library < map.m_CastLibraries.size(); ++library) {
            if (int code = ListLibrary(file, map, library, members); code != 0) return code;
        }
        return 0;
    } catch (const std::bad_alloc&) {
        return kCastOutOfMemory;
    }
}

void ReadMemberName(CFile& file, int byteOrder, std::int64_t castPosition, char (&name)[kNameSize]) {
    Block cast;
    std::int64_t length = 0;
    if (ReadChunk(file, castPosition, byteOrder, cast, length) != 0) return;
    if (std::optional<std::string> text = NameFromCastData(ChunkData(cast))) CopyName(*text, name);
}

}  // namespace mivo
