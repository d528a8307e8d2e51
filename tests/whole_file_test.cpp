// A file written whole: it appears under its name only complete, a hard link standing
// there is replaced and what it shares is kept, a symbolic link or a name that must be
// new is refused, and no work name is left, also by a process without the privilege to
// link a descriptor. (Where the file system makes no unnamed files:
// output_without_unnamed_files_test.cpp.)
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/file.h"
#include "platform/whole_file.h"
#include "support/cast_files.h"
#include "support/temp_folder.h"

namespace mivo {
namespace {

namespace fs = std::filesystem;

constexpr uid_t kNobody = 65534;

void Write(const std::string& path, const std::string& text, NameTaken taken = NameTaken::kReplace) {
    WriteWholeFile(path, text.data(), text.size(), taken);
}

// What went wrong, or nothing; plain checks, so that a child process can run them too.
std::string Check(const fs::path& folder) {
    const std::string dest = (folder / "out").string() + "/";
    const std::string outside = (folder / "outside.txt").string();
    fs::create_directories(dest);
    fixture::WriteFile(outside, {'k', 'e', 'e', 'p'});
    Write(dest + "new.bmp", "picture");
    if (testing::ReadFileText(dest + "new.bmp") != "picture") return "a new name is not written";

    fs::create_hard_link(outside, dest + "linked.bmp");
    Write(dest + "linked.bmp", "picture");
    if (testing::ReadFileText(dest + "linked.bmp") != "picture") return "a hard link is not replaced";
    if (testing::ReadFileText(outside) != "keep") return "a hard link is written through";

    fs::create_symlink(outside, dest + "symbolic.bmp");
    try {
        Write(dest + "symbolic.bmp", "picture");
        return "a symbolic link is not refused";
    } catch (const CFileException& error) {
        if (error.m_cause != CFileException::accessDenied) return "a symbolic link is refused as something else";
    }
    if (!fs::is_symlink(dest + "symbolic.bmp") || testing::ReadFileText(outside) != "keep") {
        return "a refused symbolic link is changed";
    }

    try {
        Write(dest + "new.bmp", "other", NameTaken::kRefuse);
        return "a name that must be new is written";
    } catch (const CFileException& error) {
        if (error.m_lOsError != EEXIST) return "a name that must be new is refused as something else";
    }
    try {
        Write(dest + "missing/x.bmp", "picture");
        return "a missing folder is written";
    } catch (const CFileException&) {
    }
    if (testing::ReadFileText(dest + "new.bmp") != "picture") return "a refused name is changed";
    for (const std::string& name : testing::FileNames(dest)) {
        if (name[0] == '.') return "left behind: " + name;
    }
    return {};
}

TEST(WholeFile, AppearsWholeReplacesLinksAndLeavesNoWork) {
    testing::TempFolder temp;
    EXPECT_EQ(Check(temp.path() / "own"), "");

    // Without the privilege to link a descriptor, as most users run it.
    const fs::path unprivileged = temp.path() / "unprivileged";
    fs::create_directories(unprivileged);
    fs::permissions(temp.path(), fs::perms::others_exec, fs::perm_options::add);
    fs::permissions(unprivileged, fs::perms::all);
    const pid_t child = ::fork();
    if (child == 0) {
        if (::geteuid() == 0 && (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)) ::_exit(2);
        try {
            ::_exit(Check(unprivileged).empty() ? 0 : 1);
        } catch (...) {
            ::_exit(3);
        }
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
}

}  // namespace
}  // namespace mivo
