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

// Suffix of the key that marks a path written byte by byte, as it was not UTF-8.
inline constexpr const char* kNotUtf8Suffix = "_not_utf8";

// json[key] = the path; a path that is not UTF-8 is written byte by byte (as
// BytesAsUtf8 does) and json[key + "_not_utf8"] = true says so, so that its bytes can
// be had back.
template <class Json>
void PutPath(Json& json, const std::string& key, std::string_view path) {
    json[key] = PathAsUtf8(path);
    if (!IsUtf8(path)) json[key + kNotUtf8Suffix] = true;
}

}  // namespace mivo
