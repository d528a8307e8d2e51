// Where the file system makes no unnamed files (O_TMPFILE fails, as on some network and
// user-space file systems), mivo-cli convert writes each output under a hidden work
// name and renames it into place: the files of a run elsewhere, whole, a hard link at
// a name replaced and never written through, nothing hidden left.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/cast_files.h"
#include "support/cli_runner.h"
#include "support/temp_folder.h"

namespace mivo {
namespace {

namespace fs = std::filesystem;
using Strings = std::vector<std::string>;

constexpr int kSources = 6;

class WithoutUnnamedFiles : public ::testing::TestWithParam<int> {
protected:
    testing::CliResult Convert(const std::string& dest, int jobs, const std::string& prefix = "") {
        Strings args = {"convert", "-q", "--metadata", "-j", std::to_string(jobs), "-o", dest};
        args.insert(args.end(), m_sources.begin(), m_sources.end());
        return testing::RunCli(args, m_temp.Path("MIVO.INI"), m_temp.path().string(), prefix);
    }

    testing::TempFolder m_temp;
    Strings m_sources;
};

TEST_P(WithoutUnnamedFiles, OutputsAreRenamedIntoPlaceWhole) {
    const int jobs = GetParam();
    testing::WriteBitmapCast(m_temp.Path("src/first.cst"), 3, kLittleEndian);
    for (int i = 0; i < kSources; ++i) {
        const std::string name = m_temp.Path("src/C" + std::to_string(i) + ".cst");
        fs::copy_file(m_temp.Path("src/first.cst"), name);
        m_sources.push_back(name);
    }
    ASSERT_EQ(Convert(m_temp.Path("whole"), 1).status, 0);
    const std::map<std::string, std::string> whole = testing::FolderContents(m_temp.Path("whole"));
    ASSERT_GE(whole.size(), 3u);

    // Names that are there: a hard link to a file outside and a file of an earlier run
    // (on many jobs, such names are staged).
    const std::string out = m_temp.Path("out") + "/";
    fs::create_directories(out);
    fixture::WriteFile(m_temp.Path("outside.txt"), {'k', 'e', 'e', 'p'});
    fs::create_hard_link(m_temp.Path("outside.txt"), out + whole.begin()->first);
    fixture::WriteFile(out + whole.rbegin()->first, {'o', 'l', 'd'});

    const std::string log = m_temp.Path("refused.log");
    const std::string prefix = "LD_PRELOAD=" + testing::ShellQuote(MIVO_NO_UNNAMED_FILES_SHIM) +
                               " NO_UNNAMED_FILES_LOG=" + testing::ShellQuote(log) +
                               // The address sanitizer's runtime wants to be first.
                               " ASAN_OPTIONS=\"$ASAN_OPTIONS:verify_asan_link_order=0\"";
    const testing::CliResult run = Convert(m_temp.Path("out"), jobs, prefix);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_FALSE(testing::ReadFileText(log).empty()) << "no unnamed file was asked for";
    EXPECT_EQ(testing::ReadFileText(m_temp.Path("outside.txt")), "keep");
    // Hidden names too: a work file left behind would be among them.
    const std::map<std::string, std::string> left = testing::FolderContents(m_temp.Path("out"));
    EXPECT_EQ(left.size(), whole.size());
    EXPECT_TRUE(left == whole) << "the files are not those of the run elsewhere";
}

INSTANTIATE_TEST_SUITE_P(Jobs, WithoutUnnamedFiles, ::testing::Values(1, 4),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "Jobs" + std::to_string(info.param);
                         });

}  // namespace
}  // namespace mivo
