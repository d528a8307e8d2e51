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
// that none shows is greyed in the list.

#include <functional>
#include <memory>
#include <span>

#include <wx/string.h>

#include "viewer/member_content.h"

class wxWindow;

namespace mivo {

class CMemberPane {
public:
    virtual ~CMemberPane() = default;
    // The pane's window, made hidden in the parent the pane was made for.
    virtual wxWindow* Window() const = 0;
    // Puts a member's content on show.
    virtual void Show(const MemberContent& content) = 0;
    // The pane goes off show (another member is shown elsewhere, or the view closes).
    virtual void Leave() {}
};

// What a pane may use of the view around it.
struct MemberPaneHost {
    // Puts a text into the status bar's first information pane.
    std::function<void(const wxString& text)> m_StatusText;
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
