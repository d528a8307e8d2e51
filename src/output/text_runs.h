#pragma once
// A text's style runs over its UTF-8 form. Their stored offsets count the stored 8-bit
// characters; in UTF-8 a character may take several bytes and CR LF becomes one LF.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "director/member_text.h"
#include "output/text_encoding.h"

namespace mivo {

// The runs with their offsets into `whole.utf8`, which is `bytes` decoded: each run's
// bytes converted on their own in the set the whole text was found in. Nothing when
// the pieces do not make up the whole text (a run starting inside a character of
// several bytes, or between a CR and its LF).
std::optional<std::vector<TextStyleRun>> RunsOverUtf8(std::span<const std::uint8_t> bytes,
                                                      std::span<const TextStyleRun> runs, int byteOrder,
                                                      const DecodedText& whole);

}  // namespace mivo
