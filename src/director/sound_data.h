#pragma once
// The samples of a sound member, from either chunk it may keep them in: a Mac sound
// resource (`snd `) or a media chunk (`ediM`). MPEG audio is handed over as the bytes
// of an MP3 file with its wrapper cut off; uncompressed 8-bit samples as they are.
// Nothing is decoded.

#include <cstdint>
#include <span>
#include <string>

#include "director/result_codes.h"

namespace mivo {

enum class SoundForm {
    kMpeg,     // `bytes` is an MP3 file
    kSamples,  // `bytes` are unsigned 8-bit samples, channels interleaved
};

// How the chunk wraps the sound, for the metadata.
enum class SoundWrapper {
    kStandardHeader,  // sound resource, standard header: 8-bit mono samples
    kExtendedHeader,  // sound resource, extended header: samples or MPEG frames
    kMp3File,         // media chunk holding a whole MP3 file (an ID3v2 tag or a frame first)
    kMediaHeader,     // media chunk: a 320-byte header, then MPEG frames
};
// "standard_header", "extended_header", "mp3_file", "media_header".
const char* SoundWrapperKey(SoundWrapper wrapper);

struct SoundData {
    SoundForm form = SoundForm::kSamples;
    SoundWrapper wrapper = SoundWrapper::kStandardHeader;
    std::span<const std::uint8_t> bytes;  // inside the chunk data given
    int sampleRate = 0;                   // Hz, rounded; 0 when the wrapper states none
    int channels = 0;                     // 0 when the wrapper states none
    int bitsPerSample = 0;                // as stated (16 for MPEG frames in an extended header)
    std::uint32_t frameCount = 0;         // sample frames as stated; 0 when not stated
};

// Reads `snd ` chunk data. 0 and `sound` filled, or a result code and `why` ("sound
// encoding not supported: compressed header", "sound data damaged: ...").
int ReadSoundResource(std::span<const std::uint8_t> data, SoundData& sound, std::string& why);

// Reads the `ediM` chunk data of a sound member, as ReadSoundResource.
int ReadSoundMedia(std::span<const std::uint8_t> data, SoundData& sound, std::string& why);

}  // namespace mivo
