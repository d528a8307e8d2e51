// A text or a script member on show: its text, read-only.
#include <memory>

#include <wx/textctrl.h>

#include "gui/wx_text.h"
#include "viewer/member_pane.h"

namespace mivo {
namespace {

class CTextPane : public CMemberPane {
public:
    explicit CTextPane(wxWindow* parent)
        : m_pText(new wxTextCtrl(parent, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                                 wxTE_MULTILINE | wxTE_READONLY | wxTE_DONTWRAP)) {
        m_pText->Hide();
    }
    wxWindow* Window() const override { return m_pText; }
    void Show(const MemberContent& content) override { m_pText->ChangeValue(ToWxString(*content.m_Text)); }

private:
    wxTextCtrl* m_pText;
};

bool ShowsText(const MemberContent& content) { return content.m_Text.has_value(); }

std::unique_ptr<CMemberPane> CreateTextPane(wxWindow* parent, const MemberPaneHost&) {
    return std::make_unique<CTextPane>(parent);
}

}  // namespace

extern const MemberPaneKind kTextPane{"text", &ShowsText, &CreateTextPane};

}  // namespace mivo
