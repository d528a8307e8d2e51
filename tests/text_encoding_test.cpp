// Member texts as UTF-8: the character set detected per text among those Director
// wrote, the fallback by byte order, the option that sets it, LF line ends, and the
// stored bytes given back when the text is encoded in the set named.
#include <gtest/gtest.h>

#include <iconv.h>

#include <string>

#include "director/byte_reader.h"
#include "output/text_encoding.h"

namespace mivo {
namespace {

// The UTF-8 text encoded in `set` with iconv itself.
std::string Encoded(const std::string& utf8, const char* set) {
    iconv_t converter = iconv_open(set, "UTF-8");
    std::string in = utf8, out(utf8.size() * 2 + 8, '\0');
    char* input = in.data();
    char* output = out.data();
    std::size_t inLeft = in.size(), outLeft = out.size();
    const std::size_t result = iconv(converter, &input, &inLeft, &output, &outLeft);
    iconv_close(converter);
    EXPECT_NE(result, static_cast<std::size_t>(-1));
    out.resize(out.size() - outLeft);
    return out;
}

std::string LfLineEnds(std::string text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        out += text[i] == '\r' ? '\n' : text[i];
    }
    return out;
}

struct TextRow {
    const char* name;
    std::string stored;
    int order;
    const char* forced;  // --text-encoding, or nullptr
    const char* set;
    EncodingChoice choice;
    std::string utf8;
};
void PrintTo(const TextRow& row, std::ostream* out) { *out << row.name; }

class TextCase : public ::testing::TestWithParam<TextRow> {};

TEST_P(TextCase, DecodedInTheSetNamed) {
    const TextRow& row = GetParam();
    const TextEncoding* forced = row.forced ? FindTextEncoding(row.forced) : nullptr;
    const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(row.stored.data()),
                                              row.stored.size());
    const std::optional<DecodedText> text = DecodeMemberText(bytes, row.order, forced);
    ASSERT_TRUE(text);
    EXPECT_STREQ(text->encoding->name, row.set);
    EXPECT_EQ(text->choice, row.choice);
    EXPECT_EQ(text->utf8, row.utf8);
    EXPECT_EQ(Encoded(text->utf8, text->encoding->name), LfLineEnds(row.stored));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TextCase,
    ::testing::Values(
        TextRow{"ascii_big_endian_mac_roman", "Save Movie", kBigEndian, nullptr, "macintosh",
                EncodingChoice::kByteOrder, "Save Movie"},
        TextRow{"ascii_little_endian_windows", "Save Movie", kLittleEndian, nullptr, "windows-1252",
                EncodingChoice::kByteOrder, "Save Movie"},
        TextRow{"german_windows_1252", "Gr\xfc\xdf" "e f\xfcr alle", kLittleEndian, nullptr, "windows-1252",
                EncodingChoice::kDetected, "Grüße für alle"},
        TextRow{"finnish_windows_1252_in_a_big_endian_file", "L\xe4\xe4nit ja kaupungit", kBigEndian, nullptr,
                "windows-1252", EncodingChoice::kDetected, "Läänit ja kaupungit"},
        TextRow{"mac_roman_in_a_little_endian_file", "Z\x9frich, Gen\x8f" "ve und B\x89le", kLittleEndian, nullptr,
                "macintosh", EncodingChoice::kDetected, "Zürich, Genève und Bâle"},
        TextRow{"mac_roman_umlauts_in_a_little_endian_file", "Zur\x9F" "ck zum Men\x9F", kLittleEndian, nullptr,
                "macintosh", EncodingChoice::kDetected, "Zurück zum Menü"},
        TextRow{"shift_jis_place_names", "\x93\x8c\x8b\x9e\x82\xc6\x91\xe5\x8d\xe3\x82\xcc\x92\x6e\x90\x7d",
                kLittleEndian, nullptr, "cp932", EncodingChoice::kDetected, "東京と大阪の地図"},
        TextRow{"byte_windows_1252_lacks_falls_back_to_mac_roman", "x\x81y", kLittleEndian, nullptr, "macintosh",
                EncodingChoice::kByteOrder, "xÅy"},
        TextRow{"option_sets_mac_roman", "F\x8Alle", kLittleEndian, "mac-roman", "macintosh", EncodingChoice::kOption,
                "Fälle"},
        TextRow{"line_ends_become_lf", "one\rtwo\r\nthree\nfour\r", kBigEndian, nullptr, "macintosh",
                EncodingChoice::kByteOrder, "one\ntwo\nthree\nfour\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TextEncoding, OptionSetTheBytesAreNotInGivesNothing) {
    const std::uint8_t stored[] = {'x', 0x81, 'y'};
    EXPECT_FALSE(DecodeMemberText(stored, kLittleEndian, FindTextEncoding("windows-1252")));
}

TEST(TextEncoding, NamesAndOtherNames) {
    EXPECT_STREQ(FindTextEncoding("Shift_JIS")->name, "cp932");
    EXPECT_STREQ(FindTextEncoding("MACINTOSH")->name, "macintosh");
    EXPECT_STREQ(FindTextEncoding("big5")->name, "cp950");
    EXPECT_EQ(FindTextEncoding("utf-8"), nullptr);
    EXPECT_EQ(TextEncodingNames(), "windows-1252, macintosh, cp932, cp936, cp950, cp949");
}

}  // namespace
}  // namespace mivo
