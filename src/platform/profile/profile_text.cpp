#include "platform/profile/profile_text.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace mivo {
namespace {

char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool IsAsciiAlnum(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// Bytes after which a key's letters might read differently from the bytes themselves:
// NUL (UTF-16 or UTF-32, with or without a byte-order mark), ESC (a shifting encoding),
// the backslash (an escape inside a name), the leads of overlong UTF-8 forms of ASCII,
// and the four letters whose simple case mapping is an ASCII letter (dotted capital I,
// dotless i, long s, Kelvin sign).
bool ReadsUnlikeItsBytes(std::string_view text) {
    static constexpr std::string_view kFoldingLetters[] = {"\xC4\xB0", "\xC4\xB1", "\xC5\xBF", "\xE2\x84\xAA"};
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte == 0x00 || byte == 0x1B || byte == '\\' || byte == 0xC0 || byte == 0xC1 || byte == 0xE0 ||
            byte == 0xF0) {
            return true;
        }
    }
    return std::any_of(std::begin(kFoldingLetters), std::end(kFoldingLetters),
                       [&](std::string_view letter) { return text.find(letter) != std::string_view::npos; });
}

}  // namespace

bool ProfileTextMayNameKey(std::string_view text, std::string_view key) {
    if (key.empty() || !std::all_of(key.begin(), key.end(), IsAsciiAlnum)) return true;
    if (ReadsUnlikeItsBytes(text)) return true;
    const auto found = std::search(text.begin(), text.end(), key.begin(), key.end(),
                                   [](char a, char b) { return AsciiLower(a) == AsciiLower(b); });
    return found != text.end();
}

std::string ReadProfileText(const std::string& path) {
    // Non-blocking, so that a FIFO at the profile's name is refused at once.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return {};
    std::string text;
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
        // Room for one byte more than the length: a regular file that fills less than
        // the room asked for has ended, and one that grew since is read on.
        text.resize(static_cast<std::size_t>(info.st_size) + 1);
        std::size_t done = 0;
        for (;;) {
            const std::size_t room = text.size() - done;
            const ssize_t n = ::read(fd, text.data() + done, room);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                done = 0;  // unreadable: taken as empty
                break;
            }
            done += static_cast<std::size_t>(n);
            if (static_cast<std::size_t>(n) < room) break;
            text.resize(2 * text.size());
        }
        text.resize(done);
    }
    ::close(fd);
    return text;
}

}  // namespace mivo
