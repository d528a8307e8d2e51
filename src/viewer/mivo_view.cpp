#include "viewer/mivo_view.h"

#include <span>

#include <wx/app.h>
#include <wx/dc.h>
#include <wx/frame.h>
#include <wx/statusbr.h>
#include <wx/settings.h>

#include "gui/title.h"
#include "gui/wx_text.h"
#include "viewer/bmp_to_image.h"
#include "viewer/mivo_doc.h"

namespace mivo {

wxBEGIN_EVENT_TABLE(CMivoCanvas, wxScrolledWindow)
    EVT_LEFT_DOWN(CMivoCanvas::OnLeftDown)
    EVT_RIGHT_DOWN(CMivoCanvas::OnRightDown)
wxEND_EVENT_TABLE()

CMivoCanvas::CMivoCanvas(wxWindow* parent, CMivoView* view)
    : wxScrolledWindow(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxHSCROLL | wxVSCROLL),
      m_pView(view) {
    SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW));
    // One scroll unit is one pixel, so the scroll range is exactly the picture's size.
    SetScrollRate(1, 1);
    SetVirtualSize(CMivoView::kEmptyScrollSize, CMivoView::kEmptyScrollSize);
}

void CMivoCanvas::OnDraw(wxDC& dc) {
    if (m_pView) m_pView->OnDraw(&dc);
}

void CMivoCanvas::OnLeftDown(wxMouseEvent& event) {
    if (m_pView) m_pView->OnLButtonDown();
    event.Skip();
}

void CMivoCanvas::OnRightDown(wxMouseEvent& event) {
    if (m_pView) m_pView->OnRButtonDown();
    event.Skip();
}

wxIMPLEMENT_DYNAMIC_CLASS(CMivoView, wxView);

CMivoView::~CMivoView() {
    if (m_pCanvas) m_pCanvas->DetachView();
}

CMivoDoc* CMivoView::GetMivoDoc() const { return wxDynamicCast(GetDocument(), CMivoDoc); }

bool CMivoView::OnCreate(wxDocument* doc, long flags) {
    if (!wxView::OnCreate(doc, flags)) return false;
    wxWindow* frame = wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
    if (!frame) return false;
    SetFrame(frame);
    m_pCanvas = new CMivoCanvas(frame, this);
    // The frame fits its one child into the client area.
    frame->SendSizeEvent();
    m_pCanvas->SetFocus();
    Activate(true);
    return true;
}

bool CMivoView::OnClose(bool deleteWindow) {
    if (!wxView::OnClose(deleteWindow)) return false;
    Activate(false);
    if (m_pCanvas) {
        m_pCanvas->DetachView();
        if (deleteWindow) m_pCanvas->Destroy();
        m_pCanvas = nullptr;
    }
    return true;
}

void CMivoView::OnUpdate(wxView*, wxObject*) {
    if (!m_pCanvas) return;
    m_pCanvas->Scroll(0, 0);
    FitScrollRange();
    m_pCanvas->Refresh();
}

void CMivoView::FitScrollRange() {
    const CMivoDoc* doc = GetMivoDoc();
    if (doc && doc->HasMemberOnShow()) {
        m_pCanvas->SetVirtualSize(doc->GetWidth(), doc->GetHeight());
    } else {
        m_pCanvas->SetVirtualSize(kEmptyScrollSize, kEmptyScrollSize);
    }
}

void CMivoView::OnDraw(wxDC* dc) {
    CMivoDoc* doc = GetMivoDoc();
    const BmpImage* image = doc && doc->HasMemberOnShow() ? doc->GetImage() : nullptr;
    if (image) {
        if (!m_bBitmapKnown || m_nBitmapSerial != doc->GetImageSerial()) {
            const wxImage picture = BmpToImage(std::span<const std::uint8_t>(image->data(), image->m_nSize));
            m_Bitmap = picture.IsOk() ? wxBitmap(picture) : wxBitmap();
            m_nBitmapSerial = doc->GetImageSerial();
            m_bBitmapKnown = true;
        }
        if (m_Bitmap.IsOk()) dc->DrawBitmap(m_Bitmap, 0, 0, false);
    }
    auto* frame = wxDynamicCast(GetFrame(), wxFrame);
    if (wxStatusBar* bar = frame ? frame->GetStatusBar() : nullptr; bar && bar->GetFieldsCount() >= 3) {
        bar->SetStatusText(FrameText(), 1);
        bar->SetStatusText(MemberText(), 2);
    }
}

wxString CMivoView::FrameText() const {
    const CMivoDoc* doc = GetMivoDoc();
    if (!doc || !doc->HasMemberOnShow()) return wxString();
    return wxString::Format("Frame %d / %d Size %d x %d Bits %d", doc->GetCurrentMember(), doc->GetMemberCount(),
                            doc->GetWidth(), doc->GetHeight(), doc->GetBitsPerPixel());
}

wxString CMivoView::MemberText() const {
    const CMivoDoc* doc = GetMivoDoc();
    if (!doc || !doc->HasMemberOnShow()) return wxString();
    return wxString::Format("%d-%d %s %s", doc->GetCastIndex(), doc->GetMemberNumber(),
                            ToWxString(doc->GetMemberName()), ToWxString(doc->GetPaletteLabel()));
}

void CMivoView::OnChangeFilename() {
    wxWindow* frame = GetFrame();
    const wxDocument* doc = GetDocument();
    if (frame && doc) frame->SetLabel(MainWindowTitle(doc->GetUserReadableName()));
}

void CMivoView::OnLButtonDown() { Step(+1); }

void CMivoView::OnRButtonDown() { Step(-1); }

void CMivoView::Step(int delta) {
    CMivoDoc* doc = GetMivoDoc();
    // A member whose image could not be built still lets the user step on.
    if (!doc || !doc->HasMemberOnShow() || !m_pCanvas) return;
    if (doc->StepMember(delta)) {
        FitScrollRange();
        m_pCanvas->Refresh(true);
    }
}

}  // namespace mivo
