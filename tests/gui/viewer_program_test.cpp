// The viewer as its own program on the virtual display: what Copy puts on the
// clipboard is read back by another client (xclip), as a paint program would paste it.
#include <csignal>
#include <cstdio>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <wx/clipbrd.h>
#include <wx/uiaction.h>

#include "director/tags.h"
#include "support/run_program.h"
#include "viewer_session.h"

namespace mivo {
namespace {

using testing::ViewerSession;

// Waits on `done` for as long as a program may take to start.
bool AwaitLong(const std::function<bool()>& done) {
    for (int i = 0; i < 20; ++i) {
        if (testing::RunUntil(done)) return true;
    }
    return false;
}

// What a shell command prints on standard output; empty when it fails.
std::string CommandOutput(const std::string& command) {
    std::string text;
    if (std::FILE* pipe = ::popen((command + " 2>/dev/null").c_str(), "r")) {
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, n);
        if (::pclose(pipe) != 0) text.clear();
    }
    return text;
}

// The screen rectangle of the top-level window with this title; empty when none is mapped.
wxRect WindowRect(const std::string& title) {
    std::istringstream info(CommandOutput("xwininfo -name '" + title + "'"));
    wxRect rect;
    for (std::string line; std::getline(info, line);) {
        const auto value = [&line](const char* label, int& field) {
            if (line.find(label) != std::string::npos) field = std::stoi(line.substr(line.find(':') + 1));
        };
        value("Absolute upper-left X", rect.x);
        value("Absolute upper-left Y", rect.y);
        value("Width", rect.width);
        value("Height", rect.height);
    }
    return rect;
}

// The viewer started as a program of its own with one file, ended by Ctrl+X.
class ViewerProgram {
public:
    ViewerProgram(const std::string& file, const std::string& profile) {
        std::fflush(nullptr);
        m_pid = ::fork();
        if (m_pid == 0) {
            ::setenv("MIVO_PROFILE", profile.c_str(), 1);
            ::execl(MIVO_VIEWER_PATH, MIVO_VIEWER_PATH, file.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
    }
    ~ViewerProgram() {
        if (m_pid <= 0) return;
        if (!m_rect.IsEmpty()) Key('X', wxMOD_CONTROL);
        int status = 0;
        if (!AwaitLong([&] { return ::waitpid(m_pid, &status, WNOHANG) == m_pid; })) {
            ADD_FAILURE() << "the viewer did not end on Ctrl+X";
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, &status, 0);
        }
    }
    bool AwaitWindow(const std::string& title) {
        return AwaitLong([&] {
            m_rect = WindowRect(title);
            return !m_rect.IsEmpty();
        });
    }
    // A key typed with the pointer in the middle of the window, where the picture is
    // (with no window manager, keys go to the window under the pointer).
    void Key(int key, int modifiers) {
        wxUIActionSimulator simulator;
        simulator.MouseMove(m_rect.GetPosition() + wxPoint(m_rect.width / 2, m_rect.height / 2));
        simulator.Char(key, modifiers);
    }

private:
    pid_t m_pid = -1;
    wxRect m_rect;
};

// Every pixel differs, in each of its four bytes.
std::string WriteTransparentCast(const std::string& path) {
    return testing::WriteAlphaSpriteCast(path, 12, [](int x, int y) {
        return std::array<std::uint8_t, 4>{std::uint8_t(x * 21 + y), std::uint8_t(x * 20), std::uint8_t(y * 20),
                                           std::uint8_t(x ^ y)};
    });
}

TEST(ViewerProgramCopy, CtrlShiftCOffersThePngThatSaveWrites) {
    ViewerSession session;
    const std::string cast = WriteTransparentCast(session.Path("sprite.cst"));
    const std::string saved = session.Path("saved.png");
    ASSERT_TRUE(session.Start(wxString::FromUTF8(cast)));
    session.Doc()->WriteImage(saved);
    session.End();
    {
        // Nothing of an earlier test on the clipboard, and none of it served by this process.
        wxClipboardLocker clipboard;
        ASSERT_TRUE(!!clipboard);
        wxTheClipboard->Clear();
    }

    const std::string pasted = session.Path("pasted.png");
    {
        ViewerProgram program(cast, session.ProfilePath());
        ASSERT_TRUE(program.AwaitWindow("sprite.cst - MIVO"));
        program.Key('C', wxMOD_CONTROL | wxMOD_SHIFT);
        EXPECT_TRUE(AwaitLong([] {
            return CommandOutput("xclip -selection clipboard -t TARGETS -o").find("image/png") != std::string::npos;
        }));
        const std::string command = "xclip -selection clipboard -t image/png -o > '" + pasted + "'";
        EXPECT_EQ(std::system(command.c_str()), 0);
    }

    const wxImage expected = testing::ReadImageFile(saved);
    const wxImage copied = testing::ReadImageFile(pasted);
    ASSERT_TRUE(expected.IsOk());
    ASSERT_TRUE(copied.IsOk());
    ASSERT_EQ(copied.GetSize(), expected.GetSize());
    ASSERT_TRUE(copied.HasAlpha());
    ASSERT_TRUE(expected.HasAlpha());
    EXPECT_EQ(testing::PictureDifference(copied, expected), "");
    for (int y = 0; y < expected.GetHeight(); ++y) {
        for (int x = 0; x < expected.GetWidth(); ++x) {
            ASSERT_EQ(copied.GetAlpha(x, y), expected.GetAlpha(x, y)) << "at (" << x << ", " << y << ")";
        }
    }
}

}  // namespace
}  // namespace mivo
