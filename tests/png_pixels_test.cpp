// PNG pixels from BMP rows in every form the processor has, at widths around the
// groups the shuffled forms take, with nothing written past the row.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "output/png_pixels.h"
#include "support/instruction_sets.h"

namespace mivo {
namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::uint8_t kBeyond = 0xEE;  // stands after the row, must stay

class PngPixelWidths : public ::testing::TestWithParam<std::tuple<InstructionSet, int>> {};

// Byte i is i * step + 1 modulo 256, so with an odd step no value comes twice within 256 bytes.
// The widest picture here has 99 colour bytes, so a byte taken from the wrong place shows as a
// wrong value.
Bytes Numbered(std::size_t size, int step) {
    Bytes bytes(size);
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(i * step + 1);
    return bytes;
}

// With step 7 the first pixel is stored as 1, 8, 15 and has to come out as 15, 8, 1.
TEST_P(PngPixelWidths, RgbIsBgrReversed) {
    const auto [set, width] = GetParam();
    MIVO_SKIP_UNLESS_PROCESSOR_HAS(set);
    const Bytes bgr = Numbered(3 * static_cast<std::size_t>(width), 7);
    // The 16 spare bytes are compared along with the row, so a vector store that runs over its end
    // fails the test. At width 0 the whole buffer has to stay as it was.
    Bytes row(3 * static_cast<std::size_t>(width) + 16, kBeyond);
    RgbFromBgrWith(set, row.data(), bgr.data(), width);
    Bytes expected(row.size(), kBeyond);
    for (int x = 0; x < width; ++x) {
        expected[3 * x] = bgr[3 * x + 2];
        expected[3 * x + 1] = bgr[3 * x + 1];
        expected[3 * x + 2] = bgr[3 * x];
    }
    EXPECT_EQ(row, expected);
}

TEST_P(PngPixelWidths, RgbaTakesEachPixelsAlpha) {
    const auto [set, width] = GetParam();
    MIVO_SKIP_UNLESS_PROCESSOR_HAS(set);
    const Bytes bgr = Numbered(3 * static_cast<std::size_t>(width), 5);
    const Bytes alpha = Numbered(static_cast<std::size_t>(width), 11);
    Bytes row(4 * static_cast<std::size_t>(width) + 16, kBeyond);
    // The first pixel's 1, 6, 11 with alpha 1 becomes 11, 6, 1, 1, and the second's 16, 21, 26
    // with alpha 12 becomes 26, 21, 16, 12.
    RgbaFromBgrWith(set, row.data(), bgr.data(), alpha.data(), width);
    Bytes expected(row.size(), kBeyond);
    for (int x = 0; x < width; ++x) {
        expected[4 * x] = bgr[3 * x + 2];
        expected[4 * x + 1] = bgr[3 * x + 1];
        expected[4 * x + 2] = bgr[3 * x];
        expected[4 * x + 3] = alpha[x];
    }
    EXPECT_EQ(row, expected);
}

INSTANTIATE_TEST_SUITE_P(AroundGroupSizes, PngPixelWidths,
                         ::testing::Combine(testing::kEveryInstructionSet,
                                            ::testing::Values(0, 1, 4, 5, 6, 7, 9, 10, 11, 16, 17, 33)),
                         [](const auto& info) {
                             return testing::SetName(std::get<0>(info.param)) + "_" +
                                    std::to_string(std::get<1>(info.param));
                         });

}  // namespace
}  // namespace mivo
