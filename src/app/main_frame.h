#pragma once
// The main window: menu, toolbar, three-pane status bar, files dropped on it opened
// like File Open. The view draws into a canvas inside it.

#include <set>

#include <wx/docview.h>

#include "batch/conversion_run.h"

class wxMenu;
class wxStatusBar;
class wxToolBar;

namespace mivo {

class CMainFrame : public wxDocParentFrame {
public:
    CMainFrame() = default;

    // The frame with its bars (what creating the window does); false when the frame or
    // a bar could not be made.
    bool Create(wxDocManager* manager);

    wxMenu* GetFileMenu() const { return m_pFileMenu; }

private:
    bool OnCreate();
    void OnViewToolbar(wxCommandEvent& event);
    void OnViewStatusBar(wxCommandEvent& event);
    void OnUpdateViewToolbar(wxUpdateUIEvent& event);
    void OnUpdateViewStatusBar(wxUpdateUIEvent& event);
    // The Auto Conversion dialog; what the viewer shows stays as it is.
    void OnConv(wxCommandEvent& event);
    // Every member of the file on show into a folder the user chooses.
    void OnExportAll(wxCommandEvent& event);
    void OnUpdateExportAll(wxUpdateUIEvent& event);
    // The members selected in the list, into a folder the user chooses.
    void OnExportSelected(wxCommandEvent& event);
    void OnUpdateExportSelected(wxUpdateUIEvent& event);
    // Asks for the folder, then writes `members` there (every member when empty).
    void Export(const std::set<MemberKey>& members);

    wxStatusBar* m_wndStatusBar = nullptr;
    wxToolBar* m_wndToolBar = nullptr;
    wxMenu* m_pFileMenu = nullptr;

    wxDECLARE_EVENT_TABLE();
};

}  // namespace mivo
