// mivo-cli list, run as a program on fixture casts: JSON records and result codes,
// the text form, the offset and movies settings, exit statuses and usage errors.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "director/cast.h"
#include "fixture/afterburner_builder.h"
#include "fixture/rifx_builder.h"
#include "platform/json_text.h"
#include "support/json_value.h"
#include "support/run_program.h"
#include "support/temp_folder.h"

namespace mivo {
namespace {

using fixture::BitmapDescription;
using fixture::Bytes;
using fixture::CastBuilder;
using testing::JsonValue;
using testing::ProgramResult;

// Runs the built program as a separate process on files made by the fixture builders and checks
// its exit status, output and messages. Run passes the arguments on with the profile's path in the
// environment, and Json parses what came back. For the JSON records, Records reads the same file
// through ReadCast and ExpectRecordsEqual compares the two. Some literal values are checked as
// well, since that comparison cannot show a mistake both sides share. SetProfile affects the runs
// after it, so tests that also check the defaults do so first.
BitmapDescription Bitmap(int width, int height, int depth, std::optional<std::string> name = std::nullopt) {
    BitmapDescription bitmapDescription;
    bitmapDescription.width = width;
    bitmapDescription.height = height;
    bitmapDescription.depth = depth;
    bitmapDescription.name = std::move(name);
    bitmapDescription.bitmapData = Bytes(16, 3);
    return bitmapDescription;
}

// Two libraries with name tables, a same-file palette and names with 8-bit characters.
CastBuilder RichCast(int order) {
    CastBuilder cast(order);
    cast.SetSord({3}, 2);
    cast.SetNameTable(0, fixture::NameTableData({"Internal", "Extra"}));
    cast.AddPalette(0, 0, {0xFF0000, 0x00FF00}, "Palette");  // member 3
    // The literal is split after \xDF because a hex escape runs on through any hex digits that
    // follow, and the e would become part of it. The name also holds a quote and a backslash,
    // which JSON has to escape.
    BitmapDescription coloured = Bitmap(32, 16, 8, "Gr\xFC\xDF" "e \x80\x9F\"\\");
    coloured.paletteLib = 0;
    coloured.paletteId = 3;
    // Members are numbered from 3 here, so slot 1 is member 4 and slot 3, used below, is member 6.
    // Slot 2 stays empty.
    cast.AddBitmap(0, 1, coloured);
    BitmapDescription plain = Bitmap(7, 9, 1, "plain");
    // In the short form the member is listed with palette -1:0, that is library -1 and id 0.
    plain.longForm = false;
    cast.AddBitmap(0, 3, plain);
    const int extra = cast.AddLibrary(2000);
    cast.SetNameTable(extra, fixture::NameTableData({"Extra"}));
    BitmapDescription external = Bitmap(3, 3, 4, "external");
    external.paletteLib = 1;
    external.paletteId = 5;
    cast.AddBitmap(extra, 0, external);
    return cast;
}

class CliList : public ::testing::Test {
protected:
    std::string Write(const std::string& name, const Bytes& bytes) {
        const std::string path = folder.Path(name);
        fixture::WriteFile(path, bytes);
        return path;
    }
    // The unnamed stream is destroyed at the end of the statement, which closes the file, so a Run
    // on the next line sees the whole text.
    void SetProfile(const std::string& text) { std::ofstream(profile) << text; }
    ProgramResult Run(const std::vector<std::string>& args) {
        std::vector<std::string> all{"list"};
        all.insert(all.end(), args.begin(), args.end());
        // The path is passed even when no file is there; the defaults then apply and nothing is
        // reported.
        return testing::RunProgram(MIVO_CLI_PATH, all, {{"MIVO_PROFILE", profile}});
    }
    JsonValue Json(const ProgramResult& result) {
        std::optional<JsonValue> json = testing::ParseJson(result.out);
        // A non-fatal failure, because the ASSERT macros need a function that returns void. The
        // empty value returned lets the caller go on to its own checks.
        if (!json) ADD_FAILURE() << "not JSON:\n" << result.out;
        return json.value_or(JsonValue{});
    }
    // The records ReadCast gives for the file.
    std::vector<BitmapMember> Records(const std::string& path, const std::string& offset = "zero", bool movies = false) {
        CFile opened(path, CFile::modeRead);
        Container file;
        EXPECT_EQ(OpenContainer(opened, file), 0);
        std::vector<BitmapMember> members;
        int order = 0;
        // Positions and codes depend on the offset and the form policy, so a caller has to pass
        // the settings it gave the program.
        EXPECT_EQ(ReadCast(file, 0, offset, members, order, CastFormPolicy::ForPath(path, movies)), 0);
        return members;
    }

    // Must stay ahead of profile: members are initialized in the order they are declared, and
    // profile's initializer calls folder.Path.
    testing::TempFolder folder;
    std::string profile = folder.Path("MIVO.INI");  // absent unless a test writes it
};

void ExpectRecordsEqual(const JsonValue& file, const std::vector<BitmapMember>& records) {
    // A fatal failure here leaves this helper alone, and the calling test carries on. The equal
    // sizes are what allow the JSON items and the records to be walked with one index.
    ASSERT_EQ(file["members"].items.size(), records.size());
    for (std::size_t i = 0; i < records.size(); ++i) {
        SCOPED_TRACE("record " + std::to_string(i + 1));
        const JsonValue& m = file["members"][i];
        const BitmapMember& r = records[i];
        // The record's fields first, in this order; later fields may follow them.
        const std::vector<std::string> fields{"index", "member", "cast", "name", "width", "height", "depth",
                                              "palette_lib", "palette_id", "bitd_pos", "clut_pos",
                                              "palette_cast_pos", "name_table_pos"};
        const std::vector<std::string> keys = m.Keys();
        // The range below takes the first 13 keys, so a shorter list has to stop here or the end
        // iterator would run past it.
        ASSERT_GE(keys.size(), fields.size());
        EXPECT_EQ(std::vector<std::string>(keys.begin(), keys.begin() + static_cast<std::ptrdiff_t>(fields.size())),
                  fields);
        EXPECT_EQ(m["index"].number, static_cast<std::int64_t>(i + 1));
        EXPECT_EQ(m["member"].number, r.m_nMemberNumber);
        EXPECT_EQ(m["cast"].number, r.m_nCastIndex);
        EXPECT_EQ(m["name"].text, BytesAsUtf8(r.m_szName));
        EXPECT_EQ(m["width"].number, r.m_nWidth);
        EXPECT_EQ(m["height"].number, r.m_nHeight);
        EXPECT_EQ(m["depth"].number, r.m_nBitsPerPixel);
        EXPECT_EQ(m["palette_lib"].number, r.m_nPaletteLib);
        EXPECT_EQ(m["palette_id"].number, r.m_nPaletteId);
        EXPECT_EQ(m["bitd_pos"].number, r.m_nBitmapPos);
        EXPECT_EQ(m["clut_pos"].number, r.m_nClutPos);
        EXPECT_EQ(m["palette_cast_pos"].number, r.m_nPaletteCastPos);
        EXPECT_EQ(m["name_table_pos"].number, r.m_nNameTablePos);
    }
}

TEST_F(CliList, JsonHoldsTheRecordsOfBothByteOrders) {
    const std::string big = Write("Big.cst", RichCast(kBigEndian).Build());
    const std::string little = Write("Little.cxt", RichCast(kLittleEndian).Build());
    const ProgramResult result = Run({"--json", big, little});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "");
    const JsonValue json = Json(result);
    ASSERT_EQ(json.items.size(), 2u);
    // The key list is exact: a plain cast gets no cast_libraries, which the movie in the next test
    // does.
    EXPECT_EQ(json[0].Keys(), (std::vector<std::string>{"file", "result", "members"}));
    EXPECT_EQ(json[0]["file"].text, big);
    EXPECT_EQ(json[1]["file"].text, little);
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(json[i]["result"].number, 0);
        ExpectRecordsEqual(json[i], Records(json[i]["file"].text));
    }
    // What the records hold, read independently of the reader.
    const JsonValue& members = json[1]["members"];
    ASSERT_EQ(members.items.size(), 3u);
    // The palette in slot 0 is a member but not a bitmap, so the list starts with member 4.
    EXPECT_EQ(members[0]["member"].number, 4);
    // The 8-bit name bytes are the characters of the same code, in UTF-8.
    EXPECT_EQ(members[0]["name"].text, "Gr\xC3\xBC\xC3\x9F" "e \xC2\x80\xC2\x9F\"\\");
    EXPECT_NE(members[0]["clut_pos"].number, 0);
    EXPECT_EQ(members[1]["member"].number, 6);
    EXPECT_EQ(members[1]["depth"].number, 1);
    EXPECT_EQ(members[1]["palette_lib"].number, -1);
    EXPECT_EQ(members[2]["cast"].number, 1);
    EXPECT_EQ(members[2]["member"].number, 3);
    EXPECT_EQ(members[2]["palette_lib"].number, 1);
    EXPECT_NE(members[2]["name_table_pos"].number, members[0]["name_table_pos"].number);
}

TEST_F(CliList, CompressedFilesListAndAMovieNamesItsCastLibraries) {
    CastBuilder movie(kLittleEndian, kTagMV93);
    // The paths stand in a second list matched by index: entry 0 has an empty path, entries 1 and
    // 2 name a file.
    movie.AddOwnedChunk(1024, MakeTag("MCsL"),
                        fixture::CastListData({{"Internal", 1, 2, 1024}, {"fuse_client", 1, 89, 1024}, {"empty 1", 1, 0, 1024}},
                                              {"", "C:\\Casts\\fuse_client.cst", "C:\\Casts\\empty.cst"}));
    movie.AddBitmap(0, 0, Bitmap(5, 4, 8, "sprite"));
    movie.AddBitmap(0, 1, Bitmap(3, 2, 32));
    const std::string game = Write("game.dcr", fixture::CompressedLikeRealFiles(movie.Build(), true));
    CastBuilder cast(kBigEndian);
    cast.AddBitmap(0, 0, Bitmap(5, 4, 8, "tile"));
    const std::string tiles = Write("tiles.cct", fixture::CompressedLikeRealFiles(cast.Build()));

    const JsonValue json = Json(Run({"--json", "--movies", game, tiles}));
    ASSERT_EQ(json.items.size(), 2u);
    EXPECT_EQ(json[0]["result"].number, 0);
    ExpectRecordsEqual(json[0], Records(game, "zero", true));
    const JsonValue& libraries = json[0]["cast_libraries"];
    ASSERT_EQ(libraries.items.size(), 3u);
    // An empty path leaves the external_path key out instead of writing an empty string.
    EXPECT_EQ(libraries[0].Keys(), (std::vector<std::string>{"name", "first_member", "last_member"}));
    EXPECT_EQ(libraries[0]["name"].text, "Internal");
    EXPECT_EQ(libraries[1]["name"].text, "fuse_client");
    EXPECT_EQ(libraries[1]["last_member"].number, 89);
    EXPECT_EQ(libraries[1]["external_path"].text, "C:\\Casts\\fuse_client.cst");
    // First member 1 with last member 0 is an empty library, and it is still listed.
    EXPECT_EQ(libraries[2]["last_member"].number, 0);
    EXPECT_EQ(libraries[2]["external_path"].text, "C:\\Casts\\empty.cst");

    EXPECT_EQ(json[1]["result"].number, 0);
    EXPECT_EQ(json[1].Keys(), (std::vector<std::string>{"file", "result", "members"}));
    ExpectRecordsEqual(json[1], Records(tiles));
}

TEST_F(CliList, RejectedFilesKeepTheirPlaceWithTheirCode) {
    CastBuilder movie(kLittleEndian, kTagMV93);
    movie.AddBitmap(0, 0, Bitmap(2, 2, 8));
    CastBuilder shifted = RichCast(kBigEndian);
    shifted.container().AddChunkBeforeMap(MakeTag("free"), Bytes(10));
    // With the default offset this file is refused with code 18. OffsetOptionOverridesTheProfile
    // reads a file built in the same way by asking for data.
    shifted.container().SetShift(64);
    const std::string paths[] = {
        Write("Movie.dir", movie.Build()),
        Write("Good.cst", RichCast(kLittleEndian).Build()),
        Write("Garbage.cst", Bytes(100, 'g')),
        Write("Shifted.cst", shifted.Build()),
        folder.Path("Missing.cst"),
    };
    const ProgramResult result = Run({"--json", paths[0], paths[1], paths[2], paths[3], paths[4]});
    // One file that cannot be read is enough for status 1, even though the good ones are listed in
    // full.
    EXPECT_EQ(result.status, 1);
    const JsonValue json = Json(result);
    ASSERT_EQ(json.items.size(), 5u);
    const int codes[] = {0, 0, 12, 18, 1};  // a movie named on the command line is read
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(json[i]["file"].text, paths[i]);
        EXPECT_EQ(json[i]["result"].number, codes[i]) << paths[i];
        if (codes[i] != 0) {
            EXPECT_TRUE(json[i]["members"].items.empty());
        }
    }
    EXPECT_EQ(json[1]["members"].items.size(), 3u);
    // In JSON mode the codes 12 and 18 go into the records alone; just the file that cannot be
    // opened has a message too.
    EXPECT_EQ(result.err, paths[4] + ": FileExeption = fileNotFound\n  " + paths[4] + ": No such file or directory\n");
}

TEST_F(CliList, PathsStayUtf8AndOtherBytesComeThroughAsCharacters) {
    const std::string utf8 = Write("Caf\xC3\xA9.cst", RichCast(kBigEndian).Build());
    // On its own the byte E9 is not valid UTF-8. The check below drops the last five bytes, E9 and
    // .cst, and puts C3 A9 with the extension in their place.
    const std::string latin1 = Write("Caf\xE9.cst", RichCast(kBigEndian).Build());
    const ProgramResult result = Run({"--json", utf8, latin1});
    EXPECT_EQ(result.status, 0) << result.err;
    const JsonValue json = Json(result);
    ASSERT_EQ(json.items.size(), 2u);
    EXPECT_EQ(json[0]["file"].text, utf8);
    // Byte 0xE9 is the character U+00E9, and a flag says the path was not UTF-8.
    EXPECT_EQ(json[1]["file"].text, latin1.substr(0, latin1.size() - 5) + "\xC3\xA9.cst");
    // The flag is left out for a UTF-8 path, not written as false.
    EXPECT_FALSE(json[0].Has("file_not_utf8"));
    ASSERT_TRUE(json[1].Has("file_not_utf8"));
    EXPECT_TRUE(json[1]["file_not_utf8"].boolean);
}

TEST_F(CliList, TextModeReportsLikeTheProgramsMessages) {
    CastBuilder scripts(kBigEndian);
    // A member that is not a bitmap, so the file is read without error and lists nothing.
    scripts.AddMember(0, 0, fixture::OtherCastData(11, "script"));
    const std::string good = Write("Good.cst", RichCast(kBigEndian).Build());
    const std::string empty = Write("Scripts.cst", scripts.Build());
    const std::string garbage = Write("Garbage.cst", Bytes(100, 'g'));
    const std::string locked = folder.Path("Sub");
    std::filesystem::create_directory(locked);
    const ProgramResult result = Run({good, empty, garbage, locked});
    // The status comes from the garbage file: a file without bitmaps gives 0, as
    // EveryFileListedExitsZeroEvenWhenVoid shows.
    EXPECT_EQ(result.status, 1);
    // Each record line: position, cast-member, size, depth and palette reference, then
    // (after whatever the palette's description adds) two blanks and the name.
    const std::vector<std::pair<std::string, std::string>> records = {
        {"   1  0-4  32 x 16  8 bits  palette 0:3", "  Gr\xFC\xDF" "e \x80\x9F\"\\"},
        {"   2  0-6  7 x 9  1 bits  palette -1:0", "  plain"},
        {"   3  1-3  3 x 3  4 bits  palette 1:5", "  external"},
    };
    std::vector<std::string> lines;
    for (std::size_t start = 0, end; (end = result.out.find('\n', start)) != std::string::npos; start = end + 1) {
        lines.push_back(result.out.substr(start, end - start));
    }
    // The five lines are a heading and three records for the first file and a heading for the
    // second. The garbage file and the folder print nothing here.
    ASSERT_EQ(lines.size(), 5u) << result.out;
    EXPECT_EQ(lines[0], good + ": 3 members");
    for (std::size_t i = 0; i < records.size(); ++i) {
        const std::string& line = lines[i + 1];
        EXPECT_EQ(line.rfind(records[i].first, 0), 0u) << line;
        // Guards the subtraction below, which is unsigned and would wrap for a line shorter than
        // the name. Here the name keeps its raw bytes, where JSON turns them into UTF-8.
        ASSERT_GE(line.size(), records[i].second.size());
        EXPECT_EQ(line.substr(line.size() - records[i].second.size()), records[i].second) << line;
    }
    EXPECT_EQ(lines[4], empty + ": 0 members");
    // The folder holds no cast file, so it stands for nothing.
    EXPECT_EQ(result.err, empty + ": File void\n" + garbage + ": File Invalid 12\n  not a Director file\n");
}

TEST_F(CliList, EveryFileListedExitsZeroEvenWhenVoid) {
    CastBuilder scripts(kLittleEndian);
    scripts.AddMember(0, 0, fixture::OtherCastData(11));
    const ProgramResult result = Run({Write("A.cst", RichCast(kBigEndian).Build()), Write("B.cst", scripts.Build())});
    EXPECT_EQ(result.status, 0);
    EXPECT_NE(result.err.find("File void"), std::string::npos);
}

TEST_F(CliList, OffsetOptionOverridesTheProfile) {
    CastBuilder shifted = RichCast(kLittleEndian);
    shifted.container().AddChunkBeforeMap(MakeTag("free"), Bytes(10));
    shifted.container().SetShift(0x200);
    const std::string path = Write("Shifted.cst", shifted.Build());
    const std::string plain = Write("Plain.cst", RichCast(kLittleEndian).Build());
    auto resultOf = [&](const std::vector<std::string>& args) {
        std::vector<std::string> all{"--json"};
        all.insert(all.end(), args.begin(), args.end());
        all.push_back(path);
        return Json(Run(all))[0]["result"].number;
    };
    EXPECT_EQ(resultOf({}), 18);
    EXPECT_EQ(resultOf({"--offset", "data"}), 0);
    EXPECT_EQ(resultOf({"--offset=DATA"}), 0);
    // From here on the runs see this profile, so the checks that rely on the default come before
    // it. The value is matched without regard to case, as the option's is.
    SetProfile("[Option]\noffset=Data\n");
    EXPECT_EQ(resultOf({}), 0);
    EXPECT_EQ(resultOf({"--offset", "zero"}), 18);

    // With "data" the shifted file lists what the plain one does, at its own positions.
    const JsonValue json = Json(Run({"--json", path, plain}));
    // The profile still asks for data, so both files were read that way.
    ASSERT_EQ(json.items.size(), 2u);
    ExpectRecordsEqual(json[0], Records(path, "data"));
    ASSERT_EQ(json[0]["members"].items.size(), json[1]["members"].items.size());
    for (std::size_t i = 0; i < json[0]["members"].items.size(); ++i) {
        EXPECT_EQ(json[0]["members"][i]["name"].text, json[1]["members"][i]["name"].text);
        // The extra chunk's 10 bytes and its 8-byte header, tag and length, put the bitmap data 18
        // bytes further on. The shift of 0x200 does not show in the positions.
        EXPECT_EQ(json[0]["members"][i]["bitd_pos"].number - json[1]["members"][i]["bitd_pos"].number, 18);
    }
}

// A file the user names is read whatever its form; a folder's movies need --movies
// unless they are named as casts.
TEST_F(CliList, NamedMoviesAlwaysFolderMoviesWhenAskedOrNamedAsCasts) {
    CastBuilder movie(kBigEndian, kTagMV93);
    movie.AddBitmap(0, 0, Bitmap(2, 2, 8));
    const Bytes bytes = movie.Build();
    std::filesystem::create_directories(folder.Path("movies"));
    const std::string dir = Write("movies/Main.dir", bytes);
    // Holds the same bytes as the .dir file, so the name alone decides. The capitals show that
    // case in the extension does not matter.
    const std::string cst = Write("movies/Saved.CST", bytes);
    auto codes = [&](const std::vector<std::string>& operands, const std::vector<std::string>& extra) {
        std::vector<std::string> args{"--json"};
        args.insert(args.end(), extra.begin(), extra.end());
        args.insert(args.end(), operands.begin(), operands.end());
        const JsonValue json = Json(Run(args));
        return std::vector<std::int64_t>{json[0]["result"].number, json[1]["result"].number};
    };
    const std::string movies = folder.Path("movies");
    using Codes = std::vector<std::int64_t>;
    EXPECT_EQ(codes({dir, cst}, {}), (Codes{0, 0}));
    // The .dir movie is refused with 12 but keeps its entry, while the same bytes named as a cast
    // are read.
    EXPECT_EQ(codes({movies}, {"--all-files"}), (Codes{12, 0}));
    EXPECT_EQ(codes({movies}, {"--all-files", "--movies"}), (Codes{0, 0}));
    // Set last, since it would turn the setting on for the runs above.
    SetProfile("[Option]\nmovies=1\n");
    EXPECT_EQ(codes({movies}, {"--all-files"}), (Codes{0, 0}));
}

TEST_F(CliList, UsageErrorsAndHelp) {
    const std::string good = Write("Good.cst", RichCast(kBigEndian).Build());
    // The cases are no file, a missing value, an unknown value, an unknown option and a value on a
    // flag that takes none. They end with status 2 and an empty output, which sets them apart from
    // status 1 for a file that cannot be read.
    const std::vector<std::vector<std::string>> usageErrors = {
        {}, {"--json"}, {"--offset"}, {"--offset", "middle", good}, {"--bogus", good}, {"--json=yes", good},
    };
    for (const auto& args : usageErrors) {
        const ProgramResult result = Run(args);
        EXPECT_EQ(result.status, 2) << ::testing::PrintToString(args);
        EXPECT_NE(result.err.find("usage: mivo-cli list"), std::string::npos);
        EXPECT_EQ(result.out, "");
    }
    const ProgramResult help = Run({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.rfind("usage: mivo-cli list [--offset zero|data] [--movies] ", 0), 0u) << help.out;
    EXPECT_NE(help.out.find("[--json] FILE...\n"), std::string::npos);

    // These go around Run, which would put list in front of the arguments.
    EXPECT_EQ(testing::RunProgram(MIVO_CLI_PATH, {}).status, 2);
    EXPECT_EQ(testing::RunProgram(MIVO_CLI_PATH, {"lsit", good}).status, 2);
    EXPECT_EQ(testing::RunProgram(MIVO_CLI_PATH, {"--help"}).status, 0);
    // "--" ends the options: what follows is a file even when it looks like one.
    const ProgramResult result = Run({"--", "--json"});
    // Status 1, not the 2 of a usage error, shows that --json was taken as a file name.
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "--json: FileExeption = fileNotFound\n  --json: No such file or directory\n");
}

TEST_F(CliList, BundledExamplesList) {
    const std::string examples = std::string(MIVO_SOURCE_DIR) + "/examples/";
    // The expected values below belong to the example files in the source tree, so editing those
    // files means updating this test.
    const ProgramResult result = Run({"--json", examples + "Intro.cst", examples + "Logo.cxt"});
    ASSERT_EQ(result.status, 0) << result.err;
    const JsonValue json = Json(result);
    ASSERT_EQ(json.items.size(), 2u);
    ASSERT_EQ(json[0]["members"].items.size(), 3u);
    EXPECT_NE(json[0]["members"][0]["clut_pos"].number, 0);  // the gradient's own palette
    std::vector<std::int64_t> depths;
    for (const JsonValue& m : json[0]["members"].items) depths.push_back(m["depth"].number);
    EXPECT_EQ(depths, (std::vector<std::int64_t>{8, 4, 1}));
    ASSERT_EQ(json[1]["members"].items.size(), 1u);
    EXPECT_EQ(json[1]["members"][0]["name"].text, "Badge");
}

}  // namespace
}  // namespace mivo
