#pragma once
// SHA-256, for comparing decoded pixels with the hashes quoted for the real files.

#include <cstdint>
#include <span>
#include <string>

namespace mivo::testing {

// The digest as 64 lower-case hexadecimal digits.
std::string Sha256Hex(std::span<const std::uint8_t> bytes);

}  // namespace mivo::testing
