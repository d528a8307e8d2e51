// Sounds: MPEG audio as the MP3 file it is once its wrapper is cut off, uncompressed
// 8-bit samples as a WAV file at the stated rate; nothing is decoded.
#include <string>

#include "batch/member_kind.h"
#include "director/sound_data.h"
#include "director/tags.h"
#include "output/sound_writer.h"

namespace mivo {
namespace {

constexpr std::uint32_t kTagSound = MakeTag("snd ");

bool TakesSound(const CastMember& member) { return member.m_nType == kMemberSound; }

MemberExtract PassedOver(std::string why) {
    MemberExtract extract;
    extract.m_strPassedOver = std::move(why);
    extract.m_bWarn = true;
    return extract;
}

MemberExtract ExtractSound(const MemberInput& input) {
    // A member keeps its samples in one of the two chunks; the other one is missing or empty.
    const std::optional<std::span<const std::uint8_t>> resource = input.Chunk(kTagSound);
    const std::optional<std::span<const std::uint8_t>> media = resource ? std::nullopt : input.Chunk(kTagMedia);
    if (!resource && !media) return PassedOver("no sound data");
    SoundData sound;
    std::string why;
    if ((resource ? ReadSoundResource(*resource, sound, why) : ReadSoundMedia(*media, sound, why)) != 0) {
        return PassedOver(why);
    }

    MemberExtract extract;
    nlohmann::ordered_json& data = extract.m_Metadata;
    data["chunk"] = TagText(resource ? kTagSound : kTagMedia);
    data["wrapper"] = SoundWrapperKey(sound.wrapper);
    if (sound.sampleRate > 0) data["sample_rate"] = sound.sampleRate;
    if (sound.channels > 0) data["channels"] = sound.channels;
    if (sound.bitsPerSample > 0) data["bits_per_sample"] = sound.bitsPerSample;
    if (sound.frameCount > 0) data["sample_frames"] = sound.frameCount;
    if (sound.form == SoundForm::kMpeg) {
        data["encoding"] = "mp3";
        extract.m_Outputs.push_back({".mp3", std::vector<std::uint8_t>(sound.bytes.begin(), sound.bytes.end())});
        return extract;
    }
    data["encoding"] = "pcm_u8";
    std::vector<std::uint8_t> wav;
    if (!EncodeWav(SampleBlock{sound.bytes, sound.sampleRate, sound.channels}, wav)) {
        MemberExtract refused = PassedOver("sound encoding not supported: " + std::to_string(sound.channels) +
                                           " channels at " + std::to_string(sound.sampleRate) + " Hz in WAV");
        refused.m_Metadata = std::move(data);
        return refused;
    }
    extract.m_Outputs.push_back({".wav", std::move(wav)});
    return extract;
}

}  // namespace

extern const MemberKind kSoundKind{"sound", "sounds as MP3 (.mp3) or WAV (.wav)", &TakesSound,
                                   &ExtractSound, nullptr, false, true};

}  // namespace mivo
