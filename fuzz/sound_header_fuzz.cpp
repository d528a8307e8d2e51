// Arbitrary bytes as the data of a sound member's chunk: the first byte chooses the
// sound resource or the media chunk, the rest is the data. A sound read must lie
// inside the data, and samples must be as many as the header states; they are then
// written as a WAV file.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "director/sound_data.h"
#include "output/sound_writer.h"
#include "fuzz_checks.h"

using mivo::fuzzing::Check;
using mivo::fuzzing::Inside;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const std::span<const std::uint8_t> chunk(data + 1, size - 1);
    mivo::SoundData sound;
    std::string why;
    const int code = data[0] & 1 ? mivo::ReadSoundMedia(chunk, sound, why) : mivo::ReadSoundResource(chunk, sound, why);
    if (code != 0) {
        Check(!why.empty());
        return 0;
    }
    Check(Inside(sound.bytes, chunk));
    if (sound.form == mivo::SoundForm::kSamples) {
        Check(sound.channels >= 1 && sound.bytes.size() == std::uint64_t{sound.frameCount} * sound.channels);
        std::vector<std::uint8_t> scratch;
        mivo::EncodeWav(mivo::SampleBlock{sound.bytes, sound.sampleRate, sound.channels}, scratch);
    }
    return 0;
}
