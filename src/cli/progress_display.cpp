/*
 * Draws a status line that is erased and rewritten in place. Update stores the text in m_line and
 * Redraw prints it, so after a Clear the same text can be put back. m_shown tells whether a line
 * is on the screen, and Finish turns the display off for good.
 */
#include "cli/progress_display.h"

#include "cli/terminal_text.h"

#include <sys/ioctl.h>
#include <unistd.h>

namespace mivo::cli {
namespace {

constexpr int kDefaultWidth = 80;
constexpr int kNarrowest = 20;
// Returns to the first column and erases to the end of the line, so a shorter text leaves nothing
// of a longer one.
constexpr const char* kEraseLine = "\r\033[K";

// Keeps the last `room` bytes of a path (its file name is what matters), never
// starting inside a UTF-8 sequence.
std::string Tail(const std::string& text, std::size_t room) {
    if (text.size() <= room) return text;
    if (room <= 3) return std::string(room, '.');
    // Three bytes go to the dots: 10 bytes in a room of 8 start at 5, giving the dots and the last
    // five bytes.
    std::size_t start = text.size() - (room - 3);
    while (start < text.size() && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) ++start;
    return "..." + text.substr(start);
}

}  // namespace

// The lower bound of 20 keeps width - 1 positive in Line.
ProgressDisplay::ProgressDisplay(std::FILE* out, bool enabled, int width)
    : m_out(out), m_enabled(enabled), m_width(width < kNarrowest ? kNarrowest : width) {}

std::string ProgressDisplay::Line(int filesDone, int fileCount, const std::string& reading, int imagesWritten,
                                  int width) {
    char counts[96];
    std::snprintf(counts, sizeof counts, "%d/%d files, %d images written", filesDone, fileCount, imagesWritten);
    std::string line = counts;
    if (reading.empty()) return line.substr(0, static_cast<std::size_t>(width - 1));
    line += ", reading ";
    const std::size_t room = static_cast<std::size_t>(width - 1);
    if (line.size() >= room) return line.substr(0, room);
    // Escaping comes before shortening, because one control byte grows to four characters.
    return line + Tail(EscapeControls(reading), room - line.size());
}

void ProgressDisplay::Update(int filesDone, int fileCount, const std::string& reading, int imagesWritten) {
    if (!m_enabled) return;
    m_line = Line(filesDone, fileCount, reading, imagesWritten, m_width);
    Redraw();
}

void ProgressDisplay::Clear() {
    if (!m_enabled || !m_shown) return;
    std::fputs(kEraseLine, m_out);
    std::fflush(m_out);
    m_shown = false;
}

void ProgressDisplay::Redraw() {
    if (!m_enabled || m_line.empty()) return;
    std::fputs(kEraseLine, m_out);
    std::fputs(m_line.c_str(), m_out);
    std::fflush(m_out);
    m_shown = true;
}

void ProgressDisplay::Finish() {
    Clear();
    m_enabled = false;
}

int TerminalWidth(int fd) {
    winsize size{};
    if (::ioctl(fd, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
    return kDefaultWidth;
}

}  // namespace mivo::cli
