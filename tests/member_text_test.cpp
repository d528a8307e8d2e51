// The text readers: field and button text with its style runs, the text section of
// text Xtra data, damaged chunks, and every field and button text of the real files.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "director/member_text.h"
#include "fixture/sound_text_chunks.h"
#include "support/real_chunks.h"

namespace mivo {
namespace {

using fixture::Bytes;
using fixture::StyleRunDescription;

// Synthetic chunks from the fixture builders, and later STXT chunks pulled from corpus files, go
// through ReadFieldText or ReadXmedText, and the tests compare the MemberText that comes back.
// Both readers share one contract: 0 means the data was read, kTextDamaged means it was refused
// and `why` holds the exact message. Malformed field data is table-driven, each row being one edit
// to a valid chunk. Text is compared as raw bytes through this helper, so carriage returns and
// bytes above 0x7F must come back unconverted. The corpus tests skip themselves when the files are
// absent.
std::string Text(const MemberText& text) { return std::string(text.bytes.begin(), text.bytes.end()); }

TEST(FieldText, TextAndStyleRunsAsStored) {
    const std::string stored = "Bold start\rthen plain \x8A";
    StyleRunDescription bold{0, 21, 1, 14, 0xFF, 0x00, 0x80};
    // Offset 11 is the byte after "Bold start\r" (10 letters and the return), so the second run
    // begins exactly at the second line.
    StyleRunDescription plain{11, 3, 0, 12, 0, 0, 0};
    const Bytes data = fixture::FieldTextData(stored, {bold, plain});
    MemberText text;
    std::string why;
    ASSERT_EQ(ReadFieldText(data, text, why), 0) << why;
    EXPECT_EQ(Text(text), stored);
    ASSERT_EQ(text.runs.size(), 2u);
    const TextStyleRun& first = text.runs[0];
    EXPECT_EQ(first.offset, 0u);
    EXPECT_EQ(first.lineHeight, 16);
    EXPECT_EQ(first.ascent, 12);
    EXPECT_EQ(first.fontId, 21);
    EXPECT_EQ(first.styleBits, 1);
    EXPECT_EQ(first.pointSize, 14);
    EXPECT_EQ(first.red, 0xFFFF);
    EXPECT_EQ(first.green, 0);
    // Colour bytes widen to 16 bits by repeating the byte: 0x80 becomes 0x8080 and 0xFF becomes
    // 0xFFFF, so full intensity stays full.
    EXPECT_EQ(first.blue, 0x8080);
    EXPECT_EQ(text.runs[1].offset, 11u);
    EXPECT_EQ(text.runs[1].fontId, 3);
}

TEST(FieldText, NoStyleDataNoRuns) {
    Bytes data = fixture::FieldTextData("plain", {});
    // An empty run list still leaves a two-byte count at the end. Both the count and the stated
    // style length must go, or the lengths would no longer match the chunk.
    data.resize(data.size() - 2);  // no count either
    data[11] = 0;                  // style length 0
    MemberText text;
    std::string why;
    ASSERT_EQ(ReadFieldText(data, text, why), 0) << why;
    EXPECT_EQ(Text(text), "plain");
    EXPECT_TRUE(text.runs.empty());
}

struct DamagedRow {
    const char* name;
    // A function rather than the bytes themselves, so each chunk is built when its test runs, not
    // while the suite is being registered.
    std::function<Bytes()> data;
    std::string why;
};
void PrintTo(const DamagedRow& row, std::ostream* out) { *out << row.name; }

class DamagedFieldText : public ::testing::TestWithParam<DamagedRow> {};

TEST_P(DamagedFieldText, PassedOverWithItsReason) {
    MemberText text;
    std::string why;
    EXPECT_EQ(ReadFieldText(GetParam().data(), text, why), kTextDamaged);
    EXPECT_EQ(why, GetParam().why);
}

// Takes the chunk by value and returns the edited copy. at() throws on an index outside the chunk,
// so a row that no longer fits the layout fails instead of writing past the end.
Bytes Changed(Bytes data, std::size_t at, std::uint8_t value) {
    data.at(at) = value;
    return data;
}

// The edited bytes are the low ends of big-endian fields: 3 is the header length, 7 the text
// length, and 16 the run count, which follows the 12-byte header and the 3 bytes of "abc". Without
// a run list the fixture writes one run, so 2 + 20 = 22 style bytes and 3 + 22 = 25 held after the
// header. A count of 2 would need 42 style bytes. The last two rows break the offset rule: 4 lies
// past a 3-byte text, and 1 follows 3.
INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedFieldText,
    ::testing::Values(
        DamagedRow{"empty", [] { return Bytes{}; }, "text data damaged: no text header"},
        DamagedRow{"header_length_not_12", [] { return Changed(fixture::FieldTextData("abc"), 3, 16); },
                   "text data damaged: text header of 16 bytes"},
        DamagedRow{"text_beyond_chunk", [] { return Changed(fixture::FieldTextData("abc"), 7, 200); },
                   "text data damaged: 200 text and 22 style bytes stated, 25 held"},
        DamagedRow{"style_count_beyond_style_data", [] { return Changed(fixture::FieldTextData("abc"), 16, 2); },
                   "text data damaged: style runs outside the style data"},
        DamagedRow{"run_past_text",
                   [] { return fixture::FieldTextData("abc", {StyleRunDescription{}, StyleRunDescription{4}}); },
                   "text data damaged: style run at 4 out of order"},
        DamagedRow{"runs_descending",
                   [] { return fixture::FieldTextData("abcdef", {StyleRunDescription{3}, StyleRunDescription{1}}); },
                   "text data damaged: style run at 1 out of order"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(XmedText, TextSectionAmongOthers) {
    // The text itself contains the byte sequence that marks a text section, plus a comma, so a
    // reader that searched for marks instead of following lengths would cut it short. The literal
    // is split because \x03 would otherwise absorb the digits after it.
    const std::string stored = std::string("Two\rlines, \x03" "0002 and a comma");
    const Bytes data = fixture::XmedTextData(stored);
    MemberText text;
    std::string why;
    ASSERT_EQ(ReadXmedText(data, text, why), 0) << why;
    EXPECT_TRUE(text.present);
    EXPECT_EQ(Text(text), stored);
    EXPECT_TRUE(text.runs.empty());
}

TEST(XmedText, NoTextSectionIsNoText) {
    MemberText text;
    std::string why;
    // A missing section is not damage: the result is still 0, and only `present` tells the caller
    // that there is no text.
    ASSERT_EQ(ReadXmedText(fixture::XmedTextData(std::nullopt), text, why), 0) << why;
    EXPECT_FALSE(text.present);
}

TEST(XmedText, TextSectionWhoseLengthsDisagreeIsNoText) {
    Bytes data = fixture::XmedTextData("hello");
    // The last hex digit of the text section's L.
    const std::string chars(data.begin(), data.end());
    // The first match is taken as the section's own mark, which works because "hello" doesn't
    // contain that sequence.
    const std::size_t section = chars.find("\x03" "0002");
    ASSERT_NE(section, std::string::npos);
    data[section + 12] = '0';
    MemberText text;
    std::string why;
    ASSERT_EQ(ReadXmedText(data, text, why), 0) << why;
    EXPECT_FALSE(text.present);
}

TEST(XmedText, OtherDataIsDamaged) {
    MemberText text;
    std::string why;
    EXPECT_EQ(ReadXmedText(fixture::FieldTextData("abc"), text, why), kTextDamaged);
    EXPECT_EQ(why, "text data damaged: no text Xtra data");
}

// Every field and button text of the real files: the layout's sums hold and the runs
// start at 0.
TEST(RealTexts, EveryFieldTextReads) {
    const std::string corpus = std::string(MIVO_CORPUS_DIR) + "/corpus/";
    if (!std::filesystem::is_directory(corpus)) GTEST_SKIP() << "no corpus at " << corpus;
    std::size_t count = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(corpus)) {
        if (!entry.is_regular_file()) continue;
        const testing::RealChunks real = testing::ChunksTagged(entry.path().string(), MakeTag("STXT"));
        for (const Bytes& data : real.chunks) {
            MemberText text;
            std::string why;
            ASSERT_EQ(ReadFieldText(data, text, why), 0) << entry.path() << ": " << why;
            ASSERT_FALSE(text.runs.empty());
            EXPECT_EQ(text.runs.front().offset, 0u);
            // Header, text, run count and 20 bytes a run must account for the whole chunk, with
            // nothing left over. A 319-byte text with 3 runs gives 12 + 319 + 2 + 60 = 393.
            EXPECT_EQ(12 + text.bytes.size() + 2 + 20 * text.runs.size(), data.size()) << entry.path();
            ++count;
        }
    }
    // Pins the corpus contents, so a walk that finds no chunks cannot pass; adding or removing
    // files with STXT chunks means updating this number.
    EXPECT_EQ(count, 26u);
}

TEST(RealTexts, FieldWithBoldRun) {
    const std::string path = std::string(MIVO_CORPUS_DIR) + "/corpus/director-tests/D4-mac/puppetSprite-test";
    const testing::RealChunks real = testing::ChunksTagged(path, MakeTag("STXT"));
    // A negative order is treated as the file being absent, which skips the test; a file that is
    // there but yields no chunks fails below.
    if (real.order < 0) GTEST_SKIP() << "no corpus file " << path;
    MemberText text;
    std::string why;
    ASSERT_FALSE(real.chunks.empty());
    ASSERT_EQ(ReadFieldText(real.chunks.front(), text, why), 0) << why;
    EXPECT_EQ(Text(text).substr(0, 23), "The puppetSprite comman");
    EXPECT_EQ(text.bytes.size(), 319u);
    ASSERT_EQ(text.runs.size(), 3u);
    // Offset 4 is just after "The ", so the styled run starts at the word "puppetSprite".
    EXPECT_EQ(text.runs[1].offset, 4u);
    EXPECT_EQ(text.runs[1].styleBits, 1);
    EXPECT_EQ(text.runs[1].pointSize, 12);
    EXPECT_EQ(text.runs[1].fontId, 2);
}

}  // namespace
}  // namespace mivo
