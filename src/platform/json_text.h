#pragma once
// Text of the program (8-bit names, paths) as UTF-8 for JSON output, so that
// nothing is lost: a name's bytes are each the character of the same code
// (0x80 to 0xFF become U+0080 to U+00FF); a path stays as it is when it is UTF-8.

#include <string>
#include <string_view>

namespace mivo {

// Whether `text` is well-formed UTF-8 (no overlong forms, no surrogates).
bool IsUtf8(std::string_view text);
std::string BytesAsUtf8(std::string_view text);
std::string PathAsUtf8(std::string_view path);

}  // namespace mivo
