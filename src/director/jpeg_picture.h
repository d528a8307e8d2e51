#pragma once
// A JPEG file (a member's media chunk) decoded with libjpeg into BMP rows.

#include <cstdint>
#include <optional>
#include <span>

namespace mivo {

struct JpegSize {
    std::int64_t width = 0, height = 0;
};

// The picture's size from its header; nothing when the library cannot read it.
std::optional<JpegSize> ReadJpegSize(std::span<const std::uint8_t> jpeg);

enum class JpegDecoded { kWhole, kUnreadable, kDamaged };

// Decodes `jpeg` into 24-bit BMP rows (blue, green, red; the bottom row first) of
// `width` x `height` pixels at `pixels`, `stride` bytes apart. A larger picture is
// cut at the right and bottom; what a smaller one does not cover keeps its bytes.
// kUnreadable when the library cannot read it, kDamaged when its data ends early or is
// corrupt (the library's warnings) within the rows decoded; rows decoded before keep
// what was written.
JpegDecoded DecodeJpegIntoRows(std::span<const std::uint8_t> jpeg, std::uint8_t* pixels, std::int64_t stride,
                        std::int64_t width, std::int64_t height);

}  // namespace mivo
