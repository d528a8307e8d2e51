#pragma once
// The one-line progress display of `mivo-cli convert` on a terminal: files done of
// all, the file being read and the images written so far, redrawn in place.

#include <cstdio>
#include <string>

namespace mivo::cli {

class ProgressDisplay {
public:
    // `width` is the terminal's width in columns; the line is kept shorter than that
    // so that it never wraps (a wrapped line cannot be redrawn in place).
    ProgressDisplay(std::FILE* out, bool enabled, int width);

    void Update(int filesDone, int fileCount, const std::string& reading, int imagesWritten);
    // Takes the line away, so that other output starts on a clean line; Redraw puts it back.
    void Clear();
    void Redraw();
    // Takes the line away for good.
    void Finish();

    bool enabled() const { return m_enabled; }
    // The text of the line as it is drawn (without the control characters).
    static std::string Line(int filesDone, int fileCount, const std::string& reading, int imagesWritten,
                            int width);

private:
    std::FILE* m_out;
    bool m_enabled;
    int m_width;
    std::string m_line;
    bool m_shown = false;
};

// The width of the terminal on `fd`, or 80 when it does not say.
int TerminalWidth(int fd);

}  // namespace mivo::cli
