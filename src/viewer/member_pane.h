#pragma once
// The panes that show a member other than a bitmap beside the member list, in place of
// the picture: one table of them, in member_panes.cpp.
//
// How to add a pane:
//   1. Write src/viewer/NAME_pane.cpp. In it: a class derived from CMemberPane that
//      makes its window and puts a MemberContent on show there, a function saying
//      which contents it shows, and one `extern const MemberPaneKind kNamePane{...}`
//      naming both. What it shows comes in fields of MemberContent, which the
//      program's reader fills.
//   2. Add one line `X(kNamePane)` to MIVO_MEMBER_PANES in member_panes.cpp.
// A member is shown by the first pane of the table that shows its content; a member
// that none shows is greyed in the list. A pane without a window of its own makes a
// picture and puts it in the picture area (MemberPaneHost::m_ShowPicture), where it is
// zoomed, copied and saved as a bitmap is.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <wx/string.h>

#include "director/film_loop_frame.h"
#include "viewer/member_content.h"

class wxKeyEvent;
class wxWindow;

namespace mivo {

class CMemberPane {
public:
    virtual ~CMemberPane() = default;
    // The pane's window, made hidden in the parent the pane was made for; nullptr for a
    // pane that shows a picture in the picture area.
    virtual wxWindow* Window() const = 0;
    // Puts a member's content on show.
    virtual void Show(const MemberContent& content) = 0;
    // The pane goes off show (another member is shown elsewhere, or the view closes).
    virtual void Leave() {}
    // A key pressed in the picture area or the list while the pane is on show; false
    // for a key the pane does not take.
    virtual bool OnKey(const wxKeyEvent&) { return false; }
};

// What a pane may use of the view around it.
struct MemberPaneHost {
    // Puts a text into the status bar's first information pane.
    std::function<void(const wxString& text)> m_StatusText;
    // Puts a picture the pane made on show in the picture area, with the text of the
    // status bar's first information pane and what Save's proposed name ends in before
    // its extension; nullptr takes it off. The image stays unchanged until the next call.
    std::function<void(const BmpImage* image, const wxString& status, const std::string& nameEnd)> m_ShowPicture;
    // The bitmap member `member` of cast library `castIndex` of the file, decoded;
    // nothing when there is no such bitmap or it cannot be decoded.
    std::function<std::optional<LoopBitmap>(int castIndex, int member)> m_Bitmap;
    // The colours of the file's first palette member; empty when it has none.
    std::function<std::vector<std::uint32_t>()> m_CastColours;
    // Reads the file bytes of the sound member on show (not kept with its content).
    std::function<std::vector<std::uint8_t>()> m_ReadSoundOnShow;
};

struct MemberPaneKind {
    const char* m_szKey;  // "text": names the pane to the tests
    bool (*m_Shows)(const MemberContent& content);
    std::unique_ptr<CMemberPane> (*m_Create)(wxWindow* parent, const MemberPaneHost& host);
};

// The table, in the order the panes are asked.
std::span<const MemberPaneKind* const> MemberPanes();
// The first pane of the table that shows `content`; nullptr when none does.
const MemberPaneKind* PaneFor(const MemberContent& content);

}  // namespace mivo
