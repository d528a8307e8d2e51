#include "director/shape.h"

#include "director/byte_reader.h"
#include "director/cast_layout.h"

namespace mivo {
namespace {

// The type-specific fields: u16 shape type, the rectangle (top, left, bottom, right),
// u16 pattern, u8 foreground and background colour, u8 fill type, line size and
// line direction.
constexpr std::int64_t kShapeTypeAt = 0, kRectAt = 2, kPatternAt = 10, kForegroundAt = 12, kBackgroundAt = 13;
constexpr std::int64_t kFillAt = 14, kLineSizeAt = 15, kLineDirectionAt = 16;

}  // namespace

const char* ShapeTypeName(int type) {
    switch (type) {
    case kShapeRectangle: return "rectangle";
    case kShapeRoundRectangle: return "round_rectangle";
    case kShapeOval: return "oval";
    case kShapeLine: return "line";
    default: return "unknown";
    }
}

int ReadShape(std::span<const std::uint8_t> castData, ShapeData& shape) {
    BlockReader fields = TypeData(SplitCastData(BlockReader(castData)));
    shape.shapeType = fields.BigU16(kShapeTypeAt);
    shape.top = fields.BigS16(kRectAt);
    shape.left = fields.BigS16(kRectAt + 2);
    shape.bottom = fields.BigS16(kRectAt + 4);
    shape.right = fields.BigS16(kRectAt + 6);
    shape.pattern = fields.BigU16(kPatternAt);
    shape.foreground = fields.U8(kForegroundAt);
    shape.background = fields.U8(kBackgroundAt);
    shape.fillType = fields.U8(kFillAt);
    shape.lineSize = fields.U8(kLineSizeAt);
    shape.lineDirection = fields.U8(kLineDirectionAt);
    return fields.ok() ? 0 : kShapeDamaged;
}

}  // namespace mivo
