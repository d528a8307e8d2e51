// Arbitrary bytes as a member's bitmap data: the first four choose the depth, width
// and height, the rest is the data. DecodeBitmap must neither read outside the data
// nor write outside the image, and must write every byte of the image itself: images
// decoded into blocks of different previous contents are the same.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "director/decoder.h"

namespace {

struct Geometry {
    int depth, headerSize;
    int (*stride)(int width);
};

constexpr Geometry kGeometries[] = {
    {1, 62, [](int w) { return 4 * ((w + 31) / 32); }},     {2, 118, [](int w) { return 4 * ((w + 7) / 8); }},
    {4, 118, [](int w) { return 4 * ((w + 7) / 8); }},      {8, 1078, [](int w) { return 4 * ((w + 3) / 4); }},
    {16, 54, [](int w) { return 4 * ((3 * w + 3) / 4); }},  {24, 54, [](int w) { return 4 * ((3 * w + 3) / 4); }},
    {32, 54, [](int w) { return 4 * ((3 * w + 3) / 4); }},
};
constexpr std::size_t kChoiceBytes = 4;

void Check(bool condition) {
    if (!condition) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < kChoiceBytes) return 0;
    const Geometry& g = kGeometries[data[0] % std::size(kGeometries)];
    const int width = 1 + ((data[1] << 8 | data[2]) % 1200);  // rows up to a few chunks long
    const int height = 1 + data[3] % 24;
    const int stride = g.stride(width);
    const std::span<const std::uint8_t> bitmapData(data + kChoiceBytes, size - kChoiceBytes);
    const std::size_t imageSize = static_cast<std::size_t>(g.headerSize + stride * height);
    // Exactly as large as the image, so the sanitizer sees any write past it.
    std::vector<std::uint8_t> cleared(imageSize, 0x00), filled(imageSize, 0xFF);
    mivo::DecodeBitmap(nullptr, 0, bitmapData, cleared, g.headerSize, g.depth, width, height, stride);
    mivo::DecodeBitmap(nullptr, 0, bitmapData, filled, g.headerSize, g.depth, width, height, stride);
    Check(cleared == filled);
    return 0;
}
