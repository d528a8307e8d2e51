#include "director/pixel_interleave.h"

#include <algorithm>
#include <cstring>

#include "director/vector_bytes.h"

namespace mivo {
namespace {

void InterleaveRgbBytes(std::uint8_t* out, const std::uint8_t* red, const std::uint8_t* green,
                        const std::uint8_t* blue, std::int64_t width) {
    for (std::int64_t i = 0; i < width; ++i, out += 3) {
        out[0] = blue[i];
        out[1] = green[i];
        out[2] = red[i];
    }
}

// The components of a 16-bit pixel, each in the top five bits of its byte: for single
// bytes and, lane by lane, for vectors of them.
constexpr std::uint8_t kTop5 = 0xF8;

template <typename Bytes>
void Split555(Bytes high, Bytes low, Bytes& red, Bytes& green, Bytes& blue) {
    red = (high << 1) & kTop5;
    green = ((high << 6) | (low >> 2)) & kTop5;
    blue = low << 3;
}

using Bytes16 = std::uint8_t __attribute__((vector_size(16)));

void CompactXrgbBytes(std::uint8_t* out, const std::uint8_t* source, std::int64_t width) {
    for (std::int64_t i = 0; i < width; ++i, out += 3, source += 4) {
        out[0] = source[3];
        out[1] = source[2];
        out[2] = source[1];
    }
}

#ifdef MIVO_X86_FORMS
// x86-64 guarantees only SSE2, whose byte shuffles are slower than the plain loops;
// SSSE3 has a single-instruction one.
#define MIVO_SHUFFLE_TARGET MIVO_SSSE3_TARGET

// 16 pixels at a time: blue and green paired first, red placed into every third byte.
MIVO_SHUFFLE_TARGET void InterleaveRgbShuffled(std::uint8_t* out, const std::uint8_t* red, const std::uint8_t* green,
                                               const std::uint8_t* blue, std::int64_t width) {
    std::int64_t i = 0;
    for (; i + 16 <= width; i += 16, out += 48) {
        const Vector16 r = Load16(red + i), g = Load16(green + i), b = Load16(blue + i);
        // b0 g0 b1 g1 ... b7 g7, and b8 g8 ... b15 g15
        const Vector16 low = __builtin_shufflevector(b, g, 0, 16, 1, 17, 2, 18, 3, 19, 4, 20, 5, 21, 6, 22, 7, 23);
        const Vector16 high =
            __builtin_shufflevector(b, g, 8, 24, 9, 25, 10, 26, 11, 27, 12, 28, 13, 29, 14, 30, 15, 31);
        // Pixels 0-4 and the blue of 5; green and red of 5 to the green of 10; red of 10 to 15.
        Store16(out, __builtin_shufflevector(low, r, 0, 1, 16, 2, 3, 17, 4, 5, 18, 6, 7, 19, 8, 9, 20, 10));
        const Vector16 middle =
            __builtin_shufflevector(low, high, 11, 0, 12, 13, 0, 14, 15, 0, 16, 17, 0, 18, 19, 0, 20, 21);
        Store16(out + 16,
                __builtin_shufflevector(middle, r, 0, 21, 2, 3, 22, 5, 6, 23, 8, 9, 24, 11, 12, 25, 14, 15));
        Store16(out + 32, __builtin_shufflevector(high, r, 26, 6, 7, 27, 8, 9, 28, 10, 11, 29, 12, 13, 30, 14, 15, 31));
    }
    InterleaveRgbBytes(out, red + i, green + i, blue + i, width - i);
}

// 4 pixels at a time, each 12-byte result written as 16 bytes: the next group's store
// overwrites the 4 extra ones, which must still lie inside the row (2 pixels more).
MIVO_SHUFFLE_TARGET void CompactXrgbShuffled(std::uint8_t* out, const std::uint8_t* source, std::int64_t width) {
    std::int64_t i = 0;
    for (; i + 6 <= width; i += 4, out += 12, source += 16) {
        const Vector16 v = Load16(source);
        Store16(out, __builtin_shufflevector(v, v, 3, 2, 1, 7, 6, 5, 11, 10, 9, 15, 14, 13, 0, 0, 0, 0));
    }
    CompactXrgbBytes(out, source, width - i);
}
#endif

}  // namespace

void InterleaveRgbWith(InstructionSet set, std::uint8_t* out, const std::uint8_t* red, const std::uint8_t* green,
                       const std::uint8_t* blue, std::int64_t width) {
#ifdef MIVO_X86_FORMS
    if (set == InstructionSet::kSsse3) return InterleaveRgbShuffled(out, red, green, blue, width);
#endif
    (void)set;
    InterleaveRgbBytes(out, red, green, blue, width);
}

void CompactXrgbWith(InstructionSet set, std::uint8_t* out, const std::uint8_t* source, std::int64_t width) {
#ifdef MIVO_X86_FORMS
    if (set != InstructionSet::kPlain) return CompactXrgbShuffled(out, source, width);
#endif
    (void)set;
    CompactXrgbBytes(out, source, width);
}

void InterleaveRgb(std::uint8_t* out, const std::uint8_t* red, const std::uint8_t* green, const std::uint8_t* blue,
                   std::int64_t width) {
    InterleaveRgbWith(BestInstructionSet(), out, red, green, blue, width);
}

void CompactXrgb(std::uint8_t* out, const std::uint8_t* source, std::int64_t width) {
    CompactXrgbWith(BestInstructionSet(), out, source, width);
}

// Split into colour planes a block at a time, 16 pixels at once, then interleaved as
// 24-bit rows are.
void Interleave555(std::uint8_t* out, const std::uint8_t* high, const std::uint8_t* low, std::int64_t width) {
    constexpr std::int64_t kBlock = 64;
    std::uint8_t red[kBlock], green[kBlock], blue[kBlock];
    for (std::int64_t start = 0; start < width; start += kBlock) {
        const std::int64_t count = std::min(kBlock, width - start);
        std::int64_t i = 0;
        for (; i + 16 <= count; i += 16) {
            Bytes16 h, l, r, g, b;
            std::memcpy(&h, high + start + i, sizeof h);
            std::memcpy(&l, low + start + i, sizeof l);
            Split555(h, l, r, g, b);
            std::memcpy(red + i, &r, sizeof r);
            std::memcpy(green + i, &g, sizeof g);
            std::memcpy(blue + i, &b, sizeof b);
        }
        for (; i < count; ++i) Split555(high[start + i], low[start + i], red[i], green[i], blue[i]);
        InterleaveRgb(out + 3 * start, red, green, blue, count);
    }
}

void Compact555(std::uint8_t* out, const std::uint8_t* source, std::int64_t width) {
    for (std::int64_t i = 0; i < width; ++i, out += 3, source += 2) Split555(source[0], source[1], out[2], out[1], out[0]);
}

}  // namespace mivo
