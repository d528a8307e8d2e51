// The sound readers: every wrapper of MPEG audio and of 8-bit samples, damaged and
// unsupported forms, and the sounds of the real files.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "director/sound_data.h"
#include "fixture/sound_text_chunks.h"
#include "support/real_chunks.h"

namespace mivo {
namespace {

using fixture::Bytes;
using fixture::Cut;
using fixture::Joined;
using fixture::Ramp;

// Selects the reader a row goes through: kResource rows are passed to ReadSoundResource, kMedia
// rows to ReadSoundMedia.
enum class Chunk { kResource, kMedia };

// One row type serves both outcomes. With code 0 the fields from form to channels are compared
// with the sound read; with another code only why is compared and those fields keep their
// defaults.
struct SoundRow {
    const char* name = "";
    Chunk chunk = Chunk::kResource;
    // A function rather than a byte vector, so the input is built when the test calls it, not when
    // the row is made.
    std::function<Bytes()> data;
    int code = 0;
    // When read: what the sound holds.
    SoundForm form = SoundForm::kSamples;
    SoundWrapper wrapper = SoundWrapper::kStandardHeader;
    // Stays empty in a refused row, where calling it would throw std::bad_function_call. The test
    // has to return before it gets that far.
    std::function<Bytes()> bytes;  // the samples or the MP3 file
    // Zero is an expected value too: the rows for plain MP3 files want both at 0, and the media
    // header rows want a rate but 0 channels.
    int rate = 0, channels = 0;
    // When not: the reason.
    std::string why;
};

// GoogleTest finds this by argument-dependent lookup and shows the row's name in its messages,
// where it would otherwise dump the raw bytes of the object.
void PrintTo(const SoundRow& row, std::ostream* out) { *out << row.name; }

class SoundCase : public ::testing::TestWithParam<SoundRow> {};

TEST_P(SoundCase, ReadsAsStored) {
    const SoundRow& row = GetParam();
    // Has to outlive sound, whose bytes can point into this memory instead of being a copy, as
    // Mp3FilesInMediaChunks checks.
    const Bytes data = row.data();
    SoundData sound;
    std::string why;
    const int code = row.chunk == Chunk::kResource ? ReadSoundResource(data, sound, why) : ReadSoundMedia(data, sound, why);
    // Fatal, because after the wrong outcome the checks below would compare fields that the row
    // never filled in.
    ASSERT_EQ(code, row.code) << why;
    if (code != 0) {
        EXPECT_EQ(why, row.why);
        return;
    }
    EXPECT_EQ(sound.form, row.form);
    EXPECT_EQ(sound.wrapper, row.wrapper);
    EXPECT_EQ(Bytes(sound.bytes.begin(), sound.bytes.end()), row.bytes());
    EXPECT_EQ(sound.sampleRate, row.rate);
    EXPECT_EQ(sound.channels, row.channels);
}

// The odd length leaves a byte over in stereo: 150 frames of 2 channels take 300 bytes, and the
// 301st must not be returned.
const Bytes kSamples = Ramp(301);

// Makes a row that must succeed: code stays 0 and why stays empty. The defaults for rate and
// channels suit wrappers from which the reader reports neither.
SoundRow Read(const char* name, Chunk chunk, std::function<Bytes()> data, SoundForm form, SoundWrapper wrapper,
              std::function<Bytes()> bytes, int rate = 0, int channels = 0) {
    SoundRow row;
    row.name = name;
    row.chunk = chunk;
    row.data = std::move(data);
    row.form = form;
    row.wrapper = wrapper;
    row.bytes = std::move(bytes);
    row.rate = rate;
    row.channels = channels;
    return row;
}

// Rates are 16.16 fixed point: 22254u << 16 is exactly 22254, while kRate22254Half has to come out
// as 22255. The media header rows state 4608 samples for four frames, 1152 to a frame, and must
// give the same result in either byte order. An ID3 tag belongs to the MP3 file and comes back
// with the frames. The row names become test names, so they must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Wrappers, SoundCase,
    ::testing::Values(
        Read("standard_header_8bit_mono", Chunk::kResource,
             [] { return fixture::StandardSoundResource(fixture::kRate22254Half, kSamples); }, SoundForm::kSamples,
             SoundWrapper::kStandardHeader, [] { return kSamples; }, 22255, 1),
        Read("extended_header_8bit_mono", Chunk::kResource,
             [] { return fixture::ExtendedSoundResource(1, 22254u << 16, 8, 301, kSamples); }, SoundForm::kSamples,
             SoundWrapper::kExtendedHeader, [] { return kSamples; }, 22254, 1),
        Read("extended_header_8bit_stereo_stops_at_its_frames", Chunk::kResource,
             [] { return fixture::ExtendedSoundResource(2, 11025u << 16, 8, 150, kSamples); }, SoundForm::kSamples,
             SoundWrapper::kExtendedHeader, [] { return Bytes(kSamples.begin(), kSamples.begin() + 300); }, 11025, 2),
        Read("extended_header_mpeg_frames", Chunk::kResource,
             [] { return fixture::MpegSoundResource(fixture::Mp3Frames(3)); }, SoundForm::kMpeg,
             SoundWrapper::kExtendedHeader, [] { return fixture::Mp3Frames(3); }, 44100, 1),
        Read("media_id3_file_whole", Chunk::kMedia, [] { return Joined(fixture::Id3Tag(57), fixture::Mp3Frames(2)); },
             SoundForm::kMpeg, SoundWrapper::kMp3File,
             [] { return Joined(fixture::Id3Tag(57), fixture::Mp3Frames(2)); }),
        Read("media_bare_frames", Chunk::kMedia, [] { return fixture::Mp3Frames(2); }, SoundForm::kMpeg,
             SoundWrapper::kMp3File, [] { return fixture::Mp3Frames(2); }),
        Read("media_header_big_endian", Chunk::kMedia,
             [] { return fixture::MediaHeaderSound(fixture::Mp3Frames(4), 4608); }, SoundForm::kMpeg,
             SoundWrapper::kMediaHeader, [] { return fixture::Mp3Frames(4); }, 44100),
        Read("media_header_little_endian", Chunk::kMedia,
             [] { return fixture::MediaHeaderSound(fixture::Mp3Frames(4), 4608, kLittleEndian); }, SoundForm::kMpeg,
             SoundWrapper::kMediaHeader, [] { return fixture::Mp3Frames(4); }, 44100)),
    [](const auto& info) { return std::string(info.param.name); });

// Makes a row that must fail with this code and exactly this message. Form, wrapper, bytes, rate
// and channels are left alone, as the test does not look at them.
SoundRow Refused(const char* name, Chunk chunk, std::function<Bytes()> data, int code, std::string why) {
    SoundRow row;
    row.name = name;
    row.chunk = chunk;
    row.data = std::move(data);
    row.code = code;
    row.why = std::move(why);
    return row;
}

// The held counts follow from where the samples start. A standard resource has them at byte 36, so
// a cut to 100 bytes leaves 64; an extended one has them at byte 78, so a cut to 200 leaves 122,
// and a cut to 60 ends inside the header itself. An empty resource counts as damaged, but empty
// media data as not supported, because nothing in it tells its form.
INSTANTIATE_TEST_SUITE_P(
    DamagedOrUnsupported, SoundCase,
    ::testing::Values(
        Refused("standard_samples_cut", Chunk::kResource,
                [] { return Cut(fixture::StandardSoundResource(22050u << 16, kSamples), 100); }, kSoundDamaged,
                "sound data damaged: 301 sample bytes stated, 64 held"),
        Refused("extended_frames_cut", Chunk::kResource,
                [] { return Cut(fixture::ExtendedSoundResource(1, 22050u << 16, 8, 301, kSamples), 200); },
                kSoundDamaged, "sound data damaged: 301 sample bytes stated, 122 held"),
        Refused("extended_header_cut", Chunk::kResource,
                [] { return Cut(fixture::ExtendedSoundResource(1, 22050u << 16, 8, 301, kSamples), 60); },
                kSoundDamaged, "sound data damaged: extended header outside the chunk"),
        Refused("sixteen_bit_samples", Chunk::kResource,
                [] { return fixture::ExtendedSoundResource(1, 22050u << 16, 16, 150, kSamples); }, kSoundNotSupported,
                "sound encoding not supported: 16-bit samples"),
        Refused("compressed_header", Chunk::kResource, [] { return fixture::SoundResourceWithEncoding(0xFE); },
                kSoundNotSupported, "sound encoding not supported: compressed header"),
        Refused("unknown_header_encoding", Chunk::kResource, [] { return fixture::SoundResourceWithEncoding(0x07); },
                kSoundNotSupported, "sound encoding not supported: header encoding 0x07"),
        Refused("resource_format_1", Chunk::kResource,
                [] {
                    Bytes data = fixture::StandardSoundResource(22050u << 16, kSamples);
                    // Changes the low byte of the big-endian format number that opens the
                    // resource.
                    data[1] = 1;
                    return data;
                },
                kSoundNotSupported, "sound encoding not supported: sound resource format 1"),
        Refused("command_without_offset", Chunk::kResource,
                [] {
                    Bytes data = fixture::StandardSoundResource(22050u << 16, kSamples);
                    // The sound header and samples stay in place; only the way to them is lost,
                    // which counts as damage and not as an unsupported form.
                    data[6] = 0x00;  // bufferCmd without the flag that makes its parameter an offset
                    return data;
                },
                kSoundDamaged, "sound data damaged: no sound command with a header"),
        Refused("resource_empty", Chunk::kResource, [] { return Bytes{}; }, kSoundDamaged,
                "sound data damaged: no sound resource header"),
        Refused("id3_without_frames", Chunk::kMedia, [] { return Joined(fixture::Id3Tag(20), Bytes(50, 0)); },
                kSoundDamaged, "sound data damaged: no MPEG frame after the ID3 tag"),
        Refused("id3_cut_inside_tag", Chunk::kMedia, [] { return Cut(fixture::Id3Tag(80), 40); }, kSoundDamaged,
                "sound data damaged: no MPEG frame after the ID3 tag"),
        Refused("media_header_without_frames", Chunk::kMedia,
                [] { return Cut(fixture::MediaHeaderSound(fixture::Mp3Frames(1), 1152), 324); }, kSoundDamaged,
                "sound data damaged: no MPEG frame after the media header"),
        Refused("media_unknown", Chunk::kMedia, [] { return Ramp(400); }, kSoundNotSupported,
                "sound encoding not supported: media data of unknown form"),
        Refused("media_empty", Chunk::kMedia, [] { return Bytes{}; }, kSoundNotSupported,
                "sound encoding not supported: media data of unknown form")),
    [](const auto& info) { return std::string(info.param.name); });

const std::string kCorpus = std::string(MIVO_CORPUS_DIR) + "/corpus/";

// The 8-bit sound of a Director 4 file: an extended header, samples to the chunk's end.
TEST(RealSounds, EightBitSamplesOfADirector4Movie) {
    const testing::RealChunks real = testing::ChunksTagged(kCorpus + "drxtract/d4sn0001.DIR", MakeTag("snd "));
    // A negative order stands for a file that could not be had, so a machine without the corpus
    // skips the test instead of failing it.
    if (real.order < 0) GTEST_SKIP() << "no corpus at " << kCorpus;
    ASSERT_EQ(real.chunks.size(), 1u);
    const Bytes& data = real.chunks[0];
    SoundData sound;
    std::string why;
    ASSERT_EQ(ReadSoundResource(data, sound, why), 0) << why;
    EXPECT_EQ(sound.form, SoundForm::kSamples);
    EXPECT_EQ(sound.wrapper, SoundWrapper::kExtendedHeader);
    EXPECT_EQ(sound.sampleRate, 22254);
    EXPECT_EQ(sound.channels, 1);
    // A frame of mono 8-bit samples is one byte, so this count goes with a chunk of 78 + 11192 =
    // 11270 bytes.
    EXPECT_EQ(sound.frameCount, 11192u);
    // The samples start at byte 78, as in the extended headers built by the fixture, and run to
    // the end of the chunk.
    EXPECT_EQ(Bytes(sound.bytes.begin(), sound.bytes.end()), Bytes(data.begin() + 78, data.end()));
}

// Three MP3 files, each a whole media chunk: an ID3v2.4 tag, then the frames.
TEST(RealSounds, Mp3FilesInMediaChunks) {
    const testing::RealChunks real = testing::ChunksTagged(kCorpus + "blingo/DirFileWith_3_Sounds.dir", kTagMedia);
    if (real.order < 0) GTEST_SKIP() << "no corpus at " << kCorpus;
    ASSERT_EQ(real.chunks.size(), 3u);
    for (const Bytes& data : real.chunks) {
        SoundData sound;
        std::string why;
        ASSERT_EQ(ReadSoundMedia(data, sound, why), 0) << why;
        EXPECT_EQ(sound.wrapper, SoundWrapper::kMp3File);
        // Compares addresses, not contents: the sound must be a view of the whole chunk, tag
        // included, without a copy. A caller therefore has to keep the chunk alive as long as it
        // uses the sound.
        EXPECT_EQ(sound.bytes.data(), data.data());
        EXPECT_EQ(sound.bytes.size(), data.size());
    }
}

}  // namespace
}  // namespace mivo
