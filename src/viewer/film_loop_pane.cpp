// A film loop on show: its frames composed from the bitmaps of its cast library and
// played in the picture area at Director's default tempo. P pauses and plays again,
// the full stop and the comma step a frame on and back (and pause).
#include <map>
#include <memory>
#include <string>

#include <wx/event.h>
#include <wx/timer.h>

#include "viewer/member_pane.h"

namespace mivo {
namespace {

constexpr int kFramesPerSecond = 15;
// Integer division: 1000 / 15 gives 66, so the timer asks for 66 ms a frame, a little quicker than
// the exact 66.67.
constexpr int kFrameMilliseconds = 1000 / kFramesPerSecond;

constexpr int kPlayKey = 'P';
constexpr int kNextFrameKey = '.';
constexpr int kPreviousFrameKey = ',';

class CFilmLoopPane : public CMemberPane {
public:
    explicit CFilmLoopPane(const MemberPaneHost& host) : m_Host(host) {
        m_Timer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { Step(+1); });
    }
    ~CFilmLoopPane() override { m_Timer.Stop(); }

    // The pane has no window of its own; what it shows goes through the host's m_ShowPicture.
    wxWindow* Window() const override { return nullptr; }

    // Expects content that ShowsFilmLoop has accepted: m_FilmLoop is dereferenced unchecked here,
    // as the loop's rect is in ShowFrame. The loop is copied, so later frames do not depend on
    // `content`.
    void Show(const MemberContent& content) override {
        m_Timer.Stop();
        m_Loop = *content.m_FilmLoop;
        m_Bitmaps.clear();
        // Each bitmap decoded once, for every frame it is in.
        for (const std::vector<LoopSprite>& frame : m_Loop.frames) {
            for (const LoopSprite& sprite : frame) {
                // The map is keyed by member number alone, so sprites of another library must stay
                // out: the same number there is a different member.
                if (sprite.library == kOwnCastLibrary && !m_Bitmaps.count(sprite.member)) {
                    m_Bitmaps.emplace(sprite.member, m_Host.m_Bitmap(content.m_nCastIndex, sprite.member));
                }
            }
        }
        m_nFrame = 0;
        // A loop of one frame starts paused and leaves the timer off, as there is nothing to
        // advance to.
        m_bPlaying = m_Loop.frames.size() > 1;
        ShowFrame();
        if (m_bPlaying) m_Timer.Start(kFrameMilliseconds);
    }

    void Leave() override {
        m_Timer.Stop();
        m_Bitmaps.clear();
        m_Host.m_ShowPicture(nullptr, wxString(), std::string());
    }

    bool OnKey(const wxKeyEvent& event) override {
        switch (event.GetKeyCode()) {
        case kPlayKey:
            m_bPlaying = !m_bPlaying;
            if (m_bPlaying) {
                m_Timer.Start(kFrameMilliseconds);
            } else {
                m_Timer.Stop();
            }
            // The frame is unchanged, but its status text has to switch between "playing" and
            // "paused".
            ShowFrame();
            return true;
        case kNextFrameKey:
        case kPreviousFrameKey:
            // Cleared before Step, because ShowFrame reads it for the status text.
            m_bPlaying = false;
            m_Timer.Stop();
            Step(event.GetKeyCode() == kNextFrameKey ? +1 : -1);
            return true;
        default: return false;
        }
    }

private:
    void Step(int delta) {
        const auto count = static_cast<std::ptrdiff_t>(m_Loop.frames.size());
        // Wraps at both ends; adding `count` keeps the sum from going negative on a step back. Of
        // 10 frames, frame 0 stepped by -1 gives (0 - 1 + 10) % 10 = 9, and frame 9 stepped by +1
        // gives 20 % 10 = 0. The loop must have at least one frame, or this divides by zero.
        m_nFrame = static_cast<std::size_t>((static_cast<std::ptrdiff_t>(m_nFrame) + delta + count) % count);
        ShowFrame();
    }

    void ShowFrame() {
        RgbaCanvas frame;
        // The lookup hands out pointers into m_Bitmaps, and null both for a number that was not
        // loaded and for a member that is no bitmap.
        const FrameSprites shown = ComposeLoopFrame(m_Loop.frames[m_nFrame], *m_Loop.rect, [this](int member) {
            const auto found = m_Bitmaps.find(member);
            return found != m_Bitmaps.end() && found->second ? &*found->second : nullptr;
        }, frame);
        m_Image = ToBmpImage(frame);
        wxString status = wxString::Format("Film loop frame %zu of %zu (%s)", m_nFrame + 1, m_Loop.frames.size(),
                                           m_bPlaying ? "playing" : "paused");
        if (shown.leftOut > 0) {
            status += wxString::Format(", %d left out (another cast library or not a bitmap)", shown.leftOut);
        }
        if (shown.otherInks > 0) status += wxString::Format(", %d drawn in copy ink", shown.otherInks);
        // Pads the frame number to the width of the frame count so that the names sort in order:
        // frame 7 of 120 becomes "_frame_007".
        const int digits = static_cast<int>(std::to_string(m_Loop.frames.size()).size());
        m_Host.m_ShowPicture(&m_Image, status, wxString::Format("_frame_%0*zu", digits, m_nFrame + 1).ToStdString());
    }

    MemberPaneHost m_Host;
    wxTimer m_Timer;
    FilmLoop m_Loop;
    // By member number; nothing for a member that is no bitmap.
    std::map<int, std::optional<LoopBitmap>> m_Bitmaps;
    std::size_t m_nFrame = 0;
    bool m_bPlaying = false;
    // A member and not a local of ShowFrame, because the host is given its address.
    BmpImage m_Image;
};

bool ShowsFilmLoop(const MemberContent& content) { return content.m_FilmLoop && FramesComposable(*content.m_FilmLoop); }

std::unique_ptr<CMemberPane> CreateFilmLoopPane(wxWindow*, const MemberPaneHost& host) {
    return std::make_unique<CFilmLoopPane>(host);
}

}  // namespace

// A const at namespace scope is local to its source file by default; `extern` makes this one
// linkable from others.
extern const MemberPaneKind kFilmLoopPane{"filmloop", &ShowsFilmLoop, &CreateFilmLoopPane};

}  // namespace mivo
