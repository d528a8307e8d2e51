/*
 * Exercises CFile against real files, folders, pipes, sockets, devices and links, then compares
 * the texts and codes reported for causes of failure. The fixture gives each of its tests a
 * temporary folder holding a ten-byte data.bin, and CauseOfOpening turns the outcome of an open
 * into a value that can be compared. Opens that depend on permissions as root, or that could
 * block, run in a forked child, which hands the cause back as its exit status. The parameterised
 * cases create their special name first and open it afterwards.
 */
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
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
        // The process id keeps test processes that run at the same time out of each other's
        // folder. Within one process the name is reused, so TearDown has to remove the folder
        // completely.
        folder = fs::temp_directory_path() / ("mivo-file-test-" + std::to_string(::getpid()));
        fs::create_directories(folder);
        // The unnamed stream is destroyed at the end of the statement, which flushes and closes
        // data.bin before a test opens it.
        std::ofstream(folder / "data.bin", std::ios::binary) << "0123456789";
    }
    void TearDown() override {
        // Some tests take the write permission off the folder. Without the owner's rights put
        // back, an ordinary user could not delete the entries inside it.
        fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(folder);
    }
    std::string Path(const char* name) const { return (folder / name).string(); }

    fs::path folder;
};

// Opens only for the outcome: a CFile that opens is destroyed on leaving the try block, so its
// hold on the file has ended before none is returned.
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
    // From offset 4 of 10 bytes, a request for 16 gets the 6 that are left. The zeroed buffer
    // supplies the terminator that the string comparison needs.
    char buffer[16] = {};
    EXPECT_EQ(file.Read(buffer, sizeof buffer), 6u);
    EXPECT_STREQ(buffer, "456789");
    EXPECT_EQ(file.Seek(100), 100);  // beyond the end is reached; reading then gives 0
    EXPECT_EQ(file.Read(buffer, 4), 0u);
}

TEST_F(FileTest, CreateTruncatesAndWrites) {
    {
        // SetUp left ten bytes here, so a final size of 2 shows that the old content went. The
        // inner scope closes the file before its size is taken.
        CFile out(Path("data.bin"), CFile::modeCreate | CFile::modeWrite);
        out.Write("ab", 2);
    }
    EXPECT_EQ(fs::file_size(folder / "data.bin"), 2u);
}

TEST_F(FileTest, CausesOfFailedOpens) {
    EXPECT_EQ(CauseOfOpening(Path("missing.cst"), CFile::modeRead), CFileException::fileNotFound);
    // Here the parent folder is missing, which gives badPath; above, only the last part of the
    // path was missing, which gives fileNotFound.
    EXPECT_EQ(CauseOfOpening(Path("no-folder/x.cst"), CFile::modeRead), CFileException::badPath);
    EXPECT_EQ(CauseOfOpening(Path("no-folder/x.bmp"), CFile::modeCreate | CFile::modeWrite),
              CFileException::badPath);
    EXPECT_EQ(CauseOfOpening(folder.string(), CFile::modeRead), CFileException::accessDenied);
    // data.bin exists but is used as a folder, which counts as a bad path and not as a missing
    // file.
    EXPECT_EQ(CauseOfOpening(Path("data.bin/x"), CFile::modeRead), CFileException::badPath);
}

// Permissions do not bind root, so as root the open is tried by a child that has
// given its privileges up.
CFileException::Cause CauseOfOpeningUnprivileged(const std::string& path, unsigned flags) {
    if (::geteuid() != 0) return CauseOfOpening(path, flags);
    pid_t child = ::fork();
    if (child == 0) {
        // The group is changed first, because after setuid the process no longer has the right to
        // change it. Exit status 255 marks a child that could not drop its privileges.
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(255);
        ::_exit(static_cast<int>(CauseOfOpening(path, flags)));
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // An exit status carries eight bits, so a cause has to lie between 0 and 255 to come through
    // unchanged.
    return static_cast<CFileException::Cause>(WEXITSTATUS(status));
}

TEST_F(FileTest, ReadOnlyDestinationIsAccessDenied) {
    // This replaces the whole mode. The rights for others let the unprivileged child enter the
    // folder, so the refusal comes from the missing write permission and not from an unreachable
    // path.
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::others_read |
                                fs::perms::others_exec);
    EXPECT_EQ(CauseOfOpeningUnprivileged(Path("out.bmp"), CFile::modeCreate | CFile::modeWrite),
              CFileException::accessDenied);
}

TEST_F(FileTest, ReadOnlyFileIsAccessDeniedForWriting) {
    // Added to the existing mode, so that the child can reach data.bin and be refused by the
    // file's own mode, set next.
    fs::permissions(folder, fs::perms::others_exec, fs::perm_options::add);
    fs::permissions(folder / "data.bin", fs::perms::owner_read | fs::perms::others_read);
    EXPECT_EQ(CauseOfOpeningUnprivileged(Path("data.bin"), CFile::modeCreate | CFile::modeWrite),
              CFileException::accessDenied);
}

TEST_F(FileTest, FileHeldByAnotherOpenerIsSharingViolation) {
    // Both openers live in this process, so the exclusion has to hold between open files and not
    // just between processes.
    CFile holder(Path("data.bin"), CFile::modeRead);
    EXPECT_EQ(CauseOfOpening(Path("data.bin"), CFile::modeRead), CFileException::sharingViolation);
    // Opening for writing must not truncate a file it cannot lock.
    EXPECT_EQ(CauseOfOpening(Path("data.bin"), CFile::modeCreate | CFile::modeWrite),
              CFileException::sharingViolation);
    EXPECT_EQ(fs::file_size(folder / "data.bin"), 10u);
    holder.Close();
    EXPECT_EQ(CauseOfOpening(Path("data.bin"), CFile::modeRead), CFileException::none);
}

// ---- Names that are no regular file -------------------------------------------------

// The cause of opening `path`, found by a child that an alarm ends: an open that would
// block for ever fails the test instead of hanging it.
constexpr int kBlocked = 254;

// A child still blocked after ten seconds is killed by SIGALRM. It then has no exit status, and
// kBlocked is returned, which differs from the expected cause.
int CauseOfOpeningWithin(const std::string& path, unsigned flags) {
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        ::alarm(10);
        ::_exit(static_cast<int>(CauseOfOpening(path, flags)));
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : kBlocked;
}

struct SpecialName {
    const char* fault;  // what went wrong before such names were refused
    std::function<std::string(const fs::path& folder)> make;  // returns the name to open
    unsigned flags;
};

// GoogleTest finds this function by argument-dependent lookup and prints the row's name in place
// of its raw bytes.
void PrintTo(const SpecialName& row, std::ostream* out) { *out << row.fault; }

// No process holds the other end of the pipe, so a plain blocking open would wait for one.
std::string MakeFifo(const fs::path& folder) {
    const std::string path = (folder / "pipe.cst").string();
    EXPECT_EQ(::mkfifo(path.c_str(), 0600), 0);
    return path;
}

std::string MakeSocket(const fs::path& folder) {
    const std::string path = (folder / "sock.cst").string();
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The path and its terminator must fit in sun_path, or the name bound would differ from the
    // name returned.
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
    EXPECT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(fd);  // the name stays
    return path;
}

// A link under an output name in dest/, leading to a file outside dest/.
std::string MakeLinkOut(const fs::path& folder) {
    fs::create_directories(folder / "dest");
    // These four bytes are the size that shows later whether the target was left alone.
    std::ofstream(folder / "outside.txt") << "keep";
    fs::create_symlink(folder / "outside.txt", folder / "dest/out.bmp");
    return (folder / "dest/out.bmp").string();
}

class SpecialFile : public FileTest, public ::testing::WithParamInterface<SpecialName> {};

TEST_P(SpecialFile, IsRefusedAtOnceAsAccessDenied) {
    const std::string path = GetParam().make(folder);
    EXPECT_EQ(CauseOfOpeningWithin(path, GetParam().flags), CFileException::accessDenied);
}

constexpr unsigned kCreate = CFile::modeCreate | CFile::modeWrite;

INSTANTIATE_TEST_SUITE_P(
    Names, SpecialFile,
    ::testing::Values(
        SpecialName{"FifoSourceBlockedTheReader", MakeFifo, CFile::modeRead},
        SpecialName{"FifoOutputBlockedTheWriter", MakeFifo, kCreate},
        SpecialName{"SocketSourceWasAGenericError", MakeSocket, CFile::modeRead},
        SpecialName{"DeviceSourceWasRead", [](const fs::path&) { return std::string("/dev/zero"); }, CFile::modeRead},
        SpecialName{"DeviceOutputWasWritten", [](const fs::path&) { return std::string("/dev/null"); }, kCreate},
        SpecialName{"LinkOutputWasFollowed", MakeLinkOut, kCreate},
        SpecialName{"FolderOutput", [](const fs::path& f) { return f.string(); }, kCreate}),
    [](const auto& info) { return std::string(info.param.fault); });

TEST_F(FileTest, LinkUnderAnOutputNameLeavesItsTargetAlone) {
    const std::string link = MakeLinkOut(folder);
    EXPECT_EQ(CauseOfOpening(link, kCreate), CFileException::accessDenied);
    EXPECT_EQ(fs::file_size(folder / "outside.txt"), 4u);
}

// The counterpart of the output case: a link is refused for writing but followed for reading, and
// the length is that of its target.
TEST_F(FileTest, SourcesAreReadThroughLinks) {
    fs::create_symlink(folder / "data.bin", folder / "link.cst");
    CFile file(Path("link.cst"), CFile::modeRead);
    EXPECT_EQ(file.GetLength(), 10);
}

TEST(FileErrorText, NamesAndCodesOfCauses) {
    struct Case { CFileException::Cause cause; const char* text; int code; };
    // Codes 1 to 5 each belong to one cause, while sharingViolation and generic share both the
    // text and code 6. The texts are compared letter for letter.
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
