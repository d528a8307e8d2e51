#include "director/decoder.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <optional>

#include "director/bmp_header.h"
#include "director/byte_reader.h"
#include "director/chunk_io.h"
#include "director/jpeg_picture.h"
#include "director/pixel_interleave.h"
#include "director/run_length.h"

namespace mivo {
namespace {

constexpr std::int64_t kLargestImage = std::int64_t{1} << 30;
constexpr int kJpegDepth = 32;  // the layout a JPEG member's picture is written in
constexpr int kPlanes32 = 4;    // first byte (alpha in later files), red, green, blue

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

// The headers; the colour table cleared (the pixel rows write all of the pixel area
// themselves).
void WriteHeaders(std::span<std::uint8_t> image, const ImageLayout& layout, std::int64_t width,
                  std::int64_t height) {
    const std::int64_t size = layout.headerSize + height * layout.stride;
    std::memset(image.data(), 0, static_cast<std::size_t>(layout.headerSize));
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

// Every stage writes each byte of the rows it reaches once, padding and the parts no
// data fills as zeros; the rows after them are cleared at the end. So no byte of a
// large picture is written twice.

// The pixel area, addressed by source row: row 0 (the top) is the last BMP row.
struct Rows {
    std::uint8_t* pixels;
    std::int64_t stride;
    std::int64_t height;

    std::uint8_t* Row(std::int64_t k) const { return pixels + (height - 1 - k) * stride; }
};

// Zeros from byte `from` of a row to its end. Most rows have nothing to clear, and the
// call would cost more than the rest of a row of long runs.
void ClearRowFrom(const Rows& rows, std::uint8_t* row, std::int64_t from) {
    if (from < rows.stride) std::memset(row + from, 0, static_cast<std::size_t>(rows.stride - from));
}

// Source rows `first` to the last (the first BMP rows) cleared.
void ClearRowsFrom(const Rows& rows, std::int64_t first) {
    std::memset(rows.pixels, 0, static_cast<std::size_t>((rows.height - first) * rows.stride));
}

// ---- Unpacked data: each source row at k x its length --------------------------

void CopyUnpackedRows(BlockReader data, const Rows& rows, std::int64_t sourceRow, std::int64_t count) {
    for (std::int64_t k = 0; k < rows.height; ++k) {
        std::span<const std::uint8_t> source = data.Bytes(k * sourceRow, count);
        std::uint8_t* row = rows.Row(k);
        std::memcpy(row, source.data(), source.size());
        ClearRowFrom(rows, row, std::ssize(source));
    }
}

void ConvertUnpacked16(BlockReader data, const Rows& rows, std::int64_t width) {
    for (std::int64_t k = 0; k < rows.height; ++k) {
        std::span<const std::uint8_t> source = data.Bytes(k * 2 * width, 2 * width);
        std::uint8_t* row = rows.Row(k);
        Compact555(row, source.data(), std::ssize(source) / 2);
        ClearRowFrom(rows, row, std::ssize(source) / 2 * 3);
    }
}

void ConvertUnpacked32(BlockReader data, const Rows& rows, std::int64_t width) {
    for (std::int64_t k = 0; k < rows.height; ++k) {
        std::span<const std::uint8_t> source = data.Bytes(k * 4 * width, 4 * width);
        std::uint8_t* row = rows.Row(k);
        CompactXrgb(row, source.data(), std::ssize(source) / 4);
        ClearRowFrom(rows, row, std::ssize(source) / 4 * 3);
    }
}

// ---- Packed data ------------------------------------------------------------------

// Depths 1-8: each row is one line, unpacked straight into its BMP row. A value is
// stored only below the width in pixels and inside the BMP row. Returns the rows reached.
std::int64_t UnpackByteRows(BlockReader data, const Rows& rows, std::int64_t rowLength, std::int64_t width) {
    const std::int64_t limit = std::min(width, rows.stride);
    std::int64_t position = 0;
    std::int64_t k = 0;
    for (; k < rows.height && position < data.size(); ++k) {
        std::uint8_t* row = rows.Row(k);
        const LineEnd end = UnpackLine(data, position, row, rowLength, limit);
        position = end.position;
        ClearRowFrom(rows, row, std::min(end.column, limit));
        if (end.column < rowLength) return k + 1;
    }
    return k;
}

// The planes of one row, one after another, each `width` bytes.
struct PlaneRow {
    const std::uint8_t* bytes;
    std::int64_t width;

    const std::uint8_t* Plane(int plane) const { return bytes + plane * width; }
};

// Depth 16: the high and low byte planes of each pixel.
void Put555Row(std::uint8_t* out, const PlaneRow& planes) {
    Interleave555(out, planes.Plane(0), planes.Plane(1), planes.width);
}

// Depths 24 and 32: red, green and blue planes from plane `first` on.
template <int first>
void PutRgbRow(std::uint8_t* out, const PlaneRow& planes) {
    InterleaveRgb(out, planes.Plane(first), planes.Plane(first + 1), planes.Plane(first + 2), planes.width);
}

// How the rows of depths 16-32 hold their planes: `put` interleaves them into a BMP
// row; planes before `firstKept` are dropped.
struct PlanarDepth {
    int planeCount;
    int firstKept;
    void (*put)(std::uint8_t*, const PlaneRow&);
};

std::optional<PlanarDepth> PlanesOf(int depth) {
    switch (depth) {
    case 16: return PlanarDepth{2, 0, Put555Row};
    case 24: return PlanarDepth{3, 0, PutRgbRow<0>};
    case 32: return PlanarDepth{4, 1, PutRgbRow<1>};  // the first plane is dropped
    default: return std::nullopt;
    }
}

// Depths 16-32: the planes of each row are unpacked into a row of their own, then put
// into the BMP row; the parts of a row the data does not reach are zeros. Returns the
// rows reached.
std::int64_t UnpackPlanes(BlockReader data, const Rows& rows, std::int64_t width, const PlanarDepth& depth) {
    std::vector<std::uint8_t> planes(static_cast<std::size_t>(depth.planeCount * width));
    const auto plane = [&](int p) { return planes.data() + p * width; };
    std::int64_t position = 0;
    std::int64_t k = 0;
    for (; k < rows.height && position < data.size(); ++k) {
        bool cut = false;
        for (int p = 0; p < depth.planeCount && !cut; ++p) {
            const std::int64_t kept = p < depth.firstKept ? 0 : width;
            const LineEnd end = UnpackLine(data, position, plane(p), width, kept);
            position = end.position;
            if (end.column < width) {
                std::fill(plane(p) + end.column, plane(depth.planeCount), std::uint8_t{0});
                cut = true;
            }
        }
        std::uint8_t* row = rows.Row(k);
        depth.put(row, PlaneRow{planes.data(), width});
        ClearRowFrom(rows, row, 3 * width);
        if (cut) return k + 1;
    }
    return k;
}

// Unpacked rows that hold planes (a one-stream picture expanded), each row's planes
// put into its BMP row.
void PutPlanarRows(BlockReader data, const Rows& rows, std::int64_t width, const PlanarDepth& depth) {
    const std::int64_t rowBytes = depth.planeCount * width;
    for (std::int64_t k = 0; k < rows.height; ++k) {
        std::uint8_t* row = rows.Row(k);
        depth.put(row, PlaneRow{data.Bytes(k * rowBytes, rowBytes).data(), width});
        ClearRowFrom(rows, row, 3 * width);
    }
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

// How unpacked rows of 16 and 32 bits hold their pixels.
enum class UnpackedRows {
    kPixels,  // stored so: the bytes of each pixel together
    kPlanes,  // a one-stream picture expanded: each row's planes one after another
};

// Writes every byte of the pixel area. Returns nothing: data that ends early leaves
// zeros, and an unknown depth a cleared area.
void DecodePixels(BlockReader data, const Rows& rows, int depth, std::int64_t width, std::int64_t sourceRow,
                  UnpackedRows form) {
    const bool unpacked = sourceRow > 0 && data.size() >= rows.height * sourceRow;
    const std::optional<PlanarDepth> planar = PlanesOf(depth);
    std::int64_t reached = 0;
    switch (depth) {
    case 1: case 2: case 4: case 8:
        if (unpacked) {
            CopyUnpackedRows(data, rows, sourceRow, depth == 8 ? width : sourceRow);
            reached = rows.height;
        } else {
            reached = UnpackByteRows(data, rows, sourceRow, width);
        }
        break;
    case 16: case 32:
        if (unpacked) {
            if (form == UnpackedRows::kPlanes) {
                PutPlanarRows(data, rows, width, *planar);
            } else if (depth == 16) {
                ConvertUnpacked16(data, rows, width);
            } else {
                ConvertUnpacked32(data, rows, width);
            }
            reached = rows.height;
        } else {
            reached = UnpackPlanes(data, rows, width, *planar);
        }
        break;
    case 24:
        reached = UnpackPlanes(data, rows, width, *planar);
        break;
    default:
        break;
    }
    ClearRowsFrom(rows, reached);
    if (depth == 2) Widen2Bit(rows, sourceRow);
}

// The headers and the pixel rows, into an image block that fits the layout.
void DecodeImage(const std::span<const std::uint8_t>* clutEntries, int paletteId, std::span<const std::uint8_t> data,
                 UnpackedRows form, std::span<std::uint8_t> image, const ImageLayout& layout, int depth,
                 std::int64_t width, std::int64_t height) {
    WriteHeaders(image, layout, width, height);
    if (layout.colorEntries > 0) {
        FillColorTable(clutEntries, paletteId, depth,
                       image.subspan(kBmpColorTableOffset,
                                     static_cast<std::size_t>(layout.headerSize - kBmpColorTableOffset)));
    }
    const Rows rows{image.data() + layout.headerSize, layout.stride, height};
    DecodePixels(BlockReader(data), rows, depth, width, layout.sourceRow, form);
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

// The least bitmap data that can fill a picture: a repeat run of 2 bytes covers at
// most 129 bytes of a row, and no run carries over into the next row. A small picture
// whose data runs out early is decoded, what no run fills left at colour 0; a large one
// that its data cannot fill would only spend memory and disk on background, so it is
// refused before its block is allocated.
// Packed as one stream over the whole picture, runs cross row ends, and the least
// data covers all rows at once.
constexpr std::int64_t kLargestUnfilledImage = std::int64_t{16} << 20;

std::int64_t LeastBitmapData(const ImageLayout& layout, std::int64_t width, std::int64_t height, bool oneStream) {
    constexpr std::int64_t kRepeatRunBytes = 2;
    constexpr std::int64_t kLongestRepeat = 129;
    constexpr int kPlanesOf24Bit = 3;
    const std::int64_t rowBytes = layout.sourceRow > 0 ? layout.sourceRow : kPlanesOf24Bit * width;
    if (oneStream) return kRepeatRunBytes * CeilDiv(rowBytes * height, kLongestRepeat);
    return kRepeatRunBytes * CeilDiv(rowBytes, kLongestRepeat) * height;
}

// Packed data that is one stream over the whole picture (Director 2 and 3 files),
// expanded: the unpacked rows of the depth, those of 16 and 32 bits still as planes.
// What the data does not reach stays 0.
std::vector<std::uint8_t> ExpandOneStream(std::span<const std::uint8_t> data, std::int64_t total) {
    std::vector<std::uint8_t> rows(static_cast<std::size_t>(total));
    const LineEnd end = UnpackLine(BlockReader(data), 0, rows.data(), total, total);
    std::fill(rows.begin() + std::min(end.column, total), rows.end(), std::uint8_t{0});
    return rows;
}

// ---- Alpha ---------------------------------------------------------------------

enum class AlphaSource {
    kFirstOfFourPlanes,  // 32-bit bitmap data: the first byte of each pixel
    kFirstPlaneOfRows,   // the same expanded from one stream: the first plane of each row
    kByteRows,           // an alpha chunk: rows of one byte a pixel, padded to even
};

AlphaKind KindOf(std::span<const std::uint8_t> alpha) {
    const auto [low, high] = std::minmax_element(alpha.begin(), alpha.end());
    if (low == alpha.end()) return AlphaKind::kNone;
    if (*low == 255) return AlphaKind::kOpaque;
    if (*high == 0) return AlphaKind::kZero;
    return AlphaKind::kVarying;
}

// The alpha bytes, stored or packed like the pixels they belong to, into the image's
// alpha plane (top row first); what the data does not cover stays 0.
void DecodeAlpha(BlockReader data, AlphaSource source, std::int64_t width, std::int64_t height, BmpImage& image) {
    image.m_alpha.assign(static_cast<std::size_t>(width * height), 0);
    std::uint8_t* const alpha = image.m_alpha.data();
    const bool planes = source != AlphaSource::kByteRows;
    const int lines = planes ? kPlanes32 : 1;                   // lines a row
    const std::int64_t line = planes ? width : 2 * CeilDiv(width, 2);  // columns a line
    const int step = source == AlphaSource::kFirstOfFourPlanes ? kPlanes32 : 1;  // bytes from pixel to pixel
    if (data.size() >= height * lines * line) {
        for (std::int64_t k = 0; k < height; ++k) {
            std::span<const std::uint8_t> row = data.Bytes(k * lines * line, lines * line);
            for (std::int64_t i = 0; i < width; ++i) alpha[k * width + i] = row[static_cast<std::size_t>(step * i)];
        }
    } else {
        // Packed: only the first line of each row holds alpha; the others are passed over.
        std::vector<std::uint8_t> passed(static_cast<std::size_t>(line));
        std::int64_t position = 0;
        for (std::int64_t k = 0; k < height && position < data.size(); ++k) {
            std::uint8_t* row = alpha + k * width;
            for (int n = 0; n < lines; ++n) {
                const LineEnd end = UnpackLine(data, position, n == 0 ? row : passed.data(), line, n == 0 ? width : 0);
                position = end.position;
                if (end.column < line) {
                    if (n == 0) std::fill(row + std::min(end.column, width), row + width, std::uint8_t{0});
                    k = height;  // the data ended
                    break;
                }
            }
        }
    }
    image.m_AlphaKind = KindOf(image.m_alpha);
}

// ---- JPEG members --------------------------------------------------------------

// The picture from the media chunk, and the alpha chunk's bytes when there is one.
// A JPEG smaller than the member's rectangle cannot fill its picture and is refused
// before the image is allocated, as bitmap data too short for it is. 0, or why the
// picture was not built.
int BuildJpegImage(const Container& container, int byteOrder, const BitmapMember& member, const ImageLayout& layout,
                   std::int64_t size, BmpImage& image) {
    Block media;
    std::int64_t length = 0;
    if (ReadChunk(container, member.m_nMediaPos, byteOrder, media, length) != 0) return kImageNotBuilt;
    const std::optional<JpegSize> jpegSize = ReadJpegSize(ChunkData(media));
    if (!jpegSize || jpegSize->width < member.m_nWidth || jpegSize->height < member.m_nHeight) return kImageNotBuilt;
    ReserveImage(image, size);
    const std::span<std::uint8_t> block = std::span<std::uint8_t>(image.m_block).first(static_cast<std::size_t>(size));
    WriteHeaders(block, layout, member.m_nWidth, member.m_nHeight);
    switch (DecodeJpegIntoRows(ChunkData(media), block.data() + layout.headerSize, layout.stride, member.m_nWidth,
                               member.m_nHeight)) {
    case JpegDecoded::kWhole: break;
    case JpegDecoded::kUnreadable: return kImageNotBuilt;
    case JpegDecoded::kDamaged: return kJpegDataDamaged;
    }
    Block alpha;
    if (member.m_nAlphaPos != 0 && ReadChunk(container, member.m_nAlphaPos, byteOrder, alpha, length) == 0) {
        DecodeAlpha(BlockReader(ChunkData(alpha)), AlphaSource::kByteRows, member.m_nWidth, member.m_nHeight, image);
    }
    return 0;
}

}  // namespace

const char* AlphaKindKey(AlphaKind kind) {
    switch (kind) {
    case AlphaKind::kOpaque: return "opaque";
    case AlphaKind::kVarying: return "varying";
    case AlphaKind::kZero: return "zero";
    case AlphaKind::kNone: break;
    }
    return "none";
}

void DecodeBitmap(const std::span<const std::uint8_t>* clutEntries, int paletteId,
                  std::span<const std::uint8_t> data, std::span<std::uint8_t> image, int headerSize,
                  int depth, int width, int height, int stride) {
    const std::optional<ImageLayout> layout = LayoutFor(depth, width);
    if (!layout || width <= 0 || height <= 0 || headerSize != layout->headerSize || stride != layout->stride ||
        std::int64_t(image.size()) < headerSize + std::int64_t{height} * stride) {
        return;  // geometry that does not fit the image block: nothing is written
    }
    DecodeImage(clutEntries, paletteId, data, UnpackedRows::kPixels, image, *layout, depth, width, height);
}

int BuildMemberImage(const Container& container, int byteOrder, const BitmapMember& member, PaletteBuffer* palette,
                     char (&paletteLabel)[kNameSize], BmpImage& image) {
    image.m_nSize = 0;
    image.m_nDepth = member.m_nBitsPerPixel;
    image.m_alpha.clear();
    image.m_AlphaKind = AlphaKind::kNone;
    const bool jpeg = member.m_Encoding == BitmapEncoding::kJpeg;
    // A JPEG member becomes a 24-bit image whatever depth it records.
    const std::optional<ImageLayout> layout = LayoutFor(jpeg ? kJpegDepth : member.m_nBitsPerPixel, member.m_nWidth);
    if (!layout || member.m_nWidth <= 0 || member.m_nHeight <= 0) return kImageNotBuilt;
    const std::int64_t size = layout->headerSize + std::int64_t{member.m_nHeight} * layout->stride;
    if (size > kLargestImage) return kImageNotBuilt;
    try {
        if (jpeg) {
            if (int code = BuildJpegImage(container, byteOrder, member, *layout, size, image); code != 0) return code;
            image.m_nSize = static_cast<std::uint32_t>(size);
            return 0;
        }
        Block bitmap;
        std::int64_t length = 0;
        if (ReadChunk(container, member.m_nBitmapPos, byteOrder, bitmap, length) != 0) return kImageNotBuilt;
        const std::int64_t dataLength = std::ssize(bitmap) - kChunkHeaderSize;
        if (size > kLargestUnfilledImage &&
            dataLength < LeastBitmapData(*layout, member.m_nWidth, member.m_nHeight, member.m_bOneStream)) {
            return kImageNotBuilt;
        }
        ReserveImage(image, size);
        const std::span<std::uint8_t> block = std::span<std::uint8_t>(image.m_block).first(static_cast<std::size_t>(size));

        // A CLUT in the same file is read even when the caller has no buffer for it.
        PaletteBuffer local;
        PaletteBuffer* colours = palette;
        if (member.m_nClutPos != 0) {
            if (!colours) colours = &local;
            ReadSameFilePalette(container, byteOrder, member, *colours, paletteLabel);
        }
        const std::span<const std::uint8_t> entries = colours ? colours->Entries() : std::span<const std::uint8_t>();
        std::span<const std::uint8_t> data = ChunkData(bitmap);
        std::vector<std::uint8_t> streamRows;
        const std::int64_t unpackedSize = member.m_nHeight * layout->sourceRow;
        const bool expanded = member.m_bOneStream && layout->sourceRow > 0 && dataLength < unpackedSize;
        if (expanded) {
            streamRows = ExpandOneStream(data, unpackedSize);
            data = streamRows;
        }
        DecodeImage(colours ? &entries : nullptr, member.m_nPaletteId, data,
                    expanded ? UnpackedRows::kPlanes : UnpackedRows::kPixels, block, *layout, member.m_nBitsPerPixel,
                    member.m_nWidth, member.m_nHeight);
        if (CarriesAlpha(member)) {
            DecodeAlpha(BlockReader(data), expanded ? AlphaSource::kFirstPlaneOfRows : AlphaSource::kFirstOfFourPlanes,
                        member.m_nWidth, member.m_nHeight, image);
        }
        image.m_nSize = static_cast<std::uint32_t>(size);
        return 0;
    } catch (const std::bad_alloc&) {
        return kImageNotBuilt;
    }
}

}  // namespace mivo
