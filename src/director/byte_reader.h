#pragma once
// One bounds-checked reader over a block of bytes. Every number the Director
// reading code takes from a file goes through it: a read that does not lie wholly
// inside the block yields 0 and latches the failure, so a caller reads a whole
// record and then asks once whether it all fitted.

#include <cstddef>
#include <cstdint>
#include <span>

namespace mivo {

// Byte-order values of a container.
inline constexpr int kBigEndian = 0;
inline constexpr int kLittleEndian = 1;

// The 4 bytes as a 32-bit number, little-endian for order 1, big-endian otherwise.
std::uint32_t GetOrderedLong(int order, std::span<const std::uint8_t, 4> bytes);
std::uint32_t GetBigLong(std::span<const std::uint8_t, 4> bytes);
std::int16_t GetBigShort(std::span<const std::uint8_t, 2> bytes);

class BlockReader {
public:
    BlockReader() = default;
    explicit BlockReader(std::span<const std::uint8_t> bytes, int order = kBigEndian)
        : m_bytes(bytes), m_order(order) {}

    // Numbers in the container's byte order.
    std::uint32_t Ordered32(std::int64_t offset);
    std::uint16_t Ordered16(std::int64_t offset);
    // A variable-length number of compressed files: 1 to 5 bytes, 7 bits each, the most
    // significant group first, bit 7 set on every byte but the last. Moves `offset`
    // past it. A number longer than 5 bytes, beyond 32 bits or running off the block
    // is a failure.
    std::uint32_t Varint(std::int64_t& offset);
    // Numbers that are big-endian in every file.
    std::uint32_t Big32(std::int64_t offset);
    std::uint16_t BigU16(std::int64_t offset);
    std::int16_t BigS16(std::int64_t offset);
    std::uint8_t U8(std::int64_t offset) {
        const std::uint8_t* p = At(offset, 1);
        return p ? *p : 0;
    }
    // The bytes [offset, offset + count), or an empty span (and a latched failure).
    std::span<const std::uint8_t> Bytes(std::int64_t offset, std::int64_t count);
    // A reader over [offset, offset + count) with the same byte order; empty on failure.
    BlockReader Sub(std::int64_t offset, std::int64_t count);
    // The `count` bytes at `offset` when they all lie inside the block, else nullptr.
    // Latches nothing: a caller asks ahead for a whole window and, without one, falls
    // back to shorter reads.
    const std::uint8_t* Window(std::int64_t offset, std::int64_t count) const {
        return Has(offset, count) ? m_bytes.data() + offset : nullptr;
    }

    bool Has(std::int64_t offset, std::int64_t count) const {
        return offset >= 0 && count >= 0 && offset <= size() && count <= size() - offset;
    }
    bool ok() const { return m_ok; }
    std::int64_t size() const { return static_cast<std::int64_t>(m_bytes.size()); }
    int order() const { return m_order; }
    std::span<const std::uint8_t> bytes() const { return m_bytes; }

private:
    // Inline: the decoder's run-length loop reads every control byte through here.
    const std::uint8_t* At(std::int64_t offset, std::int64_t count) {
        if (!Has(offset, count)) {
            m_ok = false;
            return nullptr;
        }
        return m_bytes.data() + offset;
    }

    std::span<const std::uint8_t> m_bytes;
    int m_order = kBigEndian;
    bool m_ok = true;
};

}  // namespace mivo
