// Preloaded into a program (LD_PRELOAD), makes it see a file system that makes no
// unnamed files: every open with O_TMPFILE fails with EOPNOTSUPP, as on such file
// systems. Each refusal adds a byte to the file named by NO_UNNAMED_FILES_LOG, so that
// a test can tell the refusals happened.
#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

namespace {

using OpenAt = int (*)(int, const char*, int, ...);

OpenAt RealOpenAt() {
    static const auto real = reinterpret_cast<OpenAt>(::dlsym(RTLD_NEXT, "openat"));
    return real;
}

bool Refused(int flags) {
    if ((flags & O_TMPFILE) != O_TMPFILE) return false;
    if (const char* log = std::getenv("NO_UNNAMED_FILES_LOG")) {
        const int fd = RealOpenAt()(AT_FDCWD, log, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
        if (fd >= 0) {
            const ssize_t written = ::write(fd, "x", 1);
            (void)written;
            ::close(fd);
        }
    }
    errno = EOPNOTSUPP;
    return true;
}

// The mode argument is there only when the flags create a file.
mode_t ModeOf(int flags, va_list arguments) {
    const bool creates = (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE;
    return creates ? static_cast<mode_t>(va_arg(arguments, int)) : 0;
}

int OpenOrRefuse(int folder, const char* path, int flags, mode_t mode) {
    if (Refused(flags)) return -1;
    return RealOpenAt()(folder, path, flags, mode);
}

}  // namespace

extern "C" {

int openat(int folder, const char* path, int flags, ...) {
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = ModeOf(flags, arguments);
    va_end(arguments);
    return OpenOrRefuse(folder, path, flags, mode);
}

int open(const char* path, int flags, ...) {
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = ModeOf(flags, arguments);
    va_end(arguments);
    return OpenOrRefuse(AT_FDCWD, path, flags, mode);
}

// The same calls under their large-file names.
int open64(const char* path, int flags, ...) __attribute__((alias("open")));
int openat64(int folder, const char* path, int flags, ...) __attribute__((alias("openat")));

}
