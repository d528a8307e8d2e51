#include "gui/message_box.h"

#include <wx/app.h>
#include <wx/msgdlg.h>
#include <wx/generic/msgdlgg.h>
#include <wx/sizer.h>

#include "gui/wx_text.h"

namespace mivo {
namespace {

// What a title bar takes besides its caption: the close button and margins.
constexpr int kTitleBarExtra = 96;

class CaptionWideMessageDialog : public wxGenericMessageDialog {
public:
    CaptionWideMessageDialog(wxWindow* parent, const wxString& text, long style)
        : wxGenericMessageDialog(parent, text, kMessageCaption, style) {}

    // Laid out before the modal-dialog hooks see it, so that they see it as shown.
    int ShowModal() override {
        if (!m_bLaidOut) {
            m_bLaidOut = true;
            DoCreateMsgdialog();
        }
        return wxMessageDialogBase::ShowModal();
    }

protected:
    void AddMessageDialogDetails(wxSizer* sizer) override {
        // Title bars use a bold font at most a little larger than the dialog's.
        wxFont font = GetFont();
        font.MakeBold();
        font.SetFractionalPointSize(font.GetFractionalPointSize() * 1.2);
        int width = 0;
        GetTextExtent(GetTitle(), &width, nullptr, nullptr, nullptr, &font);
        sizer->Add(width + FromDIP(kTitleBarExtra), 0);
    }

private:
    bool m_bLaidOut = false;
};

}  // namespace

int ShowMessageDialog(wxWindow* parent, const wxString& text, long style, const wxString& cancelLabel) {
    if (!parent && wxTheApp) parent = wxTheApp->GetTopWindow();
    CaptionWideMessageDialog dialog(parent, text, style);
    if (!cancelLabel.empty()) dialog.SetOKCancelLabels(wxID_OK, cancelLabel);
    return dialog.ShowModal();
}

void ShowMessageBox(const std::string& text) { ShowMessageDialog(nullptr, ToWxString(text), wxOK | wxICON_INFORMATION); }

MessageSink InstallMessageBoxSink() { return SetMessageSink(ShowMessageBox); }

}  // namespace mivo
