#pragma once
// The character sets Director wrote 8-bit texts in, and a member's text as UTF-8 with
// LF line ends. The file does not name the set: it is detected per text, limited to
// these sets (the East Asian ones by uchardet, Windows-1252 or Mac Roman by the bytes,
// western_reading.h), and falls back to the one of the file's platform (Mac Roman for
// big-endian files, Windows-1252 for little-endian ones) when the text is ASCII or the
// bytes do not tell. The set chosen always gives back the stored bytes when the UTF-8
// text is encoded in it again (line ends aside).

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace mivo {

struct TextEncoding {
    const char* name;  // for --text-encoding and the metadata; a name iconv knows
};

// The set of a name or a common other name of it ("shift_jis" for cp932), in any case.
const TextEncoding* FindTextEncoding(std::string_view name);
// "windows-1252, macintosh, ...": the names for help texts.
std::string TextEncodingNames();

// How the set of a text was chosen: "detected", "byte_order", "option".
enum class EncodingChoice { kDetected, kByteOrder, kOption };
const char* EncodingChoiceKey(EncodingChoice choice);

struct DecodedText {
    std::string utf8;  // LF line ends
    const TextEncoding* encoding = nullptr;
    EncodingChoice choice = EncodingChoice::kByteOrder;
};

// The text in UTF-8. `forced`, when given, is the only set tried: nothing when the
// bytes are not a text in it. Otherwise always a text.
std::optional<DecodedText> DecodeMemberText(std::span<const std::uint8_t> bytes, int byteOrder,
                                            const TextEncoding* forced = nullptr);

}  // namespace mivo
