// mivo-cli convert -j 8 against -j 1 on the same files: the same files with the same
// bytes, the same lines in the same order, the same exit status; also when the run
// ends on a file exception part-way, and when many casts read one palette file at once.
#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "fixture/rifx_builder.h"
#include "fixture/sound_text_chunks.h"
#include "platform/file.h"
#include "support/cast_files.h"
#include "support/cli_runner.h"
#include "support/temp_folder.h"

namespace mivo {
namespace {

namespace fs = std::filesystem;
using fixture::CastBuilder;
using Strings = std::vector<std::string>;

// Sources, each "KIND:NAME" (NAME may lie in a sub-folder): "cast3" (a cast of 3
// members), "movie", "void" (no bitmaps), "empty" (zero length), "garbage" (no Director
// file), "cut" (a cast of 2 members cut off inside its second member's data),
// "missing", "shared" (bitmaps on a palette of Shared.dir), "locked" (a cast that
// another opener holds), "large" (one member so large that files after it reach their
// outputs first), or "sounds" (a bitmap, sounds and texts, one of them damaged).
struct JobsRow {
    const char* name;
    Strings sources;
    Strings flags;
    Strings takenNames;    // output names that are folders before the run
    Strings presentNames = {};  // output names that are files before the run
    Strings linkedNames = {};   // output names that are hard links to a file outside DEST
    int rounds = 3;             // runs on many threads, each compared with the run on one
};

void PrintTo(const JobsRow& row, std::ostream* out) { *out << row.name; }

// Everything a run leaves: status, both streams and the destination's files.
struct RunRecord {
    testing::CliResult result;
    std::map<std::string, std::string> files;  // name -> contents ("<folder>" for a folder)

    bool operator==(const RunRecord& other) const {
        return result.status == other.result.status && result.out == other.result.out &&
               result.err == other.result.err && files == other.files;
    }
};

void PrintTo(const RunRecord& record, std::ostream* out) {
    *out << "status " << record.result.status << "\nout:\n" << record.result.out << "err:\n" << record.result.err;
    for (const auto& [name, contents] : record.files) *out << name << " (" << contents.size() << " bytes)\n";
}

class ConvertJobs : public ::testing::TestWithParam<JobsRow> {
protected:
    std::string Path(const std::string& name) const { return m_temp.Path(name); }

    // The sources in a folder of their own; the paths to give the program.
    Strings WriteSources(const JobsRow& row) {
        Strings paths;
        for (const std::string& source : row.sources) {
            const std::size_t colon = source.find(':');
            const std::string kind = source.substr(0, colon), path = Path("src/" + source.substr(colon + 1));
            fs::create_directories(fs::path(path).parent_path());
            if (kind.rfind("cast", 0) == 0) testing::WriteBitmapCast(path, std::stoi(kind.substr(4)), kLittleEndian);
            if (kind == "locked") {
                testing::WriteBitmapCast(path, 2);
                m_held.emplace(path, CFile::modeRead);
            }
            if (kind == "movie") testing::WriteBitmapCast(path, 1, kBigEndian, kTagMV93);
            if (kind == "void") {
                CastBuilder cast;
                cast.AddPalette(0, 0, {0xFFFFFF});
                cast.WriteTo(path);
            }
            if (kind == "empty") fixture::WriteFile(path, {});
            if (kind == "garbage") fixture::WriteFile(path, fixture::Bytes(300, 'g'));
            if (kind == "cut") {
                testing::WriteBitmapCast(path, 2, kBigEndian);
                fs::resize_file(path, fs::file_size(path) - kCutBytes);
            }
            if (kind == "sounds") WriteSoundsAndTexts(path);
            if (kind == "shared") WriteSharedPaletteCast(path);
            if (kind == "large") {
                CastBuilder cast;
                cast.AddBitmap(0, 0, testing::PlainBitmap(8, fixture::Bytes(kLargeSide * kLargeSide, 7), kLargeSide,
                                                          kLargeSide));
                cast.WriteTo(path);
            }
            paths.push_back(path);
        }
        return paths;
    }

    // Three 8-bit members on palette member 1 of Shared.dir beside the cast.
    void WriteSharedPaletteCast(const std::string& path) {
        if (!fs::exists(Path("src/Shared.dir"))) {
            CastBuilder shared(kBigEndian, kTagMV93);
            shared.AddPalette(0, 0, {0x102030, 0x405060, 0x708090}, "common");
            shared.WriteTo(Path("src/Shared.dir"));
        }
        CastBuilder cast(kLittleEndian);
        for (int i = 0; i < 3; ++i) {
            fixture::BitmapDescription bitmap = testing::PlainBitmap(8, fixture::Bytes(8, static_cast<std::uint8_t>(i)));
            bitmap.paletteLib = 0;
            bitmap.paletteId = 1;
            cast.AddBitmap(0, i, bitmap);
        }
        cast.WriteTo(path);
    }

    static void WriteSoundsAndTexts(const std::string& path) {
        using namespace fixture;
        CastBuilder cast(kLittleEndian);
        cast.AddBitmap(0, 0, testing::PlainBitmap(8, Bytes(8, 9)));
        AddMemberWithChunk(cast, 0, 1, SoundCastData(false), MakeTag("snd "),
                           StandardSoundResource(kRate22254Half, Ramp(500)));
        AddMemberWithChunk(cast, 0, 2, SoundCastData(false), kTagMedia, Joined(Id3Tag(16), Mp3Frames(4)));
        AddMemberWithChunk(cast, 0, 3, SoundCastData(false), MakeTag("snd "), SoundResourceWithEncoding(0xFE));
        AddMemberWithChunk(cast, 0, 4, FieldCastData(3, false), MakeTag("STXT"), FieldTextData("Gr\xfc\xdf" "e\r"));
        AddMemberWithChunk(cast, 0, 5, TextXtraCastData(), MakeTag("XMED"), XmedTextData("\x93\x8c\x8b\x9e"));
        cast.WriteTo(path);
    }

    RunRecord Run(const JobsRow& row, const Strings& sources, int jobs) {
        const std::string dest = Path("out");
        fs::remove_all(dest);
        fs::create_directories(dest);
        for (const std::string& name : row.takenNames) fs::create_directory(dest + "/" + name);
        for (const std::string& name : row.presentNames) fixture::WriteFile(dest + "/" + name, {'o', 'l', 'd'});
        if (!row.linkedNames.empty()) fixture::WriteFile(Path(kOutside), {'o', 'u', 't'});
        for (const std::string& name : row.linkedNames) fs::create_hard_link(Path(kOutside), dest + "/" + name);
        Strings args = {"convert", "-q", "-v", "-j", std::to_string(jobs), "-o", dest};
        args.insert(args.end(), row.flags.begin(), row.flags.end());
        args.insert(args.end(), sources.begin(), sources.end());
        RunRecord record{testing::RunCli(args, Path("MIVO.INI"), m_temp.path().string()), {}};
        for (const std::string& name : testing::FileNames(dest)) {
            const std::string path = dest + "/" + name;
            record.files[name] = fs::is_directory(path) ? "<folder>" : testing::ReadFileText(path);
        }
        return record;
    }

    static constexpr int kLargeSide = 2000;
    static constexpr int kCutBytes = 4;
    static constexpr const char* kOutside = "outside.bmp";

    testing::TempFolder m_temp;
    std::optional<CFile> m_held;
};

TEST_P(ConvertJobs, GiveWhatOneJobGives) {
    const JobsRow& row = GetParam();
    const Strings sources = WriteSources(row);
    const RunRecord one = Run(row, sources, 1);
    ASSERT_FALSE(one.files.empty());
    // Different numbers of workers meet the files in different orders.
    constexpr int kJobsByRound[] = {8, 3, 16, 2};
    for (int round = 0; round < row.rounds; ++round) {
        const int jobs = kJobsByRound[round % std::size(kJobsByRound)];
        const RunRecord many = Run(row, sources, jobs);
        EXPECT_EQ(many, one) << "round " << round << ", -j " << jobs;
        if (many != one) break;  // one difference says it all
    }
    // A name linked to a file outside DEST is replaced, never written through.
    if (!row.linkedNames.empty()) {
        EXPECT_EQ(testing::ReadFileText(Path(kOutside)), "out");
    }
}

const Strings kManyCasts = {"cast3:A01.cst", "cast1:A02.cst", "cast5:A03.cst", "cast2:A04.cst", "cast4:A05.cst",
                            "cast1:A06.cst", "cast3:A07.cst", "cast2:A08.cst", "cast6:A09.cst", "cast1:A10.cst"};

Strings With(Strings first, const Strings& then) {
    first.insert(first.end(), then.begin(), then.end());
    return first;
}

// Groups of files that write the same names (NAME.png, NAME_001.png, ...), from
// different folders and with different member counts, with damaged files among them
// and casts that read one palette file at once.
Strings CollidingAndDamaged() {
    constexpr int kGroups = 5;
    Strings sources;
    for (int group = 0; group < kGroups; ++group) {
        const std::string name = "N" + std::to_string(group);
        sources.insert(sources.end(), {"cast2:a/" + name + ".cst", "garbage:b/" + name + ".cst", "cast1:b/" + name + ".cxt",
                                       "cut:c/" + name + ".cst", "shared:" + name + ".cst", "cast3:d/" + name + ".cct",
                                       "empty:e/" + name + ".cst", "cast1:" + name + ".cxt"});
    }
    return sources;
}

INSTANTIATE_TEST_SUITE_P(
    Sets, ConvertJobs,
    ::testing::Values(
        JobsRow{"EveryKindOfFile",
                With(kManyCasts, {"cast3:Same.cst", "movie:Main.dir", "void:Nothing.cst", "empty:Zero.cst",
                                  "cast2:Same.cxt", "cast1:Logo.CXT", "cast3:A01.cst"}),
                {},
                {}},
        JobsRow{"ErrorSkipAndAutoTrim", With(kManyCasts, {"movie:Main.dir", "void:Nothing.cst"}),
                {"--error-skip", "--auto-trim"},
                {}},
        JobsRow{"OutputLimitPerFile", kManyCasts, {"--max-output", "2K", "--metadata"}, {}},
        JobsRow{"SoundsAndTextsWithEveryKind",
                With(kManyCasts, {"sounds:S01.cst", "sounds:S02.cxt", "sounds:S03.cst", "void:Nothing.cst"}),
                {"--members", "all", "--metadata"},
                {}},
        JobsRow{"PngWithMetadata", With(kManyCasts, {"void:Nothing.cst"}), {"--format", "png", "--metadata"}, {}},
        JobsRow{"CastsReadingOnePaletteFileAtOnce",
                {"shared:P01.cst", "shared:P02.cst", "shared:P03.cst", "shared:P04.cst", "shared:P05.cst",
                 "shared:P06.cst", "shared:P07.cst", "shared:P08.cst", "shared:P09.cst", "shared:P10.cst"},
                {},
                {}},
        JobsRow{"EndsOnAMissingFile", With(With(kManyCasts, {"missing:Gone.cst"}), {"cast3:Late1.cst", "cast2:Late2.cst"}),
                {},
                {}},
        JobsRow{"EndsOnAnOutputNameTakenByAFolder",
                With(With(kManyCasts, {"cast3:Taken.cst"}), {"cast3:Late1.cst", "cast2:Late2.cst"}),
                {},
                {"Taken_002.png"}},
        JobsRow{"EndsOnASourceAnotherOpenerHolds",
                With(With(kManyCasts, {"locked:Held.cst"}), {"cast3:Late1.cst", "cast2:Late2.cst"}),
                {"--error-skip"},
                {}},
        // Two files of a run write Slow.png, the later one first; then with a pre-existing
        // output of each kind (a file of an earlier file, of a later one, of none).
        JobsRow{"ANameTwoFilesWriteTheLaterFirst",
                With(kManyCasts, {"large:Slow.cst", "cast1:Slow.cxt", "cast3:Same.cst", "cast3:Same.cxt"}),
                {},
                {},
                {}},
        JobsRow{"OutputsThatAreThereBeforeTheRun", With(kManyCasts, {"large:Slow.cst", "cast1:Slow.cxt"}),
                {},
                {},
                {"Slow.png", "A03_002.png", "A09_006.png", "Other.png"}},
        // The run ends between the two files of a name: the later one's output goes and
        // the earlier one's stays; a later file's outputs that were there before are kept.
        JobsRow{"EndsBetweenTwoFilesOfOneName",
                With(kManyCasts, {"large:Slow.cst", "missing:Gone.cst", "cast1:Slow.cxt", "cast3:Late1.cst"}),
                {},
                {},
                {"Late1_002.png"}},
        JobsRow{"HardLinksUnderOutputNames", With(kManyCasts, {"large:Slow.cst", "cast1:Slow.cxt"}),
                {},
                {},
                {},
                {"Slow.png", "A01_001.png", "A01_002.png", "A09_006.png", "Other.png"}},
        // Enough runs to catch a rare collision of the workers' locks or names: each
        // must be the run on one thread.
        JobsRow{"ManyRunsOverCollidingNamesAndDamagedFiles", CollidingAndDamaged(), {"--metadata"}, {}, {}, {}, 40},
        JobsRow{"EndsOnAnOutputNameTakenBetweenTwoFilesOfOneName",
                With(kManyCasts, {"large:Slow.cst", "cast3:Taken.cst", "cast1:Slow.cxt"}),
                {},
                {"Taken_001.png"},
                {}}),
    [](const ::testing::TestParamInfo<JobsRow>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace mivo
