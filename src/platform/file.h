#pragma once
// The file object the Director reading code, the batch run and the document use:
// binary files opened by path, held under an advisory exclusive lock while open
// (so a file another opener holds fails to open; the threads of one batch run share
// their reads, read_sharing.h), with seeks that report the
// position reached and reads that report the count read. Only regular files are
// opened; outputs are created without following a symbolic link.

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace mivo {

class ReadSharingGroup;

class CFileException : public std::runtime_error {
public:
    enum Cause {
        none,
        generic,
        fileNotFound,
        badPath,
        tooManyOpenFiles,
        accessDenied,
        invalidFile,
        removeCurrentDir,
        directoryFull,
        badSeek,
        hardIO,
        sharingViolation,
        lockViolation,
        diskFull,
        endOfFile,
    };

    // `detail` says what was wrong with the file when errno alone would not.
    CFileException(Cause cause, int osError, const std::string& path, const std::string& detail = {});

    Cause m_cause;
    int m_lOsError;
    std::string m_strFileName;
    // What was wrong, when errno alone would not say ("is a FIFO"); empty otherwise.
    std::string m_strDetail;

    // Maps an errno value from opening or using `path` to a cause.
    static Cause CauseFromErrno(int error, const std::string& path);
};

class CFile {
public:
    enum OpenFlags : unsigned {
        modeRead = 0x0,
        modeWrite = 0x1,
        modeCreate = 0x1000,
        // With modeCreate: only a new file; a name that is there throws with EEXIST.
        modeCreateNew = 0x2000,
    };

    CFile() = default;
    // Opens or throws CFileException.
    CFile(const std::string& path, unsigned flags);
    ~CFile();
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;

    void Open(const std::string& path, unsigned flags);
    void Close();

    // Moves to an absolute position; returns the position reached.
    std::int64_t Seek(std::int64_t position);
    // Reads up to `count` bytes; returns the number read (0 at the end). Reads are
    // served from a read-ahead buffer: a container is read as many small pieces at
    // scattered positions, and one system call per piece would dominate a batch run.
    std::size_t Read(void* buffer, std::size_t count);
    // Frees the read-ahead buffer, for a reader that now holds what it needs of the
    // file in memory of its own; later reads fill it again.
    void ReleaseReadAhead();
    // Writes all `count` bytes or throws.
    void Write(const void* buffer, std::size_t count);
    // The length of a file opened for reading is taken once, when it is opened.
    std::int64_t GetLength() const;
    const std::string& GetFilePath() const { return m_path; }

private:
    [[noreturn]] void ThrowFromErrno(int error) const;
    // A name that is no regular file (folder, FIFO, device, socket, link) is refused,
    // as accessDenied, before anything is read from or written to it.
    [[noreturn]] void ThrowNotRegular(unsigned mode, int error) const;
    std::size_t ReadFromFile(std::int64_t position, char* out, std::size_t count);

    static constexpr std::size_t kReadAhead = 64 * 1024;

    int m_fd = -1;
    ReadSharingGroup* m_sharing = nullptr;  // the group through which the file is held
    std::uint64_t m_device = 0, m_inode = 0;
    std::string m_path;
    bool m_reading = false;
    std::int64_t m_length = 0;    // of a file opened for reading
    std::int64_t m_position = 0;  // where the next read starts
    // The bytes from m_bufferStart on; never cleared, as every byte used is read into it.
    std::unique_ptr<char[]> m_buffer;
    std::size_t m_bufferSize = 0, m_bufferCapacity = 0;
    std::int64_t m_bufferStart = 0;
};

}  // namespace mivo
