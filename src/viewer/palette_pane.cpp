// A palette member on show: its swatches, the colour under the pointer in the status bar.
#include <functional>
#include <memory>

#include "viewer/member_pane.h"
#include "viewer/palette_grid.h"

namespace mivo {
namespace {

class CPalettePane : public CMemberPane {
public:
    CPalettePane(wxWindow* parent, const MemberPaneHost& host)
        : m_pGrid(new CPaletteGrid(parent, host.m_StatusText)), m_StatusText(host.m_StatusText) {
        m_pGrid->Hide();
    }
    wxWindow* Window() const override { return m_pGrid; }
    void Show(const MemberContent& content) override { m_pGrid->SetColours(content.m_Colours); }
    // The colour that was under the pointer is no longer on show.
    void Leave() override { m_StatusText(wxString()); }

private:
    CPaletteGrid* m_pGrid;
    std::function<void(const wxString& text)> m_StatusText;
};

bool ShowsPalette(const MemberContent& content) { return !content.m_Colours.empty(); }

std::unique_ptr<CMemberPane> CreatePalettePane(wxWindow* parent, const MemberPaneHost& host) {
    return std::make_unique<CPalettePane>(parent, host);
}

}  // namespace

extern const MemberPaneKind kPalettePane{"palette", &ShowsPalette, &CreatePalettePane};

}  // namespace mivo
