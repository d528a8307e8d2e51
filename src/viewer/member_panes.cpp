#include <array>

#include "viewer/member_pane.h"

namespace mivo {

// The member panes, one line each, in the order they are asked. Each is defined in its
// own file of src/viewer/ (see member_pane.h).
#define MIVO_MEMBER_PANES(X) \
    X(kTextPane)             \
    X(kPalettePane)          \
    X(kFilmLoopPane)         \
    X(kShapePane)            \
    X(kSoundPane)

#define MIVO_DECLARE_PANE(pane) extern const MemberPaneKind pane;
MIVO_MEMBER_PANES(MIVO_DECLARE_PANE)
#undef MIVO_DECLARE_PANE

namespace {

#define MIVO_PANE_ENTRY(pane) &pane,
const std::array kPanes{MIVO_MEMBER_PANES(MIVO_PANE_ENTRY)};
#undef MIVO_PANE_ENTRY

}  // namespace

std::span<const MemberPaneKind* const> MemberPanes() { return kPanes; }

const MemberPaneKind* PaneFor(const MemberContent& content) {
    for (const MemberPaneKind* pane : kPanes) {
        if (pane->m_Shows(content)) return pane;
    }
    return nullptr;
}

}  // namespace mivo
