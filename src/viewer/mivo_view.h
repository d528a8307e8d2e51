#pragma once
// The cast view: the member on show drawn 1:1 at the top left of a scrolled canvas
// in the main window, its details in status panes 1 and 2, clicks to step.
// The Auto Conversion dialog is the main window's command, not the view's.

#include <wx/bitmap.h>
#include <wx/docview.h>
#include <wx/scrolwin.h>
#include <wx/string.h>

namespace mivo {

class CMivoDoc;
class CMivoView;

// The canvas the view draws into; it lives in the main window as long as the view.
class CMivoCanvas : public wxScrolledWindow {
public:
    CMivoCanvas(wxWindow* parent, CMivoView* view);
    void DetachView() { m_pView = nullptr; }
    void OnDraw(wxDC& dc) override;

private:
    void OnLeftDown(wxMouseEvent& event);
    void OnRightDown(wxMouseEvent& event);

    CMivoView* m_pView;

    wxDECLARE_EVENT_TABLE();
};

class CMivoView : public wxView {
public:
    // The scroll range while nothing is on show.
    static constexpr int kEmptyScrollSize = 100;

    ~CMivoView() override;

    // Draws into a canvas in the program's main window (the application's top window).
    bool OnCreate(wxDocument* doc, long flags) override;
    bool OnClose(bool deleteWindow) override;
    // A new file or an empty document: the scroll range and the picture anew.
    void OnUpdate(wxView* sender, wxObject* hint) override;
    void OnDraw(wxDC* dc) override;
    // "<document name> - MIVO".
    void OnChangeFilename() override;

    // The next member (left button) or the previous one (right button).
    void OnLButtonDown();
    void OnRButtonDown();

    CMivoCanvas* GetCanvas() const { return m_pCanvas; }
    CMivoDoc* GetMivoDoc() const;
    // The two information texts for the member on show; empty when nothing is.
    wxString FrameText() const;
    wxString MemberText() const;

private:
    void Step(int delta);
    void FitScrollRange();

    CMivoCanvas* m_pCanvas = nullptr;
    // The image on show as a bitmap, rebuilt when the document shows another image.
    wxBitmap m_Bitmap;
    unsigned m_nBitmapSerial = 0;
    bool m_bBitmapKnown = false;

    wxDECLARE_DYNAMIC_CLASS(CMivoView);
};

}  // namespace mivo
