#include "director/member_text.h"

#include <algorithm>
#include <array>
#include <optional>

#include "director/byte_reader.h"

namespace mivo {
namespace {

// XMED data: "FFFF", then sections of ASCII text. A section starts with 0x03, four hex
// digits (its kind), eight (L) and eight more. The text section's body is 0x00, the
// text length n in hex digits, a comma and the n bytes; L counts that body and the
// next section's 0x03.
constexpr std::array<std::uint8_t, 4> kXmedSignature{'F', 'F', 'F', 'F'};
constexpr std::uint8_t kSectionStart = 0x03;
constexpr std::array<std::uint8_t, 4> kTextSection{'0', '0', '0', '2'};
constexpr std::int64_t kKindOffset = 1;
constexpr std::int64_t kLengthOffset = 5;
constexpr std::int64_t kLengthDigits = 8;
constexpr std::int64_t kSectionHeaderSize = 21;
constexpr std::int64_t kMostLengthDigits = 8;
constexpr std::int64_t kBodyMarks = 3;  // the 0x00, the comma and the next section's 0x03

std::optional<std::uint32_t> HexDigit(std::uint8_t c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return std::nullopt;
}

// The hex number of `digits` digits at `offset`; nothing when any is no hex digit.
std::optional<std::uint32_t> HexNumber(BlockReader& reader, std::int64_t offset, std::int64_t digits) {
    if (!reader.Has(offset, digits)) return std::nullopt;
    std::uint32_t value = 0;
    for (std::int64_t i = 0; i < digits; ++i) {
        const std::optional<std::uint32_t> digit = HexDigit(reader.U8(offset + i));
        if (!digit) return std::nullopt;
        value = value << 4 | *digit;
    }
    return value;
}

bool BytesAt(BlockReader& reader, std::int64_t offset, std::span<const std::uint8_t> expected) {
    const std::uint8_t* bytes = reader.Window(offset, static_cast<std::int64_t>(expected.size()));
    return bytes && std::equal(expected.begin(), expected.end(), bytes);
}

// The text of a text section that starts at `start`, when everything in it agrees.
std::optional<std::span<const std::uint8_t>> TextSectionAt(BlockReader& reader, std::int64_t start) {
    if (!BytesAt(reader, start + kKindOffset, kTextSection)) return std::nullopt;
    const std::optional<std::uint32_t> sectionLength = HexNumber(reader, start + kLengthOffset, kLengthDigits);
    const std::int64_t body = start + kSectionHeaderSize;
    if (!sectionLength || !HexNumber(reader, body - kLengthDigits, kLengthDigits) || !reader.Has(body, 1) ||
        reader.U8(body) != 0) {
        return std::nullopt;
    }
    std::int64_t digits = 0;
    std::uint64_t length = 0;
    while (digits < kMostLengthDigits && reader.Has(body + 1 + digits, 1)) {
        const std::optional<std::uint32_t> digit = HexDigit(reader.U8(body + 1 + digits));
        if (!digit) break;
        length = length << 4 | *digit;
        ++digits;
    }
    const std::int64_t comma = body + 1 + digits;
    if (digits == 0 || !reader.Has(comma, 1) || reader.U8(comma) != ',') return std::nullopt;
    if (*sectionLength != length + kBodyMarks + static_cast<std::uint64_t>(digits)) return std::nullopt;
    if (!reader.Has(comma + 1, static_cast<std::int64_t>(length))) return std::nullopt;
    return reader.Bytes(comma + 1, static_cast<std::int64_t>(length));
}

}  // namespace

int ReadXmedText(std::span<const std::uint8_t> data, MemberText& text, std::string& why) {
    text = MemberText{};
    BlockReader reader(data);
    if (!BytesAt(reader, 0, kXmedSignature)) {
        why = "text data damaged: no text Xtra data";
        return kTextDamaged;
    }
    // The other sections' layouts are not known, so the text section is looked for
    // rather than reached by walking them.
    for (std::int64_t at = static_cast<std::int64_t>(kXmedSignature.size()); at < reader.size(); ++at) {
        if (reader.U8(at) != kSectionStart) continue;
        if (std::optional<std::span<const std::uint8_t>> found = TextSectionAt(reader, at)) {
            text.bytes = *found;
            return 0;
        }
    }
    text.present = false;
    return 0;
}

}  // namespace mivo
