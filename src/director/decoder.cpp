#include "director/decoder.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <new>
#include <optional>

#include "director/bmp_header.h"
#include "director/byte_reader.h"
#include "director/chunk_io.h"

namespace mivo {
namespace {

constexpr std::int64_t kLargestImage = std::int64_t{1} << 30;

// How a member of one depth becomes a BMP image.
struct ImageLayout {
    int bitCount;            // biBitCount
    int colorEntries;        // biClrUsed
    int headerSize;          // file header, info header and colour table
    std::int64_t stride;     // bytes per BMP row
    std::int64_t sourceRow;  // bytes per row of unpacked bitmap data; 0: always packed
};

constexpr std::int64_t CeilDiv(std::int64_t a, std::int64_t b) { return (a + b - 1) / b; }

std::optional<ImageLayout> LayoutFor(int depth, std::int64_t width) {
    const std::int64_t rgbStride = 4 * CeilDiv(3 * width, 4);
    switch (depth) {
    case 1: return ImageLayout{1, 2, 62, 4 * CeilDiv(width, 32), 2 * CeilDiv(width, 16)};
    case 2: return ImageLayout{4, 16, 118, 4 * CeilDiv(width, 8), 2 * CeilDiv(width, 8)};
    case 4: return ImageLayout{4, 16, 118, 4 * CeilDiv(width, 8), 2 * CeilDiv(width, 4)};
    case 8: return ImageLayout{8, 256, 1078, 4 * CeilDiv(width, 4), 2 * CeilDiv(width, 2)};
    case 16: return ImageLayout{24, 0, 54, rgbStride, 2 * width};
    case 24: return ImageLayout{24, 0, 54, rgbStride, 0};
    // Real files store 32-bit members unpacked too: 4 bytes a pixel (a dropped byte, R, G, B).
    case 32: return ImageLayout{24, 0, 54, rgbStride, 4 * width};
    default: return std::nullopt;
    }
}

// ---- Headers -------------------------------------------------------------------

// The headers; the colour table and pixel area cleared.
void WriteHeaders(std::span<std::uint8_t> image, const ImageLayout& layout, std::int64_t width,
                  std::int64_t height) {
    const std::int64_t size = layout.headerSize + height * layout.stride;
    std::memset(image.data(), 0, static_cast<std::size_t>(size));
    BmpHeader header;
    header.m_nFileSize = static_cast<std::uint32_t>(size);
    header.m_nPixelOffset = static_cast<std::uint32_t>(layout.headerSize);
    header.m_nWidth = static_cast<std::int32_t>(width);
    header.m_nHeight = static_cast<std::int32_t>(height);
    header.m_nBitCount = static_cast<std::uint16_t>(layout.bitCount);
    header.m_nColorsUsed = static_cast<std::uint32_t>(layout.colorEntries);
    WriteBmpHeader(image, header);
}

// ---- Pixel rows ----------------------------------------------------------------

// The pixel area, addressed by source row: row 0 (the top) is the last BMP row.
struct Rows {
    std::uint8_t* pixels;
    std::int64_t stride;
    std::int64_t height;

    std::uint8_t* Row(std::int64_t k) const { return pixels + (height - 1 - k) * stride; }
};

void PutRgb(std::uint8_t* pixel, std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    pixel[0] = blue;
    pixel[1] = green;
    pixel[2] = red;
}

// A 16-bit pixel: 5 bits each of red (10-14), green (5-9) and blue (0-4); bit 15 ignored.
void Put555(std::uint8_t* pixel, std::uint32_t v) {
    PutRgb(pixel, std::uint8_t(((v >> 10) & 0x1F) << 3), std::uint8_t(((v >> 5) & 0x1F) << 3),
           std::uint8_t((v & 0x1F) << 3));
}

void CopyUnpackedRows(BlockReader data, const Rows& rows, std::int64_t sourceRow, std::int64_t count) {
    for (std::int64_t k = 0; k < rows.height; ++k) {
        std::span<const std::uint8_t> source = data.Bytes(k * sourceRow, count);
        std::memcpy(rows.Row(k), source.data(), source.size());
    }
}

void ConvertUnpacked16(BlockReader data, const Rows& rows, std::int64_t width) {
    for (std::int64_t k = 0; k < rows.height; ++k) {
        std::span<const std::uint8_t> source = data.Bytes(k * 2 * width, 2 * width);
        std::uint8_t* out = rows.Row(k);
        for (std::size_t i = 0; i + 1 < source.size(); i += 2, out += 3) {
            Put555(out, (std::uint32_t{source[i]} << 8) | source[i + 1]);
        }
    }
}

void ConvertUnpacked32(BlockReader data, const Rows& rows, std::int64_t width) {
    for (std::int64_t k = 0; k < rows.height; ++k) {
        std::span<const std::uint8_t> source = data.Bytes(k * 4 * width, 4 * width);
        std::uint8_t* out = rows.Row(k);
        for (std::size_t i = 0; i + 3 < source.size(); i += 4, out += 3) {
            PutRgb(out, source[i + 1], source[i + 2], source[i + 3]);
        }
    }
}

// Where the runs of packed data go. Byte rows (depths 1-8) are one plane whose column i
// is byte i; plane data (depths 16-32) puts column i of a plane into byte `offsets[plane]`
// of 3-byte pixel i, or drops it for an offset of -1.
struct RunTarget {
    Rows rows;
    std::int64_t rowLength;   // columns per row or plane
    std::int64_t storeLimit;  // columns below this are stored
    int planes;
    int step;                 // bytes per column
    std::array<int, 4> offsets;
};

void StoreLiteral(const RunTarget& t, std::uint8_t* row, int offset, std::int64_t column,
                  std::span<const std::uint8_t> values) {
    const std::int64_t count = std::clamp<std::int64_t>(t.storeLimit - column, 0, std::ssize(values));
    if (count == 0) return;
    if (t.step == 1) {
        std::memcpy(row + column, values.data(), static_cast<std::size_t>(count));
        return;
    }
    std::uint8_t* out = row + column * t.step + offset;
    for (std::int64_t j = 0; j < count; ++j, out += t.step) *out = values[static_cast<std::size_t>(j)];
}

void StoreRepeat(const RunTarget& t, std::uint8_t* row, int offset, std::int64_t column, std::uint8_t value,
                 std::int64_t repeat) {
    const std::int64_t count = std::clamp<std::int64_t>(t.storeLimit - column, 0, repeat);
    if (count == 0) return;
    if (t.step == 1) {
        std::memset(row + column, value, static_cast<std::size_t>(count));
        return;
    }
    std::uint8_t* out = row + column * t.step + offset;
    for (std::int64_t j = 0; j < count; ++j, out += t.step) *out = value;
}

// Director's run-length packing: a control byte c of 0..127 is followed by c + 1
// literal values, one of -1..-128 by one value repeated 1 - c times. A run never
// carries over into the next row or plane, and stops where the data ends.
void UnpackRuns(BlockReader data, const RunTarget& t) {
    const std::int64_t size = data.size();
    std::int64_t position = 0;
    std::int64_t k = 0, column = 0;
    int plane = 0;
    while (position < size && k < t.rows.height) {
        const auto control = static_cast<std::int8_t>(data.U8(position++));
        std::uint8_t* row = t.rows.Row(k);
        const int offset = t.offsets[static_cast<std::size_t>(plane)];
        std::int64_t count = 0;
        if (control >= 0) {
            count = std::min<std::int64_t>(control + 1, size - position);
            std::span<const std::uint8_t> values = data.Bytes(position, count);
            position += count;
            if (offset >= 0) StoreLiteral(t, row, offset, column, values);
        } else {
            if (position >= size) break;
            const std::uint8_t value = data.U8(position++);
            count = 1 - control;
            if (offset >= 0) StoreRepeat(t, row, offset, column, value, count);
        }
        column += count;
        if (column >= t.rowLength) {
            column = 0;
            if (++plane == t.planes) {
                plane = 0;
                ++k;
            }
        }
    }
}

RunTarget ByteRows(const Rows& rows, std::int64_t sourceRow, std::int64_t width) {
    return RunTarget{rows, sourceRow, std::min(width, rows.stride), 1, 1, {0, 0, 0, 0}};
}

RunTarget Planes(const Rows& rows, std::int64_t width, std::array<int, 4> offsets, int planes) {
    return RunTarget{rows, width, width, planes, 3, offsets};
}

// 2-bit pixels into 4-bit ones, in place, from the end of the row backwards.
void Widen2Bit(const Rows& rows, std::int64_t sourceRow) {
    for (std::int64_t k = 0; k < rows.height; ++k) {
        std::uint8_t* row = rows.Row(k);
        for (std::int64_t n = sourceRow - 1; n >= 0; --n) {
            const std::uint8_t e = row[n];
            row[2 * n] = std::uint8_t(((e >> 6) << 4) | ((e >> 4) & 3));
            row[2 * n + 1] = std::uint8_t((((e >> 2) & 3) << 4) | (e & 3));
        }
    }
}

// Packed 16-bit rows hold the high and low byte of each pixel in its first two bytes.
void Convert16InPlace(const Rows& rows, std::int64_t width) {
    for (std::int64_t k = 0; k < rows.height; ++k) {
        std::uint8_t* pixel = rows.Row(k);
        for (std::int64_t i = 0; i < width; ++i, pixel += 3) {
            Put555(pixel, (std::uint32_t{pixel[0]} << 8) | pixel[1]);
        }
    }
}

void DecodePixels(BlockReader data, const Rows& rows, int depth, std::int64_t width, std::int64_t sourceRow) {
    const bool unpacked = sourceRow > 0 && data.size() >= rows.height * sourceRow;
    switch (depth) {
    case 1: case 2: case 4: case 8:
        if (unpacked) {
            CopyUnpackedRows(data, rows, sourceRow, depth == 8 ? width : sourceRow);
        } else {
            UnpackRuns(data, ByteRows(rows, sourceRow, width));
        }
        if (depth == 2) Widen2Bit(rows, sourceRow);
        return;
    case 16:
        if (unpacked) {
            ConvertUnpacked16(data, rows, width);
        } else {
            UnpackRuns(data, Planes(rows, width, {0, 1, 0, 0}, 2));
            Convert16InPlace(rows, width);
        }
        return;
    case 24:
        UnpackRuns(data, Planes(rows, width, {2, 1, 0, 0}, 3));
        return;
    case 32:
        if (unpacked) {
            ConvertUnpacked32(data, rows, width);
        } else {
            UnpackRuns(data, Planes(rows, width, {-1, 2, 1, 0}, 4));
        }
        return;
    default:
        return;
    }
}

// ---- Reading the member --------------------------------------------------------

// The CLUT chunk of a palette in the same container, and its member's name into the label.
// Failures leave what was read; data not read counts as not covered.
void ReadSameFilePalette(const Container& container, int byteOrder, const BitmapMember& member, PaletteBuffer& buffer,
                         char (&label)[kNameSize]) {
    if (member.m_nPaletteCastPos != 0) ReadMemberName(container, byteOrder, member.m_nPaletteCastPos, label);
    buffer.m_nDataRead = 0;
    if (ReadAt(container, member.m_nClutPos, buffer.m_bytes.data(), kClutHeaderSize) != 0) return;
    BlockReader header(std::span<const std::uint8_t>(buffer.m_bytes.data(), kClutHeaderSize), byteOrder);
    // Limited to what the buffer holds; a negative length reads nothing.
    const auto stored = static_cast<std::int32_t>(header.Ordered32(4));
    const std::int64_t position = std::int64_t{member.m_nClutPos} + std::int64_t{kClutHeaderSize};
    const std::int64_t available = std::max<std::int64_t>(0, container.GetLength() - position);
    const std::int64_t count =
        std::min({std::max<std::int64_t>(stored, 0), std::int64_t{kMaxClutData}, available});
    if (count > 0 && ReadAt(container, position, buffer.m_bytes.data() + kClutHeaderSize,
                            static_cast<std::size_t>(count)) == 0) {
        buffer.m_nDataRead = static_cast<std::size_t>(count);
    }
}

// Makes the block hold at least `size` bytes; a larger block replaces it only when it
// is too small, so its capacity never shrinks.
void ReserveImage(BmpImage& image, std::int64_t size) {
    const auto wanted = static_cast<std::size_t>(size);
    if (image.m_block.size() >= wanted) return;
    if (image.m_block.capacity() < wanted) image.m_block = std::vector<std::uint8_t>();
    image.m_block.resize(wanted);
}

}  // namespace

void DecodeBitmap(const std::span<const std::uint8_t>* clutEntries, int paletteId,
                  std::span<const std::uint8_t> data, std::span<std::uint8_t> image, int headerSize,
                  int depth, int width, int height, int stride) {
    const std::optional<ImageLayout> layout = LayoutFor(depth, width);
    if (!layout || width <= 0 || height <= 0 || headerSize != layout->headerSize || stride != layout->stride ||
        std::int64_t(image.size()) < headerSize + std::int64_t{height} * stride) {
        return;  // geometry that does not fit the image block: nothing is written
    }
    WriteHeaders(image, *layout, width, height);
    if (layout->colorEntries > 0) {
        FillColorTable(clutEntries, paletteId, depth,
                       image.subspan(kBmpColorTableOffset, static_cast<std::size_t>(headerSize - kBmpColorTableOffset)));
    }
    const Rows rows{image.data() + headerSize, stride, height};
    DecodePixels(BlockReader(data), rows, depth, width, layout->sourceRow);
}

int BuildMemberImage(const Container& container, int byteOrder, const BitmapMember& member, PaletteBuffer* palette,
                     char (&paletteLabel)[kNameSize], BmpImage& image) {
    image.m_nSize = 0;
    image.m_nDepth = member.m_nBitsPerPixel;
    image.m_alpha.clear();
    image.m_AlphaKind = AlphaKind::kNone;
    const std::optional<ImageLayout> layout = LayoutFor(member.m_nBitsPerPixel, member.m_nWidth);
    if (!layout || member.m_nWidth <= 0 || member.m_nHeight <= 0) return kImageNotBuilt;
    const std::int64_t size = layout->headerSize + std::int64_t{member.m_nHeight} * layout->stride;
    if (size > kLargestImage) return kImageNotBuilt;
    try {
        ReserveImage(image, size);
        Block bitmap;
        std::int64_t length = 0;
        if (ReadChunk(container, member.m_nBitmapPos, byteOrder, bitmap, length) != 0) return kImageNotBuilt;

        // A CLUT in the same file is read even when the caller has no buffer for it.
        PaletteBuffer local;
        PaletteBuffer* colours = palette;
        if (member.m_nClutPos != 0) {
            if (!colours) colours = &local;
            ReadSameFilePalette(container, byteOrder, member, *colours, paletteLabel);
        }
        const std::span<const std::uint8_t> entries = colours ? colours->Entries() : std::span<const std::uint8_t>();
        const std::span<const std::uint8_t> data =
            std::span<const std::uint8_t>(bitmap).subspan(static_cast<std::size_t>(kChunkHeaderSize));
        DecodeBitmap(colours ? &entries : nullptr, member.m_nPaletteId, data,
                     std::span<std::uint8_t>(image.m_block).first(static_cast<std::size_t>(size)),
                     layout->headerSize, member.m_nBitsPerPixel, member.m_nWidth, member.m_nHeight,
                     static_cast<int>(layout->stride));
        image.m_nSize = static_cast<std::uint32_t>(size);
        return 0;
    } catch (const std::bad_alloc&) {
        return kImageNotBuilt;
    }
}

}  // namespace mivo
