#pragma once
// The two layouts of CASt chunk data. Director 4 files put a 16-bit type-data length
// and a 32-bit info length first, then the type data (a type byte, a flags byte and
// the type-specific fields), then the info area; later files put a 32-bit type, the
// info length and the type-specific length first, then the info area, then the
// type-specific fields. The chunk's own lengths tell the two apart.

#include <cstdint>

#include "director/byte_reader.h"

namespace mivo {

enum class CastLayout {
    kLater,      // also every chunk that fits neither layout: read as later files are
    kDirector4,
};

// Where the parts of one CASt chunk's data lie.
struct CastParts {
    CastLayout layout = CastLayout::kLater;
    std::uint32_t type = 0;  // the member type, 0 when the chunk holds none
    BlockReader info;        // the info area; empty when there is none
    // The bitmap fields start at `fieldsStart` in `fields`. In the later layout
    // `fields` is the whole chunk data, so the fields run to its end; in the
    // Director 4 layout it is the type data behind the type and flags bytes.
    BlockReader fields;
    std::int64_t fieldsStart = 0;
};

CastParts SplitCastData(BlockReader data);

// The member's type-specific data: in the Director 4 layout behind the type and flags
// bytes, in the later layout behind the info area. Empty when it lies outside the chunk.
BlockReader TypeData(const CastParts& parts);

// The fields of a bitmap member that the listing needs.
struct BitmapFields {
    int width = 0, height = 0, depth = 1, paletteLib = -1, paletteId = 0;
    int top = 0, left = 0;
    int regX = 0, regY = 0;  // 0 when the fields are too short to hold them
    bool longForm = false;
};

enum class BitmapFieldsResult {
    kListable,
    kOutsideChunk,     // the chunk is too short for a field that is needed
    kEmptyRectangle,
    kUnsupportedDepth,  // `fields.depth` holds the depth found
};

// Reads the bitmap fields of a member of type 1. The short form (no depth and no
// palette fields) is a 1-bit bitmap with the palette reference -1 / 0; a Director 4
// member has no palette library field, so its library is -1 as later files store it.
BitmapFieldsResult ReadBitmapFields(const CastParts& parts, BitmapFields& fields);

}  // namespace mivo
