#pragma once
// The text of a field or a button (`STXT`) and its style runs, and the text of a text
// member of the text Xtra (`XMED`). The characters are 8-bit, in a character set the
// chunk does not name; they are handed over as stored.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "director/result_codes.h"

namespace mivo {

// Where a style starts and what it is, as stored.
struct TextStyleRun {
    std::uint32_t offset = 0;  // the first character it applies to
    std::uint16_t lineHeight = 0, ascent = 0;
    std::uint16_t fontId = 0;
    std::uint8_t styleBits = 0;  // 1 bold, 2 italic, 4 underline
    std::uint16_t pointSize = 0;
    std::uint16_t red = 0, green = 0, blue = 0;
};

struct MemberText {
    std::span<const std::uint8_t> bytes;  // inside the chunk data given
    std::vector<TextStyleRun> runs;       // ascending offsets, none past the text
    bool present = true;                  // false: the member keeps no text at all
};

// Reads `STXT` chunk data into `text` (runs replaced). 0, or kTextDamaged and `why`.
int ReadFieldText(std::span<const std::uint8_t> data, MemberText& text, std::string& why);

// Reads `XMED` chunk data: the text of its text section, no style runs (their layout
// is not known). A chunk without a text section gives `present` false.
int ReadXmedText(std::span<const std::uint8_t> data, MemberText& text, std::string& why);

}  // namespace mivo
