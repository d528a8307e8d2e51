// What a run that died left in DEST is cleared by the next run: only names Mivo makes,
// only those of processes that no longer exist, and never what a user put there.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "batch/output_files.h"
#include "fixture/rifx_builder.h"
#include "platform/work_names.h"
#include "support/cast_files.h"
#include "support/temp_folder.h"

namespace mivo {
namespace {

namespace fs = std::filesystem;

// The id of a process that has ended.
long DeadProcess() {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

TEST(DeadRunsWork, OnlyMivosNamesOfEndedProcessesAreRemoved) {
    testing::TempFolder temp;
    const std::string dest = temp.Path("out") + "/";
    const std::string dead = ".mivo-" + std::to_string(DeadProcess());
    const std::string live = ".mivo-" + std::to_string(::getppid());
    fs::create_directories(dest + dead + "-3/");
    fixture::WriteFile(dest + dead + "-3/" + dead + "-0.part", {1});
    fixture::WriteFile(dest + dead + "-5.part", {1});
    fs::create_directories(dest + dead + "-7/");
    fixture::WriteFile(dest + dead + "-7/keep.txt", {1});  // not a name Mivo makes
    fs::create_directories(dest + dead + "-8.part");        // a folder under a file's name
    fixture::WriteFile(temp.Path("elsewhere"), {1});
    fs::create_symlink(temp.Path("elsewhere"), dest + dead + "-9.part");
    fs::create_directories(dest + live + "-1/");
    fixture::WriteFile(dest + live + "-2.part", {1});
    fixture::WriteFile(dest + ".mivo-x-1.part", {1});
    fixture::WriteFile(dest + "A_001.bmp", {1});

    RemoveDeadRunsWork(dest);
    std::vector<std::string> kept = {".mivo-x-1.part", dead + "-7",      dead + "-8.part", dead + "-9.part",
                                     live + "-1",      live + "-2.part", "A_001.bmp"};
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(testing::FileNames(dest), kept);
    EXPECT_EQ(testing::FileNames(dest + dead + "-7"), std::vector<std::string>{"keep.txt"});
    EXPECT_TRUE(fs::exists(temp.Path("elsewhere")));
}

TEST(WorkNames, AreReadBackAndOthersAreNot) {
    const std::string file = NewWorkName("/d/", kWorkFileSuffix);
    const std::string folder = NewWorkName("", "");
    ASSERT_EQ(file.rfind("/d/", 0), 0u);
    const auto fileName = ParseWorkName(file.substr(3));
    const auto folderName = ParseWorkName(folder);
    ASSERT_TRUE(fileName && folderName);
    EXPECT_EQ(fileName->m_nOwner, ::getpid());
    EXPECT_TRUE(fileName->m_bFile);
    EXPECT_FALSE(folderName->m_bFile);
    for (const char* other : {".mivo-", ".mivo-12", ".mivo-12-", ".mivo--3", ".mivo-0-1", ".mivo-12-3.bmp", ".mivo-1x-3",
                              "mivo-12-3", ".mivo-12-3.part.part"}) {
        EXPECT_FALSE(ParseWorkName(other)) << other;
    }
}

}  // namespace
}  // namespace mivo
