#pragma once
// Bitmap data decoding: a member's BITD chunk into an in-memory BMP image (a whole
// BMP file in one block: headers, colour table, bottom-up rows padded to 4 bytes).

#include <cstdint>
#include <span>
#include <vector>

#include "director/cast.h"
#include "director/palette.h"
#include "director/container.h"
#include "director/result_codes.h"

namespace mivo {

// What a member's alpha holds: the first byte of each 32-bit pixel in files that
// carry alpha, or a JPEG member's alpha chunk.
enum class AlphaKind {
    kNone,     // the member has no alpha
    kOpaque,   // 255 in every pixel
    kVarying,
    kZero,     // 0 in every pixel: not meant as alpha, so the picture is taken as opaque
};

// "none", "opaque", "varying", "zero": the kind's name in machine-readable output.
const char* AlphaKindKey(AlphaKind kind);

// The image block and the size of the image in it; the block is reused while large
// enough and replaced only by a larger one.
struct BmpImage {
    std::vector<std::uint8_t> m_block;
    std::uint32_t m_nSize = 0;
    // The member's own bit depth (2-bit members have 4-bit BMP rows); 0 when unknown.
    int m_nDepth = 0;
    // One byte a pixel, top row first, as wide and high as the BMP rows; empty when
    // m_AlphaKind is kNone. Cropped together with the rows.
    std::vector<std::uint8_t> m_alpha;
    AlphaKind m_AlphaKind = AlphaKind::kNone;

    const std::uint8_t* data() const { return m_block.data(); }
};

// Decodes the member into `image`, its colours from the CLUT in the same file when the
// record names one (read into `palette`, and the palette member's name into
// `paletteLabel`), else from `palette` when given, else from the built-in table of its
// palette id. 0 when the image was written; otherwise kImageNotBuilt or
// kJpegDataDamaged, with m_nSize 0.
int BuildMemberImage(const Container& container, int byteOrder, const BitmapMember& member, PaletteBuffer* palette,
                     char (&paletteLabel)[kNameSize], BmpImage& image);

// Writes headers, colour table and pixel rows of the image into `image` (its first
// headerSize + height * stride bytes); writes nothing when the geometry is not that of
// the depth and width or does not fit `image`.
void DecodeBitmap(const std::span<const std::uint8_t>* clutEntries, int paletteId,
                  std::span<const std::uint8_t> data, std::span<std::uint8_t> image, int headerSize,
                  int depth, int width, int height, int stride);

}  // namespace mivo
