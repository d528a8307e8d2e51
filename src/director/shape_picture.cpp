/*
 * Turns a shape's stored fields into a picture by testing pixel centres against geometry.
 * DrawShape refuses whatever ShapeDrawable rejects, then visits each pixel of the rectangle and
 * asks OnLine for a line, or Inside for the closed shapes. An outline is the area inside the shape
 * but outside the same shape shrunk by the line size. Coordinates run from the rectangle's own top
 * left corner, so its position in the movie plays no part.
 */
#include "director/shape_picture.h"

#include <algorithm>
#include <cmath>

namespace mivo {
namespace {

constexpr std::uint8_t kOpaque = 255;

struct Area {
    double width, height;
    int type;
    double radius;  // of a rounded rectangle's corners
};

// Whether the point (pixel centre) lies inside the shape's area shrunk by `inset` on every side.
bool Inside(const Area& area, double x, double y, double inset) {
    const double left = inset, top = inset, right = area.width - inset, bottom = area.height - inset;
    // An inset of more than half a side puts left past right, or top past bottom, so every point
    // fails here, before the divisions and clamps below.
    if (x < left || y < top || x > right || y > bottom) return false;
    if (area.type == kShapeOval) {
        const double a = (right - left) / 2, b = (bottom - top) / 2;
        const double dx = (x - (left + a)) / a, dy = (y - (top + b)) / b;
        return dx * dx + dy * dy <= 1;
    }
    if (area.type == kShapeRoundRectangle) {
        // The corner radius shrinks with the inset, so both edges of an outline share their corner
        // centres: radius 12 with line size 3 gives 9 for the inner edge.
        const double r = std::max(0.0, area.radius - inset);
        const double cx = std::clamp(x, left + r, right - r), cy = std::clamp(y, top + r, bottom - r);
        return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r;
    }
    return true;
}

// Whether the point lies within half the line size of the line across the rectangle.
bool OnLine(const ShapeData& shape, double width, double height, double x, double y) {
    const double x0 = 0.5, x1 = width - 0.5;
    const double y0 = shape.lineDirection == kShapeLineRising ? height - 0.5 : 0.5;
    const double y1 = shape.lineDirection == kShapeLineRising ? 0.5 : height - 0.5;
    const double dx = x1 - x0, dy = y1 - y0, length2 = dx * dx + dy * dy;
    // How far along the line its nearest point lies, from 0 to 1. A 1 by 1 rectangle has both ends
    // on one pixel centre, so the division is skipped.
    const double t = length2 > 0 ? std::clamp(((x - x0) * dx + (y - y0) * dy) / length2, 0.0, 1.0) : 0;
    const double ex = x - (x0 + t * dx), ey = y - (y0 + t * dy);
    const double half = std::max(1, shape.lineSize) / 2.0;
    return ex * ex + ey * ey <= half * half;
}

}  // namespace

bool ShapeDrawable(const ShapeData& shape) {
    const int width = shape.right - shape.left, height = shape.bottom - shape.top;
    // Widened before multiplying, since sides of 16-bit coordinates reach 65535 and their product
    // overflows an int. A 4096 by 4096 shape is exactly at the limit and passes.
    return width > 0 && height > 0 && std::int64_t{width} * height <= kMostShapePixels &&
           shape.shapeType >= kShapeRectangle && shape.shapeType <= kShapeLine;
}

std::optional<RgbaCanvas> DrawShape(const ShapeData& shape, std::span<const std::uint32_t> palette) {
    if (!ShapeDrawable(shape)) return std::nullopt;
    const int width = shape.right - shape.left, height = shape.bottom - shape.top;
    const std::uint32_t colour =
        shape.foreground >= 0 && static_cast<std::size_t>(shape.foreground) < palette.size() ? palette[shape.foreground] : 0;
    const Area area{static_cast<double>(width), static_cast<double>(height), shape.shapeType,
                    std::min<double>(kShapeCornerRadius, std::min(width, height) / 2.0)};
    RgbaCanvas canvas(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const double px = x + 0.5, py = y + 0.5;
            bool drawn = false;
            if (shape.shapeType == kShapeLine) {
                drawn = OnLine(shape, width, height, px, py);
            } else if (shape.fillType != 0) {
                drawn = Inside(area, px, py, 0);
            } else {
                // With line size 0 both tests agree and no pixel is drawn; a line instead counts
                // as at least 1 thick.
                drawn = Inside(area, px, py, 0) && !Inside(area, px, py, shape.lineSize);
            }
            if (!drawn) continue;
            std::uint8_t* pixel = canvas.At(x, y);
            pixel[0] = static_cast<std::uint8_t>(colour >> 16);
            pixel[1] = static_cast<std::uint8_t>(colour >> 8);
            pixel[2] = static_cast<std::uint8_t>(colour);
            pixel[3] = kOpaque;
        }
    }
    return canvas;
}

}  // namespace mivo
