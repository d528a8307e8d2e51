#pragma once
// The headers of a BMP image (the in-memory image is a whole BMP file in one block):
// BITMAPFILEHEADER and BITMAPINFOHEADER, little-endian, read and written by field,
// and the place of its colour table and pixel rows.

#include <cstdint>
#include <optional>
#include <span>

namespace mivo {

inline constexpr std::int64_t kBmpFileHeaderSize = 14;
inline constexpr std::int64_t kBmpInfoHeaderSize = 40;
inline constexpr std::int64_t kBmpColorTableOffset = kBmpFileHeaderSize + kBmpInfoHeaderSize;
inline constexpr std::int64_t kBmpColorEntrySize = 4;  // RGBQUAD: blue, green, red, 0
inline constexpr std::uint16_t kBmpSignature = 0x4D42;  // "BM"
inline constexpr std::uint32_t kBmpUncompressed = 0;     // BI_RGB

struct BmpHeader {
    std::uint16_t m_nType = kBmpSignature;        // bfType
    std::uint32_t m_nFileSize = 0;                // bfSize
    std::uint32_t m_nPixelOffset = 0;             // bfOffBits
    std::uint32_t m_nInfoSize = kBmpInfoHeaderSize;  // biSize
    std::int32_t m_nWidth = 0;                    // biWidth
    std::int32_t m_nHeight = 0;                   // biHeight; positive: bottom row first
    std::uint16_t m_nPlanes = 1;                  // biPlanes
    std::uint16_t m_nBitCount = 0;                // biBitCount
    std::uint32_t m_nCompression = kBmpUncompressed;  // biCompression
    std::uint32_t m_nColorsUsed = 0;              // biClrUsed
};

// Both headers into the first 54 bytes of `image`; the fields the image does not use
// (reserved, image size, resolution, important colours) are left as they are. False,
// and nothing written, when `image` is shorter than the headers.
bool WriteBmpHeader(std::span<std::uint8_t> image, const BmpHeader& header);

// Both headers as they are stored; nothing when `image` is shorter than them.
std::optional<BmpHeader> ReadBmpHeader(std::span<const std::uint8_t> image);

// Bytes per row of `width` pixels of `bitCount` bits, padded to 4 bytes.
constexpr std::int64_t BmpStride(std::int64_t width, int bitCount) { return (width * bitCount + 31) / 32 * 4; }

// An uncompressed BMP of 1, 4, 8 or 24 bits a pixel, checked to hold its colour table
// and every row its headers describe.
struct BmpPicture {
    BmpHeader header;
    std::int64_t width = 0, height = 0;  // height counted positive, whatever the row order
    std::int64_t stride = 0;
    std::span<const std::uint8_t> colorTable;  // kBmpColorEntrySize bytes an entry
    std::span<const std::uint8_t> rows;        // as stored

    std::int64_t ColorCount() const { return std::ssize(colorTable) / kBmpColorEntrySize; }
    // Row `y` counted from the top.
    const std::uint8_t* Row(std::int64_t y) const {
        return rows.data() + (header.m_nHeight > 0 ? height - 1 - y : y) * stride;
    }
    // The colour-table index of pixel x of a row of 1, 4 or 8 bits a pixel.
    std::uint8_t Index(const std::uint8_t* row, std::int64_t x) const;
};

// Nothing when the bytes are no such BMP or do not hold what their headers describe.
std::optional<BmpPicture> ViewBmp(std::span<const std::uint8_t> image);

}  // namespace mivo
