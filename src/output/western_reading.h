#pragma once
// How plausible a reading of an 8-bit Western text is, for telling Windows-1252 from
// Mac Roman where the detector cannot: it has no Mac Roman model and is unreliable on
// texts of a few words. The two sets agree on ASCII and differ on every byte above it,
// and the letters of one are mostly punctuation or symbols of the other: Mac Roman
// keeps its accented lowercase letters at 0x80 to 0x9F, where Windows-1252 has quotes,
// dashes and rare capitals, and Windows-1252 keeps them at 0xC0 to 0xFF, where Mac
// Roman has symbols and capitals. So a reading scores each character above ASCII by
// whether it sits where such a character goes in a word.

#include <array>
#include <string_view>

namespace mivo {

inline constexpr unsigned kFirstHighByte = 0x80;
// The character of each byte 0x80 to 0xFF in a set; 0 where the set has none.
using HighByteReading = std::array<char32_t, 128>;

// The sum over the bytes above ASCII of +1 for a character where it belongs (an
// accented letter in a word, a capital starting one, a quote at a word's edge, a dash
// between spaces, an apostrophe inside a word), -1 for one where it does not (a capital
// after a lowercase letter or inside a word, a symbol between letters, a lowercase
// letter before a capital) and 0 otherwise. Equal scores mean the bytes do not tell.
int WesternReadingScore(std::string_view bytes, const HighByteReading& reading);

}  // namespace mivo
