#pragma once
// A sound member's samples as a WAV file, through libsndfile.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace mivo {

// Unsigned 8-bit samples, channels interleaved, as stored.
struct SampleBlock {
    std::span<const std::uint8_t> samples;
    int sampleRate = 0;
    int channels = 1;
};

// The WAV file (8-bit PCM, the samples unchanged) built in `scratch`; nothing when
// libsndfile refuses the rate or the channel count.
std::optional<std::span<const std::uint8_t>> EncodeWav(const SampleBlock& block, std::vector<std::uint8_t>& scratch);

}  // namespace mivo
