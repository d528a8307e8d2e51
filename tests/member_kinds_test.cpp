// Every member of a cast, whatever its kind: the cast reader's list of them, list --kind,
// and convert --members with its names, outputs and metadata, in both byte orders and
// both container forms.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "batch/conversion_run.h"
#include "batch/member_kind.h"
#include "director/cast.h"
#include "fixture/afterburner_builder.h"
#include "fixture/kind_members.h"
#include "fixture/rifx_builder.h"
#include "support/cast_files.h"
#include "support/cli_runner.h"
#include "support/temp_folder.h"

namespace mivo {
namespace {

namespace fs = std::filesystem;
using fixture::Bytes;
using fixture::CastBuilder;
using Json = nlohmann::json;
using Strings = std::vector<std::string>;

constexpr std::uint32_t kOleType = 13;
// Has 51 characters. Cut to 32 it reads "a bitmap whose name runs past th", so a whole name and a
// shortened one cannot be mistaken for each other.
const std::string kLongName = "a bitmap whose name runs past thirty-two characters";

// Byte order and compression vary independently, which gives the four entries of the table below.
struct Form {
    const char* name;
    int order;
    bool compressed;
};
const Form kForms[] = {
    {"BigEndian", kBigEndian, false},
    {"LittleEndian", kLittleEndian, false},
    {"CompressedBigEndian", kBigEndian, true},
    {"CompressedLittleEndian", kLittleEndian, true},
};

// A cast with a bitmap of a long name, two palettes, and a member of a type no kind takes.
void WriteMixedCast(const std::string& path, const Form& form) {
    // Members go into slots 0, 1, 3 and 4 and are numbered one higher: 1, 2, 4 and 5. Slot 2 stays
    // empty, so a member's place in a list and its number drift apart, which the tests below rely
    // on.
    CastBuilder cast(form.order);
    fixture::BitmapDescription bitmap = testing::PlainBitmap(8, Bytes(8, 3));
    bitmap.name = kLongName;
    cast.AddBitmap(0, 0, bitmap);
    cast.AddPalette(0, 1, {0xFF0000, 0x00FF00, 0x0000FF}, "warm");
    const std::uint32_t ole = cast.AddMember(0, 3, fixture::OtherCastData(kOleType, std::string("object")));
    // Gives the unsupported member a chunk of its own, so the listings can show chunks even where
    // no kind knows how to convert them.
    cast.AddOwnedChunk(ole, MakeTag("OLED"), Bytes(4, 0));
    // This palette has no name, and its single colour tells it from the first one.
    cast.AddPalette(0, 4, {0x102030});
    const Bytes bytes = cast.Build();
    if (form.compressed) {
        // The same cast bytes are wrapped, so the compressed forms hold the same members as the
        // plain ones.
        fixture::WriteFile(path, fixture::CompressedLikeRealFiles(bytes));
    } else {
        fixture::WriteFile(path, bytes);
    }
}

// Each test starts with a fresh mixed cast in its own folder, in the form given by the parameter.
// The tests run the command line or the library on that one file.
class MemberKinds : public ::testing::TestWithParam<Form> {
protected:
    void SetUp() override {
        // The extension has to suit the form: .cct for compressed casts and .cst for plain ones.
        m_cast = m_temp.Path(std::string("mixed") + (GetParam().compressed ? ".cct" : ".cst"));
        WriteMixedCast(m_cast, GetParam());
    }
    // Points every run at a profile inside the test's folder, so settings on the machine cannot
    // change the results.
    testing::CliResult Cli(Strings args) const {
        return testing::RunCli(args, m_temp.Path("MIVO.INI"), m_temp.path().string());
    }
    std::string Out(const std::string& name) const { return m_temp.Path("out/" + name); }

    testing::TempFolder m_temp;
    std::string m_cast;
};

TEST_P(MemberKinds, TheCastReaderListsEveryMemberWithItsKindNameAndChunks) {
    CFile file(m_cast, CFile::modeRead);
    Container container;
    ASSERT_EQ(OpenContainer(file, container), 0);
    std::vector<BitmapMember> bitmaps;
    std::vector<CastMember> members;
    int order = -1;
    ASSERT_EQ(ReadCast(container, 0, "zero", bitmaps, order, {}, nullptr, &members), 0);
    // Four entries for five slots: the empty one is not listed, and from there on the index is no
    // longer the number less one.
    ASSERT_EQ(members.size(), 4u);
    EXPECT_EQ(Strings({KindKey(members[0]), KindKey(members[1]), KindKey(members[2]), KindKey(members[3])}),
              Strings({"bitmap", "palette", "other", "palette"}));
    EXPECT_EQ(members[0].m_strName, kLongName);
    // The bitmap record keeps the whole name too; ShortName makes the 32-character form where a
    // listing needs it.
    EXPECT_EQ(bitmaps.at(0).m_szName, kLongName);
    EXPECT_EQ(ShortName(bitmaps.at(0).m_szName), kLongName.substr(0, 32));
    // Third in the list but number 4, since slot 2 before it is empty.
    EXPECT_EQ(members[2].m_nMemberNumber, 4);
    EXPECT_EQ(members[2].m_nType, kOleType);
    ASSERT_EQ(members[1].m_Chunks.size(), 1u);
    EXPECT_EQ(members[1].m_Chunks[0].m_nTag, kTagCLUT);
    // Three colours of 6 bytes each.
    EXPECT_EQ(members[1].m_Chunks[0].m_nLength, 18u);
}

TEST_P(MemberKinds, ListKindShowsTheMembersOfThoseKinds) {
    const testing::CliResult text = Cli({"list", "--kind", "palette,other", m_cast});
    EXPECT_EQ(text.status, 0) << text.err;
    // Two palettes and the member of type 13; the bitmap is not counted, as its kind was not asked
    // for.
    EXPECT_NE(text.out.find(": 3 members\n"), std::string::npos) << text.out;
    // The first column counts the lines shown, so the palette is 1 although the bitmap comes
    // before it in the cast. The next gives library and member number.
    EXPECT_NE(text.out.find("   1  0-2  palette    warm\n"), std::string::npos) << text.out;
    // A member that no kind takes shows its type number after the word other, so it can still be
    // told apart.
    EXPECT_NE(text.out.find("   2  0-4  other:13   object\n"), std::string::npos) << text.out;

    const testing::CliResult all = Cli({"list", "--kind", "all", "--json", m_cast});
    ASSERT_EQ(all.status, 0) << all.err;
    const Json members = Json::parse(all.out).at(0).at("members");
    ASSERT_EQ(members.size(), 4u);
    EXPECT_EQ(members[0]["kind"], "bitmap");
    EXPECT_EQ(members[0]["name"], kLongName);
    EXPECT_EQ(members[0]["bitmap"]["width"], 4);
    EXPECT_EQ(members[2]["kind"], "other");
    EXPECT_EQ(members[2]["type"], kOleType);
    EXPECT_EQ(members[2]["chunks"][0]["tag"], "OLED");

    // Without --kind: the bitmap records as before, with their kind and whole name; the
    // text listing shows its first 32 characters.
    EXPECT_NE(Cli({"list", m_cast}).out.find("  " + kLongName.substr(0, 32) + "\n"), std::string::npos);
    const testing::CliResult plain = Cli({"list", "--json", m_cast});
    const Json records = Json::parse(plain.out).at(0).at("members");
    // Without a kind the list holds the bitmaps alone, so one record is left out of four members.
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0]["kind"], "bitmap");
    EXPECT_EQ(records[0]["name"], kLongName);
}

TEST_P(MemberKinds, ConvertMembersWritesEachKindUnderItsNameAndListsEveryMember) {
    const testing::CliResult run =
        Cli({"convert", "-o", m_temp.Path("out"), "--members", "bitmap,palette", "--metadata", "-j", "1", m_cast});
    EXPECT_EQ(run.status, 0) << run.err;
    // The only bitmap takes the plain name of the source, while the two palettes are numbered. A
    // kind with a single member gets no number, as kind_palette.gpl shows further down.
    EXPECT_EQ(testing::FileNames(m_temp.Path("out")),
              Strings({"mixed.json", "mixed.png", "mixed_palette_001.gpl", "mixed_palette_002.gpl"}));
    // Each colour value is set right in three columns, with a tab before the index. The text is
    // compared whole, so spacing and line ends count as well.
    EXPECT_EQ(testing::ReadFileText(Out("mixed_palette_001.gpl")),
              "GIMP Palette\nName: warm\nColumns: 16\n#\n"
              "255   0   0\tIndex 0\n  0 255   0\tIndex 1\n  0   0 255\tIndex 2\n");

    const Json metadata = Json::parse(testing::ReadFileText(Out("mixed.json")));
    // The image's record shows the name as listings do, the member's record whole.
    EXPECT_EQ(metadata.at("images").at(0)["name"], kLongName.substr(0, 32));
    const Json& members = metadata.at("members");
    // The metadata lists all four members, also those that gave no file; such a member carries a
    // reason in place of its files.
    ASSERT_EQ(members.size(), 4u);
    EXPECT_EQ(members[0]["files"], Json::array({"mixed.png"}));
    EXPECT_EQ(members[0]["name"], kLongName);
    EXPECT_EQ(members[1]["files"], Json::array({"mixed_palette_001.gpl"}));
    EXPECT_EQ(members[1]["data"]["colours"], 3);
    EXPECT_EQ(members[2]["kind"], "other");
    // This kind was not chosen either, but that it cannot be converted takes precedence over
    // not_chosen.
    EXPECT_EQ(members[2]["reason"], "kind_not_supported");

    // The default writes the bitmaps alone, as it always did; a kind left out says so.
    const testing::CliResult bitmaps = Cli({"convert", "-o", m_temp.Path("bitmaps"), "--metadata", m_cast});
    EXPECT_EQ(bitmaps.status, 0) << bitmaps.err;
    EXPECT_EQ(testing::FileNames(m_temp.Path("bitmaps")), Strings({"mixed.json", "mixed.png"}));
    const Json left = Json::parse(testing::ReadFileText(m_temp.Path("bitmaps/mixed.json"))).at("members");
    // The palette could have been written and was merely not asked for, hence another reason than
    // the one for the unsupported member.
    EXPECT_EQ(left[1]["reason"], "not_chosen");
}

// The run limited to some members (the viewer's Export Selected): those members alone,
// under the names and with the bytes of the whole run; the metadata says why the rest
// were left out.
TEST_P(MemberKinds, AChosenSetOfMembersIsWrittenAsTheWholeRunWritesThem) {
    // The run needs an observer to report to; this one drops the status, as the test looks only at
    // the files and the summary.
    class Quiet : public ConversionObserver {
        void ShowStatus(const ConversionStatus&) override {}
    } observer;
    // Each call gets its own folder and differs from the others only in the members, so
    // differences in the output come from that set.
    const auto run = [&](const std::string& folder, std::set<MemberKey> members) {
        ConversionOptions options;
        options.m_strDest = m_temp.Path(folder);
        fs::create_directories(options.m_strDest);
        options.m_Format = ImageFormat::kPng;
        options.m_bMetadata = true;
        // All kinds are on, so that the set of members alone decides what is written.
        options.m_Kinds = KindSet::All();
        options.m_bMovies = true;
        options.m_strOffsetOverride = "zero";
        // An empty set means no limit, not that nothing is wanted: the run into whole below passes
        // one and writes everything.
        options.m_Members = std::move(members);
        return ConversionRun(options, observer).RunConversion({m_cast});
    };
    run("whole", {});
    // The bitmap and the second palette (library 0, members 1 and 5).
    const ConversionSummary chosen = run("chosen", {{0, 1}, {0, 5}});
    // The folder holds three files, but the metadata is not counted among those written.
    EXPECT_EQ(chosen.m_nFilesWritten, 2);
    // The second palette keeps the number 002 although no other palette is written. Numbers come
    // from the whole cast, so a file has the same name however it was chosen.
    EXPECT_EQ(testing::FileNames(m_temp.Path("chosen")), Strings({"mixed.json", "mixed.png", "mixed_palette_002.gpl"}));
    for (const char* name : {"mixed.png", "mixed_palette_002.gpl"}) {
        EXPECT_EQ(testing::ReadFileText(m_temp.Path(std::string("chosen/") + name)),
                  testing::ReadFileText(m_temp.Path(std::string("whole/") + name)))
            << name;
    }
    const Json members = Json::parse(testing::ReadFileText(m_temp.Path("chosen/mixed.json"))).at("members");
    ASSERT_EQ(members.size(), 4u);
    EXPECT_EQ(members[0]["files"], Json::array({"mixed.png"}));
    EXPECT_EQ(members[1]["reason"], "not_chosen");
    // A member left out has no files entry at all, rather than an empty one.
    EXPECT_FALSE(members[1].contains("files"));
    EXPECT_EQ(members[2]["reason"], "kind_not_supported");
    EXPECT_EQ(members[3]["files"], Json::array({"mixed_palette_002.gpl"}));

    // A set that holds no member of the file writes none of them.
    EXPECT_EQ(run("none", {{1, 1}}).m_nFilesWritten, 0);

    // Every member of a kind chosen is that kind chosen: the files of the command line
    // for that kind, its metadata among them, byte for byte.
    const std::map<std::string, std::set<MemberKey>> kinds = {{"bitmap", {{0, 1}}}, {"palette", {{0, 2}, {0, 5}}}};
    // The sets name every member of their kind: bitmap 1, and palettes 2 and 5.
    for (const auto& [kind, keys] : kinds) {
        run(kind, keys);
        const std::string cli = m_temp.Path("cli-" + kind);
        EXPECT_EQ(Cli({"convert", "-o", cli, "--members", kind, "--metadata", m_cast}).status, 0);
        EXPECT_EQ(testing::FileNames(m_temp.Path(kind)), testing::FileNames(cli));
        for (const std::string& name : testing::FileNames(cli)) {
            // The metadata is among the files compared, so choosing all members of a kind must
            // give the very reasons that choosing the kind gives, for the members left out too.
            EXPECT_EQ(testing::ReadFileText(m_temp.Path(kind + "/" + name)), testing::ReadFileText(cli + "/" + name))
                << kind << ": " << name;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Forms, MemberKinds, ::testing::ValuesIn(kForms),
                         [](const ::testing::TestParamInfo<Form>& info) { return std::string(info.param.name); });

// ---- One case per kind and damage, in every form and both CASt layouts ---------------

struct KindCase {
    // Becomes part of the test's name, so it may hold letters and digits only.
    const char* name;
    const char* kind;  // for --members
    // The flag picks the Director 4 layout of the CASt data or the later one. Each row adds
    // exactly one member, which the test checks.
    std::function<void(CastBuilder&, bool d4)> add;  // members from slot 0 on
    // Holds what a row writes besides kind.json, which the test adds by itself. Leaving it empty
    // states that no further file may appear.
    std::map<std::string, std::string> files;        // written beside the metadata: name -> bytes
    std::function<void(const Json& member)> check;   // the first member's record in the metadata
    // A text here also means that the program must end with status 1. A member can have a reason
    // in the metadata and still need no warning, like a script without source.
    std::string warning;                             // on standard error; empty: none, exit status 0
};



// Scripts are stored with carriage returns. The expected output has line feeds, so the conversion
// has to turn them back.
std::string Cr(const std::string& text) {
    std::string stored = text;
    for (char& c : stored) c = c == '\n' ? '\r' : c;
    return stored;
}

// Two frames of one sprite that moves; member 1 in library -1.
const std::vector<fixture::LoopFrame> kFrames = {{{1, -1, 1, 4, 5, 6, 7, 3, 16}}, {{1, -1, 1, 8, 5, 6, 7, 3, 16}}};

// The second frame is the one to check, because it depends on the update: x moves from 4 to 8
// while the other values stay as frame one set them.
void ExpectSecondFrame(const Json& member) {
    const Json& data = member.at("data");
    EXPECT_EQ(data.at("frame_count"), 2);
    // The same four numbers that AddLoop puts in the cast data: 1, 2, 21 and 12.
    EXPECT_EQ(data.at("rect"), Json({{"left", 1}, {"top", 2}, {"right", 21}, {"bottom", 12}}));
    EXPECT_EQ(data.at("frames").at(1).at("sprites"),
              Json::parse(R"([{"channel":1,"cast_library":-1,"member":1,"x":8,"y":5,"width":6,"height":7,"ink":3,"sprite_type":16}])"));
    // A film loop is described in the metadata and gives no file of its own.
    EXPECT_FALSE(member.contains("files"));
}

// Adds the member with the given CASt layout and then its score, so each score layout is tried
// with both.
void AddLoop(CastBuilder& cast, bool d4, fixture::LoopLayout layout, const std::function<void(Bytes&)>& damage = {}) {
    const std::uint32_t loop = cast.AddMember(0, 0, fixture::FilmLoopCastData("loop", 1, 2, 21, 12, d4));
    Bytes score = fixture::FilmLoopScore(layout, kFrames);
    // Changes the finished score, so lengths written in it keep their old values unless the damage
    // sets them too. The cut-short case depends on that.
    if (damage) damage(score);
    cast.AddOwnedChunk(loop, MakeTag("SCVW"), score);
}

// Appends to a Director 4 score of 65535 channels a frame writing 3200 channels, each
// showing `member`, then `repeats` frames without an update.
void FillChannelsThenRepeat(Bytes& score, std::uint8_t member, std::size_t repeats) {
    constexpr std::size_t kRecord = 20, kMemberAt = 6, kChannels = 3200;
    // Bytes 16 and 17 hold the channel count; 0xFFFF states 65535 channels.
    score[16] = score[17] = 0xFF;
    // 3200 records of 20 bytes are 64000 bytes, and with the two length fields and the offset
    // 64006. That still fits the 16-bit frame length, which counts its own two bytes.
    const std::size_t bytes = kChannels * kRecord, length = 2 + 4 + bytes;
    // After the frame length come the size of the update and its offset, 40, which is two records
    // of 20 bytes into the table.
    score.insert(score.end(), {static_cast<std::uint8_t>(length >> 8), static_cast<std::uint8_t>(length),
                               static_cast<std::uint8_t>(bytes >> 8), static_cast<std::uint8_t>(bytes), 0, 40});
    for (std::size_t i = 0; i < kChannels; ++i) {
        Bytes record(kRecord, 0);
        // Sets the low byte of the member number and leaves the rest zero. A member of 0 makes
        // channels that are written but show nothing.
        record[kMemberAt + 1] = member;
        score.insert(score.end(), record.begin(), record.end());
    }
    // A frame length of 2 covers just the length itself, so the frame changes nothing and shows
    // all channels as they were.
    for (std::size_t i = 0; i < repeats; ++i) score.insert(score.end(), {0x00, 0x02});
    // Comes last, since the used length at the start must count everything added above.
    const auto used = static_cast<std::uint32_t>(score.size());
    for (int i = 0; i < 4; ++i) score[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(used >> (24 - 8 * i));
}

const KindCase kKindCases[] = {
    {"Palette", "palette",
     [](CastBuilder& cast, bool) { cast.AddPalette(0, 0, {0x0A0B0C, 0xFFFFFF}, "cool"); },
     {{"kind_palette.gpl", "GIMP Palette\nName: cool\nColumns: 16\n#\n 10  11  12\tIndex 0\n255 255 255\tIndex 1\n"}},
     [](const Json& member) { EXPECT_EQ(member.at("data").at("colours"), 2); }, ""},
    {"PaletteWithoutAColour", "palette",
     [](CastBuilder& cast, bool) {
         const std::uint32_t palette = cast.AddMember(0, 0, fixture::OtherCastData(4, std::string("short")));
         // Four bytes are less than the six that one colour takes, so the chunk is there but
         // yields no colour.
         cast.AddOwnedChunk(palette, kTagCLUT, Bytes(4, 0xFF));
     },
     {}, [](const Json& member) { EXPECT_EQ(member.at("reason"), "the palette data holds no colour"); },
     "palette 1 (member 0-1 \"short\"): the palette data holds no colour; passed over"},
    {"ScriptSource", "script",
     [](CastBuilder& cast, bool d4) {
         cast.AddMember(0, 0, fixture::ScriptCastData("go", Cr("on exitFrame\n  go the frame\nend\n"), d4));
     },
     {{"kind_script.ls", "on exitFrame\n  go the frame\nend\n"}},
     [](const Json& member) { EXPECT_EQ(member.at("files"), Json::array({"kind_script.ls"})); }, ""},
    {"CompiledScriptOnly", "script",
     [](CastBuilder& cast, bool d4) { cast.AddMember(0, 0, fixture::ScriptCastData("compiled", "", d4)); },
     {},
     [](const Json& member) { EXPECT_EQ(member.at("reason"), "compiled only: the file keeps no source text"); }, ""},
    {"FilmLoopDirector4Score", "filmloop",
     [](CastBuilder& cast, bool d4) { AddLoop(cast, d4, fixture::LoopLayout::kDirector4); }, {}, ExpectSecondFrame, ""},
    {"FilmLoopDirector5Score", "filmloop",
     [](CastBuilder& cast, bool d4) { AddLoop(cast, d4, fixture::LoopLayout::kDirector5); }, {}, ExpectSecondFrame, ""},
    {"FilmLoopLaterScore", "filmloop",
     [](CastBuilder& cast, bool d4) { AddLoop(cast, d4, fixture::LoopLayout::kLater); }, {}, ExpectSecondFrame, ""},
    {"FilmLoopCutShort", "filmloop",
     [](CastBuilder& cast, bool d4) {
         // Drops 9 bytes from the end while the used length still states the full size, so the
         // frames run past the chunk.
         AddLoop(cast, d4, fixture::LoopLayout::kDirector5, [](Bytes& score) { score.resize(score.size() - 9); });
     },
     {}, [](const Json& member) { EXPECT_FALSE(member.contains("files")); },
     "filmloop 1 (member 0-1 \"loop\"): the film loop's frames run outside its chunk; passed over"},
    {"FilmLoopUpdateOutsideTheTable", "filmloop",
     [](CastBuilder& cast, bool d4) {
         // The first update's offset moved to the end of the table.
         AddLoop(cast, d4, fixture::LoopLayout::kDirector4, [](Bytes& score) { score[24] = 0x04; score[25] = 0x10; });
     },
     {}, [](const Json&) {},
     "filmloop 1 (member 0-1 \"loop\"): a film loop frame update runs outside its frame or channel table; passed over"},
    {"FilmLoopOfEmptyFramesInTheMostChannels", "filmloop",
     [](CastBuilder& cast, bool d4) {
         // 65535 channels stated, then many frames without an update: their sprites
         // are read from the channels written, not from every channel stated.
         AddLoop(cast, d4, fixture::LoopLayout::kDirector4, [](Bytes& score) {
             // With 65535 channels stated, reading all of them for each of these frames would take
             // close to two thousand million records.
             constexpr std::size_t kEmptyFrames = 30000;
             score[16] = score[17] = 0xFF;
             for (std::size_t i = 0; i < kEmptyFrames; ++i) score.insert(score.end(), {0x00, 0x02});
             // The frames added must be counted in the used length, or the reader would have no
             // reason to look at them.
             const auto used = static_cast<std::uint32_t>(score.size());
             for (int i = 0; i < 4; ++i) score[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(used >> (24 - 8 * i));
         });
     },
     {},
     [](const Json& member) {
         const Json& frames = member.at("data").at("frames");
         // The two frames of the loop and the 30000 added.
         EXPECT_EQ(frames.size(), 30002u);
         // An empty frame repeats the one before it, so the last must show the same sprites as the
         // second frame.
         EXPECT_EQ(frames.back().at("sprites"), frames.at(1).at("sprites"));
     },
     ""},
    {"FilmLoopOfTooManySprites", "filmloop",
     [](CastBuilder& cast, bool d4) {
         // One frame fills 3200 channels, 40 more repeat them: 131200 sprites.
         AddLoop(cast, d4, fixture::LoopLayout::kDirector4, [](Bytes& score) { FillChannelsThenRepeat(score, 1, 40); });
     },
     {}, [](const Json&) {},
     "filmloop 1 (member 0-1 \"loop\"): the film loop lists more sprites than are read; passed over"},
    {"FilmLoopOfEmptyChannelsRepeatedInManyFrames", "filmloop",
     [](CastBuilder& cast, bool d4) {
         // 3200 empty channels written, then read again by each of 1400 frames of two bytes.
         AddLoop(cast, d4, fixture::LoopLayout::kDirector4, [](Bytes& score) { FillChannelsThenRepeat(score, 0, 1400); });
     },
     {}, [](const Json&) {},
     "filmloop 1 (member 0-1 \"loop\"): the film loop's frames hold more channel records than are read; passed over"},
    {"Shape", "shape",
     [](CastBuilder& cast, bool d4) {
         // Fields not set here keep their defaults, which the expected record states as pattern 1,
         // fill type 1 and line direction 5.
         fixture::ShapeFields shape;
         shape.shapeType = 3;
         shape.left = 4;
         shape.top = 5;
         shape.right = 40;
         shape.bottom = 50;
         shape.foreground = 200;
         shape.lineSize = 2;
         cast.AddMember(0, 0, fixture::ShapeCastData(shape, d4));
     },
     {},
     [](const Json& member) {
         EXPECT_EQ(member.at("data"), Json::parse(R"({"shape_type":3,"shape":"oval",
             "rect":{"left":4,"top":5,"right":40,"bottom":50},"pattern":1,"foreground":200,"background":0,
             "fill_type":1,"line_size":2,"line_direction":5})"));
     },
     ""},
    {"ShapeCutShort", "shape",
     [](CastBuilder& cast, bool d4) {
         Bytes data = fixture::ShapeCastData(fixture::ShapeFields{}, false);
         // Takes 4 bytes off the shape's fields, and the next step lowers the stated length by the
         // same amount. Chunk and length agree, so it is the shape reader that has to notice the
         // missing fields.
         data.resize(data.size() - 4);
         data[11] = static_cast<std::uint8_t>(data[11] - 4);  // the type-specific length
         // The Director 4 layout is not cut but built with only 6 bytes for the fields, which is
         // too few as well.
         cast.AddMember(0, 0, d4 ? fixture::Director4CastData(8, {}, Bytes(6, 0)) : data);
     },
     {}, [](const Json&) {}, "shape 1 (member 0-1): the shape's fields run outside its chunk; passed over"},
};

// One row in one container form and one CASt layout. It holds copies, so a run does not depend on
// the tables it was made from.
struct KindRun {
    KindCase row;
    Form form;
    bool d4;
};

void PrintTo(const KindRun& run, std::ostream* out) { *out << run.row.name << " " << run.form.name; }

class KindOutputs : public ::testing::TestWithParam<KindRun> {};

TEST_P(KindOutputs, AreWrittenOrPassedOverWithTheirReason) {
    const KindRun& run = GetParam();
    testing::TempFolder temp;
    CastBuilder cast(run.form.order);
    run.row.add(cast, run.d4);
    const std::string source = temp.Path(run.form.compressed ? "kind.cct" : "kind.cst");
    const Bytes bytes = cast.Build();
    fixture::WriteFile(source, run.form.compressed ? fixture::CompressedLikeRealFiles(bytes) : bytes);

    const testing::CliResult result = testing::RunCli(
        {"convert", "-o", temp.Path("out"), "--members", run.row.kind, "--metadata", "-j", "1", source},
        temp.Path("MIVO.INI"), temp.path().string());
    // The exit status follows from the row: a warning means 1, none means 0.
    EXPECT_EQ(result.status, run.row.warning.empty() ? 0 : 1) << result.err;
    if (!run.row.warning.empty()) {
        EXPECT_NE(result.err.find(run.row.warning), std::string::npos) << result.err;
    }

    // The metadata is written even when the member is passed over, so it is expected in every run.
    Strings expected = {"kind.json"};
    for (const auto& [name, content] : run.row.files) {
        expected.push_back(name);
        EXPECT_EQ(testing::ReadFileText(temp.Path("out/" + name)), content) << name;
    }
    // The row's names were added after kind.json, so they are sorted to compare with the folder's
    // names in order.
    std::sort(expected.begin(), expected.end());
    // Compares the whole folder, which also catches a file that should not have been written, such
    // as a partly converted one.
    EXPECT_EQ(testing::FileNames(temp.Path("out")), expected);
    const Json members = Json::parse(testing::ReadFileText(temp.Path("out/kind.json"))).at("members");
    // The row's check looks at this one member, so the list must hold exactly that before it is
    // indexed.
    ASSERT_EQ(members.size(), 1u);
    EXPECT_EQ(members[0].at("kind"), run.row.kind);
    run.row.check(members[0]);
}

// Multiplies 14 rows by 4 forms and 2 layouts, so 112 tests. A new row adds eight.
std::vector<KindRun> KindRuns() {
    std::vector<KindRun> runs;
    for (const KindCase& row : kKindCases) {
        for (const Form& form : kForms) {
            for (bool d4 : {false, true}) runs.push_back({row, form, d4});
        }
    }
    return runs;
}

INSTANTIATE_TEST_SUITE_P(Kinds, KindOutputs, ::testing::ValuesIn(KindRuns()),
                         [](const ::testing::TestParamInfo<KindRun>& info) {
                             // Puts the three parts together, as in ShapeBigEndianDirector4, so
                             // every combination has a name of its own.
                             return std::string(info.param.row.name) + info.param.form.name +
                                    (info.param.d4 ? "Director4" : "Later");
                         });

// A run on many threads writes the same files, bytes and metadata as a run on one.
TEST(ConvertJobsOfEveryKind, ManyThreadsWriteWhatOneWrites) {
    testing::TempFolder temp;
    Strings sources;
    // Byte order and CASt layout alternate between the sources, and each has its own pixel value,
    // colour and script text. Output mixed up between two threads would therefore change some
    // file's bytes.
    for (int k = 0; k < 6; ++k) {
        CastBuilder cast(k % 2 ? kLittleEndian : kBigEndian);
        cast.AddBitmap(0, 0, testing::PlainBitmap(8, Bytes(8, static_cast<std::uint8_t>(k + 1))));
        // The factor goes up to 6, giving 0x060C12 at most, so no part of the colour carries into
        // the next.
        cast.AddPalette(0, 1, {0x010203u * static_cast<std::uint32_t>(k + 1)}, "p");
        cast.AddMember(0, 2, fixture::ScriptCastData("s", "on x\r" + std::to_string(k), k % 2 == 1));
        sources.push_back(temp.Path("cast" + std::to_string(k) + ".cst"));
        cast.WriteTo(sources.back());
    }
    // One map for each pass, from file name to content, so the order in which files were finished
    // plays no part.
    std::map<std::string, std::string> byJobs[2];
    for (int pass = 0; pass < 2; ++pass) {
        const std::string out = temp.Path(pass == 0 ? "one" : "many");
        Strings args = {"convert", "-o", out, "--members", "all", "--metadata", "-j", pass == 0 ? "1" : "4"};
        args.insert(args.end(), sources.begin(), sources.end());
        const testing::CliResult result = testing::RunCli(args, temp.Path("MIVO.INI"), temp.path().string());
        EXPECT_EQ(result.status, 0) << result.err;
        for (const std::string& name : testing::FileNames(out)) byJobs[pass][name] = testing::ReadFileText(out + "/" + name);
    }
    // Each of the six casts gives an image, a palette, a script and its metadata. The count rules
    // out two equal but incomplete results.
    EXPECT_EQ(byJobs[0].size(), 6u * 4u);
    EXPECT_EQ(byJobs[0], byJobs[1]);
}

// The output allowed for one file counts every kind: what goes beyond it is left out
// with a warning, the rest of that file too, and the metadata says so.
TEST(MemberKindLimits, OutputBeyondTheAllowanceLeavesTheRestOfTheFileOut) {
    testing::TempFolder temp;
    CastBuilder cast;
    cast.AddBitmap(0, 0, testing::PlainBitmap(8, Bytes(8, 1)));
    // Full palettes of 256 colours make each text file large enough for the limit to fall between
    // the first and the second.
    for (int k = 1; k <= 3; ++k) cast.AddPalette(0, k, std::vector<std::uint32_t>(256, 0x808080), "p");
    // The script is tiny and would fit in what is left. It shows that nothing more of a file is
    // written once the limit was passed.
    cast.AddMember(0, 4, fixture::ScriptCastData("s", "on x", false));
    const std::string source = temp.Path("limit.cst");
    cast.WriteTo(source);
    // The BMP of the bitmap (1,086 bytes) and one palette (about 5 KiB) fit; the second does not.
    const testing::CliResult result =
        testing::RunCli({"convert", "--format", "bmp", "-o", temp.Path("out"), "--members", "all", "--metadata", "--max-output", "8K",
                         source},
                        temp.Path("MIVO.INI"), temp.path().string());
    EXPECT_EQ(result.status, 1);
    // The palettes are in slots 1 to 3, so the second has member number 3. The third gets no line
    // of its own, as the message covers the rest of the kind.
    EXPECT_NE(result.err.find("palette 2 (member 0-3 \"p\") and the rest of its kind: beyond the output allowed for one "
                              "source file; passed over"),
              std::string::npos)
        << result.err;
    EXPECT_NE(result.err.find("script 1 (member 0-5 \"s\"): beyond the output allowed"), std::string::npos) << result.err;
    // About 6.6 KiB are used after the first palette, and a second would bring the total to some
    // 12 KiB, past the 8 KiB allowed. The number 001 remains, as the cast has three palettes.
    EXPECT_EQ(testing::FileNames(temp.Path("out")), Strings({"limit.bmp", "limit.json", "limit_palette_001.gpl"}));
    const Json members = Json::parse(testing::ReadFileText(temp.Path("out/limit.json"))).at("members");
    // The second palette and the script give the same reason, although only the palette itself
    // went over the limit.
    EXPECT_EQ(members[2]["reason"], "output_limit");
    EXPECT_EQ(members[4]["reason"], "output_limit");
}

TEST(MemberKindOptions, UnknownKindsAreUsageErrors) {
    testing::TempFolder temp;
    const testing::CliResult convert =
        testing::RunCli({"convert", "-o", temp.Path("out"), "--members", "bitmap,noise", "x.cst"},
                        temp.Path("MIVO.INI"), temp.path().string());
    // Status 2 marks a wrong command line, as against 1 for a source with something passed over.
    // The file x.cst is not created here, so the answer must not depend on it.
    EXPECT_EQ(convert.status, 2);
    // Names the word that is not a kind; bitmap before it in the same list is valid.
    EXPECT_NE(convert.err.find("not 'noise'"), std::string::npos) << convert.err;
    const testing::CliResult list =
        testing::RunCli({"list", "--kind", "sounds", "x.cst"}, temp.Path("MIVO.INI"), temp.path().string());
    EXPECT_EQ(list.status, 2);
}

}  // namespace
}  // namespace mivo
