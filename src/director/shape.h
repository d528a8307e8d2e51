#pragma once
// A shape member's fields, from its CASt type data: the shape type, its rectangle,
// pattern, colours (indexes into the movie's palette), fill, line size and direction.

#include <cstdint>
#include <span>

#include "director/result_codes.h"

namespace mivo {

enum ShapeType : int {
    kShapeRectangle = 1,
    kShapeRoundRectangle = 2,
    kShapeOval = 3,
    kShapeLine = 4,
};

struct ShapeData {
    int shapeType = 0;  // a ShapeType, or another number as stored
    int left = 0, top = 0, right = 0, bottom = 0;
    int pattern = 0;
    int foreground = 0, background = 0;
    int fillType = 0;  // 0: outlined only
    int lineSize = 0;
    int lineDirection = 0;  // a line's: 5 from top left to bottom right, 6 from bottom left to top right
};

// "rectangle", "round_rectangle", "oval", "line", or "unknown".
const char* ShapeTypeName(int type);

// Reads the fields from the member's CASt chunk data: 0, or kShapeDamaged when they
// run outside it.
int ReadShape(std::span<const std::uint8_t> castData, ShapeData& shape);

}  // namespace mivo
