#include "app/main_frame.h"

#include <wx/dirdlg.h>
#include <wx/dnd.h>
#include <wx/menu.h>
#include <wx/statusbr.h>
#include <wx/toolbar.h>
#include <wx/utils.h>

#include "app/member_export.h"
#include "app/mivo_doc_manager.h"
#include "app/resource.h"
#include "app/resources.h"
#include "batch/dialog/auto_conv_dlg.h"
#include "gui/wx_text.h"
#include "platform/paths.h"
#include "viewer/mivo_doc.h"
#include "viewer/member_list.h"
#include "viewer/mivo_view.h"

namespace mivo {
namespace {

// The message pane, the two information panes, and the zoom.
constexpr int kStatusPanes = 4;
// In device-independent pixels; FromDIP converts it, so where the toolkit scales by two the pane
// is 260 wide.
constexpr int kZoomPaneWidth = 130;

// Opens a dropped file like File Open; the first file, since one document is shown.
class DroppedFileOpener : public wxFileDropTarget {
public:
    explicit DroppedFileOpener(CMainFrame* frame) : m_pFrame(frame) {}

    bool OnDropFiles(wxCoord, wxCoord, const wxArrayString& files) override {
        if (files.empty() || !m_pFrame->GetDocumentManager()) return false;
        // Opened once the drop is over, so its messages do not run inside the drag.
        const wxString file = files[0];
        // The name is captured by copy because `files` belongs to the caller and may be gone when
        // this runs. The manager is asked for again for the same reason: time has passed since the
        // check above.
        m_pFrame->CallAfter([frame = m_pFrame, file] {
            if (wxDocManager* manager = frame->GetDocumentManager()) manager->CreateDocument(file, wxDOC_SILENT);
        });
        return true;
    }

private:
    CMainFrame* m_pFrame;
};

}  // namespace

wxBEGIN_EVENT_TABLE(CMainFrame, wxDocParentFrame)
    EVT_MENU(ID_VIEW_TOOLBAR, CMainFrame::OnViewToolbar)
    EVT_MENU(ID_VIEW_STATUS_BAR, CMainFrame::OnViewStatusBar)
    EVT_UPDATE_UI(ID_VIEW_TOOLBAR, CMainFrame::OnUpdateViewToolbar)
    EVT_UPDATE_UI(ID_VIEW_STATUS_BAR, CMainFrame::OnUpdateViewStatusBar)
    EVT_MENU(ID_CONV, CMainFrame::OnConv)
    EVT_MENU(ID_FILE_EXPORT_ALL, CMainFrame::OnExportAll)
    EVT_UPDATE_UI(ID_FILE_EXPORT_ALL, CMainFrame::OnUpdateExportAll)
    EVT_MENU(ID_FILE_EXPORT_SELECTED, CMainFrame::OnExportSelected)
    EVT_UPDATE_UI(ID_FILE_EXPORT_SELECTED, CMainFrame::OnUpdateExportSelected)
wxEND_EVENT_TABLE()

bool CMainFrame::Create(wxDocManager* manager) {
    // Three quarters of the display, multiplied before dividing: 1920 x 1080 gives a frame of 1440
    // x 810.
    const wxSize display = wxGetDisplaySize();
    if (!wxDocParentFrame::Create(manager, nullptr, wxID_ANY, kWindowTitle, wxDefaultPosition,
                                  wxSize(display.GetWidth() * 3 / 4, display.GetHeight() * 3 / 4))) {
        return false;
    }
    return OnCreate();
}

bool CMainFrame::OnCreate() {
    m_wndStatusBar = CreateStatusBar(kStatusPanes);
    if (!m_wndStatusBar) return false;
    // Pane 0 stretches and carries the prompts; panes 1 and 2 a quarter of the screen each.
    const int quarter = wxGetDisplaySize().GetWidth() / 4;
    // A negative width takes what the fixed panes leave. On a 1920-pixel display the quarters are
    // 480 each, so a 1440-wide unscaled frame leaves about 350 for pane 0.
    const int widths[kStatusPanes] = {-1, quarter, quarter, FromDIP(kZoomPaneWidth)};
    const int styles[kStatusPanes] = {wxSB_FLAT, wxSB_NORMAL, wxSB_NORMAL, wxSB_NORMAL};
    m_wndStatusBar->SetStatusWidths(kStatusPanes, widths);
    m_wndStatusBar->SetStatusStyles(kStatusPanes, styles);

    m_wndToolBar = CreateToolBar(wxTB_HORIZONTAL | wxTB_FLAT);
    if (!m_wndToolBar || !AddToolbarButtons(*m_wndToolBar)) return false;

    const MainMenu menu = CreateMainMenu();
    SetMenuBar(menu.m_pMenuBar);
    m_pFileMenu = menu.m_pFileMenu;
    // Needs the finished menu, since the entries are inserted after its anchor. With another kind
    // of manager the menu simply has no recent files.
    if (auto* docManager = dynamic_cast<CMivoDocManager*>(GetDocumentManager())) {
        docManager->GetRecentFileList()->ShowIn(menu.m_pFileMenu, menu.m_pRecentFileAnchor);
    }
    SetAcceleratorTable(CreateAccelerators());
    SetIcon(MivoIcon());
    // The window owns its drop target and deletes it, so the target's plain pointer back to the
    // frame does not outlive the frame.
    SetDropTarget(new DroppedFileOpener(this));
    return true;
}

void CMainFrame::OnViewToolbar(wxCommandEvent&) {
    m_wndToolBar->Show(!m_wndToolBar->IsShown());
    // Showing or hiding a bar does not lay the frame out again; the size event does, so the client
    // area takes up or gives back the space.
    SendSizeEvent();
}

void CMainFrame::OnViewStatusBar(wxCommandEvent&) {
    m_wndStatusBar->Show(!m_wndStatusBar->IsShown());
    SendSizeEvent();
}

// The check mark is read from the bar itself, so no separate flag has to be kept in step.
void CMainFrame::OnUpdateViewToolbar(wxUpdateUIEvent& event) { event.Check(m_wndToolBar->IsShown()); }

void CMainFrame::OnUpdateViewStatusBar(wxUpdateUIEvent& event) { event.Check(m_wndStatusBar->IsShown()); }

void CMainFrame::OnConv(wxCommandEvent&) { RunAutoConversionDialog(); }

namespace {

// A file with members listed, whatever their kinds: one without a bitmap has no
// picture on show, yet its members are there to export.
const CMivoDoc* DocOnShow(wxDocManager* manager) {
    const auto* doc = manager ? wxDynamicCast(manager->GetCurrentDocument(), CMivoDoc) : nullptr;
    return doc && !doc->GetRows().empty() ? doc : nullptr;
}

// The view of the file on show; nullptr when nothing is on show.
const CMivoView* ViewOnShow(wxDocManager* manager) {
    const CMivoDoc* doc = DocOnShow(manager);
    return doc ? wxDynamicCast(doc->GetFirstView(), CMivoView) : nullptr;
}

// The members selected in the list of the file on show; none when nothing is on show.
std::set<MemberKey> SelectedOnShow(wxDocManager* manager) {
    const CMivoView* view = ViewOnShow(manager);
    return view ? SelectedMembers(*view) : std::set<MemberKey>{};
}

}  // namespace

void CMainFrame::Export(const std::set<MemberKey>& members) {
    const CMivoDoc* doc = DocOnShow(GetDocumentManager());
    if (!doc) return;
    const std::string cast = doc->GetFilePath();
    wxDirDialog dialog(this, members.empty() ? "Export All Members To" : "Export Selected Members To",
                       ToWxString(FolderOf(cast)), wxDD_DEFAULT_STYLE);
    if (dialog.ShowModal() != wxID_OK) return;
    ExportMembers(this, cast, FromWxString(dialog.GetPath()), members);
}

void CMainFrame::OnExportAll(wxCommandEvent&) { Export({}); }

void CMainFrame::OnUpdateExportAll(wxUpdateUIEvent& event) { event.Enable(DocOnShow(GetDocumentManager()) != nullptr); }

void CMainFrame::OnExportSelected(wxCommandEvent&) {
    const std::set<MemberKey> members = SelectedOnShow(GetDocumentManager());
    // Nothing selected would mean every member.
    if (!members.empty()) Export(members);
}

void CMainFrame::OnUpdateExportSelected(wxUpdateUIEvent& event) {
    const CMivoView* view = ViewOnShow(GetDocumentManager());
    // Asked on every update of the menus: no list of the selection is made here.
    event.Enable(view && view->GetMemberList()->GetSelectedItemCount() > 0);
}

}  // namespace mivo
