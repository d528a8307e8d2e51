#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/file.h"
#include "platform/file_error_text.h"

namespace mivo {
namespace {

namespace fs = std::filesystem;

class FileTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = fs::temp_directory_path() / ("mivo-file-test-" + std::to_string(::getpid()));
        fs::create_directories(folder);
        std::ofstream(folder / "data.bin", std::ios::binary) << "0123456789";
    }
    void TearDown() override {
        fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(folder);
    }
    std::string Path(const char* name) const { return (folder / name).string(); }

    fs::path folder;
};

CFileException::Cause CauseOfOpening(const std::string& path, unsigned flags) {
    try {
        CFile file(path, flags);
    } catch (const CFileException& e) {
        return e.m_cause;
    }
    return CFileException::none;
}

TEST_F(FileTest, ReadsSeeksAndReportsCounts) {
    CFile file(Path("data.bin"), CFile::modeRead);
    EXPECT_EQ(file.GetLength(), 10);
    EXPECT_EQ(file.Seek(4), 4);
    char buffer[16] = {};
    EXPECT_EQ(file.Read(buffer, sizeof buffer), 6u);
    EXPECT_STREQ(buffer, "456789");
    EXPECT_EQ(file.Seek(100), 100);  // beyond the end is reached; reading then gives 0
    EXPECT_EQ(file.Read(buffer, 4), 0u);
}

TEST_F(FileTest, CreateTruncatesAndWrites) {
    {
        CFile out(Path("data.bin"), CFile::modeCreate | CFile::modeWrite);
        out.Write("ab", 2);
    }
    EXPECT_EQ(fs::file_size(folder / "data.bin"), 2u);
}

TEST_F(FileTest, CausesOfFailedOpens) {
    EXPECT_EQ(CauseOfOpening(Path("missing.cst"), CFile::modeRead), CFileException::fileNotFound);
    EXPECT_EQ(CauseOfOpening(Path("no-folder/x.cst"), CFile::modeRead), CFileException::badPath);
    EXPECT_EQ(CauseOfOpening(Path("no-folder/x.bmp"), CFile::modeCreate | CFile::modeWrite),
              CFileException::badPath);
    EXPECT_EQ(CauseOfOpening(folder.string(), CFile::modeRead), CFileException::accessDenied);
    EXPECT_EQ(CauseOfOpening(Path("data.bin/x"), CFile::modeRead), CFileException::badPath);
}

// Permissions do not bind root, so as root the open is tried by a child that has
// given its privileges up.
CFileException::Cause CauseOfOpeningUnprivileged(const std::string& path, unsigned flags) {
    if (::geteuid() != 0) return CauseOfOpening(path, flags);
    pid_t child = ::fork();
    if (child == 0) {
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(255);
        ::_exit(static_cast<int>(CauseOfOpening(path, flags)));
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return static_cast<CFileException::Cause>(WEXITSTATUS(status));
}

TEST_F(FileTest, ReadOnlyDestinationIsAccessDenied) {
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::others_read |
                                fs::perms::others_exec);
    EXPECT_EQ(CauseOfOpeningUnprivileged(Path("out.bmp"), CFile::modeCreate | CFile::modeWrite),
              CFileException::accessDenied);
}

TEST_F(FileTest, ReadOnlyFileIsAccessDeniedForWriting) {
    fs::permissions(folder, fs::perms::others_exec, fs::perm_options::add);
    fs::permissions(folder / "data.bin", fs::perms::owner_read | fs::perms::others_read);
    EXPECT_EQ(CauseOfOpeningUnprivileged(Path("data.bin"), CFile::modeCreate | CFile::modeWrite),
              CFileException::accessDenied);
}

TEST_F(FileTest, FileHeldByAnotherOpenerIsSharingViolation) {
    CFile holder(Path("data.bin"), CFile::modeRead);
    EXPECT_EQ(CauseOfOpening(Path("data.bin"), CFile::modeRead), CFileException::sharingViolation);
    // Opening for writing must not truncate a file it cannot lock.
    EXPECT_EQ(CauseOfOpening(Path("data.bin"), CFile::modeCreate | CFile::modeWrite),
              CFileException::sharingViolation);
    EXPECT_EQ(fs::file_size(folder / "data.bin"), 10u);
    holder.Close();
    EXPECT_EQ(CauseOfOpening(Path("data.bin"), CFile::modeRead), CFileException::none);
}

TEST(FileErrorText, NamesAndCodesOfCauses) {
    struct Case { CFileException::Cause cause; const char* text; int code; };
    const Case cases[] = {
        {CFileException::fileNotFound, "FileExeption = fileNotFound", 1},
        {CFileException::badPath, "FileExeption = badPath", 2},
        {CFileException::diskFull, "FileExeption = diskFull", 3},
        {CFileException::hardIO, "FileExeption = hardIO", 4},
        {CFileException::accessDenied, "FileExeption = accessDenied", 5},
        {CFileException::sharingViolation, "FileExeption = otherFileError", 6},
        {CFileException::generic, "FileExeption = otherFileError", 6},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FileExceptionText(c.cause), c.text);
        EXPECT_EQ(FileExceptionCode(c.cause), c.code);
    }
}

}  // namespace
}  // namespace mivo
