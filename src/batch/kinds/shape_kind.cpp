// Shapes: their data in the metadata (shape type, rectangle, pattern, colours, fill,
// line size and direction). No file is written.
#include "batch/member_kind.h"
#include "director/shape.h"

namespace mivo {
namespace {

bool TakesShape(const CastMember& member) { return member.m_nType == kMemberShape; }

// All fields come from the CASt data alone; no owned chunk is looked up. When they cannot be read,
// the extract carries a reason and a warning, and its metadata stays an empty object.
MemberExtract ExtractShape(const MemberInput& input) {
    MemberExtract extract;
    ShapeData shape;
    if (ReadShape(input.castData, shape) != 0) {
        extract.m_strPassedOver = "the shape's fields run outside its chunk";
        extract.m_bWarn = true;
        return extract;
    }
    // The type is given both as the stored number and as its name, so the number remains available
    // whatever name it maps to.
    extract.m_Metadata = {{"shape_type", shape.shapeType},
                          {"shape", ShapeTypeName(shape.shapeType)},
                          {"rect", {{"left", shape.left}, {"top", shape.top}, {"right", shape.right},
                                    {"bottom", shape.bottom}}},
                          {"pattern", shape.pattern},
                          {"foreground", shape.foreground},
                          {"background", shape.background},
                          {"fill_type", shape.fillType},
                          {"line_size", shape.lineSize},
                          {"line_direction", shape.lineDirection}};
    // The viewer gets the same fields in typed form. With no output and no reason set, the
    // metadata counts as the whole result.
    extract.m_Shape = shape;
    return extract;
}

}  // namespace

extern const MemberKind kShapeKind{"shape", "shapes: their data in the metadata", &TakesShape, &ExtractShape};

}  // namespace mivo
