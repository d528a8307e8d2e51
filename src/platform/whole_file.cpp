#include "platform/whole_file.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <system_error>
#include <unistd.h>

#include "platform/file.h"
#include "platform/paths.h"
#include "platform/work_names.h"

namespace mivo {
namespace {

[[noreturn]] void Fail(int error, const std::string& path) {
    throw CFileException(CFileException::CauseFromErrno(error, path), error, path);
}

// A file written before it has a name of its own: unnamed where the file system makes
// such files (nothing is left of it when the program dies), else under a work name
// beside its name-to-be.
class PendingFile {
public:
    explicit PendingFile(const std::string& path) : m_path(path) {
        const std::string folder = FolderOf(path);
        m_fd = ::open(folder.empty() ? "." : folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
        if (m_fd >= 0) return;
        // Only a file system without unnamed files has the work name made instead.
        if (errno != EOPNOTSUPP && errno != EISDIR) Fail(errno, path);
        m_workName = NewWorkName(folder, kWorkFileSuffix);
        m_fd = ::open(m_workName.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (m_fd < 0) {
            m_workName.clear();
            Fail(errno, path);
        }
    }
    ~PendingFile() {
        if (m_fd >= 0) ::close(m_fd);
        if (!m_workName.empty()) ::unlink(m_workName.c_str());
    }
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;

    void Write(const void* data, std::size_t size) {
        const auto* in = static_cast<const char*>(data);
        while (size > 0) {
            const ssize_t n = ::write(m_fd, in, size);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) Fail(n < 0 ? errno : ENOSPC, m_path);
            in += n;
            size -= static_cast<std::size_t>(n);
        }
    }

    // Gives the file the name `name`; false, with nothing changed, when a name is there.
    bool LinkAs(const std::string& name) {
        int result = 0;
        if (m_workName.empty()) {
            // The descriptor itself where the process may link one (it takes a privilege),
            // else through its name in /proc, which costs a lookup more.
            static std::atomic<bool> s_byDescriptor{true};
            result = s_byDescriptor ? ::linkat(m_fd, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) : -1;
            if (result != 0 && (!s_byDescriptor || errno == ENOENT)) {
                s_byDescriptor = false;
                char self[32];
                std::snprintf(self, sizeof self, "/proc/self/fd/%d", m_fd);
                result = ::linkat(AT_FDCWD, self, AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW);
            }
        } else {
            result = ::link(m_workName.c_str(), name.c_str());
        }
        if (result == 0) return true;
        if (errno != EEXIST) Fail(errno, m_path);
        return false;
    }

    // Puts the file under its name in place of the file standing there, in one step.
    void Replace() {
        if (m_workName.empty()) {
            const std::string work = NewWorkName(FolderOf(m_path), kWorkFileSuffix);
            if (!LinkAs(work)) Fail(EEXIST, m_path);
            m_workName = work;
        }
        if (::rename(m_workName.c_str(), m_path.c_str()) != 0) Fail(errno, m_path);
        m_workName.clear();
    }

private:
    std::string m_path;
    std::string m_workName;  // where the file is, when it is not unnamed
    int m_fd = -1;
};

}  // namespace

void WriteWholeFile(const std::string& path, const void* data, std::size_t size, NameTaken taken) {
    PendingFile file(path);
    file.Write(data, size);
    if (file.LinkAs(path)) return;
    if (taken == NameTaken::kRefuse) Fail(EEXIST, path);
    // Opened for writing, never truncated: refused for the reasons an output is (not
    // a regular file, no permission, another opener), and held while it is replaced.
    CFile there(path, CFile::modeWrite);
    file.Replace();
}

void WriteNewFile(const std::string& path, const void* data, std::size_t size) {
    CFile output(path, CFile::modeCreate | CFile::modeWrite | CFile::modeCreateNew);
    try {
        output.Write(data, size);
        output.Close();
    } catch (const CFileException&) {
        output.Close();
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
        throw;
    }
}

}  // namespace mivo
