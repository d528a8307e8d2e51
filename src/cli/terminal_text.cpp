/*
 * Copies text byte by byte and writes control characters as visible escapes, looking one byte
 * ahead for those that take two bytes in UTF-8.
 */
#include "cli/terminal_text.h"

#include <cstdio>

namespace mivo::cli {
namespace {

constexpr unsigned char kFirstPrintable = 0x20;
constexpr unsigned char kDelete = 0x7F;
// U+0080 to U+009F in UTF-8: 0xC2 followed by 0x80 to 0x9F.
constexpr unsigned char kC1Lead = 0xC2;
constexpr unsigned char kC1First = 0x80;
constexpr unsigned char kC1Last = 0x9F;

void AppendEscape(std::string& out, unsigned char byte) {
    // Backslash, x, two hex digits and the terminating null.
    char escape[5];
    std::snprintf(escape, sizeof escape, "\\x%02x", byte);
    out += escape;
}

}  // namespace

std::string EscapeControls(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < kFirstPrintable || byte == kDelete) {
            AppendEscape(out, byte);
            continue;
        }
        // 0xC2 also leads printable characters: C2 A9 is copied, while C2 9B becomes \xc2\x9b. As
        // the last byte of the text it has no partner and is copied.
        if (byte == kC1Lead && i + 1 < text.size()) {
            const auto next = static_cast<unsigned char>(text[i + 1]);
            if (next >= kC1First && next <= kC1Last) {
                AppendEscape(out, byte);
                AppendEscape(out, next);
                ++i;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

}  // namespace mivo::cli
