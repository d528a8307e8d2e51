#include "director/cast_layout.h"

#include <algorithm>

namespace mivo {
namespace {

constexpr std::int64_t kLongFormBytes = 25;  // bitmap fields longer than this carry depth and palette
constexpr std::int64_t kLaterHeader = 12;
constexpr std::int64_t kDirector4Header = 6;
constexpr std::int64_t kDirector4FieldsStart = 2;  // behind the type byte and the flags byte
// Offsets within the bitmap fields.
constexpr std::int64_t kTopAt = 2, kLeftAt = 4, kBottomAt = 6, kRightAt = 8;
constexpr std::int64_t kRegYAt = 18, kRegXAt = 20;
constexpr std::int64_t kDepthAt = 23;
constexpr std::int64_t kPaletteLibAt = 24, kPaletteIdAt = 26;  // Director 4: the id at kPaletteLibAt

bool IsSupportedDepth(int depth) {
    switch (depth) {
    case 1: case 2: case 4: case 8: case 16: case 24: case 32: return true;
    default: return false;
    }
}

bool FitsLater(BlockReader data) {
    const std::int64_t info = data.Big32(4), specific = data.Big32(8);
    return data.ok() && kLaterHeader + info + specific == data.size();
}

bool FitsDirector4(BlockReader data) {
    const std::int64_t typeData = data.BigU16(0), info = data.Big32(2);
    return data.ok() && kDirector4Header + typeData + info == data.size();
}

}  // namespace

CastParts SplitCastData(BlockReader data) {
    CastParts parts;
    // A chunk that fits the later layout is read as the later layout, also in the
    // (never seen) case that it fits both.
    if (!FitsLater(data) && FitsDirector4(data)) {
        const std::int64_t typeData = data.BigU16(0), info = data.Big32(2);
        parts.layout = CastLayout::kDirector4;
        parts.type = typeData >= 1 ? data.U8(kDirector4Header) : 0;
        parts.info = data.Sub(kDirector4Header + typeData, info);
        parts.fields = data.Sub(kDirector4Header + kDirector4FieldsStart, typeData - kDirector4FieldsStart);
        parts.fieldsStart = 0;
        return parts;
    }
    parts.layout = CastLayout::kLater;
    parts.type = data.Big32(0);  // 0 when the chunk is shorter than the type
    // Only the low 16 bits of the info length place the bitmap fields, as signed.
    const std::int64_t info = data.BigS16(6);
    if (FitsLater(data)) {
        parts.info = data.Sub(kLaterHeader, data.Big32(4));
    } else {
        // A chunk of neither layout: the info area as far as it lies inside the chunk.
        const std::int64_t inside = std::clamp<std::int64_t>(info, 0, std::max<std::int64_t>(0, data.size() - kLaterHeader));
        parts.info = data.Sub(kLaterHeader, inside);
    }
    parts.fields = data;
    parts.fieldsStart = kLaterHeader + info;
    return parts;
}

BlockReader TypeData(const CastParts& parts) {
    BlockReader fields = parts.fields;
    const std::int64_t start = parts.fieldsStart;
    if (!fields.Has(start, 0)) return BlockReader();
    return fields.Sub(start, fields.size() - start);
}

BitmapFieldsResult ReadBitmapFields(const CastParts& parts, BitmapFields& fields) {
    BlockReader data = parts.fields;
    const std::int64_t b = parts.fieldsStart;
    const std::int16_t top = data.BigS16(b + kTopAt), left = data.BigS16(b + kLeftAt);
    const std::int16_t bottom = data.BigS16(b + kBottomAt), right = data.BigS16(b + kRightAt);
    if (!data.ok()) return BitmapFieldsResult::kOutsideChunk;
    fields.top = top;
    fields.left = left;
    fields.width = int{right} - int{left};
    fields.height = int{bottom} - int{top};
    // Read on a copy: fields too short for the registration point are still listable.
    BlockReader registration = data;
    const std::int16_t regY = registration.BigS16(b + kRegYAt), regX = registration.BigS16(b + kRegXAt);
    if (registration.ok()) {
        fields.regX = regX;
        fields.regY = regY;
    }
    if (fields.width <= 0 || fields.height <= 0) return BitmapFieldsResult::kEmptyRectangle;
    fields.longForm = data.size() > b + kLongFormBytes;
    if (!fields.longForm) {
        fields.depth = 1;
        fields.paletteLib = -1;
        fields.paletteId = 0;
        return BitmapFieldsResult::kListable;
    }
    fields.depth = data.U8(b + kDepthAt);
    if (parts.layout == CastLayout::kDirector4) {
        fields.paletteLib = -1;
        fields.paletteId = data.BigS16(b + kPaletteLibAt);
    } else {
        fields.paletteLib = data.BigS16(b + kPaletteLibAt);
        fields.paletteId = data.BigS16(b + kPaletteIdAt);
    }
    if (!data.ok()) return BitmapFieldsResult::kOutsideChunk;
    if (!IsSupportedDepth(fields.depth)) return BitmapFieldsResult::kUnsupportedDepth;
    return BitmapFieldsResult::kListable;
}

}  // namespace mivo
