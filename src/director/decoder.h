#pragma once
// Bitmap data decoding: a member's BITD chunk into an in-memory BMP image (a whole
// BMP file in one block: headers, colour table, bottom-up rows padded to 4 bytes).

#include <cstdint>
#include <span>
#include <vector>

#include "director/cast.h"
#include "director/palette.h"
#include "director/container.h"

namespace mivo {

// The image block and the size of the image in it; the block is reused while large
// enough and replaced only by a larger one.
struct BmpImage {
    std::vector<std::uint8_t> m_block;
    std::uint32_t m_nSize = 0;

    const std::uint8_t* data() const { return m_block.data(); }
};

// The image was not built: larger than 1 GiB, its block could not be allocated, or
// its bitmap data could not be read.
inline constexpr int kImageNotBuilt = 29;

// Decodes the member into `image`, its colours from the CLUT in the same file when the
// record names one (read into `palette`, and the palette member's name into
// `paletteLabel`), else from `palette` when given, else from the built-in table of its
// palette id. 0 when the image was written; otherwise kImageNotBuilt, with m_nSize 0.
int BuildMemberImage(const Container& container, int byteOrder, const BitmapMember& member, PaletteBuffer* palette,
                     char (&paletteLabel)[kNameSize], BmpImage& image);

// Writes headers, colour table and pixel rows of the image into `image` (its first
// headerSize + height * stride bytes); writes nothing when the geometry is not that of
// the depth and width or does not fit `image`.
void DecodeBitmap(const std::span<const std::uint8_t>* clutEntries, int paletteId,
                  std::span<const std::uint8_t> data, std::span<std::uint8_t> image, int headerSize,
                  int depth, int width, int height, int stride);

}  // namespace mivo
