#pragma once
// The cast view: the member list beside a scrolled canvas in the main window, or beside
// the pane showing a member of another kind chosen in the list (member_pane.h); the
// member on show drawn at the zoom chosen (1:1 at first, larger for a tiny member),
// centred where it is smaller than the canvas, its details in status panes 1 and 2 and the zoom in pane 3; clicks, keys
// and the list to step. The Auto Conversion dialog is the main window's command.

#include <wx/docview.h>
#include <wx/scrolwin.h>
#include <wx/string.h>

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "viewer/picture.h"

class wxSplitterWindow;
class wxTextCtrl;

namespace mivo {

class CFolderPanel;
class CMemberList;
class CMivoDoc;
class CMemberPane;
class CMivoView;
struct MemberRow;

// The canvas the view draws into; it lives in the main window as long as the view.
class CMivoCanvas : public wxScrolledWindow {
public:
    CMivoCanvas(wxWindow* parent, CMivoView* view);
    void DetachView() { m_pView = nullptr; }
    void OnDraw(wxDC& dc) override;

private:
    void OnLeftDown(wxMouseEvent& event);
    void OnRightDown(wxMouseEvent& event);
    void OnWheel(wxMouseEvent& event);
    void OnKeyDown(wxKeyEvent& event);

    CMivoView* m_pView;

    wxDECLARE_EVENT_TABLE();
};

class CMivoView : public wxView {
public:
    // The scroll range while nothing is on show.
    static constexpr int kEmptyScrollSize = 100;
    // Window pixels the wheel scrolls per line it asks for: about a line of text.
    static constexpr int kWheelLine = 16;

    ~CMivoView() override;

    // Draws into a canvas in the program's main window (the application's top window).
    bool OnCreate(wxDocument* doc, long flags) override;
    bool OnClose(bool deleteWindow) override;
    // A new file or an empty document: the list, the zoom, the scroll range and the
    // picture anew.
    void OnUpdate(wxView* sender, wxObject* hint) override;
    void OnDraw(wxDC* dc) override;
    // "<document name> - MIVO".
    void OnChangeFilename() override;

    // The next member (left button) or the previous one (right button).
    void OnLButtonDown();
    void OnRButtonDown();
    // Stepping keys, from the canvas or the list; false for keys that are not.
    bool OnKey(const wxKeyEvent& event);
    // The wheel: scrolls a few lines, or with Ctrl zooms about the pointer.
    void OnWheel(const wxMouseEvent& event);
    // Shows the member at this 1-based position (as the list asks).
    bool ShowMember(int position);
    // Shows the member of a row of the document, a bitmap or not; false when it cannot be.
    bool ShowRow(const MemberRow& row);
    // Shows a member that is not a bitmap in the pane of member_pane.h that shows it,
    // in place of the picture; false when no pane does.
    bool ShowOther(const MemberRow& row);
    // The file's member (its index among them) on show in place of the picture; nothing
    // while a picture is.
    std::optional<std::size_t> GetOtherOnShow() const { return m_OtherOnShow; }
    // The window of the member pane of this key ("text"); nullptr when there is none.
    wxWindow* GetPaneWindow(std::string_view key) const;

    CMivoCanvas* GetCanvas() const { return m_pCanvas; }
    CMemberList* GetMemberList() const { return m_pList; }
    wxTextCtrl* GetMemberFilter() const { return m_pFilter; }
    CFolderPanel* GetFolderPanel() const { return m_pFolders; }
    bool IsFolderPanelShown() const;
    // File > Open Folder... once the folder is chosen.
    void ShowFolder(const std::string& folder);
    CMivoDoc* GetMivoDoc() const;
    // The two information texts for the member on show (a bitmap's frame and size, or
    // the kind of another member; its number and name); empty when nothing is.
    wxString FrameText() const;
    wxString MemberText() const;
    // "Zoom 200%"; empty when nothing is on show.
    wxString ZoomText() const;
    double GetZoom() const { return m_dZoom; }
    // Where the picture's top left lies in the canvas while scrolled to its start:
    // centred along each side it does not fill.
    wxPoint PictureOrigin() const;
    Backdrop GetBackdrop() const { return m_Backdrop; }
    bool IsMemberListShown() const;

private:
    void Step(int delta);
    // Shows the first member of another kind that a pane shows, from this row of the
    // document's on in `direction` (+1 or -1); false when there is none.
    bool ShowOtherFrom(std::ptrdiff_t row, int direction);
    // The information texts and the zoom of what is on show into the status bar.
    void UpdateStatusBar();
    // The canvas (for no pane) or a member pane beside the list.
    void ShowPane(CMemberPane* pane);
    // After another member was rendered: its picture, scroll range and list row.
    void MemberChanged();
    void FitScrollRange();
    wxSize ScaledSize() const;
    // A tiny member comes on show zoomed so that it can be seen; the next member of a
    // usual size goes back to 1:1 unless the user chose the zoom since.
    void ZoomForMemberOnShow();
    // The size of the picture on show, the document's or a pane's; nothing when none is.
    std::optional<wxSize> ShownSize() const;
    // A member pane's picture on show in the picture area, or taken off (nullptr).
    void ShowPanePicture(const BmpImage* image, const wxString& status, const std::string& nameEnd);
    // The picture follows the document's image on show.
    void SyncPicture();
    // Sets the zoom, keeping the picture's point under `anchor` (canvas pixels) there.
    void ZoomTo(double zoom, wxPoint anchor);
    wxPoint CanvasCentre() const;

    void OnZoomIn(wxCommandEvent& event);
    void OnZoomOut(wxCommandEvent& event);
    void OnActualSize(wxCommandEvent& event);
    void OnFitToWindow(wxCommandEvent& event);
    void OnBackdrop(wxCommandEvent& event);
    void OnMemberList(wxCommandEvent& event);
    void OnEditCopy(wxCommandEvent& event);
    // Ctrl+F: to the filter box above the list (shown if it was hidden).
    void OnEditFind(wxCommandEvent& event);
    void OnOpenFolder(wxCommandEvent& event);
    void OnNextFile(wxCommandEvent& event);
    void OnPreviousFile(wxCommandEvent& event);
    void OnUpdateFolderStep(wxUpdateUIEvent& event);
    // Reads some of the members of other kinds not read yet (their reasons and greying).
    void OnListIdle(wxIdleEvent& event);
    void OnFilterText(wxCommandEvent& event);
    // Return in the filter box: the first member listed that can be shown, of any kind.
    void OnFilterEnter(wxCommandEvent& event);
    void OnUpdatePicture(wxUpdateUIEvent& event);
    void OnUpdateBackdrop(wxUpdateUIEvent& event);
    void OnUpdateMemberList(wxUpdateUIEvent& event);

    // The folder panel beside the member list and the canvas, split off once a folder
    // is opened.
    wxSplitterWindow* m_pOuterSplitter = nullptr;
    CFolderPanel* m_pFolders = nullptr;
    wxSplitterWindow* m_pSplitter = nullptr;
    // The filter box above the member list, in one pane of the splitter.
    wxWindow* m_pListPane = nullptr;
    wxTextCtrl* m_pFilter = nullptr;
    CMemberList* m_pList = nullptr;
    // The pane beside the list: the canvas, or the pane showing a member of another kind.
    wxWindow* m_pContentPane = nullptr;
    CMivoCanvas* m_pCanvas = nullptr;
    // One for each entry of the member pane table, in its order.
    std::vector<std::unique_ptr<CMemberPane>> m_Panes;
    CMemberPane* m_pPaneOnShow = nullptr;
    // The picture a pane put on show in the picture area, and its status text.
    const BmpImage* m_pPanePicture = nullptr;
    wxString m_strPaneStatus;
    std::optional<std::size_t> m_OtherOnShow;
    Picture m_Picture;
    unsigned m_nPictureSerial = 0;
    bool m_bPictureKnown = false;
    double m_dZoom = 1.0;
    bool m_bAutoZoom = false;
    Backdrop m_Backdrop = Backdrop::kChequerboard;

    wxDECLARE_DYNAMIC_CLASS(CMivoView);
    wxDECLARE_EVENT_TABLE();
};

}  // namespace mivo
