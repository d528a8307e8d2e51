// Real Director files: every member listed with its kind and whole name, and
// convert --members all writing what the files hold of each kind: palettes, script
// sources where kept, film loop frames naming members of their cast, shapes. Skipped
// when the corpus is absent.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "support/cast_files.h"
#include "support/cli_runner.h"
#include "support/real_file_copy.h"
#include "support/temp_folder.h"

namespace mivo {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// Converts copies of a fixed list of Director files in one command-line run, then checks the files
// and JSON metadata it wrote. The suite's set-up makes the copies, runs the conversion and parses
// each JSON file into a shared map; the tests only read those shared results, so their order does
// not matter. When the corpus folder is absent the shared folder pointer stays null and each test
// is skipped. Most expected numbers are totals over the whole list, so a change to the list
// changes them too.
const fs::path kCorpus = fs::path(MIVO_CORPUS_DIR) / "corpus";

// The totals in the tests depend on this list: adding or removing a file means counting the
// scripts, palettes, film loops and shapes again.
const char* const kFiles[] = {
    "blingo/ImgCast.cst", "blingo/MovieClipTest.cst", "blingo/DirFileWith_3_Sounds.dir", "drxtract/d4sn0001.DIR",
    "director-tests/saving/filmloop_d4_mac.dir", "director-tests/saving/filmloop_d4_win.dir",
    "director-tests/saving/filmloop_d5_win.dir", "director-tests/saving/bitmap_d4_mac.dir",
    "director-tests/saving/text_d5_mac.dir", "director-tests/saving/multiple_casts_test_d5.dir",
    "director-tests/D4-win/INK8COL.DIR", "director-tests/D4-mac/sprite-loc-castNum-without-puppet",
    "director-tests/D4-mac/puppetSprite-test", "tonguetwister/images.dir", "tonguetwister/predefined_palettes.dir",
};

// Copies of the files (an open file is locked against other openers, and tests run in
// parallel), converted once with every kind.
class CorpusMembers : public ::testing::Test {
protected:
    // Runs once before the first test. Returning early leaves s_temp null, which is the sign SetUp
    // looks for; s_run and s_metadata then stay empty.
    static void SetUpTestSuite() {
        if (!fs::is_directory(kCorpus)) return;
        s_temp = new testing::TempFolder;
        for (const char* file : kFiles) testing::CopyRealFile(kCorpus / file, s_temp->Path("in"));
        s_run = testing::RunCli({"convert", "-q", "--movies", "--all-files", "-o", s_temp->Path("out"), "--members", "all",
                                 "--metadata", "-j", "2", s_temp->Path("in")},
                                s_temp->Path("MIVO.INI"), s_temp->path().string());
        for (const std::string& name : testing::FileNames(s_temp->Path("out"))) {
            // Only metadata is parsed up front. Script and palette files stay on disk and are read
            // through Output when a test needs them.
            if (fs::path(name).extension() == ".json") {
                // The key is the bare file name, such as "MovieClipTest.json", and the tests look
                // entries up by it.
                s_metadata[name] = Json::parse(testing::ReadFileText(s_temp->Path("out/" + name)));
            }
        }
    }
    // Deleting a null pointer does nothing, so this also holds when the corpus was absent.
    static void TearDownTestSuite() {
        delete s_temp;
        s_temp = nullptr;
    }
    // A skip raised in SetUp keeps the test body from running, so the bodies use s_temp without
    // checking it.
    void SetUp() override {
        if (!s_temp) GTEST_SKIP() << "no corpus at " << kCorpus;
    }
    // Takes a name relative to the output folder, the form in which the metadata lists a member's
    // files.
    static std::string Output(const std::string& name) { return testing::ReadFileText(s_temp->Path("out/" + name)); }

    static testing::TempFolder* s_temp;
    static testing::CliResult s_run;
    static std::map<std::string, Json> s_metadata;
};
testing::TempFolder* CorpusMembers::s_temp = nullptr;
testing::CliResult CorpusMembers::s_run;
std::map<std::string, Json> CorpusMembers::s_metadata;

TEST_F(CorpusMembers, EveryMemberIsListedWithItsKind) {
    // Every file has members to write, and none is passed over with a warning.
    EXPECT_EQ(s_run.status, 0) << s_run.err;
    EXPECT_EQ(s_run.err.find("warning"), std::string::npos) << s_run.err;
    std::map<std::string, int> kinds;
    for (const auto& [file, metadata] : s_metadata) {
        for (const Json& member : metadata.at("members")) {
            // A kind met for the first time starts at 0, so a kind that never occurs compares as 0
            // below instead of throwing.
            ++kinds[member.at("kind")];
            EXPECT_TRUE(member.contains("name")) << file;
        }
    }
    // These totals agree with the later tests: 32 scripts are 29 with source and 3 without, and 6
    // film loops are four files with one and one file with two.
    EXPECT_EQ(kinds["script"], 32);
    EXPECT_EQ(kinds["palette"], 5);
    EXPECT_EQ(kinds["filmloop"], 6);
    EXPECT_EQ(kinds["shape"], 3);

    // list --kind all names the same members.
    const testing::CliResult listed = testing::RunCli({"list", "--movies", "--all-files", "--kind", "all", "--json",
                                                       s_temp->Path("in")},
                                                      s_temp->Path("MIVO.INI"), s_temp->path().string());
    ASSERT_EQ(listed.status, 0) << listed.err;
    std::size_t count = 0;
    // The listing is an array with one entry per file, so the sum of the member arrays is compared
    // with the same sum over the metadata.
    for (const Json& file : Json::parse(listed.out)) count += file.at("members").size();
    std::size_t described = 0;
    for (const auto& [file, metadata] : s_metadata) described += metadata.at("members").size();
    EXPECT_EQ(count, described);
}

// Takes two passes over each file, because a loop can name a member listed after it: the loop in
// MovieClipTest comes first and shows member 7.
TEST_F(CorpusMembers, FilmLoopFramesNameMembersOfTheirCast) {
    std::map<std::string, std::vector<int>> frameCounts;
    for (const auto& [file, metadata] : s_metadata) {
        std::set<std::pair<int, int>> present;
        for (const Json& member : metadata.at("members")) {
            present.insert({member.at("cast_library").get<int>(), member.at("member").get<int>()});
        }
        for (const Json& member : metadata.at("members")) {
            if (member.at("kind") != "filmloop") continue;
            const Json& data = member.at("data");
            frameCounts[file].push_back(data.at("frame_count"));
            EXPECT_FALSE(data.contains("stated_frame_count")) << file;
            for (const Json& frame : data.at("frames")) {
                ASSERT_FALSE(frame.at("sprites").empty()) << file;
                for (const Json& sprite : frame.at("sprites")) {
                    // The sprites give -1 as their library, so the lookup below pairs the sprite's
                    // member number with the library of the loop itself.
                    ASSERT_EQ(sprite.at("cast_library"), -1) << file;
                    EXPECT_TRUE(present.count({member.at("cast_library").get<int>(), sprite.at("member").get<int>()}))
                        << file << " " << sprite;
                }
            }
        }
    }
    const std::map<std::string, std::vector<int>> expected = {
        {"MovieClipTest.json", {7}},         {"filmloop_d4_mac.dir.json", {17}},
        {"filmloop_d4_win.dir.json", {17}},  {"filmloop_d5_win.dir.json", {17}},
        {"multiple_casts_test_d5.dir.json", {1, 1}},
    };
    // frameCounts gets an entry only when a film loop is met, so equality also proves that no
    // other file has one.
    EXPECT_EQ(frameCounts, expected);
    // The loop shows the six 48 x 45 bitmaps, and its rectangle is their size.
    const Json& loop = s_metadata.at("MovieClipTest.json").at("members").at(0).at("data");
    // 374 - 326 = 48 wide and 263 - 218 = 45 high.
    EXPECT_EQ(loop.at("rect"), Json({{"left", 326}, {"top", 218}, {"right", 374}, {"bottom", 263}}));
    // Index 6 is the last of the 7 frames.
    EXPECT_EQ(loop.at("frames").at(6).at("sprites").at(0).at("member"), 7);
}

TEST_F(CorpusMembers, PalettesScriptsAndShapesAreWrittenAsTheFilesHoldThem) {
    int sources = 0, compiledOnly = 0, palettes = 0, shapes = 0;
    for (const auto& [file, metadata] : s_metadata) {
        for (const Json& member : metadata.at("members")) {
            const std::string kind = member.at("kind");
            // A script entry has "files" only when its source text was written; the others are
            // counted as compiled only.
            if (kind == "script" && member.contains("files")) {
                const std::string text = Output(member.at("files").at(0));
                EXPECT_FALSE(text.empty());
                EXPECT_EQ(text.find('\r'), std::string::npos) << file;
                // CR line ends become LF: the same length.
                EXPECT_EQ(text.size(), member.at("data").at("source_bytes").get<std::size_t>()) << file;
                ++sources;
            } else if (kind == "script") {
                ++compiledOnly;
            } else if (kind == "palette") {
                const std::string gpl = Output(member.at("files").at(0));
                const int colours = member.at("data").at("colours");
                EXPECT_TRUE(colours == 256 || colours == 16) << file;
                // A palette file has 4 lines before its colours and one line per colour: 260 lines
                // for 256 colours, 20 for 16.
                EXPECT_EQ(std::count(gpl.begin(), gpl.end(), '\n'), 4 + colours) << file;
                ++palettes;
            } else if (kind == "shape") {
                EXPECT_EQ(member.at("data").at("line_size"), 1) << file;
                ++shapes;
            }
        }
    }
    EXPECT_EQ(sources, 29);
    EXPECT_EQ(compiledOnly, 3);
    EXPECT_EQ(palettes, 5);
    EXPECT_EQ(shapes, 3);
    const Json& members = s_metadata.at("INK8COL.DIR.json").at("members");
    // Searched by number, since a position in the array need not match the member number.
    const auto shape = std::find_if(members.begin(), members.end(), [](const Json& m) { return m.at("member") == 2; });
    ASSERT_NE(shape, members.end());
    EXPECT_EQ(shape->at("kind"), "shape");
    EXPECT_EQ(shape->at("data").at("rect"), Json({{"left", 13}, {"top", 16}, {"right", 611}, {"bottom", 472}}));
}

}  // namespace
}  // namespace mivo
