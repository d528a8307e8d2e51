// 24-bit pixel rows from planes, from 4-byte and from 16-bit pixels, in every instruction set's
// form, at every width around the group sizes the rows are built in, and never a byte
// past the row.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "director/pixel_interleave.h"
#include "support/instruction_sets.h"

namespace mivo {
namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::uint8_t kBeyond = 0xEE;  // stands after the row, must stay

class PixelRowWidths : public ::testing::TestWithParam<std::tuple<InstructionSet, int>> {};

TEST_P(PixelRowWidths, InterleavedPlanesGiveBlueGreenRed) {
    const auto [set, width] = GetParam();
    MIVO_SKIP_UNLESS_PROCESSOR_HAS(set);
    Bytes planes(3 * static_cast<std::size_t>(width));
    for (std::size_t i = 0; i < planes.size(); ++i) planes[i] = static_cast<std::uint8_t>(i * 7 + 1);
    const std::uint8_t* red = planes.data();
    const std::uint8_t* green = red + width;
    const std::uint8_t* blue = green + width;
    Bytes row(3 * static_cast<std::size_t>(width) + 16, kBeyond);
    InterleaveRgbWith(set, row.data(), red, green, blue, width);
    Bytes expected(row.size(), kBeyond);
    for (int i = 0; i < width; ++i) {
        expected[3 * i] = blue[i];
        expected[3 * i + 1] = green[i];
        expected[3 * i + 2] = red[i];
    }
    EXPECT_EQ(row, expected);
}

TEST_P(PixelRowWidths, FourBytePixelsLoseTheirFirstByte) {
    const auto [set, width] = GetParam();
    MIVO_SKIP_UNLESS_PROCESSOR_HAS(set);
    Bytes source(4 * static_cast<std::size_t>(width));
    for (std::size_t i = 0; i < source.size(); ++i) source[i] = static_cast<std::uint8_t>(i * 5 + 3);
    Bytes row(3 * static_cast<std::size_t>(width) + 16, kBeyond);
    CompactXrgbWith(set, row.data(), source.data(), width);
    Bytes expected(row.size(), kBeyond);
    for (int i = 0; i < width; ++i) {
        expected[3 * i] = source[4 * i + 3];
        expected[3 * i + 1] = source[4 * i + 2];
        expected[3 * i + 2] = source[4 * i + 1];
    }
    EXPECT_EQ(row, expected);
}

INSTANTIATE_TEST_SUITE_P(AroundGroupSizes, PixelRowWidths,
                         ::testing::Combine(testing::kEveryInstructionSet,
                                            ::testing::Values(0, 1, 3, 4, 5, 8, 15, 16, 17, 21, 22, 31, 32, 33, 47,
                                                              48, 49, 63, 64, 65, 100, 128, 130)),
                         [](const auto& info) {
                             return testing::SetName(std::get<0>(info.param)) + "_" +
                                    std::to_string(std::get<1>(info.param));
                         });

// Every 16-bit value, as planes of high and low bytes and as 2-byte pixels: each
// component's five bits at the top of its byte, the first bit dropped, nothing past the
// row written. The odd count leaves a part block and a part vector at the end.
TEST(FiveFiveFivePixels, GiveTheirComponentsAtTheTopOfEachByte) {
    constexpr int kValues = 65535;
    Bytes high(kValues), low(kValues), pairs(2 * kValues), expected(3 * kValues + 1, kBeyond);
    for (int v = 0; v < kValues; ++v) {
        high[v] = pairs[2 * v] = static_cast<std::uint8_t>(v >> 8);
        low[v] = pairs[2 * v + 1] = static_cast<std::uint8_t>(v);
        expected[3 * v] = static_cast<std::uint8_t>((v & 0x1F) << 3);
        expected[3 * v + 1] = static_cast<std::uint8_t>(((v >> 5) & 0x1F) << 3);
        expected[3 * v + 2] = static_cast<std::uint8_t>(((v >> 10) & 0x1F) << 3);
    }
    Bytes fromPlanes(expected.size(), kBeyond), fromPairs(expected.size(), kBeyond);
    Interleave555(fromPlanes.data(), high.data(), low.data(), kValues);
    Compact555(fromPairs.data(), pairs.data(), kValues);
    EXPECT_EQ(fromPlanes, expected);
    EXPECT_EQ(fromPairs, expected);
}

}  // namespace
}  // namespace mivo
