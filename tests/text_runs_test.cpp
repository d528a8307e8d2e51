// Style runs moved from the stored 8-bit text to its UTF-8 form: characters that
// become several bytes and line ends that become one move the runs after them; runs
// that cannot be placed give nothing.
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "director/byte_reader.h"
#include "output/text_runs.h"

namespace mivo {
namespace {

struct RunsRow {
    const char* name;
    std::string stored;
    int byteOrder;
    std::vector<std::uint32_t> storedOffsets;
    std::optional<std::vector<std::uint32_t>> utf8Offsets;  // nothing: not placed
};

class RunsOverUtf8Case : public ::testing::TestWithParam<RunsRow> {};

TEST_P(RunsOverUtf8Case, OffsetsFollowTheConversion) {
    const RunsRow& row = GetParam();
    const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(row.stored.data()),
                                              row.stored.size());
    std::vector<TextStyleRun> runs;
    for (const std::uint32_t offset : row.storedOffsets) {
        TextStyleRun run;
        run.offset = offset;
        run.pointSize = static_cast<std::uint16_t>(9 + runs.size());
        runs.push_back(run);
    }
    const std::optional<DecodedText> whole = DecodeMemberText(bytes, row.byteOrder);
    ASSERT_TRUE(whole);
    const std::optional<std::vector<TextStyleRun>> mapped = RunsOverUtf8(bytes, runs, row.byteOrder, *whole);
    ASSERT_EQ(mapped.has_value(), row.utf8Offsets.has_value());
    if (!mapped) return;
    std::vector<std::uint32_t> offsets;
    for (std::size_t k = 0; k < mapped->size(); ++k) {
        offsets.push_back((*mapped)[k].offset);
        EXPECT_EQ((*mapped)[k].pointSize, runs[k].pointSize);  // the rest of each run as stored
    }
    EXPECT_EQ(offsets, *row.utf8Offsets);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, RunsOverUtf8Case,
    ::testing::Values(
        RunsRow{"ascii_as_stored", "Plain Bold Big", kLittleEndian, {0, 6, 11}, std::vector<std::uint32_t>{0, 6, 11}},
        // "café crème": each accented letter is one byte stored, two in UTF-8.
        RunsRow{"mac_roman_accents", "caf\x8E cr\x8Fme", kBigEndian, {0, 5, 8}, std::vector<std::uint32_t>{0, 6, 10}},
        RunsRow{"windows_1252_quotes", "\x93Hi\x94 there", kLittleEndian, {1, 4}, std::vector<std::uint32_t>{3, 8}},
        RunsRow{"crlf_is_one_lf", "one\r\ntwo", kLittleEndian, {0, 5}, std::vector<std::uint32_t>{0, 4}},
        RunsRow{"first_run_after_the_start", "ab", kBigEndian, {1}, std::vector<std::uint32_t>{1}},
        RunsRow{"between_cr_and_lf", "one\r\ntwo", kLittleEndian, {0, 4}, std::nullopt},
        // Offsets no reader should pass on, as a hostile file would state them.
        RunsRow{"past_the_end", "ab", kBigEndian, {0, 0xFFFFFFFF}, std::nullopt},
        RunsRow{"out_of_order", "abcd", kBigEndian, {3, 1}, std::nullopt},
        // Shift-JIS characters are two bytes: a run starting on the second is not placed.
        RunsRow{"inside_a_two_byte_character", "\x93\x8c\x8b\x9e\x82\xc6\x91\xe5\x8d\xe3\x82\xcc\x92\x6e\x90\x7d",
                kLittleEndian, {0, 3}, std::nullopt},
        RunsRow{"two_byte_characters_whole", "\x93\x8c\x8b\x9e\x82\xc6\x91\xe5\x8d\xe3\x82\xcc\x92\x6e\x90\x7d",
                kLittleEndian, {0, 4}, std::vector<std::uint32_t>{0, 6}}),
    [](const ::testing::TestParamInfo<RunsRow>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace mivo
