/*
 * Assembles numbers from bytes in either order and gives BlockReader its checked reads. The reads
 * here go through At, directly or by way of another read; it tests the range and latches failure
 * before a byte is touched. The latch is not cleared by later good reads, so one ok() at the end
 * covers a whole record. A returned 0 is ambiguous until ok() has been asked.
 */
#include "director/byte_reader.h"

namespace mivo {

std::uint32_t GetBigLong(std::span<const std::uint8_t, 4> b) {
    return (std::uint32_t{b[0]} << 24) | (std::uint32_t{b[1]} << 16) | (std::uint32_t{b[2]} << 8) |
           std::uint32_t{b[3]};
}

std::uint32_t GetOrderedLong(int order, std::span<const std::uint8_t, 4> b) {
    if (order != kLittleEndian) return GetBigLong(b);
    return (std::uint32_t{b[3]} << 24) | (std::uint32_t{b[2]} << 16) | (std::uint32_t{b[1]} << 8) |
           std::uint32_t{b[0]};
}

// The cast keeps the bit pattern, so FF FE becomes -2.
std::int16_t GetBigShort(std::span<const std::uint8_t, 2> b) {
    return static_cast<std::int16_t>((std::uint16_t{b[0]} << 8) | std::uint16_t{b[1]});
}

std::uint32_t BlockReader::Ordered32(std::int64_t offset) {
    const std::uint8_t* p = At(offset, 4);
    return p ? GetOrderedLong(m_order, std::span<const std::uint8_t, 4>(p, 4)) : 0;
}

std::uint16_t BlockReader::Ordered16(std::int64_t offset) {
    const std::uint8_t* p = At(offset, 2);
    if (!p) return 0;
    return m_order == kLittleEndian ? static_cast<std::uint16_t>(p[0] | (p[1] << 8))
                                    : static_cast<std::uint16_t>((p[0] << 8) | p[1]);
}

// The bytes 81 00 give 1, then 1 << 7 | 0 = 128. After a failure `offset` stays past the bytes
// already consumed and is not restored.
std::uint32_t BlockReader::Varint(std::int64_t& offset) {
    constexpr int kLongest = 5;
    std::uint64_t value = 0;
    for (int count = 0; count < kLongest; ++count) {
        const std::uint8_t* p = At(offset, 1);
        if (!p) return 0;
        ++offset;
        value = (value << 7) | (*p & 0x7Fu);
        if ((*p & 0x80u) == 0) {
            // Five groups carry up to 35 bits, so a number that ends properly can still be too
            // large; it leaves by the same failure path as one with no end.
            if (value > 0xFFFFFFFFu) break;
            return static_cast<std::uint32_t>(value);
        }
    }
    m_ok = false;
    return 0;
}

std::uint32_t BlockReader::Big32(std::int64_t offset) {
    const std::uint8_t* p = At(offset, 4);
    return p ? GetBigLong(std::span<const std::uint8_t, 4>(p, 4)) : 0;
}

// Going through the signed read loses nothing: FF FE comes back as -2 and converts to 65534.
std::uint16_t BlockReader::BigU16(std::int64_t offset) {
    return static_cast<std::uint16_t>(BigS16(offset));
}

std::int16_t BlockReader::BigS16(std::int64_t offset) {
    const std::uint8_t* p = At(offset, 2);
    return p ? GetBigShort(std::span<const std::uint8_t, 2>(p, 2)) : 0;
}

std::span<const std::uint8_t> BlockReader::Bytes(std::int64_t offset, std::int64_t count) {
    const std::uint8_t* p = At(offset, count);
    return p ? std::span<const std::uint8_t>(p, static_cast<std::size_t>(count))
             : std::span<const std::uint8_t>();
}

// A bad range marks both readers as failed: Bytes latches this one, and the sub-reader is set by
// hand because an empty reader would otherwise start out good. A failure this reader latched
// earlier is not passed on.
BlockReader BlockReader::Sub(std::int64_t offset, std::int64_t count) {
    const bool fits = Has(offset, count);
    BlockReader sub(Bytes(offset, count), m_order);
    sub.m_ok = fits;
    return sub;
}

}  // namespace mivo
