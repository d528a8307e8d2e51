// mivo-cli against files and folders set up by someone hostile: planted links, special
// files, names with control characters, tiny files describing huge pictures. Each case
// is named for the fault it catches; none may write outside the destination, read
// outside the cast's folder, hang, or fill the disk.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "fixture/rifx_builder.h"
#include "support/bmp_reader.h"
#include "support/cast_files.h"
#include "support/jpeg_file.h"
#include "support/run_program.h"
#include "support/temp_folder.h"

namespace mivo {
namespace {

namespace fs = std::filesystem;
using fixture::BitmapDescription;
using fixture::Bytes;
using fixture::CastBuilder;
using Strings = std::vector<std::string>;

// Long enough for any of these runs; a run that blocks is ended and fails its case.
constexpr unsigned kLimitSeconds = 30;
// Members are numbered from 1 while AddPalette takes a slot counted from 0, so WritePaletteFile
// passes 3 - 1 = 2. The "[S-0+3]" that two rows look for carries the same 3 and has to change with
// it.
constexpr int kPaletteMember = 3;

// A test's folders: casts in src/, output in out/ (created by the run), and the rest of
// the temporary folder standing for "outside".
struct Scene {
    // Each test makes its own Scene, so the folder outlives the planting, the run and the check.
    testing::TempFolder temp;
    std::string Path(const std::string& name) const { return temp.Path(name); }
    std::string Src(const std::string& name) const { return temp.Path("src/" + name); }
    // Without a name this is the folder itself, ending in a slash. It only builds the path, so a
    // row that wants something lying in out/ beforehand must create the folder first.
    std::string Out(const std::string& name = "") const { return temp.Path("out/" + name); }
};

// One row of the table. The test body calls plant, runs the program with the arguments it
// returned, compares the status and only then calls check.
struct HostileCase {
    // Becomes part of the test's name, so it may hold only letters and digits and must differ from
    // row to row.
    const char* fault;
    // Plants what the case needs and returns mivo-cli's arguments.
    std::function<Strings(Scene&, int order)> plant;
    // The exact exit status. In these rows convert ends with 3 when a source or an output name is
    // refused and with 1 when a member cannot be decoded, while list ends with 1 for a refused
    // source.
    int status;
    // Checks what the run left behind.
    std::function<void(const Scene&, const testing::ProgramResult&)> check;
};

// GoogleTest finds this by argument type and prints the fault's name for a failing row instead of
// the raw bytes of the struct.
void PrintTo(const HostileCase& row, std::ostream* out) { *out << row.fault; }

// Makes the parent folders first, so a row can name a file in src/ before that folder exists.
void WriteCast(const std::string& path, int order, const BitmapDescription& bitmap) {
    fs::create_directories(fs::path(path).parent_path());
    CastBuilder cast(order);
    cast.AddBitmap(0, 0, bitmap);
    cast.WriteTo(path);
}

// One 4 x 2 member that asks for palette member 3 of shared.dir beside it.
void WriteCastWithSharedPalette(const std::string& path, int order) {
    // Eight bytes are the whole picture: 8 bits a pixel, 4 bytes a row, 2 rows.
    BitmapDescription bitmap = testing::PlainBitmap(8, Bytes(8, 1));
    bitmap.paletteId = kPaletteMember;
    WriteCast(path, order, bitmap);
}

// The palette sits in the slot WriteCastWithSharedPalette asks for, so a lookup that reaches this
// file would succeed. The name "Ocean" occurs nowhere else, which makes it proof in a listing that
// the file was used.
void WritePaletteFile(const std::string& path, int order) {
    fs::create_directories(fs::path(path).parent_path());
    CastBuilder cast(order);
    cast.AddPalette(0, kPaletteMember - 1, {0x102030, 0x405060}, "Ocean");
    cast.WriteTo(path);
}

// One member whose bitmap data lies beyond the end of the file.
void WriteUndecodableCast(const std::string& path, int order) {
    fs::create_directories(fs::path(path).parent_path());
    CastBuilder cast(order);
    // The member is sound in itself and has no pixel data of its own; the key added next ties it
    // to a map entry claiming 64 bytes at 0x7FFFFF00. That range ends at 0x7FFFFF40, so it still
    // fits a signed 32-bit offset and fails only by lying past the end of the file.
    const std::uint32_t broken = cast.AddMember(0, 0, fixture::BitmapCastData(testing::PlainBitmap(8, {})));
    cast.container().AddKey(cast.container().AddMapEntry(kTagBITD, 64, 0x7FFFFF00), broken, kTagBITD);
    cast.WriteTo(path);
}

// Opening a FIFO waits until the other end is opened too, and no test does that, so a program that
// simply opens it hangs until kLimitSeconds. The ASSERT leaves only this helper, not the row that
// called it.
void MakeFifo(const std::string& path) {
    fs::create_directories(fs::path(path).parent_path());
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
}

// The stream is a temporary, closed at the end of the statement, so the text is on disk before the
// program starts.
void PlantOutside(const Scene& scene) { std::ofstream(scene.Path("outside.txt")) << "keep"; }

void ExpectOutsideKept(const Scene& scene) {
    EXPECT_EQ(testing::ReadFileText(scene.Path("outside.txt")), "keep");
}

// Names no format, so the rows using it rely on PNG being the default when they plant or expect
// Art.png.
Strings Convert(const Scene& scene, const std::string& source) { return {"convert", "-o", scene.Out(), source}; }

// Every row runs once for each byte order, including those that ignore the order because they
// write no cast.
const std::vector<HostileCase> kCases = {
    {"BackslashDestinationWroteBesideIt",
     [](Scene& scene, int order) {
         testing::WriteBitmapCast(scene.Src("Art.cst"), 1, order);
         // The C++ literal ends in a single backslash, which is an ordinary character in a POSIX
         // file name. The pictures belong in a folder called "dest\", not in a file called
         // "dest\Art.png" next to it.
         return Strings{"convert", "-o", scene.Path("dest\\"), scene.Src("Art.cst")};
     },
     0,
     [](const Scene& scene, const testing::ProgramResult&) {
         EXPECT_EQ(testing::FileNames(scene.Path("dest\\")), Strings{"Art.png"});
         EXPECT_FALSE(fs::exists(scene.Path("dest\\Art.png")));
     }},
    {"LinkInDestinationOverwroteItsTarget",
     [](Scene& scene, int order) {
         testing::WriteBitmapCast(scene.Src("Art.cst"), 1, order);
         PlantOutside(scene);
         fs::create_directories(scene.Out());
         // The link carries the very name convert gives the picture of Art.cst. Should the naming
         // change, the link would no longer be in the way and the row would test nothing.
         fs::create_symlink(scene.Path("outside.txt"), scene.Out("Art.png"));
         return Convert(scene, scene.Src("Art.cst"));
     },
     3,
     [](const Scene& scene, const testing::ProgramResult& result) {
         ExpectOutsideKept(scene);
         // The message must name the link, not its target. The spelling "FileExeption" is matched
         // to the letter, as the program prints it.
         EXPECT_NE(result.err.find("FileExeption = accessDenied\n  " + scene.Out("Art.png") + " is a symbolic link\n"),
                   std::string::npos)
             << result.err;
     }},
    {"FifoAsSourceBlockedList",
     [](Scene& scene, int) {
         MakeFifo(scene.Src("Pipe.cst"));
         return Strings{"list", scene.Src("Pipe.cst")};
     },
     1,
     [](const Scene& scene, const testing::ProgramResult& result) {
         EXPECT_NE(result.err.find("FileExeption = accessDenied\n  " + scene.Src("Pipe.cst") + " is a FIFO\n"),
                   std::string::npos)
             << result.err;
     }},
    {"FifoAsSourceBlockedConvert",
     [](Scene& scene, int) {
         MakeFifo(scene.Src("Pipe.cst"));
         return Convert(scene, scene.Src("Pipe.cst"));
     },
     3, [](const Scene& scene, const testing::ProgramResult&) { EXPECT_EQ(testing::FileNames(scene.Out()), Strings{}); }},
    {"FifoAsSiblingSharedDirBlockedTheLookup",
     [](Scene& scene, int order) {
         WriteCastWithSharedPalette(scene.Src("Art.cst"), order);
         // The cast is an ordinary file here; only the neighbour consulted for its palette is a
         // FIFO. Listing must therefore succeed and show the palette as an unresolved reference.
         MakeFifo(scene.Src("shared.dir"));
         return Strings{"list", scene.Src("Art.cst")};
     },
     0,
     [](const Scene&, const testing::ProgramResult& result) {
         EXPECT_NE(result.out.find("[S-0+3]"), std::string::npos) << result.out;
     }},
    {"FifoAsOutputNameBlockedConvert",
     [](Scene& scene, int order) {
         testing::WriteBitmapCast(scene.Src("Art.cst"), 1, order);
         // MakeFifo creates out/ along the way. This time it is opening for writing that would
         // wait, for a reader that never comes.
         MakeFifo(scene.Out("Art.png"));
         return Convert(scene, scene.Src("Art.cst"));
     },
     3,
     [](const Scene& scene, const testing::ProgramResult& result) {
         EXPECT_NE(result.err.find("FileExeption = accessDenied\n  " + scene.Out("Art.png") + " is a FIFO\n"),
                   std::string::npos)
             << result.err;
     }},
    {"LinkLeadingOutOfTheCastFolderGaveItsPalette",
     [](Scene& scene, int order) {
         WriteCastWithSharedPalette(scene.Src("Art.cst"), order);
         WritePaletteFile(scene.Path("elsewhere/Pal.cst"), order);
         // The link lies in the right folder under the right name and leads to a valid palette, so
         // only its target's place outside src/ can be the reason for not using it.
         fs::create_symlink(scene.Path("elsewhere/Pal.cst"), scene.Src("shared.dir"));
         return Strings{"list", scene.Src("Art.cst")};
     },
     0,
     [](const Scene&, const testing::ProgramResult& result) {
         EXPECT_EQ(result.out.find("Ocean"), std::string::npos) << result.out;
         // Needed beside the check for "Ocean", which would also pass if the listing left out the
         // palette altogether.
         EXPECT_NE(result.out.find("[S-0+3]"), std::string::npos) << result.out;
     }},
    // A file of a few hundred bytes whose one member is a 30000 x 30000 picture.
    {"FixtureBombFilledTheDisk",
     [](Scene& scene, int order) {
         // Four bytes of data stand for 30000 x 30000 = 900,000,000 pixels, about 900 MB at one
         // byte each.
         WriteCast(scene.Src("Bomb.cst"), order, testing::PlainBitmap(8, {0x80, 0x00, 0x80, 0x00}, 30000, 30000));
         EXPECT_LT(fs::file_size(scene.Src("Bomb.cst")), 1000u);
         return Convert(scene, scene.Src("Bomb.cst"));
     },
     1,
     [](const Scene& scene, const testing::ProgramResult& result) {
         EXPECT_EQ(testing::FileNames(scene.Out()), Strings{});
         // The number in brackets tells this refusal from the damaged JPEG's 30 further down.
         EXPECT_NE(result.err.find("could not be decoded (29)"), std::string::npos) << result.err;
     }},
    {"HardLinkInDestinationWroteThroughToItsOtherName",
     [](Scene& scene, int order) {
         testing::WriteBitmapCast(scene.Src("Art.cst"), 1, order);
         PlantOutside(scene);
         fs::create_directories(scene.Out());
         // A hard link looks like any regular file, so there is nothing to refuse and status 0 is
         // expected. Opening Art.bmp and writing into it would change outside.txt as well, hence
         // the output has to replace the name. The format is BMP so that the name matches.
         fs::create_hard_link(scene.Path("outside.txt"), scene.Out("Art.bmp"));
         return Strings{"convert", "--format", "bmp", "-o", scene.Out(), scene.Src("Art.cst")};
     },
     0,
     [](const Scene& scene, const testing::ProgramResult&) {
         ExpectOutsideKept(scene);
         EXPECT_TRUE(testing::ReadBmpFile(scene.Out("Art.bmp")));
     }},
    // A picture and a JPEG member whose scan ends early (an end marker in the middle).
    {"DamagedJpegMemberWrittenWithGreyRows",
     [](Scene& scene, int order) {
         constexpr int kSide = 32;
         std::vector<std::uint32_t> pixels;
         // The unsigned factor makes the product wrap modulo 2^32 instead of overflowing an int,
         // giving pixels that vary enough to fill a long scan.
         for (int i = 0; i < kSide * kSide; ++i) pixels.push_back(static_cast<std::uint32_t>(i * 2654435761u));
         Bytes jpeg = testing::EncodeJpeg(kSide, kSide, pixels);
         // Keeps two thirds, so 900 bytes would become 600, then closes with FF D9, the JPEG end
         // marker. The data looks finished although rows are absent.
         jpeg.resize(jpeg.size() * 2 / 3);
         jpeg.insert(jpeg.end(), {0xFF, 0xD9});
         BitmapDescription member = testing::PlainBitmap(32, {}, kSide, kSide);
         member.mediaData = jpeg;
         fs::create_directories(scene.Src(""));
         CastBuilder cast(order);
         // A good member comes first, to show that one damaged picture changes the exit status
         // without stopping the others from being written.
         cast.AddBitmap(0, 0, testing::PlainBitmap(8, Bytes(8, 1)));
         cast.AddBitmap(0, 1, member);
         cast.AddOwnedChunk(1024, MakeTag("VWCF"), fixture::ConfigData(0x744, 1, 2));
         cast.WriteTo(scene.Src("Art.cst"));
         return Strings{"convert", "--format", "bmp", "--metadata", "-o", scene.Out(), scene.Src("Art.cst")};
     },
     1,
     [](const Scene& scene, const testing::ProgramResult& result) {
         // Slot 0 gives Art_001.bmp, and no Art_002.bmp may appear. The parentheses keep the macro
         // from splitting the braces at the comma.
         EXPECT_EQ(testing::FileNames(scene.Out()), (Strings{"Art.json", "Art_001.bmp"}));
         EXPECT_NE(result.err.find("position 2 could not be decoded (30)"), std::string::npos) << result.err;
         EXPECT_NE(testing::ReadFileText(scene.Out("Art.json")).find("\"damaged_jpeg\""), std::string::npos);
     }},
    {"OnlyMemberUndecodableExitedZero",
     [](Scene& scene, int order) {
         WriteUndecodableCast(scene.Src("Art.cst"), order);
         return Convert(scene, scene.Src("Art.cst"));
     },
     1, [](const Scene& scene, const testing::ProgramResult&) { EXPECT_EQ(testing::FileNames(scene.Out()), Strings{}); }},
    // A name that would set the terminal's title and clear its screen.
    {"EscapeCharactersInNamesReachedTheTerminal",
     [](Scene& scene, int order) {
         BitmapDescription bitmap = testing::PlainBitmap(8, Bytes(8, 1));
         // A \x escape swallows every hex digit after it, so these work only because "]", a
         // backslash and "[" follow. A name with a digit or a letter from a to f there needs the
         // literal split.
         bitmap.name = "\x1b]0;owned\x07\x1b[2J";
         WriteCast(scene.Src("Art\x1b[1A.cst"), order, bitmap);
         return Strings{"list", scene.Src("Art\x1b[1A.cst")};
     },
     0,
     [](const Scene& scene, const testing::ProgramResult& result) {
         EXPECT_EQ(result.out.find('\x1b'), std::string::npos) << result.out;
         // The doubled backslash stands for the visible characters \x1b, so the name must be shown
         // in readable form, not merely stripped.
         EXPECT_NE(result.out.find("\\x1b]0;owned\\x07\\x1b[2J"), std::string::npos) << result.out;
         EXPECT_NE(result.out.find(scene.Src("Art\\x1b[1A.cst")), std::string::npos) << result.out;
     }},
    {"EscapeCharactersInPathsReachedTheTerminal",
     [](Scene& scene, int order) {
         testing::WriteBitmapCast(scene.Src("Art\x1b[2J.cst"), 1, order);
         WriteUndecodableCast(scene.Src("Bad\r.cst"), order);
         // One good and one undecodable source let a single run cover both streams: -v lists
         // written files on standard output, and the warning goes to standard error.
         return Strings{"convert", "-v", "-o", scene.Out(), scene.Src("Art\x1b[2J.cst"), scene.Src("Bad\r.cst")};
     },
     1,
     [](const Scene& scene, const testing::ProgramResult& result) {
         // Compares the whole output, so anything beyond that one line fails too.
         EXPECT_EQ(result.out, scene.Out("Art\\x1b[2J.png") + "\n");
         EXPECT_NE(result.err.find("warning: " + scene.Src("Bad\\x0d.cst")), std::string::npos) << result.err;
     }},
};

class Hostile : public ::testing::TestWithParam<std::tuple<HostileCase, int>> {};

TEST_P(Hostile, NothingOutsideIsTouchedAndTheRunEnds) {
    const auto& [row, order] = GetParam();
    Scene scene;
    const Strings args = row.plant(scene, order);
    // MIVO_PROFILE points to a path no row creates, so the settings of whoever runs the tests stay
    // out of it.
    const testing::ProgramResult result = testing::RunProgram(
        MIVO_CLI_PATH, args, {{"MIVO_PROFILE", scene.Path("MIVO.INI")}}, kLimitSeconds);
    // Stops here on a wrong status, so check may take the expected outcome for granted.
    ASSERT_EQ(result.status, row.status) << result.err;
    row.check(scene, result);
}

INSTANTIATE_TEST_SUITE_P(Cases, Hostile,
                         ::testing::Combine(::testing::ValuesIn(kCases), ::testing::Values(kBigEndian, kLittleEndian)),
                         [](const auto& info) {
                             // Gives names such as FixtureBombFilledTheDisk_Big.
                             return std::string(std::get<0>(info.param).fault) +
                                    (std::get<1>(info.param) == kBigEndian ? "_Big" : "_Little");
                         });

}  // namespace
}  // namespace mivo
