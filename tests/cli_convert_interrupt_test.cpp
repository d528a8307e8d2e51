// mivo-cli convert stopped by a signal part-way: it ends by that signal, before the next
// member, and leaves exactly the first files -j 1 writes, whole, and says how many.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <regex>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "support/cast_files.h"
#include "support/cli_runner.h"
#include "support/temp_folder.h"

namespace mivo {
namespace {

namespace fs = std::filesystem;
using Strings = std::vector<std::string>;

constexpr int kSources = 1500;

struct InterruptRow {
    const char* name;
    int signal;
    int jobs;
};

void PrintTo(const InterruptRow& row, std::ostream* out) { *out << row.name; }

struct Interrupted {
    int status = 0;
    std::string err;
};

// Runs mivo-cli with its standard output on a pipe and sends `signal` once the first
// image written is reported there.
Interrupted RunAndSignal(const Strings& args, const std::string& profile, const std::string& errPath, int signal) {
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0) return {};
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(pipeEnds[1], STDOUT_FILENO);
        std::freopen(errPath.c_str(), "w", stderr);
        ::close(pipeEnds[0]);
        ::close(pipeEnds[1]);
        // The test may run with Ctrl-C ignored (as a background job is); the program keeps
        // what it inherits, so its own handling is what is under test only from the default.
        std::signal(signal, SIG_DFL);
        ::setenv("MIVO_PROFILE", profile.c_str(), 1);
        std::vector<char*> argv = {const_cast<char*>(MIVO_CLI_PATH)};
        for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        ::execv(MIVO_CLI_PATH, argv.data());
        std::_Exit(127);
    }
    ::close(pipeEnds[1]);
    char first = 0;
    const bool reported = ::read(pipeEnds[0], &first, 1) == 1;
    if (reported) ::kill(child, signal);
    // The rest of its output is drained, so that it never blocks on a full pipe.
    char rest[4096];
    while (::read(pipeEnds[0], rest, sizeof rest) > 0) {
    }
    ::close(pipeEnds[0]);
    Interrupted result;
    ::waitpid(child, &result.status, 0);
    result.err = testing::ReadFileText(errPath);
    return result;
}

class ConvertJobsInterrupt : public ::testing::TestWithParam<InterruptRow> {
protected:
    testing::TempFolder m_temp;
};

TEST_P(ConvertJobsInterrupt, StopsBeforeTheNextMemberLeavingTheFirstFilesOfTheWholeRun) {
    const InterruptRow& row = GetParam();
    Strings sources;
    testing::WriteBitmapCast(m_temp.Path("src/first.cst"), 3, kLittleEndian);
    for (int i = 0; i < kSources; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "src/C%04d.cst", i);
        fs::copy_file(m_temp.Path("src/first.cst"), m_temp.Path(name));
        sources.push_back(m_temp.Path(name));
    }
    const auto convert = [&](const std::string& dest, int jobs) {
        // BMP: under the thread sanitizer, a signal sent while the workers encode PNG is
        // at times never handed to the program (not so in other builds); how a run stops
        // is the same for every format.
        Strings args = {"convert", "-q", "-v", "--format", "bmp", "-j", std::to_string(jobs), "-o", dest};
        args.insert(args.end(), sources.begin(), sources.end());
        return args;
    };
    ASSERT_EQ(testing::RunCli(convert(m_temp.Path("whole"), 1), m_temp.Path("MIVO.INI"), m_temp.path().string()).status,
              0);
    const std::map<std::string, std::string> whole = testing::FolderContents(m_temp.Path("whole"));

    const Interrupted run = RunAndSignal(convert(m_temp.Path("out"), row.jobs), m_temp.Path("MIVO.INI"),
                                         m_temp.Path("interrupted.err"), row.signal);
    ASSERT_TRUE(WIFSIGNALED(run.status)) << "status " << run.status << "\n" << run.err;
    EXPECT_EQ(WTERMSIG(run.status), row.signal);
    std::smatch stopped;
    const std::regex stoppedLine("interrupted; ([0-9]+) files written, stopped at file ([0-9]+) of " +
                                 std::to_string(kSources));
    ASSERT_TRUE(std::regex_search(run.err, stopped, stoppedLine)) << run.err;
    const std::size_t written = std::stoul(stopped[1]);
    EXPECT_LT(std::stoi(stopped[2]), kSources);
    EXPECT_LT(written, whole.size());

    // The names sort in the order the run writes them.
    std::map<std::string, std::string> expected;
    for (const auto& [name, contents] : whole) {
        if (expected.size() == written) break;
        expected[name] = contents;
    }
    const std::map<std::string, std::string> left = testing::FolderContents(m_temp.Path("out"));
    EXPECT_EQ(left.size(), written);
    EXPECT_TRUE(left == expected) << "the files left are not the first " << written << " of the whole run";
    for (const auto& entry : fs::directory_iterator(m_temp.Path("out"))) {
        EXPECT_NE(entry.path().filename().string()[0], '.') << "left behind: " << entry.path();
    }
}

INSTANTIATE_TEST_SUITE_P(Signals, ConvertJobsInterrupt,
                         ::testing::Values(InterruptRow{"CtrlCOneJob", SIGINT, 1},
                                           InterruptRow{"CtrlCFourJobs", SIGINT, 4},
                                           InterruptRow{"TermFourJobs", SIGTERM, 4}),
                         [](const ::testing::TestParamInfo<InterruptRow>& info) {
                             return std::string(info.param.name);
                         });

// Killed outright part-way (SIGKILL, as a crash would end it): every image under its
// name is whole, and the next run into the folder removes the work the dead run left.
class ConvertKilled : public ::testing::TestWithParam<int> {
protected:
    testing::TempFolder m_temp;
};

TEST_P(ConvertKilled, LeavesOnlyWholeImagesAndTheNextRunClearsItsWork) {
    const int jobs = GetParam();
    Strings sources;
    // Files of many members, so that the kill comes while outputs are being written.
    testing::WriteBitmapCast(m_temp.Path("src/first.cst"), 40, kLittleEndian);
    for (int i = 0; i < kSources / 10; ++i) {
        const std::string name = m_temp.Path("src/K" + std::to_string(1000 + i) + ".cst");
        fs::copy_file(m_temp.Path("src/first.cst"), name);
        sources.push_back(name);
    }
    const auto convert = [&](const std::string& dest, const Strings& files) {
        Strings args = {"convert", "-q", "-v", "-j", std::to_string(jobs), "-o", dest};
        args.insert(args.end(), files.begin(), files.end());
        return args;
    };
    ASSERT_EQ(testing::RunCli(convert(m_temp.Path("whole"), sources), m_temp.Path("MIVO.INI"), m_temp.path().string())
                  .status,
              0);
    const std::map<std::string, std::string> whole = testing::FolderContents(m_temp.Path("whole"));

    const Interrupted run = RunAndSignal(convert(m_temp.Path("out"), sources), m_temp.Path("MIVO.INI"),
                                         m_temp.Path("killed.err"), SIGKILL);
    ASSERT_TRUE(WIFSIGNALED(run.status) && WTERMSIG(run.status) == SIGKILL) << "status " << run.status;
    std::size_t images = 0;
    for (const std::string& name : testing::FileNames(m_temp.Path("out"))) {
        if (name[0] == '.') continue;  // the dead run's work
        ++images;
        const auto expected = whole.find(name);
        ASSERT_NE(expected, whole.end()) << name;
        const std::string contents = testing::ReadFileText(m_temp.Path("out/" + name));
        EXPECT_TRUE(contents == expected->second) << name << " is not whole: " << contents.size() << " bytes";
    }
    EXPECT_LT(images, whole.size());

    ASSERT_EQ(testing::RunCli(convert(m_temp.Path("out"), {sources.front()}), m_temp.Path("MIVO.INI"),
                              m_temp.path().string())
                  .status,
              0);
    for (const auto& entry : fs::directory_iterator(m_temp.Path("out"))) {
        EXPECT_NE(entry.path().filename().string()[0], '.') << "left behind: " << entry.path();
    }
}

INSTANTIATE_TEST_SUITE_P(Jobs, ConvertKilled, ::testing::Values(1, 8),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "Jobs" + std::to_string(info.param);
                         });

}  // namespace
}  // namespace mivo
