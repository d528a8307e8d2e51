/*
 * Moves run offsets from stored bytes to UTF-8 by decoding the text in pieces cut at the run
 * starts and adding up the lengths. The joined pieces must equal the whole text, or no runs are
 * returned.
 */
#include "output/text_runs.h"

#include <string>

namespace mivo {

std::optional<std::vector<TextStyleRun>> RunsOverUtf8(std::span<const std::uint8_t> bytes,
                                                      std::span<const TextStyleRun> runs, int byteOrder,
                                                      const DecodedText& whole) {
    std::vector<TextStyleRun> mapped(runs.begin(), runs.end());
    std::string joined;
    std::size_t start = 0;
    for (std::size_t k = 0; k <= runs.size(); ++k) {
        // The bytes before the first run, then each run's up to the next one.
        const std::size_t end = k < runs.size() ? runs[k].offset : bytes.size();
        // Offsets may repeat, but not decrease or pass the end.
        if (end < start || end > bytes.size()) return std::nullopt;
        const std::optional<DecodedText> piece =
            DecodeMemberText(bytes.subspan(start, end - start), byteOrder, whole.encoding);
        if (!piece) return std::nullopt;
        joined += piece->utf8;
        // In Mac Roman, a run after a single é moves from 1 to 2.
        if (k < runs.size()) mapped[k].offset = static_cast<std::uint32_t>(joined.size());
        start = end;
    }
    if (joined != whole.utf8) return std::nullopt;
    return mapped;
}

}  // namespace mivo
