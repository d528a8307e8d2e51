// mivo-cli convert, run as a program: exit status, message lines, written paths,
// folder arguments, the movie switch, usage errors and the progress display.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <fcntl.h>
#include <pty.h>
#include <sys/file.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "fixture/rifx_builder.h"
#include "platform/file.h"
#include "support/cast_files.h"
#include "support/cli_runner.h"
#include "support/temp_folder.h"

namespace mivo {
namespace {

namespace fs = std::filesystem;
using fixture::BitmapDescription;
using fixture::Bytes;
using fixture::CastBuilder;
using Strings = std::vector<std::string>;

using testing::CliResult;
using testing::PlainBitmap;
using testing::WriteBitmapCast;

// Each test gets its own temporary folder, which holds the sources, the destination and the
// profile. The profile's path is passed on each run, so a test that never calls Profile names a
// file it did not write.
class CliConvert : public ::testing::Test {
protected:
    std::string Path(const std::string& name) const { return m_temp.Path(name); }
    std::string Dest() const { return Path("out"); }
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file before a later Convert starts the program. A second call replaces the earlier contents.
    void Profile(const std::string& contents) { std::ofstream(Path("MIVO.INI")) << contents; }

    // mivo-cli convert with the test's own profile; `prefix` is shell text put before
    // the program (limits, traps).
    CliResult Convert(Strings args, const std::string& prefix = "") const {
        // args is a copy, so the subcommand can be put in front of it without changing the
        // caller's list; some tests use theirs for several runs.
        args.insert(args.begin(), "convert");
        return testing::RunCli(args, Path("MIVO.INI"), m_temp.path().string(), prefix);
    }
    // The tests compare this with whole lists, so a file too many fails them just as a missing one
    // does. The expected names are written in sorted order.
    Strings Written() const { return testing::FileNames(Dest()); }

    testing::TempFolder m_temp;
};

// ---- Exit status and message lines ---------------------------------------------------

struct StatusRow {
    const char* name;
    Strings sources;  // "movie:NAME", "void:NAME", "text:NAME", "missing:NAME", or a cast of two members
    Strings flags;
    // In the rows, 0 means that every source was converted, 1 that a source gave no images, and 3
    // that a file exception ended the run.
    int status;
    // The whole of standard error, compared exactly; its first "SRC/" is replaced by the real
    // folder.
    std::string err;
};

// GoogleTest finds this overload by the row's type and prints the name when a test fails, instead
// of the bytes of the struct.
void PrintTo(const StatusRow& row, std::ostream* out) { *out << row.name; }

// WithParamInterface adds the rows to the existing fixture, so these tests use the same Convert
// and Path as the plain TEST_F ones.
class ExitStatus : public CliConvert, public ::testing::WithParamInterface<StatusRow> {};

// Writes the sources of a row in their order, converts them in one run, and compares status and
// both streams. The order matters, since a missing file ends the run before the sources after it.
TEST_P(ExitStatus, SaysHowTheRunWent) {
    const StatusRow& row = GetParam();
    Strings args = {"-o", Dest()};
    args.insert(args.end(), row.flags.begin(), row.flags.end());
    for (const std::string& source : row.sources) {
        // "movie:Main.dir" has its colon at 5, which gives the kind "movie" and the file
        // src/Main.dir. "Intro.cst" has no colon, so the kind is empty and the name is taken from
        // position 0.
        const std::size_t colon = source.find(':');
        const std::string kind = colon == std::string::npos ? "" : source.substr(0, colon);
        const std::string path = Path("src/" + source.substr(colon == std::string::npos ? 0 : colon + 1));
        if (kind == "movie") WriteBitmapCast(path, 1, kBigEndian, kTagMV93);
        if (kind == "void") {
            CastBuilder cast;
            // A palette as the only member makes a valid cast file with nothing to convert, which
            // is reported as void and not as invalid.
            cast.AddPalette(0, 0, {0xFFFFFF});
            fs::create_directories(Path("src"));
            cast.WriteTo(path);
        }
        if (kind == "text") {
            fs::create_directories(Path("src"));
            fixture::WriteFile(path, Bytes(10, 'n'));
        }
        if (kind.empty()) WriteBitmapCast(path, 2, kLittleEndian, kTagMC95);
        // The path is passed for every kind. "missing" matches none of the branches above, so its
        // path reaches the program with no file behind it.
        args.push_back(path);
    }
    const CliResult result = Convert(args);
    EXPECT_EQ(result.status, row.status);
    // "SRC/" stands for the sources' folder.
    std::string err = row.err;
    // Only the first "SRC/" is replaced, which is enough while a row's messages name one source. A
    // row that expects two paths needs a loop here.
    if (const std::size_t at = err.find("SRC/"); at != std::string::npos) err.replace(at, 4, Path("src/"));
    EXPECT_EQ(result.err, err);
    // Without -v, standard output stays empty even when images are written.
    EXPECT_EQ(result.out, "");
}

// The two rows with --error-skip show its reach: the message for a rejected file disappears but
// status 1 remains, while a missing file is still reported and ends the run with 3. "Conversion
// End" comes last in every row.
INSTANTIATE_TEST_SUITE_P(
    Rows, ExitStatus,
    ::testing::Values(
        StatusRow{"AllConverted", {"Intro.cst", "Logo.cxt"}, {}, 0, "Conversion End\n"},
        StatusRow{"ANamedMovieIsConverted", {"Intro.cst", "movie:Main.dir", "Logo.cxt"}, {}, 0, "Conversion End\n"},
        StatusRow{"NoDirectorFileIsRejected", {"Intro.cst", "text:Notes.cst", "Logo.cxt"}, {}, 1,
                  "File Invalid 11\n  SRC/Notes.cst: not a Director file\nConversion End\n"},
        StatusRow{"RejectedWithErrorSkip", {"text:Notes.cst", "Logo.cxt"}, {"--error-skip"}, 1, "Conversion End\n"},
        StatusRow{"NoBitmaps", {"void:Sounds.cst"}, {}, 1, "File void\n  SRC/Sounds.cst\nConversion End\n"},
        StatusRow{"MissingFileEndsTheRun", {"text:Notes.cst", "missing:Gone.cst", "Logo.cxt"}, {"--error-skip"}, 3,
                  "FileExeption = fileNotFound\n  SRC/Gone.cst: No such file or directory\nConversion End\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// Neither deep nor deep/er exists, so the program has to create the parents too. Two bitmaps give
// numbered names and a single one gives the bare name; the extension is dropped in upper case as
// well.
TEST_F(CliConvert, VerbosePrintsEveryWrittenFileAndCreatesTheDestination) {
    WriteBitmapCast(Path("src/Intro.cst"), 2);
    WriteBitmapCast(Path("src/Logo.CXT"), 1);
    const std::string dest = Path("deep/er/out");
    const CliResult result = Convert({"-v", "-o", dest, Path("src/Intro.cst"), Path("src/Logo.CXT")});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, dest + "/Intro_001.png\n" + dest + "/Intro_002.png\n" + dest + "/Logo.png\n");
    EXPECT_EQ(result.err, "Conversion End\n");
}

TEST_F(CliConvert, AMemberThatCannotBeDecodedIsNamedInAWarning) {
    CastBuilder cast;
    cast.AddBitmap(0, 0, PlainBitmap(8, Bytes(8, 1)));
    // AddMember stores the bitmap's description without pixel data, and returns the number that
    // the key on the next line needs to tie a data entry to this member.
    const std::uint32_t broken = cast.AddMember(0, 1, fixture::BitmapCastData(PlainBitmap(8, {})));
    // The entry claims data far beyond the end of this small file, so the member is listed as a
    // bitmap but its pixels cannot be read.
    cast.container().AddKey(cast.container().AddMapEntry(kTagBITD, 64, 0x7FFFFF00), broken, kTagBITD);
    fs::create_directories(Path("src"));
    cast.WriteTo(Path("src/Art.cst"));
    const CliResult result = Convert({"-o", Dest(), Path("src/Art.cst")});
    EXPECT_EQ(result.status, 1);  // some member was not written
    // Positions in messages count from 1, so the member added at index 1 is called position 2.
    EXPECT_EQ(result.err, "warning: " + Path("src/Art.cst") +
                              ": the member at position 2 could not be decoded (29); passed over\nConversion End\n");
    // The written image keeps its number although it is the only one that came out.
    EXPECT_EQ(Written(), Strings{"Art_001.png"});
}

TEST_F(CliConvert, ASourceAnotherProgramHoldsIsNamedWithThatCause) {
    WriteBitmapCast(Path("src/Held.cst"), 1);
    // O_CLOEXEC keeps this descriptor out of the program that is started below, so the lock is
    // held by the test process alone.
    const int held = ::open(Path("src/Held.cst").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    // LOCK_NB makes the call fail at once instead of waiting. The lock lasts as long as the
    // descriptor, which is therefore closed only after Convert has returned.
    ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
    const CliResult result = Convert({"-o", Dest(), Path("src/Held.cst")});
    ::close(held);
    EXPECT_EQ(result.status, 3);
    EXPECT_EQ(result.err, "FileExeption = otherFileError\n  " + Path("src/Held.cst") +
                              ": another program has the file open\nConversion End\n");
}

// The prefix ignores SIGXFSZ, and an ignored signal stays ignored across exec. Without the trap
// the signal's default action would kill the program at the limit; with it the write fails with an
// error that the program can report and clean up after.
TEST_F(CliConvert, APartWrittenFileIsRemoved) {
    CastBuilder cast;
    // One byte for each of 100 x 100 pixels gives 10000 bytes of pixels, and 1078 bytes of BMP
    // headers and colour table bring the image to 11078.
    cast.AddBitmap(0, 0, PlainBitmap(8, Bytes(100 * 100, 9), 100, 100));
    fs::create_directories(Path("src"));
    cast.WriteTo(Path("src/Big.cst"));
    fs::create_directories(Dest());
    // A file-size limit of 4 KiB (in 512-byte blocks) makes the 11 KB image fail part-way.
    const CliResult result = Convert({"--format", "bmp", "-o", Dest(), Path("src/Big.cst")}, "trap '' XFSZ; ulimit -f 8;");
    EXPECT_EQ(result.status, 3);
    EXPECT_EQ(result.err, "FileExeption = otherFileError\n  " + Dest() + "/Big.bmp: File too large\nConversion End\n");
    // The message alone would not show that the part already written is gone, so the folder is
    // checked as well.
    EXPECT_EQ(Written(), Strings{});
}

// list says the same as convert under its message for a source another program holds.
TEST_F(CliConvert, ListNamesASourceAnotherProgramHoldsWithThatCause) {
    WriteBitmapCast(Path("src/Held.cst"), 1);
    // held has to stay in scope until RunCli returns, because it is what keeps the file in use.
    const CFile held(Path("src/Held.cst"), CFile::modeRead);
    const CliResult listed = testing::RunCli({"list", Path("src/Held.cst")}, Path("MIVO.INI"), m_temp.path().string());
    // list ends with 1 where convert ends with 3 for the same cause, and it puts the source's path
    // before the message.
    EXPECT_EQ(listed.status, 1);
    EXPECT_EQ(listed.err, Path("src/Held.cst") + ": FileExeption = otherFileError\n  " + Path("src/Held.cst") +
                              ": another program has the file open\n");
}

TEST_F(CliConvert, TheOffsetSwitchOverridesTheProfile) {
    CastBuilder shifted;
    shifted.AddBitmap(0, 0, PlainBitmap(8, Bytes(8, 1)));
    shifted.container().SetShift(0x300);
    fs::create_directories(Path("src"));
    shifted.WriteTo(Path("src/Shifted.cst"));
    // With neither switch nor profile the shifted file is refused. The runs after it add the
    // switch alone, then the profile alone, and last a switch that contradicts the profile.
    EXPECT_EQ(Convert({"-o", Dest(), Path("src/Shifted.cst")}).err,
              "File Invalid 18\n  " + Path("src/Shifted.cst") +
                  ": the memory map is not where the file says; --offset data searches the file for it\n"
              "Conversion End\n");
    EXPECT_EQ(Convert({"-o", Dest(), "--offset", "data", Path("src/Shifted.cst")}).status, 0);
    Profile("[Option]\noffset=data\n");
    EXPECT_EQ(Convert({"-o", Dest(), Path("src/Shifted.cst")}).status, 0);
    // The profile written above still says data, so the failure here shows that the switch wins.
    // It also covers the form with an equals sign.
    EXPECT_EQ(Convert({"-o", Dest(), "--offset=zero", Path("src/Shifted.cst")}).status, 1);
}

// ---- Auto trim switches ---------------------------------------------------------------

TEST_F(CliConvert, TrimSwitchesLeaveOutBlankMembers) {
    // Palette member 4: index 0 white (background), index 1 grey (visible).
    auto member = [](int depth, std::uint8_t pixels) {
        BitmapDescription bitmapDescription = PlainBitmap(depth, Bytes(8, pixels));
        // Palette ids count from 1 while the builder's positions count from 0: id 4 is the palette
        // added at position 3 below. If that palette moves, this number must move with it.
        bitmapDescription.paletteId = 4;
        return bitmapDescription;
    };
    CastBuilder cast;
    cast.AddBitmap(0, 0, member(8, 0));
    cast.AddBitmap(0, 1, member(8, 1));
    cast.AddBitmap(0, 2, member(4, 0));  // 4 bits: never trimmed
    cast.AddPalette(0, 3, {0xFFFFFF, 0x808080});
    fs::create_directories(Path("src"));
    cast.WriteTo(Path("src/Art.cst"));
    // Three ways to turn trimming on must give the same result: the plain switch, a level as a
    // separate argument, and a level after an equals sign.
    for (const Strings& flags : {Strings{"--auto-trim"}, Strings{"--trim-level", "8"}, Strings{"--trim-level=20"}}) {
        // Images of the previous round would otherwise be listed too and could hide one that this
        // round failed to write.
        fs::remove_all(Dest());
        Strings args = flags;
        args.insert(args.end(), {"-o", Dest(), Path("src/Art.cst")});
        const CliResult result = Convert(args);
        // A trimmed member is no failure, unlike one that cannot be decoded, so the status stays
        // 0.
        EXPECT_EQ(result.status, 0) << flags[0];
        // The numbers are those of the members kept, so the trimmed first member leaves a gap and
        // the others are not renumbered.
        EXPECT_EQ(Written(), (Strings{"Art_002.png", "Art_003.png"})) << flags[0];
    }
    // Without a trim switch the blank member is written as well, which shows that the switches
    // caused its absence above.
    fs::remove_all(Dest());
    EXPECT_EQ(Convert({"-o", Dest(), Path("src/Art.cst")}).status, 0);
    EXPECT_EQ(Written().size(), 3u);
}

// ---- Output limit ---------------------------------------------------------------------------

TEST_F(CliConvert, MaxOutputEndsAFileThatWouldWriteMoreAndTheRunGoesOn) {
    WriteBitmapCast(Path("src/Big.cst"), 3);
    WriteBitmapCast(Path("src/Next.cst"), 1);
    // A 4 x 2 8-bit BMP image is 1086 bytes: 2K holds one image, 1K none.
    for (const auto& [limit, written] : {std::pair<std::string, Strings>{"2k", {"Big_001.bmp", "Next.bmp"}},
                                          std::pair<std::string, Strings>{"1K", {}}}) {
        fs::remove_all(Dest());
        const CliResult result = Convert({"--format", "bmp", "--max-output", limit, "-o", Dest(), Path("src/Big.cst"), Path("src/Next.cst")});
        EXPECT_EQ(result.status, 1) << limit;
        // Under 2K (2048 bytes) the first image of Big.cst fits, but a second would bring the
        // total to 2172. Under 1K (1024 bytes) even one image of 1086 bytes is too much, so
        // Next.cst gives nothing either.
        EXPECT_EQ(Written(), written) << limit;
        // The first member that no longer fits is the one named: position 2 when one image was
        // written, position 1 when none was.
        EXPECT_NE(result.err.find(Path("src/Big.cst") + ": the member at position " + (written.empty() ? "1" : "2") +
                                  " could not be decoded (29)"),
                  std::string::npos)
            << result.err;
    }
}

// ---- Usage errors ------------------------------------------------------------------------

struct UsageRow {
    const char* name;
    Strings args;  // "DEST" and "FILE" stand for the test's paths
    // Just the text after "mivo-cli convert: ", without the line end; the test adds both.
    std::string problem;
};

void PrintTo(const UsageRow& row, std::ostream* out) { *out << row.name; }

class UsageErrors : public CliConvert, public ::testing::WithParamInterface<UsageRow> {};

TEST_P(UsageErrors, StopBeforeAnyRun) {
    const UsageRow& row = GetParam();
    // The source is a good one, so only the fault in the arguments can stop the program.
    WriteBitmapCast(Path("src/Intro.cst"), 1);
    Strings args;
    for (const std::string& arg : row.args) {
        // Only an argument that is exactly DEST or FILE is replaced; options such as
        // --max-output=4X pass through as they are.
        args.push_back(arg == "DEST" ? Dest() : arg == "FILE" ? Path("src/Intro.cst") : arg);
    }
    const CliResult result = Convert(args);
    EXPECT_EQ(result.status, 2);
    // Including the line end in the search makes the expected text reach the end of its line, so
    // extra words after it would fail the test.
    EXPECT_NE(result.err.find("mivo-cli convert: " + row.problem + "\n"), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("usage: mivo-cli convert -o|--output DEST"), std::string::npos);
    EXPECT_EQ(result.err.find("Conversion End"), std::string::npos);
    // The destination must not be created either, even in rows that name it correctly.
    EXPECT_FALSE(fs::exists(Dest()));
}

// The rows for numbers cover values outside the range, text that is no number, and a number with
// text after it. In MaxOutputBeyond64Bits the digits alone fit in 64 bits; only the multiplication
// by the unit, to about 10^23, goes beyond the largest value of about 1.8 x 10^19.
INSTANTIATE_TEST_SUITE_P(
    Rows, UsageErrors,
    ::testing::Values(
        UsageRow{"NoDestination", {"FILE"}, "no destination folder (-o DEST)"},
        UsageRow{"DestinationWithoutValue", {"FILE", "-o"}, "option '-o' needs a value"},
        UsageRow{"NoFile", {"-o", "DEST"}, "no FILE to convert"},
        UsageRow{"UnknownOption", {"-o", "DEST", "--frobnicate", "FILE"}, "unknown option '--frobnicate'"},
        UsageRow{"TrimLevelTooHigh", {"-o", "DEST", "--trim-level", "40", "FILE"},
                 "--trim-level must be an integer from 0 to 32, not '40'"},
        UsageRow{"TrimLevelNegative", {"-o", "DEST", "--trim-level=-1", "FILE"},
                 "--trim-level must be an integer from 0 to 32, not '-1'"},
        UsageRow{"TrimLevelNotANumber", {"-o", "DEST", "--trim-level", "abc", "FILE"},
                 "--trim-level must be an integer from 0 to 32, not 'abc'"},
        UsageRow{"TrimLevelWithTrailingText", {"-o", "DEST", "--trim-level", "8px", "FILE"},
                 "--trim-level must be an integer from 0 to 32, not '8px'"},
        UsageRow{"TrimLevelMissing", {"-o", "DEST", "FILE", "--trim-level"}, "option '--trim-level' needs a value"},
        UsageRow{"OffsetUnknown", {"-o", "DEST", "--offset", "far", "FILE"}, "--offset must be zero or data, not 'far'"},
        UsageRow{"FormatUnknown", {"-o", "DEST", "--format", "gif", "FILE"}, "--format must be bmp or png, not 'gif'"},
        UsageRow{"PngLevelTooHigh", {"-o", "DEST", "--png-level", "10", "FILE"},
                 "--png-level must be an integer from 0 to 9, not '10'"},
        UsageRow{"TextEncodingUnknown", {"-o", "DEST", "--text-encoding", "utf-8", "FILE"},
                 "--text-encoding must be one of windows-1252, macintosh, cp932, cp936, cp950, cp949, not 'utf-8'"},
        UsageRow{"MaxOutputZero", {"-o", "DEST", "--max-output", "0", "FILE"},
                 "--max-output must be a count of bytes such as 500M or 4G, not '0'"},
        UsageRow{"MaxOutputUnknownUnit", {"-o", "DEST", "--max-output=4X", "FILE"},
                 "--max-output must be a count of bytes such as 500M or 4G, not '4X'"},
        UsageRow{"MaxOutputBeyond64Bits", {"-o", "DEST", "--max-output", "99999999999T", "FILE"},
                 "--max-output must be a count of bytes such as 500M or 4G, not '99999999999T'"},
        UsageRow{"MaxOutputNegative", {"-o", "DEST", "--max-output=-1", "FILE"},
                 "--max-output must be a count of bytes such as 500M or 4G, not '-1'"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CliConvert, HelpIsNoError) {
    const CliResult result = Convert({"--help"});
    EXPECT_EQ(result.status, 0);
    // rfind with position 0 matches only at the very start, so the usage text must come first.
    // Help asked for goes to standard output, while the usage shown after an error goes to
    // standard error.
    EXPECT_EQ(result.out.rfind("usage: mivo-cli convert -o|--output DEST", 0), 0u);
    EXPECT_EQ(result.err, "");
}

// ---- Folder arguments and movies -----------------------------------------------------------

TEST_F(CliConvert, AFolderStandsForItsCastFilesSortedByName) {
    const std::string folder = Path("casts");
    // The names mix upper and lower case in both stem and extension. The last entry creates a
    // folder called sub.cst, which must neither be taken for a cast file nor be searched.
    for (const char* name : {"c.Cst", "B.cst", "a.CXT", ".hidden.cst", "sub.cst/inner.cst"}) {
        WriteBitmapCast(folder + "/" + name, 1);
    }
    WriteBitmapCast(folder + "/Main.dir", 1, kBigEndian, kTagMV93);
    fixture::WriteFile(folder + "/notes.txt", Bytes(10, 'n'));
    WriteBitmapCast(Path("Single.cst"), 1);

    const std::string out = Dest() + "/";
    CliResult result = Convert({"-v", "-o", Dest(), folder, Path("Single.cst")});
    // Main.dir and notes.txt are passed over without a message or an effect on the status, since a
    // folder stands only for its cast files.
    EXPECT_EQ(result.status, 0);
    // The order ignores case: a plain byte comparison would put B before a. Single.cst comes last
    // because arguments keep their order and only the files of a folder are sorted.
    EXPECT_EQ(result.out, out + ".hidden.png\n" + out + "a.png\n" + out + "B.png\n" + out + "c.png\n" + out +
                              "Single.png\n");
    EXPECT_EQ(result.err, "Conversion End\n");

    // With --all-files the movie and the text file are tried and each is reported, which makes the
    // status 1. The images of the first run are still in the destination, so standard output is
    // what shows that they were written again.
    result = Convert({"-v", "--all-files", "-o", Dest(), folder});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, out + ".hidden.png\n" + out + "a.png\n" + out + "B.png\n" + out + "c.png\n");
    EXPECT_EQ(result.err, "File Invalid 12\n  " + folder + "/Main.dir: a movie; add --movies to read it\n" +
                              "File Invalid 11\n  " + folder + "/notes.txt: not a Director file\n" +
                              "Conversion End\n");
}

// A file the user names is read whatever its form; a folder's movies need --movies.
TEST_F(CliConvert, NamedMoviesAlwaysFolderMoviesWhenAskedFor) {
    WriteBitmapCast(Path("src/Main.dir"), 2, kLittleEndian, kTagMV93);
    WriteBitmapCast(Path("src/Later.cst"), 1, kBigEndian, kTagMV93);  // a cast saved with the movie form
    // A movie's images keep .dir in their names, while a cast's extension is dropped whatever form
    // the file has inside.
    const Strings all = {"Later.png", "Main.dir_001.png", "Main.dir_002.png"};

    CliResult result = Convert({"-o", Dest(), Path("src/Main.dir"), Path("src/Later.cst")});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(Written(), all);

    // --all-files is needed because a folder otherwise does not offer its .dir files at all. The
    // list is kept in a variable so that --movies can be added and taken away between runs.
    Strings folder = {"--all-files", "-o", Dest(), Path("src")};
    fs::remove_all(Dest());
    result = Convert(folder);
    EXPECT_EQ(result.status, 1);
    // Only Main.dir is refused. Later.cst has the movie form too but is converted without
    // --movies.
    EXPECT_EQ(result.err,
              "File Invalid 12\n  " + Path("src/Main.dir") + ": a movie; add --movies to read it\nConversion End\n");
    EXPECT_EQ(Written(), Strings{"Later.png"});

    folder.push_back("--movies");
    EXPECT_EQ(Convert(folder).status, 0);
    EXPECT_EQ(Written(), all);

    // The switch is taken off again so that the profile alone has to let the movie in. The folder
    // is emptied next, or the images of the run before would satisfy the check.
    folder.pop_back();
    fs::remove_all(Dest());
    Profile("[Option]\nmovies=1\n");
    EXPECT_EQ(Convert(folder).status, 0);
    EXPECT_EQ(Written(), all);
}

// ---- Progress on a terminal ------------------------------------------------------------------

// Runs mivo-cli with a terminal as its standard streams; returns what the terminal got.
std::string RunOnTerminal(const Strings& args, const std::string& profile, int& status) {
    std::vector<std::string> storage = {MIVO_CLI_PATH, "convert"};
    storage.insert(storage.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // argv points into the strings of storage, so storage must not grow or change from here until
    // the program has been started.
    for (std::string& arg : storage) argv.push_back(arg.data());
    argv.push_back(nullptr);
    // A fixed size makes the display independent of the window, if there is one, in which the
    // tests run.
    winsize size{};
    size.ws_col = 100;
    size.ws_row = 24;
    int master = -1;
    const pid_t child = ::forkpty(&master, nullptr, nullptr, &size);
    // In the child, setenv affects only the new program. If execv returns, it has failed, and
    // _exit leaves with 127 without running the exit handlers of the test process.
    if (child == 0) {
        ::setenv("MIVO_PROFILE", profile.c_str(), 1);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    std::string seen;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(master, buffer, sizeof buffer);
        if (n > 0) {
            seen.append(buffer, static_cast<std::size_t>(n));
        } else if (n < 0 && errno == EINTR) {
            // A signal that interrupts the read does not mean the end of the output, so the read
            // is tried again.
            continue;
        } else {
            break;  // EIO once the child has closed the terminal
        }
    }
    ::close(master);
    int raw = 0;
    ::waitpid(child, &raw, 0);
    // A program ended by a signal has no exit status; -1 stands for that and matches no status the
    // tests expect.
    status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return seen;
}

TEST_F(CliConvert, ShowsProgressOnATerminalAndClearsIt) {
    WriteBitmapCast(Path("src/Intro.cst"), 3);
    fixture::WriteFile(Path("src/Notes.cst"), Bytes(10, 'n'));
    int status = -1;
    const std::string seen =
        RunOnTerminal({"-o", Dest(), Path("src/Intro.cst"), Path("src/Notes.cst")}, Path("MIVO.INI"), status);
    EXPECT_EQ(status, 1);
    // The return and the escape sequence go to the start of the line and clear it, so each state
    // of the display overwrites the one before. The count of files rises only when a file is
    // finished: it still says 0/2 with all 3 images of Intro.cst written.
    EXPECT_NE(seen.find("\r\033[K0/2 files, 0 images written, reading " + Path("src/Intro.cst")), std::string::npos)
        << seen;
    EXPECT_NE(seen.find("\r\033[K0/2 files, 3 images written, reading "), std::string::npos) << seen;
    EXPECT_NE(seen.find("\r\033[K1/2 files, 3 images written, reading " + Path("src/Notes.cst")), std::string::npos)
        << seen;
    // Message lines start on a clean line; the display is gone before the last one.
    EXPECT_NE(seen.find("\r\033[KFile Invalid 11\r\n"), std::string::npos) << seen;
    const std::string end = "\r\033[KConversion End\r\n";
    // The difference below is unsigned: with less text than end it would wrap to a huge position
    // and substr would throw, so the test stops here instead.
    ASSERT_GE(seen.size(), end.size());
    EXPECT_EQ(seen.substr(seen.size() - end.size()), end) << seen;

    const std::string quiet =
        RunOnTerminal({"--quiet", "-o", Dest(), Path("src/Intro.cst"), Path("src/Notes.cst")}, Path("MIVO.INI"), status);
    // Comparing all of the text shows that --quiet leaves no trace of the display, while messages
    // still appear. The line ends are \r\n because the terminal adds the return to each newline.
    EXPECT_EQ(quiet, "File Invalid 11\r\n  " + Path("src/Notes.cst") + ": not a Director file\r\nConversion End\r\n");
}

}  // namespace
}  // namespace mivo
