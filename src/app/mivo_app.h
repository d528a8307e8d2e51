#pragma once
// The application: start-up with the one optional file of the command line, the
// single document template, the main window; at exit the recent-file list is saved.
//
// Start-up and exit are also plain functions, so that tests start and end the
// program many times in one process under an application object of their own.

#include <optional>

#include <wx/app.h>
#include <wx/arrstr.h>

namespace mivo {

class CMainFrame;
class CMivoDocManager;

struct MainWindow {
    CMivoDocManager* m_pDocManager = nullptr;
    CMainFrame* m_pFrame = nullptr;
};

// The file named by the arguments after the program name: all of them as one text,
// and of that only what lies between the first and the last double quote when it
// holds two. Empty when there are none.
wxString CommandLineFile(const wxArrayString& arguments);

// The document manager with its template and recent-file list, the main window
// (the application's top window), then an empty document or the given file, and the
// window shown. Nothing when the file cannot be opened: the framework has reported
// it, everything made is gone and the program is to end.
std::optional<MainWindow> InitInstance(const wxString& commandLineFile);
// The recent-file list written to the profile; the document manager deleted. Only
// once the main window is gone (as after the main loop), since it uses the manager.
void ExitInstance(CMivoDocManager* docManager);

class CMivoApp : public wxApp {
public:
    bool OnInit() override;
    int OnExit() override;
    void OnAppAbout(wxCommandEvent& event);

private:
    CMivoDocManager* m_pDocManager = nullptr;

    wxDECLARE_EVENT_TABLE();
};

}  // namespace mivo
