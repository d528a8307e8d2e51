// Member texts as UTF-8: the character set detected per text among those Director
// wrote, the fallback by byte order, the option that sets it, LF line ends, and the
// stored bytes given back when the text is encoded in the set named.
#include <gtest/gtest.h>

#include <iconv.h>

#include <string>
#include <tuple>

#include "director/byte_reader.h"
#include "output/text_encoding.h"

namespace mivo {
namespace {

// The UTF-8 text encoded in `set` with iconv itself.
std::string Encoded(const std::string& utf8, const char* set) {
    // iconv_open takes the target set first and the source second, so this converter goes from
    // UTF-8 back to `set`, the reverse of the decoding under test.
    iconv_t converter = iconv_open(set, "UTF-8");
    // iconv wants a non-const input pointer, hence the copy. The output gets twice the input size
    // plus 8 bytes: "Fälle" is 6 bytes in UTF-8 and gets a buffer of 20.
    std::string in = utf8, out(utf8.size() * 2 + 8, '\0');
    char* input = in.data();
    char* output = out.data();
    std::size_t inLeft = in.size(), outLeft = out.size();
    // The call moves both pointers on and counts both remainders down, so `outLeft` afterwards
    // tells how much of the buffer was not used.
    const std::size_t result = iconv(converter, &input, &inLeft, &output, &outLeft);
    iconv_close(converter);
    // A character that `set` cannot express makes iconv return -1. The check is an EXPECT because
    // ASSERT macros need a function returning void.
    EXPECT_NE(result, static_cast<std::size_t>(-1));
    // Cuts off the unused zeros: for "Fälle" in macintosh 15 of the 20 bytes remain, which leaves
    // 5.
    out.resize(out.size() - outLeft);
    return out;
}

// Brings stored bytes to the line ends that the decoded text has. A CR before an LF is dropped and
// the LF kept, while a lone CR turns into LF, also as the last byte: "two\r\nfour\r" becomes
// "two\nfour\n".
std::string LfLineEnds(std::string text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        out += text[i] == '\r' ? '\n' : text[i];
    }
    return out;
}

struct TextRow {
    // Becomes part of the test's name, so it must be unique in the suite and hold only letters,
    // digits and underscores.
    const char* name;
    // Filled from a string literal, which ends at its first zero byte, so a row written this way
    // cannot contain one.
    std::string stored;
    int order;
    const char* forced;  // --text-encoding, or nullptr
    const char* set;
    EncodingChoice choice;
    std::string utf8;
};
// GoogleTest finds this overload through the namespace of TextRow and shows the row's name for the
// parameter.
void PrintTo(const TextRow& row, std::ostream* out) { *out << row.name; }

class TextCase : public ::testing::TestWithParam<TextRow> {};

TEST_P(TextCase, DecodedInTheSetNamed) {
    const TextRow& row = GetParam();
    // A name that is not found gives nullptr as well, the same as no option. The check of `choice`
    // below exposes a misspelt name in a row that expects kOption.
    const TextEncoding* forced = row.forced ? FindTextEncoding(row.forced) : nullptr;
    const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(row.stored.data()),
                                              row.stored.size());
    const std::optional<DecodedText> text = DecodeMemberText(bytes, row.order, forced);
    // Ends the test here when nothing was decoded, since the checks below dereference `text`.
    ASSERT_TRUE(text);
    EXPECT_STREQ(text->encoding->name, row.set);
    EXPECT_EQ(text->choice, row.choice);
    EXPECT_EQ(text->utf8, row.utf8);
    // The decoded text has LF line ends, so the stored bytes are brought to LF too before the
    // comparison.
    EXPECT_EQ(Encoded(text->utf8, text->encoding->name), LfLineEnds(row.stored));
}

// 0x81 has no character in windows-1252, so "x\x81y" is detected as Mac Roman even in
// little-endian order. 0x92 is í in one set and ’ in the other, both plausible in "it\x92s", so
// there the byte order decides.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextCase,
    ::testing::Values(
        TextRow{"ascii_big_endian_mac_roman", "Save Movie", kBigEndian, nullptr, "macintosh",
                EncodingChoice::kByteOrder, "Save Movie"},
        TextRow{"ascii_little_endian_windows", "Save Movie", kLittleEndian, nullptr, "windows-1252",
                EncodingChoice::kByteOrder, "Save Movie"},
        TextRow{"byte_windows_1252_lacks_means_mac_roman", "x\x81y", kLittleEndian, nullptr, "macintosh",
                EncodingChoice::kDetected, "xÅy"},
        TextRow{"readings_that_tie_fall_back_to_mac_roman_big_endian", "it\x92s", kBigEndian, nullptr,
                "macintosh", EncodingChoice::kByteOrder, "itís"},
        TextRow{"readings_that_tie_fall_back_to_windows_little_endian", "it\x92s", kLittleEndian, nullptr,
                "windows-1252", EncodingChoice::kByteOrder, "it’s"},
        TextRow{"option_sets_mac_roman", "F\x8Alle", kLittleEndian, "mac-roman", "macintosh", EncodingChoice::kOption,
                "Fälle"},
        TextRow{"line_ends_become_lf", "one\rtwo\r\nthree\nfour\r", kBigEndian, nullptr, "macintosh",
                EncodingChoice::kByteOrder, "one\ntwo\nthree\nfour\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// Short texts of each set, as the web casts hold them, in either byte order: the set
// comes from the bytes, whatever the file's platform.
struct WesternRow {
    const char* name;
    std::string stored;
    const char* set;
    std::string utf8;
};
void PrintTo(const WesternRow& row, std::ostream* out) { *out << row.name; }

// Pairs a row with a byte order; WesternRow has no order of its own because the expected result is
// the same in both.
class ShortText : public ::testing::TestWithParam<std::tuple<WesternRow, int>> {};

TEST_P(ShortText, SetFoundFromTheBytes) {
    const auto& [row, order] = GetParam();
    const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(row.stored.data()),
                                              row.stored.size());
    const std::optional<DecodedText> text = DecodeMemberText(bytes, order);
    ASSERT_TRUE(text);
    EXPECT_STREQ(text->encoding->name, row.set);
    // The right set alone would not prove detection, as the byte order fallback gives the same set
    // in one of the two orders.
    EXPECT_EQ(text->choice, EncodingChoice::kDetected);
    EXPECT_EQ(text->utf8, row.utf8);
    // Compared without LfLineEnds, which works because these rows contain no line ends.
    EXPECT_EQ(Encoded(text->utf8, text->encoding->name), row.stored);
}

// Combine runs each row in both byte orders. Some literals are split because a hex escape swallows
// all hex digits after it: "\x9F" "ft" keeps the f as a letter, whereas "\x8Alle" needs no split,
// l being no hex digit.
INSTANTIATE_TEST_SUITE_P(
    Cases, ShortText,
    ::testing::Combine(
        ::testing::Values(
            WesternRow{"swiss_german_mac", "F\x8Alle", "macintosh", "Fälle"},
            WesternRow{"swiss_german_sentence_mac", "Alle F\x8Alle werden gepr\x9F" "ft", "macintosh",
                       "Alle Fälle werden geprüft"},
            WesternRow{"german_mac", "Zur\x9F" "ck zum Men\x9F", "macintosh", "Zurück zum Menü"},
            WesternRow{"german_sharp_s_mac", "Sch\x9Ane Gr\x9F\xA7" "e", "macintosh", "Schöne Grüße"},
            WesternRow{"capital_umlaut_mac", "\x86" "bersicht", "macintosh", "Übersicht"},
            WesternRow{"place_names_mac", "Z\x9Frich, Gen\x8F" "ve und B\x89le", "macintosh",
                       "Zürich, Genève und Bâle"},
            WesternRow{"french_mac", "\x88 bient\x99t, caf\x8E cr\x8Fme", "macintosh", "à bientôt, café crème"},
            WesternRow{"finnish_mac", "P\x8A\x8Akaupunki", "macintosh", "Pääkaupunki"},
            WesternRow{"quotes_mac", "\xD2Hallo\xD3 sagte er", "macintosh", "“Hallo” sagte er"},
            WesternRow{"ellipsis_mac", "Bitte warten\xC9", "macintosh", "Bitte warten…"},
            WesternRow{"apostrophe_and_dash_mac", "Don\xD5t stop \xD1 ever", "macintosh", "Don’t stop — ever"},
            WesternRow{"german_windows", "Gr\xFC\xDF" "e f\xFCr alle", "windows-1252", "Grüße für alle"},
            WesternRow{"short_german_windows", "f\xFCr", "windows-1252", "für"},
            WesternRow{"finnish_windows", "L\xE4\xE4nit ja kaupungit", "windows-1252", "Läänit ja kaupungit"},
            WesternRow{"french_windows", "\xE0 bient\xF4t, caf\xE9 cr\xE8me", "windows-1252",
                       "à bientôt, café crème"},
            WesternRow{"capital_umlaut_windows", "\xDC" "bersicht", "windows-1252", "Übersicht"},
            WesternRow{"quotes_and_dash_windows", "\x93Hello\x94 \x96 it\x92s me", "windows-1252",
                       "“Hello” – it’s me"},
            WesternRow{"apostrophe_and_dash_windows", "Don\x92t stop \x97 ever", "windows-1252",
                       "Don’t stop — ever"},
            WesternRow{"ellipsis_windows", "Loading\x85", "windows-1252", "Loading…"},
            WesternRow{"sentences_windows",
                       "\x93Welcome!\x94 It\x92s the lobby \x97 you\x92ll find rooms, games\x85 and friends.",
                       "windows-1252", "“Welcome!” It’s the lobby — you’ll find rooms, games… and friends."},
            WesternRow{"shift_jis_place_names",
                       "\x93\x8c\x8b\x9e\x82\xc6\x91\xe5\x8d\xe3\x82\xcc\x92\x6e\x90\x7d", "cp932",
                       "東京と大阪の地図"}),
        ::testing::Values(kBigEndian, kLittleEndian)),
    [](const auto& info) {
        // The suffix keeps the two tests of one row apart, as in swiss_german_mac_big_endian; test
        // names within a suite must differ.
        return std::string(std::get<0>(info.param).name) +
               (std::get<1>(info.param) == kBigEndian ? "_big_endian" : "_little_endian");
    });

// A set named by the option is not swapped for another when the bytes do not fit it. Without the
// option the same three bytes decode as macintosh, as a TextCase row shows.
TEST(TextEncoding, OptionSetTheBytesAreNotInGivesNothing) {
    const std::uint8_t stored[] = {'x', 0x81, 'y'};
    EXPECT_FALSE(DecodeMemberText(stored, kLittleEndian, FindTextEncoding("windows-1252")));
}

// Other names and other letter case lead to the one name an encoding carries, and an unlisted set
// gives nullptr. The list is compared as one string, so adding, renaming or reordering a set
// changes the expected text here.
TEST(TextEncoding, NamesAndOtherNames) {
    EXPECT_STREQ(FindTextEncoding("Shift_JIS")->name, "cp932");
    EXPECT_STREQ(FindTextEncoding("MACINTOSH")->name, "macintosh");
    EXPECT_STREQ(FindTextEncoding("big5")->name, "cp950");
    EXPECT_EQ(FindTextEncoding("utf-8"), nullptr);
    EXPECT_EQ(TextEncodingNames(), "windows-1252, macintosh, cp932, cp936, cp950, cp949");
}

}  // namespace
}  // namespace mivo
