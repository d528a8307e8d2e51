// A text or a script member on show: its text, read-only, each style run of a field in
// its point size, bold, italic, underline and colour.
#include <memory>
#include <string>
#include <vector>

#include <wx/font.h>
#include <wx/textctrl.h>

#include "viewer/member_pane.h"

namespace mivo {
namespace {

constexpr std::uint8_t kBold = 1, kItalic = 2, kUnderline = 4;

// The control counts characters where the runs count the bytes of UTF-8: the characters
// from byte `from` to byte `to`, each run's counted on its own so that a text of many
// runs is not counted again from its start for each.
long Characters(const std::string& utf8, std::size_t from, std::size_t to) {
    return static_cast<long>(wxString::FromUTF8(utf8.data() + from, to - from).length());
}

// A colour component stored as 16 bits: its high byte.
unsigned char High(std::uint16_t component) { return static_cast<unsigned char>(component >> 8); }

class CTextPane : public CMemberPane {
public:
    explicit CTextPane(wxWindow* parent)
        : m_pText(new wxTextCtrl(parent, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                                 wxTE_MULTILINE | wxTE_READONLY | wxTE_DONTWRAP | wxTE_RICH2)) {
        m_pText->Hide();
        m_Plain = wxTextAttr(m_pText->GetForegroundColour(), wxNullColour, m_pText->GetFont());
    }
    wxWindow* Window() const override { return m_pText; }
    void Show(const MemberContent& content) override {
        const std::string& text = *content.m_Text;
        m_pText->ChangeValue(wxString::FromUTF8(text));
        m_pText->SetStyle(0, m_pText->GetLastPosition(), m_Plain);
        // The runs' offsets ascend, at the starts of characters.
        const std::vector<TextStyleRun>& runs = content.m_TextRuns;
        long start = runs.empty() ? 0 : Characters(text, 0, runs[0].offset);
        for (std::size_t k = 0; k < runs.size(); ++k) {
            const std::size_t end = k + 1 < runs.size() ? runs[k + 1].offset : text.size();
            const long finish = start + Characters(text, runs[k].offset, end);
            m_pText->SetStyle(start, finish, Attribute(runs[k]));
            start = finish;
        }
        m_pText->ShowPosition(0);
    }

private:
    wxTextAttr Attribute(const TextStyleRun& run) const {
        wxFont font = m_Plain.GetFont();
        if (run.pointSize > 0) font.SetPointSize(run.pointSize);
        font.SetWeight(run.styleBits & kBold ? wxFONTWEIGHT_BOLD : wxFONTWEIGHT_NORMAL);
        font.SetStyle(run.styleBits & kItalic ? wxFONTSTYLE_ITALIC : wxFONTSTYLE_NORMAL);
        font.SetUnderlined((run.styleBits & kUnderline) != 0);
        return wxTextAttr(wxColour(High(run.red), High(run.green), High(run.blue)), wxNullColour, font);
    }

    wxTextCtrl* m_pText;
    wxTextAttr m_Plain;
};

bool ShowsText(const MemberContent& content) { return content.m_Text.has_value(); }

std::unique_ptr<CMemberPane> CreateTextPane(wxWindow* parent, const MemberPaneHost&) {
    return std::make_unique<CTextPane>(parent);
}

}  // namespace

extern const MemberPaneKind kTextPane{"text", &ShowsText, &CreateTextPane};

}  // namespace mivo
