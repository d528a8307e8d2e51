#include "platform/file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/read_sharing.h"

namespace mivo {

CFileException::CFileException(Cause cause, int osError, const std::string& path, const std::string& detail)
    : std::runtime_error(detail.empty() ? "file error on " + path : path + detail), m_cause(cause),
      m_lOsError(osError), m_strFileName(path), m_strDetail(detail.empty() ? detail : path + detail) {}

CFileException::Cause CFileException::CauseFromErrno(int error, const std::string& path) {
    switch (error) {
    case ENOENT: {
        // A missing folder is a bad path; a missing file in an existing folder is not found.
        std::filesystem::path parent = std::filesystem::path(path).parent_path();
        std::error_code ec;
        if (!parent.empty() && !std::filesystem::is_directory(parent, ec)) return badPath;
        return fileNotFound;
    }
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
    case EINVAL:
        return badPath;
    case ENOSPC:
    case EDQUOT:
        return diskFull;
    case EIO:
        return hardIO;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
        return accessDenied;
    case EWOULDBLOCK:
        return sharingViolation;
    default:
        return generic;
    }
}

CFile::CFile(const std::string& path, unsigned flags) { Open(path, flags); }

CFile::~CFile() { Close(); }

namespace {

// What stands at an opened name, when it is no regular file. A read from a FIFO or a
// device could wait for ever, and writing into one would not make a file; a link is
// never followed to create an output, so nothing outside the destination is touched.
const char* SpecialKind(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISSOCK(mode)) return "a socket";
    if (S_ISLNK(mode)) return "a symbolic link";
    return "not a regular file";
}

}  // namespace

void CFile::Open(const std::string& path, unsigned flags) {
    Close();
    m_path = path;
    // Non-blocking, so that opening a FIFO or a device returns at once and is refused
    // below instead of waiting for a writer or a reader; a terminal never becomes ours.
    int osFlags = O_CLOEXEC | O_NONBLOCK | O_NOCTTY;
    const bool create = (flags & modeWrite) && (flags & modeCreate);
    if (flags & modeWrite) {
        osFlags |= O_WRONLY | O_NOFOLLOW;
        if (create) osFlags |= O_CREAT;
    } else {
        osFlags |= O_RDONLY;
    }
    // Most outputs are new: created exclusively, the file is known to be a regular
    // empty one, and neither a look at it nor a truncation is needed.
    int fd = create ? ::open(path.c_str(), osFlags | O_EXCL, 0666) : -1;
    const bool created = fd >= 0;
    if (!created) {
        if (create && (flags & modeCreateNew)) ThrowFromErrno(errno);
        // A name that is there, or a failure reported as the plain open reports it.
        fd = ::open(path.c_str(), osFlags, 0666);
    }
    if (fd < 0) {
        const int error = errno;
        // ELOOP from O_NOFOLLOW, ENXIO from a FIFO without a reader or a socket: the
        // name is there but is no file.
        struct stat there {};
        const bool linkRefused = error == ELOOP && (flags & modeWrite);
        if ((linkRefused || error == ENXIO) && ::lstat(path.c_str(), &there) == 0 && !S_ISREG(there.st_mode)) {
            ThrowNotRegular(there.st_mode, error);
        }
        ThrowFromErrno(error);
    }
    struct stat info {};
    if (!created && ::fstat(fd, &info) != 0) {
        const int error = errno;
        ::close(fd);
        ThrowFromErrno(error);
    }
    if (!created && !S_ISREG(info.st_mode)) {
        ::close(fd);
        ThrowNotRegular(info.st_mode, S_ISDIR(info.st_mode) ? EISDIR : EINVAL);
    }
    ReadSharingGroup* group = (flags & modeWrite) ? nullptr : CurrentReadSharingGroup();
    const int lockError = group ? group->Hold(fd, info.st_dev, info.st_ino)
                                : (::flock(fd, LOCK_EX | LOCK_NB) == 0 ? 0 : errno);
    if (lockError != 0) {
        ::close(fd);
        ThrowFromErrno(lockError);
    }
    // Truncate only once the lock is ours, so a file held by another opener is left
    // intact; and only a file that has content, since truncating a new empty file makes
    // some file systems write its data out at once on close.
    if ((flags & modeCreate) && info.st_size != 0 && ::ftruncate(fd, 0) != 0) {
        int error = errno;
        ::close(fd);
        ThrowFromErrno(error);
    }
    m_fd = fd;
    m_sharing = group;
    m_device = info.st_dev;
    m_inode = info.st_ino;
    m_reading = !(flags & modeWrite);
    m_length = info.st_size;
    m_position = 0;
    m_bufferSize = 0;
    m_bufferStart = 0;
}

void CFile::Close() {
    if (m_fd >= 0) {
        ::close(m_fd);  // closing releases the lock
        m_fd = -1;
        if (m_sharing) m_sharing->Release(m_device, m_inode);
        m_sharing = nullptr;
    }
}

std::int64_t CFile::Seek(std::int64_t position) {
    if (!m_reading) {
        off_t reached = ::lseek(m_fd, static_cast<off_t>(position), SEEK_SET);
        if (reached < 0) ThrowFromErrno(errno);
        return reached;
    }
    // Any position from 0 on is reached in a regular file; the reads go there.
    if (position < 0) ThrowFromErrno(EINVAL);
    m_position = position;
    return position;
}

std::size_t CFile::ReadFromFile(std::int64_t position, char* out, std::size_t count) {
    // The file is held against other openers, so nothing lies past the length it had
    // when opened: no system call only to be told so.
    if (position >= m_length) return 0;
    count = std::min<std::size_t>(count, static_cast<std::size_t>(m_length - position));
    std::size_t done = 0;
    while (done < count) {
        ssize_t n = ::pread(m_fd, out + done, count - done, static_cast<off_t>(position) + static_cast<off_t>(done));
        if (n < 0) {
            if (errno == EINTR) continue;
            ThrowFromErrno(errno);
        }
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
    }
    return done;
}

std::size_t CFile::Read(void* buffer, std::size_t count) {
    auto* out = static_cast<char*>(buffer);
    if (!m_reading) ThrowFromErrno(EBADF);
    std::size_t done = 0;
    while (done < count) {
        const std::int64_t at = m_position;
        const std::int64_t bufferEnd = m_bufferStart + static_cast<std::int64_t>(m_bufferSize);
        if (at >= m_bufferStart && at < bufferEnd) {
            const std::size_t n = std::min<std::size_t>(count - done, static_cast<std::size_t>(bufferEnd - at));
            std::memcpy(out + done, m_buffer.get() + (at - m_bufferStart), n);
            done += n;
            m_position += static_cast<std::int64_t>(n);
            continue;
        }
        if (count - done >= kReadAhead) {
            // Large reads go straight into the caller's buffer.
            const std::size_t n = ReadFromFile(at, out + done, count - done);
            done += n;
            m_position += static_cast<std::int64_t>(n);
            break;
        }
        // No more than the file holds: most casts are smaller than the read-ahead.
        if (at >= m_length) break;
        const std::size_t ahead = std::min<std::size_t>(kReadAhead, static_cast<std::size_t>(m_length - at));
        if (m_bufferCapacity < ahead) {
            m_buffer = std::make_unique_for_overwrite<char[]>(ahead);
            m_bufferCapacity = ahead;
        }
        m_bufferSize = 0;
        const std::size_t n = ReadFromFile(at, m_buffer.get(), ahead);
        m_bufferSize = n;
        m_bufferStart = at;
        if (n == 0) break;
    }
    return done;
}

void CFile::ReleaseReadAhead() {
    m_buffer.reset();
    m_bufferSize = m_bufferCapacity = 0;
    m_bufferStart = 0;
}

void CFile::Write(const void* buffer, std::size_t count) {
    const auto* in = static_cast<const char*>(buffer);
    std::size_t done = 0;
    while (done < count) {
        ssize_t n = ::write(m_fd, in + done, count - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            ThrowFromErrno(errno);
        }
        if (n == 0) ThrowFromErrno(ENOSPC);
        done += static_cast<std::size_t>(n);
    }
}

std::int64_t CFile::GetLength() const {
    if (m_reading) return m_length;
    struct stat info {};
    if (::fstat(m_fd, &info) != 0) ThrowFromErrno(errno);
    return info.st_size;
}

void CFile::ThrowFromErrno(int error) const {
    throw CFileException(CFileException::CauseFromErrno(error, m_path), error, m_path);
}

void CFile::ThrowNotRegular(unsigned mode, int error) const {
    throw CFileException(CFileException::accessDenied, error, m_path,
                         std::string(" is ") + SpecialKind(static_cast<mode_t>(mode)));
}

}  // namespace mivo
