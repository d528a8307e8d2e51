/*
 * Scores how well a text reads as Western writing when its high bytes are looked up in a given
 * table. WesternReadingScore finds the character for each such byte, Classify reduces it and its
 * neighbours to shapes, and Plausibility judges the three together. The sum has no meaning alone:
 * it is for comparing two tables over the same bytes.
 */
#include "output/western_reading.h"

#include <cstddef>
#include <cstdint>

namespace mivo {
namespace {

enum class Shape { kSpace, kDigit, kUpper, kLower, kOpener, kCloser, kApostrophe, kDash, kEllipsis, kOther };

struct Character {
    Shape shape = Shape::kSpace;
    // A letter of the Western languages' alphabets; the other letters either set has
    // (Š, ž, ı, the fi ligature) count as letters for their neighbours but add nothing.
    bool common = false;
};
// Single guillemets (‹ ›) are too rare in these texts to count as quotes: Mac Roman's ‹
// is far more often Windows-1252's Ü starting a word.

constexpr char32_t kFirstLatin1Capital = 0xC0;    // À
constexpr char32_t kLastLatin1Capital = 0xDE;     // Þ
constexpr char32_t kLastLatin1Lowercase = 0xFF;   // ÿ
// This sign and the division sign sit among the Latin-1 letters, so Classify has to leave them
// out; they end up as kOther.
constexpr char32_t kMultiplication = 0xD7;
constexpr char32_t kDivision = 0xF7;
constexpr char32_t kNoBreakSpace = 0xA0;

Character Classify(char32_t c) {
    // 0 stands for the end of the text and for a byte the set has no character for; both count as
    // space.
    if (c == 0 || c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == kNoBreakSpace) return {Shape::kSpace};
    if (c >= '0' && c <= '9') return {Shape::kDigit};
    if (c >= 'A' && c <= 'Z') return {Shape::kUpper, true};
    if (c >= 'a' && c <= 'z') return {Shape::kLower, true};
    if (c >= kFirstLatin1Capital && c <= kLastLatin1Capital && c != kMultiplication) return {Shape::kUpper, true};
    if (c > kLastLatin1Capital && c <= kLastLatin1Lowercase && c != kDivision) return {Shape::kLower, true};
    switch (c) {
    case U'Œ': return {Shape::kUpper, true};
    case U'œ': return {Shape::kLower, true};
    case U'Š': case U'Ž': case U'Ÿ': return {Shape::kUpper};
    case U'š': case U'ž': case U'ı': case U'ﬁ': case U'ﬂ': return {Shape::kLower};
    case U'‘': case U'“': case U'„': case U'‚': case U'«': case U'¿': case U'¡': return {Shape::kOpener};
    case U'”': case U'»': return {Shape::kCloser};
    // Has a shape of its own because the same character is an apostrophe inside a word and a
    // closing quote after one.
    case U'’': return {Shape::kApostrophe};
    case U'–': case U'—': return {Shape::kDash};
    case U'…': return {Shape::kEllipsis};
    default: return {Shape::kOther};
    }
}

bool IsLetter(Shape shape) { return shape == Shape::kUpper || shape == Shape::kLower; }

// +1, 0 or -1 for the character `c` between `before` and `after`.
int Plausibility(Character c, Shape before, Shape after) {
    const bool inWord = IsLetter(before) && IsLetter(after);
    const bool touchesWord = IsLetter(before) || IsLetter(after);
    switch (c.shape) {
    case Shape::kLower:
        if (after == Shape::kUpper) return -1;
        return touchesWord && c.common ? 1 : 0;
    case Shape::kUpper:
        // A capital may start a word (École) or stand among capitals (CAFÉ), but not follow a
        // small letter or come between a capital and a small letter.
        if (before == Shape::kLower || (IsLetter(before) && after == Shape::kLower)) return -1;
        return touchesWord && c.common ? 1 : 0;
    case Shape::kApostrophe:
        if (inWord) return 1;
        // Outside a word it is judged as a closing quote.
        [[fallthrough]];
    case Shape::kCloser:
        if (inWord) return -1;
        // Needs something before it and no letter after it; a full stop or a space may follow.
        return before != Shape::kSpace && !IsLetter(after) ? 1 : 0;
    case Shape::kOpener:
        if (inWord) return -1;
        return !IsLetter(before) && (IsLetter(after) || after == Shape::kDigit) ? 1 : 0;
    case Shape::kDash:
        // Good between two spaces or two digits, as in 1990–95; elsewhere it counts neither way.
        return (before == Shape::kSpace && after == Shape::kSpace) ||
                       (before == Shape::kDigit && after == Shape::kDigit)
                   ? 1
                   : 0;
    case Shape::kEllipsis:
        if (inWord) return -1;
        return before != Shape::kSpace ? 1 : 0;
    case Shape::kSpace:
    case Shape::kDigit:
    case Shape::kOther: break;
    }
    // Signs such as © cost a point between two letters and are neutral elsewhere.
    return inWord ? -1 : 0;
}

}  // namespace

int WesternReadingScore(std::string_view bytes, const HighByteReading& reading) {
    auto character = [&](std::size_t index) -> char32_t {
        // Lets the last byte ask for the character after it.
        if (index >= bytes.size()) return 0;
        const unsigned byte = static_cast<std::uint8_t>(bytes[index]);
        return byte < kFirstHighByte ? byte : reading[byte - kFirstHighByte];
    };
    int score = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // ASCII reads the same in both tables, so it matters only as a neighbour.
        if (static_cast<std::uint8_t>(bytes[i]) < kFirstHighByte) continue;
        const Shape before = i == 0 ? Shape::kSpace : Classify(character(i - 1)).shape;
        // For "caf" and the byte 0x8E at the end of a text, Mac Roman reads é, a small letter
        // after a letter: +1. Windows-1252 reads Ž, a capital after a small letter: -1.
        score += Plausibility(Classify(character(i)), before, Classify(character(i + 1)).shape);
    }
    return score;
}

}  // namespace mivo
