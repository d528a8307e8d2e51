#pragma once
// A shape member drawn from its data into a picture of its rectangle: a rectangle, a
// rounded rectangle, an oval or a line in its foreground colour, filled or outlined
// with its line size, transparent around it. Patterns are not drawn: a shape is solid.

#include <cstdint>
#include <optional>
#include <span>

#include "director/shape.h"
#include "director/rgba_canvas.h"

namespace mivo {

// A rounded rectangle's corner radius, in pixels, or half its shorter side when less.
inline constexpr int kShapeCornerRadius = 12;
// The line direction that runs from the bottom left to the top right; every other runs
// from the top left to the bottom right.
inline constexpr int kShapeLineRising = 6;
// A shape larger than this many pixels is not drawn: a picture of it would take more
// memory than a cast's pictures do.
inline constexpr std::int64_t kMostShapePixels = std::int64_t{1} << 24;

// Whether the shape can be drawn: of a type known, its rectangle neither empty nor
// too large.
bool ShapeDrawable(const ShapeData& shape);

// The picture, its colour the foreground's entry of `palette` (0xRRGGBB; black beyond
// it); nothing when the shape cannot be drawn.
std::optional<RgbaCanvas> DrawShape(const ShapeData& shape, std::span<const std::uint32_t> palette);

}  // namespace mivo
