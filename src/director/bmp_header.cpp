/*
 * Converts between a BmpHeader and the little-endian bytes of a BMP file, and turns a whole BMP
 * block into a view of its colour table and pixel rows. Writing stores field by field at fixed
 * offsets, so neither struct padding nor the machine's byte order matters. ViewBmp starts from
 * ReadBmpHeader, rejects what it cannot describe, then cuts both spans out of the caller's bytes.
 * Nothing is copied, so a BmpPicture is valid only as long as the image block it was made from.
 */
#include "director/bmp_header.h"

#include "director/byte_reader.h"

namespace mivo {
namespace {

// Field offsets within the two headers.
constexpr std::int64_t kTypeAt = 0;
constexpr std::int64_t kFileSizeAt = 2;
constexpr std::int64_t kPixelOffsetAt = 10;
constexpr std::int64_t kInfoSizeAt = 14;
constexpr std::int64_t kWidthAt = 18;
constexpr std::int64_t kHeightAt = 22;
constexpr std::int64_t kPlanesAt = 26;
constexpr std::int64_t kBitCountAt = 28;
constexpr std::int64_t kCompressionAt = 30;
constexpr std::int64_t kColorsUsedAt = 46;

void Put16(std::uint8_t* at, std::uint32_t v) {
    at[0] = std::uint8_t(v);
    at[1] = std::uint8_t(v >> 8);
}

// Low half first, so 0x11223344 is stored as 44 33 22 11.
void Put32(std::uint8_t* at, std::uint32_t v) {
    Put16(at, v);
    Put16(at + 2, v >> 16);
}

}  // namespace

bool WriteBmpHeader(std::span<std::uint8_t> image, const BmpHeader& header) {
    if (std::ssize(image) < kBmpColorTableOffset) return false;
    std::uint8_t* p = image.data();
    Put16(p + kTypeAt, header.m_nType);
    Put32(p + kFileSizeAt, header.m_nFileSize);
    Put32(p + kPixelOffsetAt, header.m_nPixelOffset);
    Put32(p + kInfoSizeAt, header.m_nInfoSize);
    Put32(p + kWidthAt, static_cast<std::uint32_t>(header.m_nWidth));
    Put32(p + kHeightAt, static_cast<std::uint32_t>(header.m_nHeight));
    Put16(p + kPlanesAt, header.m_nPlanes);
    Put16(p + kBitCountAt, header.m_nBitCount);
    Put32(p + kCompressionAt, header.m_nCompression);
    Put32(p + kColorsUsedAt, header.m_nColorsUsed);
    return true;
}

std::optional<BmpHeader> ReadBmpHeader(std::span<const std::uint8_t> image) {
    BlockReader reader(image, kLittleEndian);
    if (!reader.Has(0, kBmpColorTableOffset)) return std::nullopt;
    BmpHeader header;
    header.m_nType = reader.Ordered16(kTypeAt);
    header.m_nFileSize = reader.Ordered32(kFileSizeAt);
    header.m_nPixelOffset = reader.Ordered32(kPixelOffsetAt);
    header.m_nInfoSize = reader.Ordered32(kInfoSizeAt);
    header.m_nWidth = static_cast<std::int32_t>(reader.Ordered32(kWidthAt));
    header.m_nHeight = static_cast<std::int32_t>(reader.Ordered32(kHeightAt));
    header.m_nPlanes = reader.Ordered16(kPlanesAt);
    header.m_nBitCount = reader.Ordered16(kBitCountAt);
    header.m_nCompression = reader.Ordered32(kCompressionAt);
    header.m_nColorsUsed = reader.Ordered32(kColorsUsedAt);
    return header;
}

// Pixels are packed from the high bits of a byte down. With 4 bits and x = 3, bit is 12, so row[1]
// is shifted by 8 - 4 - 4 = 0 and its low four bits are the index. With 24 bits the shift would be
// negative, so such rows must not come here.
std::uint8_t BmpPicture::Index(const std::uint8_t* row, std::int64_t x) const {
    const int bits = header.m_nBitCount;
    const std::int64_t bit = x * bits;
    return static_cast<std::uint8_t>((row[bit / 8] >> (8 - bits - bit % 8)) & ((1u << bits) - 1));
}

std::optional<BmpPicture> ViewBmp(std::span<const std::uint8_t> image) {
    const std::optional<BmpHeader> header = ReadBmpHeader(image);
    if (!header || header->m_nType != kBmpSignature || header->m_nInfoSize < kBmpInfoHeaderSize ||
        header->m_nCompression != kBmpUncompressed) {
        return std::nullopt;
    }
    const int bits = header->m_nBitCount;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24) return std::nullopt;
    BmpPicture picture;
    picture.header = *header;
    picture.width = header->m_nWidth;
    // Widened to 64 bits before the sign changes, since -2147483648 has no positive 32-bit
    // counterpart.
    picture.height = header->m_nHeight < 0 ? -std::int64_t{header->m_nHeight} : header->m_nHeight;
    if (picture.width <= 0 || picture.height <= 0) return std::nullopt;
    picture.stride = BmpStride(picture.width, bits);

    BlockReader reader(image, kLittleEndian);
    if (bits <= 8) {
        const std::int64_t tableSize = std::int64_t{1} << bits;
        const std::int64_t used = header->m_nColorsUsed;
        // A count of 0, or one above what the depth can index, means the full table: 8 bits with 0
        // used gives 256 entries, or 1024 bytes. A smaller count gives a shorter table, though
        // pixels can still hold indices past its end.
        const std::int64_t entries = used == 0 || used > tableSize ? tableSize : used;
        picture.colorTable = reader.Bytes(kBmpFileHeaderSize + header->m_nInfoSize, entries * kBmpColorEntrySize);
    }
    // Checked by division: width and height together can pass 64 bits of bytes.
    const std::int64_t offset = header->m_nPixelOffset;
    // The offset test comes first so that the subtraction cannot go negative; the stride is at
    // least 4 because width is positive. With 100 bytes, offset 54 and stride 4, at most 46 / 4 =
    // 11 rows fit.
    if (offset > reader.size() || picture.height > (reader.size() - offset) / picture.stride) return std::nullopt;
    picture.rows = reader.Bytes(offset, picture.stride * picture.height);
    // Catches a colour table that ran off the block, which Bytes reported only by latching.
    if (!reader.ok()) return std::nullopt;
    return picture;
}

}  // namespace mivo
