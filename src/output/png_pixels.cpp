/*
 * Reorders rows of blue, green, red pixels for PNG, adding an alpha byte from a separate row where
 * one is given. The functions without a set argument ask BestInstructionSet() and pass it on, and
 * the With forms choose between the byte loops and the shuffles. A shuffle form converts whole
 * groups and hands the end of the row to the byte loop, so both forms give the same pixels. No
 * state is kept between rows.
 */
#include "output/png_pixels.h"

#include <cstring>

#include "director/vector_bytes.h"

namespace mivo {
namespace {

void RgbFromBgrBytes(std::uint8_t* out, const std::uint8_t* bgr, std::int64_t width) {
    for (std::int64_t x = 0; x < width; ++x, bgr += 3, out += 3) {
        out[0] = bgr[2];
        out[1] = bgr[1];
        out[2] = bgr[0];
    }
}

void RgbaFromBgrBytes(std::uint8_t* out, const std::uint8_t* bgr, const std::uint8_t* alpha, std::int64_t width) {
    for (std::int64_t x = 0; x < width; ++x, bgr += 3, out += 4) {
        out[0] = bgr[2];
        out[1] = bgr[1];
        out[2] = bgr[0];
        out[3] = alpha[x];
    }
}

#ifdef MIVO_X86_FORMS
// 5 pixels at a time, each 15-byte result written as 16 bytes: the next group's store
// overwrites the extra one. Loads and stores stay inside the row while 6 pixels are left.
MIVO_SSSE3_TARGET void RgbFromBgrShuffled(std::uint8_t* out, const std::uint8_t* bgr, std::int64_t width) {
    std::int64_t x = 0;
    // Six pixels are 18 bytes, enough for the 16 loaded; five would be only 15. A width of 11
    // takes groups at 0 and 5 and leaves one pixel, a width of 10 takes one group and leaves five.
    for (; x + 6 <= width; x += 5, bgr += 15, out += 15) {
        const Vector16 v = Load16(bgr);
        // At least one pixel is left after the last group, so RgbFromBgrBytes overwrites the extra
        // byte there.
        Store16(out, __builtin_shufflevector(v, v, 2, 1, 0, 5, 4, 3, 8, 7, 6, 11, 10, 9, 14, 13, 12, 15));
    }
    RgbFromBgrBytes(out, bgr, width - x);
}

// 4 pixels at a time, from 16 bytes loaded of which 12 are theirs.
MIVO_SSSE3_TARGET void RgbaFromBgrShuffled(std::uint8_t* out, const std::uint8_t* bgr, const std::uint8_t* alpha,
                                           std::int64_t width) {
    std::int64_t x = 0;
    for (; x + 6 <= width; x += 4, bgr += 12, out += 16) {
        const Vector16 v = Load16(bgr);
        Vector16 a{};
        std::memcpy(&a, alpha + x, 4);
        // Indexes 16 to 19 pick the four alpha bytes from the second vector.
        Store16(out, __builtin_shufflevector(v, a, 2, 1, 0, 16, 5, 4, 3, 17, 8, 7, 6, 18, 11, 10, 9, 19));
    }
    RgbaFromBgrBytes(out, bgr, alpha + x, width - x);
}
#endif

}  // namespace

void RgbFromBgrWith(InstructionSet set, std::uint8_t* out, const std::uint8_t* bgr, std::int64_t width) {
#ifdef MIVO_X86_FORMS
    if (set != InstructionSet::kPlain) return RgbFromBgrShuffled(out, bgr, width);
#endif
    (void)set;
    RgbFromBgrBytes(out, bgr, width);
}

void RgbaFromBgrWith(InstructionSet set, std::uint8_t* out, const std::uint8_t* bgr, const std::uint8_t* alpha,
                     std::int64_t width) {
#ifdef MIVO_X86_FORMS
    if (set != InstructionSet::kPlain) return RgbaFromBgrShuffled(out, bgr, alpha, width);
#endif
    (void)set;
    RgbaFromBgrBytes(out, bgr, alpha, width);
}

void RgbFromBgr(std::uint8_t* out, const std::uint8_t* bgr, std::int64_t width) {
    RgbFromBgrWith(BestInstructionSet(), out, bgr, width);
}

void RgbaFromBgr(std::uint8_t* out, const std::uint8_t* bgr, const std::uint8_t* alpha, std::int64_t width) {
    RgbaFromBgrWith(BestInstructionSet(), out, bgr, alpha, width);
}

}  // namespace mivo
