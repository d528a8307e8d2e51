#pragma once
// A quick look at a profile's raw text that tells when it cannot hold a key at all, so
// that reading a setting the profile does not have costs no parse. It answers only
// "certainly not" or "perhaps": every text it is unsure of goes to the settings parser.

#include <string>
#include <string_view>

namespace mivo {

// False only when no entry of the settings parser's reading of `text` (any encoding it
// detects, backslash escapes, names compared without regard to case) can be named
// `key`. A key of anything but ASCII letters and digits is always "perhaps".
bool ProfileTextMayNameKey(std::string_view text, std::string_view key);

// The bytes of the profile file at `path` as they are now; empty when there is no
// regular file there or it cannot be read, as the settings parser takes such a file.
std::string ReadProfileText(const std::string& path);

}  // namespace mivo
