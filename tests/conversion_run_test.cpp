// The batch conversion run: output names, counters and status texts, messages, which
// failures end the run, and the settings it takes from the profile.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

#include "batch/auto_trim.h"
#include "batch/conversion_run.h"
#include "director/cast.h"
#include "director/member_image.h"
#include "fixture/afterburner_builder.h"
#include "fixture/rifx_builder.h"
#include "support/cast_files.h"
#include "support/message_recorder.h"
#include "support/real_file_copy.h"
#include "support/temp_folder.h"

namespace mivo {
namespace {

namespace fs = std::filesystem;
using fixture::BitmapDescription;
using fixture::Bytes;
using fixture::CastBuilder;
using Strings = std::vector<std::string>;

// Keeps a copy of each callback's data in arrival order, so a test can check the whole sequence
// after the run has returned. No lock guards the lists, so callbacks must not arrive on two
// threads at once, even with several jobs.
class RecordingObserver : public ConversionObserver {
public:
    void ShowStatus(const ConversionStatus& status) override { statuses.push_back(status); }
    void OnFileWritten(const std::string& path) override { written.push_back(path); }
    // Folds the three arguments into one string so that a test compares a single value: position 2
    // of Art.cst failing with code 29 is recorded as the path followed by "#2:29".
    void OnMemberNotBuilt(const std::string& path, int position, int code) override {
        notBuilt.push_back(path + "#" + std::to_string(position) + ":" + std::to_string(code));
    }
    // Needs at least one recorded status, because back() on an empty vector is undefined. A test
    // that expects no status at all must look at statuses itself.
    const ConversionStatus& last() const { return statuses.back(); }

    std::vector<ConversionStatus> statuses;
    Strings written;
    Strings notBuilt;
};

// Points the profile at a file of the test's own for its lifetime.
class ScopedProfile {
public:
    // With empty contents no file is written, and the variable merely names a path. Otherwise the
    // temporary stream is flushed and closed at the end of its statement, before the variable
    // points at the file.
    explicit ScopedProfile(const std::string& path, const std::string& contents = "") {
        // The text is copied because the pointer from getenv may become invalid once setenv
        // changes the same variable.
        if (const char* old = std::getenv("MIVO_PROFILE")) m_old = old;
        if (!contents.empty()) std::ofstream(path) << contents;
        ::setenv("MIVO_PROFILE", path.c_str(), 1);
    }
    // Puts back what the constructor found, so scopes can nest: an inner profile ends by restoring
    // the outer one. An absent value means the variable was unset, which is kept apart from a
    // variable set to an empty string.
    ~ScopedProfile() {
        if (m_old) ::setenv("MIVO_PROFILE", m_old->c_str(), 1); else ::unsetenv("MIVO_PROFILE");
    }

private:
    std::optional<std::string> m_old;
};

using testing::FileNames;
using testing::WriteBitmapCast;

// Bitmaps in the built-in palette.
BitmapDescription Bitmap(int depth, Bytes data, int width = 4, int height = 2) {
    // The caller's data has to match the size: at 8 bits the default 4 by 2 bitmap takes 8 bytes,
    // and a 6 by 3 one takes 18.
    return testing::PlainBitmap(depth, std::move(data), width, height);
}

// Builds a cast that is well formed but holds just a palette and no bitmap, the case reported as
// "File void".
void WriteVoidCast(const std::string& path, int order) {
    CastBuilder cast(order);
    cast.AddPalette(0, 0, {0xFFFFFF, 0});
    cast.WriteTo(path);
}

Bytes ReadBytes(const std::string& path) {
    const std::string text = testing::ReadFileText(path);
    return Bytes(text.begin(), text.end());
}

// The image of member `position` (1-based) of a cast as the document would render it.
Bytes ImageOf(const std::string& path, int position) {
    // Opens the file itself, so it must be called when nothing else holds the source open. It
    // works independently of ConversionRun, which makes its result a reference for the files a run
    // writes.
    CFile opened(path, CFile::modeRead);
    Container file;
    // These checks are EXPECT and not ASSERT because ASSERT returns without a value and so
    // compiles only in void functions.
    EXPECT_EQ(OpenContainer(opened, file), 0);
    std::vector<BitmapMember> members;
    int order = 0;
    EXPECT_EQ(ReadCast(file, 0, "zero", members, order, CastFormPolicy::ForPath(path, true)), 0);
    // A fresh state on each call keeps the image independent of members rendered earlier.
    MemberRenderState state;
    char label[kNameSize];
    BmpImage image;
    // at() turns a position outside the cast into an exception, which fails the test, where plain
    // indexing would read past the list.
    EXPECT_EQ(RenderMemberImage(file, "zero", order, members.at(position - 1), path, state, label, image), 0);
    return Bytes(image.data(), image.data() + image.m_nSize);
}

Strings FilesIn(const fs::path& folder) { return FileNames(folder); }

// A test's folders: sources in src/, output in out/, and a profile of its own.
class RunTest : public ::testing::Test {
protected:
    // The profile path lies inside the temporary folder, so m_temp must be constructed first. No
    // contents are passed, so MIVO.INI is not created here and a test starts without settings of
    // its own.
    RunTest() : m_profile(m_temp.Path("MIVO.INI")) {
        fs::create_directories(Source(""));
        fs::create_directories(Dest());
    }
    std::string Source(const std::string& name) const { return (m_temp.path() / "src" / name).string(); }
    std::string Dest() const { return (m_temp.path() / "out").string(); }
    // Sets just the destination and leaves the rest at its defaults, so each test shows the
    // options it depends on.
    ConversionOptions Options() const {
        ConversionOptions options;
        options.m_strDest = Dest();
        return options;
    }
    // Each call makes a new ConversionRun but shares m_observer and m_messages. Statuses, written
    // paths and messages therefore pile up over several calls in one test, and a test must clear
    // what it wants to check afresh.
    ConversionSummary Run(const Strings& paths, const ConversionOptions& options) {
        ConversionRun run(options, m_observer);
        return run.RunConversion(paths);
    }

    // Members are constructed in this order and destroyed in reverse: m_profile needs the folder's
    // path, and it restores the environment before the folder object is destroyed.
    testing::TempFolder m_temp;
    ScopedProfile m_profile;
    testing::MessageRecorder m_messages;
    RecordingObserver m_observer;
};

// ---- Output names ------------------------------------------------------------------

struct NamingRow {
    const char* name;
    const char* source;
    int members;
    // Compared directly with the folder listing, so the names must stand in sorted order.
    Strings expected;
    // Names looked up one by one on disk. They are written out by hand, so they also guard against
    // an error in Numbered, which builds the expected list.
    Strings spotChecks = {};
};

// GoogleTest finds this overload through the row's namespace. Without it a failing test would
// print the struct as raw bytes.
void PrintTo(const NamingRow& row, std::ostream* out) { *out << row.name; }

// Gives the names for positions 1 to count in the order of a sorted listing, not in the order of
// position.
Strings Numbered(const std::string& base, int count) {
    Strings names;
    for (int i = 1; i <= count; ++i) {
        char number[16];
        // Three digits is a minimum width, not a limit: 7 becomes "_007" and 1000 becomes "_1000".
        std::snprintf(number, sizeof number, "_%03i", i);
        names.push_back(base + number + ".bmp");
    }
    // Past 999 the order of text and number differ: "_1000" to "_1009" sort between "_100.bmp" and
    // "_101.bmp". Sorting here makes the list match the folder listing.
    std::sort(names.begin(), names.end());
    return names;
}

class Naming : public RunTest, public ::testing::WithParamInterface<std::tuple<NamingRow, int>> {};

TEST_P(Naming, NamesEveryFileAfterItsSourceAndPosition) {
    const auto& [row, order] = GetParam();
    WriteBitmapCast(Source(row.source), row.members, order);
    // The number of members decides whether names carry a number: one member gives the bare base
    // name, two or more give "_001" onwards.
    const ConversionSummary summary = Run({Source(row.source)}, Options());

    EXPECT_EQ(FilesIn(Dest()), row.expected);
    EXPECT_TRUE(m_messages.messages().empty());
    // The text uses "Files" for a count of one as well, so the expected strings are not to be
    // corrected to a singular.
    EXPECT_EQ(m_observer.last().m_strInputCount, "1 Files Input");
    EXPECT_EQ(m_observer.last().m_strOutputCount, std::to_string(row.members) + " Files Output");
    EXPECT_EQ(summary.m_nFilesWritten, row.members);
    EXPECT_EQ(summary.m_nFilesRejected, 0);
    EXPECT_FALSE(summary.m_bEndedOnFileError);
    for (const std::string& name : row.spotChecks) {
        EXPECT_TRUE(fs::exists(Dest() + "/" + name)) << name;
    }
    // The images go out unchanged.
    EXPECT_EQ(ReadBytes(m_observer.written.front()), ImageOf(Source(row.source), 1));
    // Files are reported in order of position, so the first and the last entry belong to the first
    // and the last member. With a single member both checks read the same file.
    EXPECT_EQ(ReadBytes(m_observer.written.back()), ImageOf(Source(row.source), row.members));
}

INSTANTIATE_TEST_SUITE_P(
    Rows, Naming,
    ::testing::Combine(::testing::Values(NamingRow{"ThreeMembers", "Intro.cst", 3, Numbered("Intro", 3)},
                                         NamingRow{"OneMemberNoNumber", "Logo.CXT", 1, {"Logo.bmp"}},
                                         NamingRow{"CapitalsDropTheExtension", "INTRO.CXT", 2, Numbered("INTRO", 2)},
                                         NamingRow{"OtherExtensionKept", "Backup.old", 2, Numbered("Backup.old", 2)},
                                         NamingRow{"NoExtension", "Plain", 1, {"Plain.bmp"}},
                                         NamingRow{"BareDotDropped", "Dot.", 1, {"Dot.bmp"}},
                                         NamingRow{"MoreThan999", "Big.cst", 1200, Numbered("Big", 1200),
                                                   {"Big_001.bmp", "Big_999.bmp", "Big_1000.bmp", "Big_1200.bmp"}}),
                       ::testing::Values(kBigEndian, kLittleEndian)),
    [](const auto& info) {
        // The byte order has to be part of the name, because GoogleTest requires unique test names
        // within a suite and each row occurs twice.
        return std::string(std::get<0>(info.param).name) + (std::get<1>(info.param) == kBigEndian ? "_Big" : "_Little");
    });

TEST_F(RunTest, StatusTextsFollowTheRun) {
    WriteBitmapCast(Source("Intro.cst"), 2);
    Run({Source("Intro.cst")}, Options());
    const std::string out = Dest() + "/";
    auto status = [](std::string in, std::string inCount, std::string outPath, std::string outCount) {
        return std::vector<std::string>{in, inCount, outPath, outCount};
    };
    // Each status is reduced to its four texts, so that the whole sequence is compared at once and
    // a mismatch prints readable strings.
    std::vector<std::vector<std::string>> seen;
    for (const ConversionStatus& s : m_observer.statuses) {
        seen.push_back(status(s.m_strInputPath, s.m_strInputCount, s.m_strOutputPath, s.m_strOutputCount));
    }
    // The sequence is one blank status, one when the source is taken up, then two for each output:
    // before writing, with the new path and the old count, and after it, with the count raised.
    // The last status clears both paths but keeps the counts.
    EXPECT_EQ(seen, (std::vector<std::vector<std::string>>{
                        status("", "", "", ""),
                        status(Source("Intro.cst"), "1 Files Input", "", ""),
                        // Counted once written.
                        status(Source("Intro.cst"), "1 Files Input", out + "Intro_001.bmp", "0 Files Output"),
                        status(Source("Intro.cst"), "1 Files Input", out + "Intro_001.bmp", "1 Files Output"),
                        status(Source("Intro.cst"), "1 Files Input", out + "Intro_002.bmp", "1 Files Output"),
                        status(Source("Intro.cst"), "1 Files Input", out + "Intro_002.bmp", "2 Files Output"),
                        status("", "1 Files Input", "", "2 Files Output"),
                    }));
    EXPECT_EQ(m_observer.last().m_nOutputCount, 2);
}

TEST_F(RunTest, TwoRunsStartAfreshAndOverwrite) {
    WriteBitmapCast(Source("Intro.cst"), 2);
    ConversionOptions options = Options();
    options.m_strDest += "/";  // a folder that already ends in its separator
    // One run object is used twice here, unlike in Run, to show that the counters belong to a call
    // of RunConversion and not to the object.
    ConversionRun run(options, m_observer);
    run.RunConversion({Source("Intro.cst")});
    WriteBitmapCast(Source("Intro.cst"), 2, kLittleEndian);
    // Clearing makes the indexes below count from the second run: 0 is the blank status, 1 the
    // source, 2 the first output before writing and 3 the same output after it.
    m_observer.statuses.clear();
    const ConversionSummary second = run.RunConversion({Source("Intro.cst")});
    EXPECT_EQ(second.m_nFilesWritten, 2);
    // A counter carried over from the first run would show 3 here.
    EXPECT_EQ(m_observer.statuses[3].m_strOutputCount, "1 Files Output");
    // The destination was given with a trailing separator, so this also checks that no second one
    // is added.
    EXPECT_EQ(m_observer.statuses[3].m_strOutputPath, Dest() + "/Intro_001.bmp");
    EXPECT_EQ(m_observer.last().m_strOutputCount, "2 Files Output");
    EXPECT_EQ(FilesIn(Dest()), Numbered("Intro", 2));
}

TEST_F(RunTest, TheCounterIsSharedAndALaterFileOfTheSameNameOverwrites) {
    WriteBitmapCast(Source("A.cst"), 1);
    CastBuilder other(kLittleEndian);
    // A 6 by 3 bitmap with other data than A.cst holds, so the check on A.bmp below can tell which
    // source wrote it last.
    other.AddBitmap(0, 0, Bitmap(8, Bytes(18, 7), 6, 3));
    other.WriteTo(Source("A.cxt"));
    Run({Source("A.cst"), Source("A.cxt")}, Options());
    EXPECT_EQ(FilesIn(Dest()), Strings{"A.bmp"});
    EXPECT_EQ(ReadBytes(Dest() + "/A.bmp"), ImageOf(Source("A.cxt"), 1));
    EXPECT_EQ(m_observer.last().m_strInputCount, "2 Files Input");
    // The count is of files written, not of files left in the folder: both sources write A.bmp, so
    // two outputs leave one file.
    EXPECT_EQ(m_observer.last().m_strOutputCount, "2 Files Output");
}

TEST_F(RunTest, CompressedCastsComeOutAsTheirPlainFormAndCompressedMoviesOnlyWhenAskedFor) {
    CastBuilder cast(kLittleEndian);
    cast.AddBitmap(0, 0, Bitmap(8, Bytes(18, 7), 6, 3));
    cast.AddBitmap(0, 1, Bitmap(32, Bytes(32, 9), 2, 4));
    // The same bytes go out plain and compressed, so any difference between the two sets of images
    // must come from unpacking.
    const Bytes plain = cast.Build();
    fixture::WriteFile(Source("Plain.cst"), plain);
    fixture::WriteFile(Source("Web.cct"), fixture::CompressedLikeRealFiles(plain));
    CastBuilder movie(kBigEndian, kTagMV93);
    movie.AddBitmap(0, 0, Bitmap(8, Bytes(8, 3)));
    fixture::WriteFile(Source("Main.dcr"), fixture::CompressedLikeRealFiles(movie.Build(), true));

    Run({Source("Plain.cst"), Source("Web.cct"), Source("Main.dcr")}, Options());
    // The two casts raise no message, and the compressed movie is the one source turned away while
    // movies are not asked for.
    EXPECT_EQ(m_messages.messages(), Strings{"File Invalid 12"});
    EXPECT_EQ(FilesIn(Dest()), (Strings{"Plain_001.bmp", "Plain_002.bmp", "Web_001.bmp", "Web_002.bmp"}));
    for (const char* number : {"_001.bmp", "_002.bmp"}) {
        EXPECT_EQ(ReadBytes(Dest() + "/Web" + number), ReadBytes(Dest() + "/Plain" + number)) << number;
    }
    ConversionOptions movies = Options();
    movies.m_bMovies = true;
    // The summary counts this run alone, so it is 1 although the folder still holds the four files
    // of the run before.
    EXPECT_EQ(Run({Source("Main.dcr")}, movies).m_nFilesWritten, 1);
}

// ---- Stopping ------------------------------------------------------------------------

// Asks for a stop once `outputsBeforeStop` files are written.
class StoppingObserver : public RecordingObserver {
public:
    explicit StoppingObserver(std::size_t outputsBeforeStop) : m_outputsBeforeStop(outputsBeforeStop) {}
    // The answer depends on the files reported so far through OnFileWritten, so a run must report
    // each output before it asks again. Once true it stays true, as the list only grows during a
    // run.
    bool StopRequested() override {
        ++asked;
        return written.size() >= m_outputsBeforeStop;
    }
    // Counts the questions, so a test can check how often the run offers a chance to stop and not
    // just that it stopped.
    std::size_t asked = 0;

private:
    std::size_t m_outputsBeforeStop;
};

class ConvertJobsStopping : public RunTest, public ::testing::WithParamInterface<int> {};

// Asked between members of every kind and between files, a stop leaves the first
// outputs of the whole run, whole, with the metadata of the casts done; at every -j.
TEST_P(ConvertJobsStopping, EndsTheRunBeforeTheNextMemberWithTheFirstOutputsWhole) {
    // whole lists the outputs in the order they are written, three for each cast: A_001.bmp,
    // A_002.bmp, A_palette.gpl, then the same for B and C, nine in all. The metadata files are
    // left out, since they are not part of the output count.
    Strings paths, whole;
    for (const char* base : {"A", "B", "C"}) {
        CastBuilder cast;
        cast.AddBitmap(0, 0, Bitmap(8, Bytes(8, 1)));
        cast.AddBitmap(0, 1, Bitmap(8, Bytes(8, 2)));
        cast.AddPalette(0, 2, {0xFFFFFF, 0});
        paths.push_back(Source(std::string(base) + ".cst"));
        cast.WriteTo(paths.back());
        for (const std::string& name : Numbered(base, 2)) whole.push_back(name);
        whole.push_back(std::string(base) + "_palette.gpl");
    }
    // The values stop the run inside the first cast (1 and 2), exactly at its end (3) and inside
    // the second (4). With 9 every output is written before the condition is met, so the run ends
    // normally.
    for (std::size_t outputsBeforeStop : {1u, 2u, 3u, 4u, 9u}) {
        SCOPED_TRACE(outputsBeforeStop);
        // Each round starts with an empty folder, since files left by the round before would
        // otherwise appear in the listing.
        fs::remove_all(Dest());
        fs::create_directories(Dest());
        StoppingObserver observer(outputsBeforeStop);
        ConversionOptions options = Options();
        options.m_Kinds = KindSet::All();
        options.m_bMetadata = true;
        options.m_nJobs = GetParam();
        const ConversionSummary summary = ConversionRun(options, observer).RunConversion(paths);

        // With 9 outputs nothing remains to be stopped, so the run must not count as stopped even
        // though the observer would now answer yes.
        EXPECT_EQ(summary.m_bStopped, outputsBeforeStop < whole.size());
        EXPECT_EQ(static_cast<std::size_t>(summary.m_nFilesWritten), outputsBeforeStop);
        // Before every output but the first: two members and a file each for the last two casts.
        EXPECT_EQ(observer.asked, std::min<std::size_t>(outputsBeforeStop, 8));
        Strings expected(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(outputsBeforeStop));
        // A cast's metadata is expected only when its three outputs are written. For 4 outputs the
        // condition holds for cast 0 (3 <= 4) but not for cast 1 (6 <= 4), so just A.json is
        // added.
        for (std::size_t cast = 0; cast * 3 + 3 <= outputsBeforeStop; ++cast) {
            expected.push_back(std::string(1, static_cast<char>('A' + cast)) + ".json");
        }
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(FilesIn(Dest()), expected);
        for (const std::string& name : expected) {
            if (name.ends_with(".bmp")) {
                // Relies on one-letter base names and positions below ten: in "A_001.bmp" the
                // character at index 4 is the last digit, here 1, and the first letter names the
                // source.
                EXPECT_EQ(ReadBytes(Dest() + "/" + name), ImageOf(Source(name.substr(0, 1) + ".cst"), name[4] - '0'));
            }
        }
    }
}

// One job and four must give the same files, counts and number of questions, so the parallel run
// is held to the order of the sequential one.
INSTANTIATE_TEST_SUITE_P(Jobs, ConvertJobsStopping, ::testing::Values(1, 4),
                         [](const ::testing::TestParamInfo<int>& info) { return "Jobs" + std::to_string(info.param); });

// ---- Files that are passed over -----------------------------------------------------

enum class Bad { kMovie, kEmpty, kVoid, kNotRifx, kDamagedCastTable };

struct PassedOverRow {
    const char* name;
    Bad kind;
    const char* file;
    // The message expected when errors are not skipped. With m_bErrorSkip set none is expected.
    std::string message;
};

void PrintTo(const PassedOverRow& row, std::ostream* out) { *out << row.name; }

class PassedOver : public RunTest, public ::testing::WithParamInterface<std::tuple<PassedOverRow, bool, int>> {};

TEST_P(PassedOver, TheRunGoesOnWithTheNextFile) {
    const auto& [row, errorSkip, order] = GetParam();
    // The bad file stands between two good ones, so the outputs of both show that the run neither
    // lost earlier work nor stopped. Third.cst has one member and therefore gives Third.bmp
    // without a number.
    WriteBitmapCast(Source("First.cst"), 2, order);
    WriteBitmapCast(Source("Third.cst"), 1, order);
    const std::string bad = Source(row.file);
    switch (row.kind) {
    case Bad::kMovie: WriteBitmapCast(bad, 1, order, kTagMV93); break;
    case Bad::kEmpty: fixture::WriteFile(bad, {}); break;
    case Bad::kVoid: WriteVoidCast(bad, order); break;
    case Bad::kNotRifx: fixture::WriteFile(bad, Bytes(100, 'z')); break;
    case Bad::kDamagedCastTable: {
        CastBuilder cast(order);
        cast.AddBitmap(0, 0, Bitmap(8, Bytes(8, 1)));
        const Bytes bytes = cast.Build();
        // The cast table is the last chunk; cut the file inside it.
        fixture::WriteFile(bad, Bytes(bytes.begin(), bytes.end() - 6));
        break;
    }
    }
    ConversionOptions options = Options();
    options.m_bErrorSkip = errorSkip;
    const ConversionSummary summary = Run({Source("First.cst"), bad, Source("Third.cst")}, options);

    // Skipping errors silences the message and changes nothing else: the files, the counts and the
    // rejection checked below are the same either way.
    EXPECT_EQ(m_messages.messages(), errorSkip ? Strings{} : Strings{row.message});
    EXPECT_EQ(FilesIn(Dest()), (Strings{"First_001.bmp", "First_002.bmp", "Third.bmp"}));
    // A source counts as input when it is taken up, so the rejected one is included. The three
    // outputs are two from First.cst and one from Third.cst.
    EXPECT_EQ(m_observer.last().m_strInputCount, "3 Files Input");
    EXPECT_EQ(m_observer.last().m_strOutputCount, "3 Files Output");
    EXPECT_EQ(summary.m_nFilesRejected, 1);
    EXPECT_FALSE(summary.m_bEndedOnFileError);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, PassedOver,
    ::testing::Combine(::testing::Values(PassedOverRow{"Movie", Bad::kMovie, "Main.dir", "File Invalid 12"},
                                         PassedOverRow{"EmptyFile", Bad::kEmpty, "Empty.cst", "File Invalid 11"},
                                         PassedOverRow{"NoBitmaps", Bad::kVoid, "Sounds.cst", "File void"},
                                         PassedOverRow{"NotAContainer", Bad::kNotRifx, "Notes.cst", "File Invalid 12"},
                                         PassedOverRow{"CastTableCut", Bad::kDamagedCastTable, "Cut.cst",
                                                       "File Invalid 26"}),
                       ::testing::Bool(), ::testing::Values(kBigEndian, kLittleEndian)),
    [](const auto& info) {
        return std::string(std::get<0>(info.param).name) + (std::get<1>(info.param) ? "_ErrorSkip" : "") +
               (std::get<2>(info.param) == kBigEndian ? "_Big" : "_Little");
    });

// ---- File-system errors end the run ---------------------------------------------------

enum class Fault { kLockedSource, kMissingSource, kUnwritableDest, kDeletedDest, kOutputPathTooLong };

struct FaultRow {
    const char* name;
    Fault fault;
    std::string message;
    Strings written;       // what is in the destination afterwards
    // Shows how far the run got: a fault in the source B.cst is met at input 2, a fault in the
    // destination already at input 1.
    const char* inputCount;
    const char* outputCount;
};

void PrintTo(const FaultRow& row, std::ostream* out) { *out << row.name; }

class FileErrors : public RunTest, public ::testing::WithParamInterface<std::tuple<FaultRow, bool>> {};

TEST_P(FileErrors, EndTheRunWithTheirMessageWhateverErrorSkipSays) {
    const auto& [row, errorSkip] = GetParam();
    WriteBitmapCast(Source("A.cst"), 2);
    WriteBitmapCast(Source("B.cst"), 1);
    WriteBitmapCast(Source("C.cst"), 1);
    ConversionOptions options = Options();
    options.m_bErrorSkip = errorSkip;
    // Declared outside the switch because the file must stay open, and so locked, until the run is
    // over. A CFile local to the case would close at its break.
    std::optional<CFile> holder;
    // The folder whose listing is checked, which the long-path case moves along with the
    // destination.
    std::string listed = Dest();
    switch (row.fault) {
    case Fault::kLockedSource: holder.emplace(Source("B.cst"), CFile::modeRead); break;
    case Fault::kMissingSource: fs::remove(Source("B.cst")); break;
    case Fault::kUnwritableDest:
        // Permission bits do not hold back the superuser, so removing write permission would not
        // make the destination fail when the tests run as root.
        if (::geteuid() == 0) {
            options.m_strDest = "/sys";  // refuses new files even to the superuser
            if (!fs::is_directory("/sys")) GTEST_SKIP() << "no folder that refuses the superuser";
        } else {
            // Replaces all permission bits: the owner can still list and enter the folder, which
            // the check below needs, but cannot create files in it.
            fs::permissions(Dest(), fs::perms::owner_read | fs::perms::owner_exec);
        }
        break;
    case Fault::kDeletedDest: fs::remove_all(Dest()); break;
    case Fault::kOutputPathTooLong: {
        // Each step adds 21 characters, a separator and twenty letters, until the path has at
        // least 250. With "/A_001.bmp" the output path then reaches at least 260. The folder
        // itself is created, so the failure comes from the length and not from a missing folder.
        fs::path deep = Dest();
        while (deep.string().size() < 250) deep /= std::string(20, 'd');
        fs::create_directories(deep);
        options.m_strDest = deep.string();
        listed = deep.string();
        break;
    }
    }
    const ConversionSummary summary = Run({Source("A.cst"), Source("B.cst"), Source("C.cst")}, options);

    // Exactly one message is expected, with or without m_bErrorSkip: that option covers files that
    // are passed over, not file-system errors.
    EXPECT_EQ(m_messages.messages(), Strings{row.message});
    // For the superuser the destination was /sys while listed still names the test's own folder,
    // so the listing would prove nothing.
    if (row.fault != Fault::kUnwritableDest || ::geteuid() != 0) {
        EXPECT_EQ(FilesIn(listed), row.written);
    }
    EXPECT_EQ(m_observer.last().m_strInputCount, row.inputCount);
    EXPECT_EQ(m_observer.last().m_strOutputCount, row.outputCount);
    EXPECT_TRUE(summary.m_bEndedOnFileError);
    // The closing status with blank paths is sent even when an error ends the run early.
    EXPECT_EQ(m_observer.last().m_strInputPath, "");
    EXPECT_EQ(m_observer.last().m_strOutputPath, "");
}

// What A.cst leaves behind when B.cst fails: outputs already written are kept.
const Strings kFirstFile = {"A_001.bmp", "A_002.bmp"};

INSTANTIATE_TEST_SUITE_P(
    Rows, FileErrors,
    ::testing::Combine(
        ::testing::Values(
            FaultRow{"SourceHeldByAnotherOpener", Fault::kLockedSource, "FileExeption = otherFileError", kFirstFile,
                     "2 Files Input", "2 Files Output"},
            FaultRow{"SourceMissing", Fault::kMissingSource, "FileExeption = fileNotFound", kFirstFile,
                     "2 Files Input", "2 Files Output"},
            FaultRow{"DestinationUnwritable", Fault::kUnwritableDest, "FileExeption = accessDenied", {},
                     "1 Files Input", "0 Files Output"},
            FaultRow{"DestinationDeleted", Fault::kDeletedDest, "FileExeption = badPath", {}, "1 Files Input",
                     "0 Files Output"},
            FaultRow{"OutputPathTooLong", Fault::kOutputPathTooLong, "FileExeption = badPath", {}, "1 Files Input",
                     "0 Files Output"}),
        ::testing::Bool()),
    [](const auto& info) { return std::string(std::get<0>(info.param).name) + (std::get<1>(info.param) ? "_ErrorSkip" : ""); });

TEST_F(RunTest, NoDestinationNoRun) {
    WriteBitmapCast(Source("Intro.cst"), 1);
    ConversionOptions options = Options();
    options.m_strDest.clear();
    const ConversionSummary summary = Run({Source("Intro.cst")}, options);
    EXPECT_EQ(summary.m_nFilesWritten, 0);
    // The run returns before its first status, so even the blank opening one is absent and last()
    // must not be used here.
    EXPECT_TRUE(m_observer.statuses.empty());
    EXPECT_TRUE(m_messages.messages().empty());
}

TEST_F(RunTest, ASourcePathOverTheLimitIsABadPath) {
    // Each step adds 31 characters until the folder path alone has at least 260, so the source
    // path is over the limit whatever the length of the temporary folder.
    fs::path deep = m_temp.path() / "src";
    while (deep.string().size() < 260) deep /= std::string(30, 's');
    WriteBitmapCast((deep / "Deep.cst").string(), 1);
    WriteBitmapCast(Source("Later.cst"), 1);
    const ConversionSummary summary = Run({(deep / "Deep.cst").string(), Source("Later.cst")}, Options());
    EXPECT_EQ(m_messages.messages(), Strings{"FileExeption = badPath"});
    EXPECT_TRUE(summary.m_bEndedOnFileError);
    // Later.cst is a good cast, so the empty folder shows that the bad path ended the run and was
    // not just passed over.
    EXPECT_EQ(FilesIn(Dest()), Strings{});
}

// ---- Members that are passed over ----------------------------------------------------

TEST_F(RunTest, AMemberWhoseImageWasNotBuiltLeavesAGap) {
    CastBuilder cast;
    cast.AddBitmap(0, 0, Bitmap(8, Bytes(8, 1)));
    // Member 2's bitmap data lies beyond the end of the file.
    const std::uint32_t broken = cast.AddMember(0, 1, fixture::BitmapCastData(Bitmap(8, {})));
    // The key ties the data entry to the member, so the member is still listed as a bitmap and
    // fails only when its image is built.
    cast.container().AddKey(cast.container().AddMapEntry(kTagBITD, 64, 0x7FFFFF00), broken, kTagBITD);
    cast.AddBitmap(0, 2, Bitmap(8, Bytes(8, 3)));
    cast.WriteTo(Source("Art.cst"));

    Run({Source("Art.cst")}, Options());
    // Names follow the position in the cast, not the number of files written: the third member
    // stays "_003" although it is the second output.
    EXPECT_EQ(FilesIn(Dest()), (Strings{"Art_001.bmp", "Art_003.bmp"}));
    EXPECT_EQ(m_observer.last().m_strOutputCount, "2 Files Output");
    EXPECT_EQ(m_observer.notBuilt, Strings{Source("Art.cst") + "#2:29"});
    EXPECT_TRUE(m_messages.messages().empty());
}

TEST_F(RunTest, OutputBeyondTheLimitEndsThatFileAndTheRunGoesOn) {
    WriteBitmapCast(Source("Big.cst"), 3);
    WriteBitmapCast(Source("Next.cst"), 1);
    const std::uint64_t imageSize = ImageOf(Source("Big.cst"), 1).size();
    ConversionOptions options = Options();
    // The limit applies to each source separately. The run writes three images in all, more than
    // the limit allows for one file, and Next.cst still comes out.
    options.m_nMaxOutputBytes = 2 * imageSize;  // room for two images of each file
    const ConversionSummary summary = Run({Source("Big.cst"), Source("Next.cst")}, options);

    EXPECT_EQ(FilesIn(Dest()), (Strings{"Big_001.bmp", "Big_002.bmp", "Next.bmp"}));
    EXPECT_EQ(m_observer.notBuilt, Strings{Source("Big.cst") + "#3:29"});
    // The member over the limit is reported as not written, with its position and code, while the
    // source is not treated as a file-system error and no message appears.
    EXPECT_EQ(summary.m_nMembersNotWritten, 1);
    EXPECT_EQ(summary.m_nFilesWritten, 3);
    EXPECT_FALSE(summary.m_bEndedOnFileError);
    EXPECT_EQ(m_observer.last().m_strOutputCount, "3 Files Output");
    EXPECT_TRUE(m_messages.messages().empty());
}

TEST_F(RunTest, AutoTrimLeavesOutBlankMembersAndNeverTouchesFewerThanEightBits) {
    CastBuilder cast;
    // Index 0 white (background), index 1 grey (visible), from palette member 5.
    auto member = [](int depth, Bytes data) {
        BitmapDescription bitmapDescription = Bitmap(depth, std::move(data), 16, 8);
        bitmapDescription.paletteId = 5;
        return bitmapDescription;
    };
    // At 8 bits a row of 16 pixels takes 16 bytes, so the one grey pixel lies in row 3 of the
    // stored data, column 5. At 4 bits a row takes 8 bytes, hence 8 * 8 for member 3.
    Bytes dot(16 * 8, 0);
    dot[3 * 16 + 5] = 1;
    cast.AddBitmap(0, 0, member(8, dot));
    cast.AddBitmap(0, 1, member(8, Bytes(16 * 8, 0)));  // all white
    cast.AddBitmap(0, 2, member(4, Bytes(8 * 8, 0)));   // all white, 4 bits
    cast.AddBitmap(0, 3, member(8, dot));
    // Slot 4 counts from 0 and is member 5, the palette id that the bitmaps name.
    cast.AddPalette(0, 4, {0xFFFFFF, 0x808080});
    cast.WriteTo(Source("Art.cst"));

    ConversionOptions options = Options();
    options.m_bAutoTrim = true;
    options.m_nTrimLevel = 8;
    Run({Source("Art.cst")}, options);
    // Member 2 is blank at 8 bits and gives no file, leaving a gap in the numbers. Member 3 is
    // just as blank, but with 4 bits it is not trimmed and so is written.
    EXPECT_EQ(FilesIn(Dest()), (Strings{"Art_001.bmp", "Art_003.bmp", "Art_004.bmp"}));
    EXPECT_EQ(m_observer.last().m_strOutputCount, "3 Files Output");

    Bytes trimmed = ImageOf(Source("Art.cst"), 1);
    std::uint32_t size = static_cast<std::uint32_t>(trimmed.size());
    // AutoTrim works in place and lowers size to the trimmed length. The vector keeps its old
    // length until the resize below, without which the comparison would include leftover bytes.
    ASSERT_EQ(AutoTrim(trimmed.data(), size, 8), 1);
    // 1078 is 14 bytes of file header, 40 of info header and 256 colours of 4 bytes. The single
    // pixel takes 4 more, because bitmap rows are padded to a multiple of four bytes.
    EXPECT_EQ(size, 1078u + 4u);  // the one grey pixel
    trimmed.resize(size);
    EXPECT_EQ(ReadBytes(Dest() + "/Art_001.bmp"), trimmed);
    EXPECT_EQ(ReadBytes(Dest() + "/Art_003.bmp"), ImageOf(Source("Art.cst"), 3));
}

// ---- Settings: the offset and the accepted forms ----------------------------------------

TEST_F(RunTest, TheOffsetSettingComesFromTheProfileForEveryFileUnlessOverridden) {
    CastBuilder shifted;
    shifted.AddBitmap(0, 0, Bitmap(8, Bytes(8, 1)));
    shifted.container().SetShift(0x200);
    shifted.WriteTo(Source("Shifted.cst"));
    const Strings sources{Source("Shifted.cst")};

    // Without a setting in the profile the shifted cast is refused, which is the baseline for the
    // accepted runs below.
    Run(sources, Options());
    EXPECT_EQ(m_messages.messages(), Strings{"File Invalid 18"});

    m_messages.clear();
    {
        // Replaces the fixture's profile until the end of this block, after which the fixture's
        // own path applies again.
        ScopedProfile profile(m_temp.Path("data.ini"), "[Option]\noffset=Data\n");
        Run(sources, Options());
        EXPECT_TRUE(m_messages.messages().empty());
        EXPECT_EQ(FilesIn(Dest()), Strings{"Shifted.bmp"});

        ConversionOptions zero = Options();
        // The override beats the profile, which still says Data here, so the cast is refused as in
        // the first run.
        zero.m_strOffsetOverride = "zero";
        Run(sources, zero);
        EXPECT_EQ(m_messages.messages(), Strings{"File Invalid 18"});
    }
    m_messages.clear();
    ConversionOptions data = Options();
    // Back under the fixture's profile without an offset setting, the override alone is enough.
    // Only the messages are checked, because Shifted.bmp is already in the folder from the earlier
    // run.
    data.m_strOffsetOverride = "data";
    Run(sources, data);
    EXPECT_TRUE(m_messages.messages().empty());
}

struct FormRow {
    const char* name;
    const char* file;
    std::uint32_t form;
    bool movies;        // the run's option
    bool moviesProfile; // "Option"/"movies" = "1"
    bool accepted;
};

void PrintTo(const FormRow& row, std::ostream* out) { *out << row.name; }

class Forms : public RunTest, public ::testing::WithParamInterface<FormRow> {};

TEST_P(Forms, MoviesAreCastsOnlyByNameOrWhenAskedFor) {
    const FormRow& row = GetParam();
    WriteBitmapCast(Source(row.file), 1, kLittleEndian, row.form);
    // The setting is written out in both cases, so a row without it tests an explicit 0 and not a
    // missing entry.
    ScopedProfile profile(m_temp.Path("movies.ini"), row.moviesProfile ? "[Option]\nmovies=1\n" : "[Option]\nmovies=0\n");
    ConversionOptions options = Options();
    options.m_bMovies = row.movies;
    Run({Source(row.file)}, options);
    EXPECT_EQ(m_messages.messages(), row.accepted ? Strings{} : Strings{"File Invalid 12"});
    EXPECT_EQ(FilesIn(Dest()).size(), row.accepted ? 1u : 0u);
}

// A movie form is accepted through any one of three ways: a .cst, .cxt or .cct name in either
// case, the run's option, or the profile. The cast form is accepted even under the movie name
// Art.dir.
INSTANTIATE_TEST_SUITE_P(Rows, Forms,
                         ::testing::Values(FormRow{"CastForm", "Art.dir", kTagMC95, false, false, true},
                                           FormRow{"MovieFormNamedCst", "Art.cst", kTagMV93, false, false, true},
                                           FormRow{"MovieFormNamedCxtInCapitals", "Art.CXT", kTagMV93, false, false, true},
                                           FormRow{"MovieFormNamedCct", "Art.cct", kTagMV93, false, false, true},
                                           FormRow{"MovieByName", "Main.dir", kTagMV93, false, false, false},
                                           FormRow{"MovieWithOtherExtension", "Main.dxr", kTagMV93, false, false, false},
                                           FormRow{"MovieWithMovies", "Main.dir", kTagMV93, true, false, true},
                                           FormRow{"MovieWithMoviesInProfile", "Main.dxr", kTagMV93, false, true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Palettes in the batch ----------------------------------------------------------------

TEST_F(RunTest, MembersAreWrittenInThePaletteBesideTheCast) {
    CastBuilder palette(kLittleEndian, kTagMV93);
    // Slot 1 is member 2, which is the palette id used below. In Art.cst position 2 holds a
    // bitmap, so the colours can come only from the file beside it.
    palette.AddPalette(0, 1, {0xFFFFFF, 0x123456}, "Beside");
    palette.WriteTo(Source("SHARED.DIR"));
    CastBuilder cast;
    BitmapDescription bitmapDescription = Bitmap(8, Bytes(8, 1));
    bitmapDescription.paletteId = 2;
    cast.AddBitmap(0, 0, bitmapDescription);
    cast.AddBitmap(0, 1, bitmapDescription);
    cast.WriteTo(Source("Art.cst"));

    Run({Source("Art.cst")}, Options());
    const Bytes written = ReadBytes(Dest() + "/Art_002.bmp");
    // Guards the iterator range below: 54 bytes of headers and two colour entries of 4 bytes must
    // be there. Entry 1 begins at 54 + 4 = 58.
    ASSERT_GT(written.size(), 54u + 8u);
    // Colour-table entry 1 (blue, green, red, 0).
    EXPECT_EQ(Bytes(written.begin() + 58, written.begin() + 62), (Bytes{0x56, 0x34, 0x12, 0}));
    // Both members share the palette and the data, so a palette applied to just one of them would
    // show as a difference.
    EXPECT_EQ(written, ReadBytes(Dest() + "/Art_001.bmp"));
}

}  // namespace
}  // namespace mivo

namespace mivo {
namespace {

// Real casts, saved by Director with the movie form: every member comes out under its
// position's name, byte for byte the image the document shows.
TEST_F(RunTest, RealCastsComeOutWhole) {
    const fs::path folder = fs::path(MIVO_CORPUS_DIR) / "corpus" / "blingo";
    if (!fs::is_directory(folder)) GTEST_SKIP() << "no corpus at " << folder;
    testing::TempFolder copies;  // an open file is locked against other openers, and tests run in parallel
    for (const char* name : {"ImgCast.cst", "MovieClipTest.cst"}) {
        const std::string path = testing::CopyRealFile(folder / name, copies.path());
        CFile file(path, CFile::modeRead);
        std::vector<BitmapMember> members;
        int order = 0;
        // Reads the cast apart from the run to learn how many members to expect. A failure ends
        // the test, since the expected names depend on the count.
        ASSERT_EQ(ReadCast(file, 0, "zero", members, order, CastFormPolicy::ForPath(path, false)), 0) << name;
        // Must be closed before the run, which cannot open a source that another opener still
        // holds.
        file.Close();
        ASSERT_FALSE(members.empty()) << name;

        fs::remove_all(Dest());
        fs::create_directories(Dest());
        // The observer outlives the loop's rounds. Without this, the index in the comparison below
        // would start at the files of the previous cast.
        m_observer.written.clear();
        Run({path}, Options());
        EXPECT_TRUE(m_messages.messages().empty()) << name;
        const std::string base = fs::path(name).stem().string();
        const Strings expected = members.size() == 1 ? Strings{base + ".bmp"} : Numbered(base, static_cast<int>(members.size()));
        ASSERT_EQ(FilesIn(Dest()), expected) << name;
        for (std::size_t i = 0; i < m_observer.written.size(); ++i) {
            // Entry i of the written paths belongs to position i + 1, which holds only because no
            // member was left out, as the listing check above makes sure.
            EXPECT_EQ(ReadBytes(m_observer.written[i]), ImageOf(path, static_cast<int>(i) + 1)) << name << " " << i + 1;
        }
    }
}

}  // namespace
}  // namespace mivo
