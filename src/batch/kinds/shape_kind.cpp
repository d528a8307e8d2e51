// Shapes: their data in the metadata (shape type, rectangle, pattern, colours, fill,
// line size and direction). No file is written.
#include "batch/member_kind.h"
#include "director/byte_reader.h"
#include "director/cast_layout.h"

namespace mivo {
namespace {

// The type-specific fields: u16 shape type, the rectangle (top, left, bottom, right),
// u16 pattern, u8 foreground and background colour, u8 fill type, line size and
// line direction.
constexpr std::int64_t kShapeTypeAt = 0, kRectAt = 2, kPatternAt = 10, kForegroundAt = 12, kBackgroundAt = 13;
constexpr std::int64_t kFillAt = 14, kLineSizeAt = 15, kLineDirectionAt = 16;

const char* ShapeTypeName(int type) {
    switch (type) {
    case 1: return "rectangle";
    case 2: return "round_rectangle";
    case 3: return "oval";
    case 4: return "line";
    default: return "unknown";
    }
}

bool TakesShape(const CastMember& member) { return member.m_nType == kMemberShape; }

MemberExtract ExtractShape(const MemberInput& input) {
    MemberExtract extract;
    BlockReader fields = TypeData(SplitCastData(BlockReader(input.castData)));
    const int type = fields.BigU16(kShapeTypeAt);
    const std::int16_t top = fields.BigS16(kRectAt), left = fields.BigS16(kRectAt + 2);
    const std::int16_t bottom = fields.BigS16(kRectAt + 4), right = fields.BigS16(kRectAt + 6);
    const int pattern = fields.BigU16(kPatternAt);
    const int foreground = fields.U8(kForegroundAt), background = fields.U8(kBackgroundAt);
    const int fill = fields.U8(kFillAt), lineSize = fields.U8(kLineSizeAt), lineDirection = fields.U8(kLineDirectionAt);
    if (!fields.ok()) {
        extract.m_strPassedOver = "the shape's fields run outside its chunk";
        extract.m_bWarn = true;
        return extract;
    }
    extract.m_Metadata = {{"shape_type", type},
                          {"shape", ShapeTypeName(type)},
                          {"rect", {{"left", left}, {"top", top}, {"right", right}, {"bottom", bottom}}},
                          {"pattern", pattern},
                          {"foreground", foreground},
                          {"background", background},
                          {"fill_type", fill},
                          {"line_size", lineSize},
                          {"line_direction", lineDirection}};
    return extract;
}

}  // namespace

extern const MemberKind kShapeKind{"shape", "shapes: their data in the metadata", &TakesShape, &ExtractShape};

}  // namespace mivo
