// WAV files of 8-bit samples: read back through libsndfile, the samples are those given.
#include <gtest/gtest.h>

#include <sndfile.h>

#include <string>
#include <vector>

#include "output/sound_writer.h"
#include "support/temp_folder.h"
#include "fixture/rifx_builder.h"

namespace mivo {
namespace {

// Each table row is turned into a sample pattern, encoded to WAV bytes in memory, written to a
// temporary file and reopened with libsndfile, whose header fields and raw bytes must match the
// row. A separate test gives the encoder a zero rate and a zero channel count and expects no
// result.
struct WavRow {
    const char* name;
    int rate, channels;
    std::size_t frames;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of WavRow.
void PrintTo(const WavRow& row, std::ostream* out) { *out << row.name; }

class WavCase : public ::testing::TestWithParam<WavRow> {};

TEST_P(WavCase, SamplesUnchanged) {
    const WavRow& row = GetParam();
    std::vector<std::uint8_t> samples(row.frames * static_cast<std::size_t>(row.channels));
    // 37 is odd, so the pattern repeats only after 256 samples; i = 4 gives 276, stored as 20.
    for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<std::uint8_t>(i * 37 + 128);
    std::vector<std::uint8_t> scratch;
    const auto wav = EncodeWav(SampleBlock{samples, row.rate, row.channels}, scratch);
    ASSERT_TRUE(wav);
    testing::TempFolder folder;
    const std::string path = folder.Path("sound.wav");
    fixture::WriteFile(path, fixture::Bytes(wav->begin(), wav->end()));

    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    // With no handle after a failed open, the null argument asks for the library's last open
    // error.
    ASSERT_NE(file, nullptr) << sf_strerror(nullptr);
    EXPECT_EQ(info.format, SF_FORMAT_WAV | SF_FORMAT_PCM_U8);
    EXPECT_EQ(info.samplerate, row.rate);
    EXPECT_EQ(info.channels, row.channels);
    EXPECT_EQ(info.frames, static_cast<sf_count_t>(row.frames));
    std::vector<std::uint8_t> back(samples.size() + static_cast<std::size_t>(row.channels));  // room for one frame more
    // A pad byte counted as sound would show here: odd_length must return 333, not 334.
    EXPECT_EQ(sf_read_raw(file, back.data(), static_cast<sf_count_t>(back.size())),
              static_cast<sf_count_t>(samples.size()));
    back.resize(samples.size());
    EXPECT_EQ(back, samples);
    sf_close(file);
}

INSTANTIATE_TEST_SUITE_P(Cases, WavCase,
                         ::testing::Values(WavRow{"mono", 22254, 1, 1000}, WavRow{"odd_length", 22255, 1, 333},
                                           WavRow{"stereo", 11025, 2, 500}, WavRow{"empty", 7418, 1, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Wav, RateLibsndfileRefusesGivesNothing) {
    // Ten samples, so an empty block cannot be the reason for the refusal.
    std::vector<std::uint8_t> samples(10, 0x80), scratch;
    EXPECT_FALSE(EncodeWav(SampleBlock{samples, 0, 1}, scratch));
    EXPECT_FALSE(EncodeWav(SampleBlock{samples, 22050, 0}, scratch));
}

}  // namespace
}  // namespace mivo
