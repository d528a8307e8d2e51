// Sounds and texts as member kinds: each form of each written by convert --members in
// both byte orders, both container forms and both CASt layouts, damaged and
// unsupported members passed over with their reason; --text-encoding; and the sounds
// and texts of the real files, byte for byte.
#include <gtest/gtest.h>

#include <sndfile.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "director/tags.h"
#include "fixture/afterburner_builder.h"
#include "fixture/sound_text_chunks.h"
#include "support/cast_files.h"
#include "support/cli_runner.h"
#include "support/real_chunks.h"
#include "support/real_file_copy.h"
#include "support/temp_folder.h"

namespace mivo {
namespace {

namespace fs = std::filesystem;
using fixture::Bytes;
using fixture::CastBuilder;
using fixture::Cut;
using fixture::Joined;
using fixture::Ramp;
using Json = nlohmann::json;
using Strings = std::vector<std::string>;

// Chunk tags are four characters long, so the space in this one is part of the tag.
constexpr std::uint32_t kTagSound = MakeTag("snd ");
constexpr std::uint32_t kTagFieldText = MakeTag("STXT");
constexpr std::uint32_t kTagXtraMedia = MakeTag("XMED");

// The two sample sets differ in length and content, so a mono sound written in place of the stereo
// one would show.
const Bytes kMono = Ramp(301, 5);
const Bytes kStereo = Ramp(200, 7);
const Bytes kId3File = Joined(fixture::Id3Tag(33), fixture::Mp3Frames(2));
// The literal is split after \xdf because a hex escape takes every hex digit that follows, and the
// e would become part of it. After \xfc the r is no hex digit, so no split is needed there. The CR
// is byte 5, which puts the start of the second line at offset 6.
const std::string kGerman = "Gr\xfc\xdf" "e\rf\xfcr alle";  // Windows-1252

// One way of writing the same cast: its byte order, whether the container is compressed, and
// whether members use the Director 4 layout.
struct Form {
    const char* name;
    int order;
    bool compressed;
    bool director4;
};
void PrintTo(const Form& form, std::ostream* out) { *out << form.name; }

// Sounds in slots 0-7, texts in 8-12 (text Xtra members only in the later layout).
void WriteCast(const std::string& path, const Form& form) {
    using namespace fixture;
    // The slot numbers below matter to the tests: the metadata lists members in slot order, so
    // members[5] there is slot 5 here.
    const bool d4 = form.director4;
    CastBuilder cast(form.order);
    AddMemberWithChunk(cast, 0, 0, SoundCastData(d4, "beep"), kTagSound, StandardSoundResource(kRate22254Half, kMono));
    AddMemberWithChunk(cast, 0, 1, SoundCastData(d4, "stereo"), kTagSound,
                       ExtendedSoundResource(2, 11025u << 16, 8, 100, kStereo));
    AddMemberWithChunk(cast, 0, 2, SoundCastData(d4, "web"), kTagSound, MpegSoundResource(Mp3Frames(3)));
    AddMemberWithChunk(cast, 0, 3, SoundCastData(d4, "tune"), kTagMedia, kId3File);
    // 2304 is the sample count of two frames of 1152.
    AddMemberWithChunk(cast, 0, 4, SoundCastData(d4, "loop"), kTagMedia, MediaHeaderSound(Mp3Frames(2), 2304));
    // The cut leaves 100 - 36 = 64 of the 301 sample bytes, the numbers expected in the reason for
    // members[5].
    AddMemberWithChunk(cast, 0, 5, SoundCastData(d4, "cut"), kTagSound,
                       Cut(StandardSoundResource(22050u << 16, kMono), 100));
    AddMemberWithChunk(cast, 0, 6, SoundCastData(d4, "wide"), kTagSound,
                       ExtendedSoundResource(1, 22050u << 16, 16, 100, kStereo));
    // Added without a chunk, which must give the reason "no sound data" and not one about damage.
    cast.AddMember(0, 7, SoundCastData(d4, "silent"));
    // The second style run starts at offset 6, the f after the CR, with font 21, style bits 1,
    // size 18 and the colour FF 00 00. The metadata test expects these values back.
    AddMemberWithChunk(cast, 0, 8, FieldCastData(3, d4, "greeting"), kTagFieldText,
                       FieldTextData(kGerman, {StyleRunDescription{}, StyleRunDescription{6, 21, 1, 18, 0xFF, 0, 0}}));
    AddMemberWithChunk(cast, 0, 9, FieldCastData(7, d4, "ok"), kTagFieldText, FieldTextData("OK"));
    Bytes damaged = FieldTextData("lost");
    // Byte 3 is the low byte of the big-endian header length, so the header now claims 16 bytes.
    // The text itself is untouched, yet the member has to be passed over.
    damaged[3] = 16;
    AddMemberWithChunk(cast, 0, 10, FieldCastData(3, d4, "damaged"), kTagFieldText, damaged);
    if (!d4) {
        AddMemberWithChunk(cast, 0, 11, TextXtraCastData("note"), kTagXtraMedia, XmedTextData("Hello\rworld"));
        // An Xtra member that has its chunk but no text in it, as opposed to one with an empty
        // text.
        AddMemberWithChunk(cast, 0, 12, TextXtraCastData("blank"), kTagXtraMedia, XmedTextData(std::nullopt));
    }
    const Bytes bytes = cast.Build();
    // The compressed form is made from the finished plain cast, so both hold the same members.
    WriteFile(path, form.compressed ? CompressedLikeRealFiles(bytes) : bytes);
}

// The samples, rate and channels of a WAV file, through libsndfile.
struct Wav {
    Bytes samples;
    int rate = 0, channels = 0, format = 0;
};
// Returns an empty Wav when the file cannot be opened, so the caller's checks of rate and samples
// fail instead of the test crashing.
Wav ReadWav(const std::string& path) {
    Wav wav;
    // libsndfile wants the format field to be zero when a file is opened for reading.
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (!file) return wav;
    wav.rate = info.samplerate;
    wav.channels = info.channels;
    wav.format = info.format;
    // One byte per sample, which holds only for 8-bit files: 100 stereo frames give 200 bytes.
    // Wider samples would need a larger buffer.
    wav.samples.resize(static_cast<std::size_t>(info.frames * info.channels));
    const sf_count_t read = sf_read_raw(file, wav.samples.data(), static_cast<sf_count_t>(wav.samples.size()));
    // Cut to what was really read, so a short file shows up as a difference in length and not as
    // trailing zeros.
    wav.samples.resize(static_cast<std::size_t>(read));
    sf_close(file);
    return wav;
}

Bytes FileBytes(const std::string& path) {
    const std::string text = testing::ReadFileText(path);
    return Bytes(text.begin(), text.end());
}

class SoundTextKinds : public ::testing::TestWithParam<Form> {
protected:
    void SetUp() override {
        m_cast = m_temp.Path(std::string("mix") + (GetParam().compressed ? ".cct" : ".cst"));
        WriteCast(m_cast, GetParam());
    }
    // Runs convert on the cast with the options all tests share; the test's own options go before
    // the input file. Output, settings file and cast all lie in the test's own temporary folder.
    testing::CliResult Convert(Strings args) const {
        Strings all{"convert", "-o", m_temp.Path("out"), "--metadata", "-j", "1"};
        all.insert(all.end(), args.begin(), args.end());
        all.push_back(m_cast);
        return testing::RunCli(all, m_temp.Path("MIVO.INI"), m_temp.path().string());
    }
    std::string Out(const std::string& name) const { return m_temp.Path("out/mix_" + name); }
    Json Members() const {
        // The metadata may be named after the full file name or after the stem alone, so
        // mix.cct.json is tried before mix.json.
        const std::string json = m_temp.Path(std::string("out/mix") + (GetParam().compressed ? ".cct" : ".cst") + ".json");
        return Json::parse(testing::ReadFileText(fs::exists(json) ? json : m_temp.Path("out/mix.json"))).at("members");
    }

    testing::TempFolder m_temp;
    std::string m_cast;
};

TEST_P(SoundTextKinds, EachFormWrittenAsStoredOrPassedOverWithItsReason) {
    const bool d4 = GetParam().director4;
    const testing::CliResult run = Convert({"--members", "sound,text"});
    EXPECT_EQ(run.status, 1) << run.err;  // members passed over as damaged or unsupported
    // Numbers count the members of a kind in slot order, passed-over ones included: the damaged
    // text in slot 10 uses up 003, so the next one written is text_004.
    Strings expected{"sound_001.wav", "sound_002.wav", "sound_003.mp3", "sound_004.mp3",
                     "sound_005.mp3", "text_001.txt",  "text_002.txt"};
    if (!d4) expected.push_back("text_004.txt");
    Strings written;
    for (const std::string& name : testing::FileNames(m_temp.Path("out"))) {
        // Keeps the members' files and leaves out the metadata, whose name has a dot after mix and
        // no underscore.
        if (name.rfind("mix_", 0) == 0) written.push_back(name.substr(4));
    }
    EXPECT_EQ(written, expected);

    const Wav mono = ReadWav(Out("sound_001.wav"));
    EXPECT_EQ(mono.format, SF_FORMAT_WAV | SF_FORMAT_PCM_U8);
    EXPECT_EQ(mono.rate, 22255);
    EXPECT_EQ(mono.channels, 1);
    EXPECT_EQ(mono.samples, kMono);
    const Wav stereo = ReadWav(Out("sound_002.wav"));
    EXPECT_EQ(stereo.rate, 11025);
    EXPECT_EQ(stereo.channels, 2);
    EXPECT_EQ(stereo.samples, kStereo);
    // The frames alone, without the resource header around them. The ID3 tag of the next sound is
    // kept, as it is part of that file.
    EXPECT_EQ(FileBytes(Out("sound_003.mp3")), fixture::Mp3Frames(3));
    EXPECT_EQ(FileBytes(Out("sound_004.mp3")), kId3File);
    EXPECT_EQ(FileBytes(Out("sound_005.mp3")), fixture::Mp3Frames(2));
    // The stored Windows-1252 bytes come out as UTF-8 and the CR as LF.
    EXPECT_EQ(testing::ReadFileText(Out("text_001.txt")), "Grüße\nfür alle");
    EXPECT_EQ(testing::ReadFileText(Out("text_002.txt")), "OK");
    if (!d4) {
        EXPECT_EQ(testing::ReadFileText(Out("text_004.txt")), "Hello\nworld");
    }

    const Json members = Members();
    // Passed-over members are listed too, each with its reason; only the two Xtra texts are absent
    // from the Director 4 layout.
    ASSERT_EQ(members.size(), d4 ? 11u : 13u);
    EXPECT_EQ(members[0]["kind"], "sound");
    EXPECT_EQ(members[0]["data"]["wrapper"], "standard_header");
    EXPECT_EQ(members[0]["data"]["sample_rate"], 22255);
    EXPECT_EQ(members[4]["data"]["wrapper"], "media_header");
    EXPECT_EQ(members[5]["reason"], "sound data damaged: 301 sample bytes stated, 64 held");
    EXPECT_EQ(members[6]["reason"], "sound encoding not supported: 16-bit samples");
    EXPECT_EQ(members[7]["reason"], "no sound data");
    const Json& field = members[8]["data"];
    // Detected from the bytes in both byte orders, so it does not depend on the platform the file
    // seems to come from.
    EXPECT_EQ(field["text_encoding"], "windows-1252");
    EXPECT_EQ(field["text_encoding_from"], "detected");
    EXPECT_EQ(field["style_runs"][1], Json::parse(R"({"offset": 6, "font_id": 21, "size": 18, "style_bits": 1,
        "colour": "#FF0000", "line_height": 16, "ascent": 12})"));
    // "OK" is the same in both encodings and gives nothing to detect, so the byte order decides:
    // little-endian files count as Windows, big-endian ones as Macintosh.
    EXPECT_EQ(members[9]["data"]["text_encoding"], GetParam().order == kLittleEndian ? "windows-1252" : "macintosh");
    EXPECT_EQ(members[10]["reason"], "text data damaged: text header of 16 bytes");
    if (!d4) {
        EXPECT_EQ(members[11]["data"]["chunk"], "XMED");
        EXPECT_EQ(members[12]["reason"], "no text kept");
    }
    EXPECT_NE(run.err.find("16-bit samples"), std::string::npos) << run.err;
}

TEST_P(SoundTextKinds, TextEncodingOptionSetsEveryText) {
    const testing::CliResult run = Convert({"--members", "text", "--text-encoding", "mac-roman"});
    // The damaged text still makes the status 1; the option changes how bytes are read, not which
    // members can be.
    EXPECT_EQ(run.status, 1) << run.err;
    // Windows-1252 bytes read as Mac Roman: 0xFC (ü) is ¸ there, 0xDF (ß) ﬂ.
    EXPECT_EQ(testing::ReadFileText(Out("text_001.txt")), "Gr¸ﬂe\nf¸r alle");
    const Json members = Members();
    // The metadata gives the encoding's standard name, not the spelling used on the command line,
    // and the option wins over detection.
    EXPECT_EQ(members[8]["data"]["text_encoding"], "macintosh");
    EXPECT_EQ(members[8]["data"]["text_encoding_from"], "option");
}

// Compression is crossed with both byte orders in the later layout only. The names end up in the
// test names, so they may hold only letters and digits or underscores.
const Form kForms[] = {
    {"BigEndian", kBigEndian, false, false},
    {"LittleEndian", kLittleEndian, false, false},
    {"CompressedBigEndian", kBigEndian, true, false},
    {"CompressedLittleEndian", kLittleEndian, true, false},
    {"Director4BigEndian", kBigEndian, false, true},
    {"Director4LittleEndian", kLittleEndian, false, true},
};
INSTANTIATE_TEST_SUITE_P(Forms, SoundTextKinds, ::testing::ValuesIn(kForms),
                         [](const ::testing::TestParamInfo<Form>& info) { return std::string(info.param.name); });

const fs::path kCorpus = fs::path(MIVO_CORPUS_DIR) / "corpus";

// Converts copies of the files, each under its own name.
testing::CliResult ConvertReal(const testing::TempFolder& temp, const Strings& files, const char* kinds) {
    // Must live until RunCli has returned, since the copies in it are the program's input.
    const testing::TempFolder inputs;
    Strings args{"convert", "-o", temp.Path("out"), "--movies", "--all-files", "--members", kinds, "-j", "1"};
    const Strings copies = testing::CopyRealFiles(files, inputs.path());
    args.insert(args.end(), copies.begin(), copies.end());
    return testing::RunCli(args, temp.Path("MIVO.INI"), temp.path().string());
}

// Three MP3 files as their media chunks hold them, and 8-bit samples as stored.
TEST(RealSoundKinds, SoundsByteForByte) {
    const std::string mp3s = (kCorpus / "blingo/DirFileWith_3_Sounds.dir").string();
    const std::string pcm = (kCorpus / "drxtract/d4sn0001.DIR").string();
    if (!fs::exists(mp3s) || !fs::exists(pcm)) GTEST_SKIP() << "no corpus at " << kCorpus;
    testing::TempFolder temp;
    const testing::CliResult run = ConvertReal(temp, {mp3s, pcm}, "sound");
    EXPECT_EQ(run.status, 0) << run.err;
    const std::vector<Bytes> media = testing::ChunksTagged(mp3s, kTagMedia).chunks;
    ASSERT_EQ(media.size(), 3u);
    for (int k = 0; k < 3; ++k) {
        // The number in the name follows the order of the chunks in the file, so chunk k is
        // compared with output k + 1.
        EXPECT_EQ(FileBytes(temp.Path("out/DirFileWith_3_Sounds.dir_sound_00" + std::to_string(k + 1) + ".mp3")),
                  media[static_cast<std::size_t>(k)]);
    }
    // Copied out, as the list of chunks is gone at the end of this statement. With no such chunk,
    // at() throws and the test fails.
    const Bytes resource = testing::ChunksTagged(pcm, kTagSound).chunks.at(0);
    // A file with a single sound gets a name without a number.
    const Wav wav = ReadWav(temp.Path("out/d4sn0001.DIR_sound.wav"));
    EXPECT_EQ(wav.rate, 22254);
    EXPECT_EQ(wav.samples, Bytes(resource.begin() + 78, resource.end()));
}

// Every field and button text of the real files, with LF for CR.
TEST(RealTextKinds, EveryTextWritten) {
    if (!fs::is_directory(kCorpus)) GTEST_SKIP() << "no corpus at " << kCorpus;
    Strings files, stored;
    for (const auto& entry : fs::recursive_directory_iterator(kCorpus)) {
        if (!entry.is_regular_file()) continue;
        const testing::RealChunks real = testing::ChunksTagged(entry.path().string(), kTagFieldText);
        if (real.chunks.empty()) continue;
        files.push_back(entry.path().string());
        for (const Bytes& data : real.chunks) {
            // The text length is taken from bytes 6 and 7, high byte first, so 01 02 would mean
            // 258, and the text follows the 12-byte header. No encoding is applied, so the
            // comparison works only for texts whose bytes are the same in UTF-8, such as ASCII.
            std::string text(data.begin() + 12, data.begin() + 12 + (data[6] << 8 | data[7]));
            std::replace(text.begin(), text.end(), '\r', '\n');
            stored.push_back(text);
        }
    }
    testing::TempFolder temp;
    const testing::CliResult run = ConvertReal(temp, files, "text");
    EXPECT_EQ(run.status, 0) << run.err;
    Strings written;
    // Every file in the folder is taken as a text, so an output too many fails the test just as a
    // missing one does.
    for (const std::string& name : testing::FileNames(temp.Path("out"))) {
        written.push_back(testing::ReadFileText(temp.Path("out/" + name)));
    }
    // Directory order is unspecified and differs from the order of the output names, so both sides
    // are sorted. Equal texts stay in as duplicates and have to match in number.
    std::sort(stored.begin(), stored.end());
    std::sort(written.begin(), written.end());
    // Without a fixed count, finding no text at all on either side would pass. It has to change
    // whenever the corpus gains or loses a text.
    EXPECT_EQ(stored.size(), 26u);
    EXPECT_EQ(written, stored);
}

}  // namespace
}  // namespace mivo
