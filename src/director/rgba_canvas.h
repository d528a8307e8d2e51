#pragma once
// A picture made from members' data rather than decoded (a film loop's frame, a shape)
// as plain RGBA pixels, and the in-memory BMP image it becomes, so that it is drawn and
// written as a bitmap member is.

#include <cstdint>
#include <optional>
#include <vector>

#include "director/decoder.h"

namespace mivo {

struct RgbaCanvas {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;  // 4 bytes a pixel, top row first

    RgbaCanvas() = default;
    // Transparent throughout.
    RgbaCanvas(int w, int h);
    std::uint8_t* At(int x, int y) { return &rgba[(static_cast<std::size_t>(y) * width + x) * 4]; }
    const std::uint8_t* At(int x, int y) const { return &rgba[(static_cast<std::size_t>(y) * width + x) * 4]; }
};

// The pixels of a BMP image, opaque unless it carries alpha; nothing when it is no
// BMP image the view can show.
std::optional<RgbaCanvas> CanvasOf(const BmpImage& image);

// A 24-bit BMP image of the canvas with its alpha.
BmpImage ToBmpImage(const RgbaCanvas& canvas);

}  // namespace mivo
