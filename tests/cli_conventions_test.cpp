// mivo-cli as a Linux user expects it: help on standard output, --version, long and
// short spellings of every option.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "platform/version.h"
#include "support/cast_files.h"
#include "support/cli_runner.h"
#include "support/temp_folder.h"

namespace mivo {
namespace {

using Strings = std::vector<std::string>;
using testing::CliResult;

// The arguments go to the program as they stand, and the name becomes part of the test's name, so
// it may hold only letters and digits.
struct HelpRow {
    const char* name;
    Strings args;
    std::string start;  // how standard output begins
};

void PrintTo(const HelpRow& row, std::ostream* out) { *out << row.name; }

// Each row gets a fresh temporary folder, so no settings file carries over from one run to the
// next.
class HelpAndVersion : public ::testing::TestWithParam<HelpRow> {
protected:
    testing::TempFolder m_temp;
};

TEST_P(HelpAndVersion, GoToStandardOutputWithStatusZero) {
    const HelpRow& row = GetParam();
    const CliResult result = testing::RunCli(row.args, m_temp.Path("MIVO.INI"), m_temp.path().string());
    EXPECT_EQ(result.status, 0);
    // Searching backwards from position 0 can match only at the very start, so this is a test for
    // a prefix.
    EXPECT_EQ(result.out.rfind(row.start, 0), 0u) << result.out;
    EXPECT_EQ(result.err, "");
    // It fits a terminal of 80 columns, lists from the tables included.
    std::istringstream lines(result.out);
    for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 80u) << line;
}

// The convert row with a further option after --help still expects help and status 0, so the rest
// of the line must not get in the way. The version row includes the line end, so nothing may
// follow the number on its line.
INSTANTIATE_TEST_SUITE_P(
    Rows, HelpAndVersion,
    ::testing::Values(HelpRow{"ProgramHelp", {"--help"}, "usage: mivo-cli COMMAND"},
                      HelpRow{"ProgramShortHelp", {"-h"}, "usage: mivo-cli COMMAND"},
                      HelpRow{"ListHelp", {"list", "--help"}, "usage: mivo-cli list "},
                      HelpRow{"ListShortHelp", {"list", "-h"}, "usage: mivo-cli list "},
                      HelpRow{"ConvertHelp", {"convert", "--help", "--offset", "far"}, "usage: mivo-cli convert "},
                      HelpRow{"ConvertShortHelp", {"convert", "-h"}, "usage: mivo-cli convert "},
                      HelpRow{"Version", {"--version"}, std::string("mivo-cli ") + kVersion + "\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// One spelling of the destination and the switches; DEST stands for the folder.
struct SpellingRow {
    const char* name;
    Strings args;
};

void PrintTo(const SpellingRow& row, std::ostream* out) { *out << row.name; }

// The source and the destination are separate folders below one temporary folder.
class OptionSpellings : public ::testing::TestWithParam<SpellingRow> {
protected:
    testing::TempFolder m_temp;
};

TEST_P(OptionSpellings, AllMeanTheSame) {
    const std::string cast = m_temp.Path("src/Intro.cst");
    const std::string dest = m_temp.Path("out");
    testing::WriteBitmapCast(cast, 1);
    Strings args{"convert"};
    for (const std::string& arg : GetParam().args) {
        std::string spelled = arg;
        // Replaces the word wherever it stands, so "-oDEST" and "--output=DEST" work as well as a
        // bare "DEST". "DEST-not" becomes a different folder, out-not, which must lose to the
        // later value.
        if (const std::size_t at = spelled.find("DEST"); at != std::string::npos) spelled.replace(at, 4, dest);
        args.push_back(spelled);
    }
    args.push_back(cast);
    const CliResult result = testing::RunCli(args, m_temp.Path("MIVO.INI"), m_temp.path().string());
    EXPECT_EQ(result.status, 0) << result.err;
    // The path of the written image goes to standard output and the closing line to standard
    // error. Rows with and without the quiet switch expect the same two texts.
    EXPECT_EQ(result.out, dest + "/Intro.png\n");
    EXPECT_EQ(result.err, "Conversion End\n");
}

INSTANTIATE_TEST_SUITE_P(
    Rows, OptionSpellings,
    ::testing::Values(SpellingRow{"Short", {"-o", "DEST", "-v", "-q"}},
                      SpellingRow{"ShortJoined", {"-oDEST", "-v"}},
                      SpellingRow{"Long", {"--output", "DEST", "--verbose", "--quiet"}},
                      SpellingRow{"LongWithEquals", {"--output=DEST", "--verbose"}},
                      SpellingRow{"LastValueWins", {"-o", "DEST-not", "--output", "DEST", "-v"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Runs the list command and reduces its output to file names, so the expected values do not depend
// on the temporary folder's path.
class ListCommand : public ::testing::Test {
protected:
    CliResult List(Strings args) const {
        args.insert(args.begin(), "list");
        return testing::RunCli(args, m_temp.Path("MIVO.INI"), m_temp.path().string());
    }
    // The file names of the "PATH: N members" lines, in order.
    static Strings Listed(const std::string& out) {
        Strings names;
        for (std::size_t start = 0, end; (end = out.find('\n', start)) != std::string::npos; start = end + 1) {
            const std::string line = out.substr(start, end - start);
            const std::size_t colon = line.find(": ");
            // In "/t/B.cst: 1 members" the colon is at 8 and the last slash before it at 2, so
            // five characters from 3 give "B.cst". Without a slash the unsigned sums wrap round
            // and give the whole text before the colon.
            if (colon != std::string::npos) names.push_back(line.substr(line.rfind('/', colon) + 1, colon - line.rfind('/', colon) - 1));
        }
        return names;
    }
    testing::TempFolder m_temp;
};

TEST_F(ListCommand, TakesFoldersAsConvertDoes) {
    const std::string folder = m_temp.Path("casts");
    // The mixed letter case tests both the matching of extensions and the order: a, B, c ignores
    // case, where plain byte order would put B first. The folder sub.cst looks like a cast by its
    // name, but its inner file must not be listed.
    for (const char* name : {"c.Cst", "B.cst", "a.CXT", ".hidden.cst", "sub.cst/inner.cst"}) {
        testing::WriteBitmapCast(folder + "/" + name, 1);
    }
    // The movie and the text file are passed over without a message while the folder is searched
    // by extension.
    testing::WriteBitmapCast(folder + "/Main.dir", 1, kBigEndian, kTagMV93);
    fixture::WriteFile(folder + "/notes.txt", fixture::Bytes(10, 'n'));
    const std::string single = m_temp.Path("Single.cst");
    testing::WriteBitmapCast(single, 1);

    // The file named on the command line follows the folder's files, in the order of the
    // arguments.
    CliResult result = List({folder, single});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(Listed(result.out), (Strings{".hidden.cst", "a.CXT", "B.cst", "c.Cst", "Single.cst"}));
    EXPECT_EQ(result.err, "");

    // Now every file directly in the folder is tried. The two that are not casts are reported on
    // standard error and make the status 1, but the casts are still listed; the subfolder stays
    // out.
    result = List({"--all-files", folder});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(Listed(result.out), (Strings{".hidden.cst", "a.CXT", "B.cst", "c.Cst"}));
    EXPECT_EQ(result.err, folder + "/Main.dir: File Invalid 12\n  a movie; add --movies to read it\n" + folder +
                              "/notes.txt: File Invalid 11\n  not a Director file\n");
}

}  // namespace
}  // namespace mivo
