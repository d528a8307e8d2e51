/*
 * Starts and ends the viewer. OnInit makes one path of the command line, and InitInstance builds
 * the document manager, its template and the frame, then opens the file or an empty document
 * before it shows the window. OnInit keeps the manager's pointer for OnExit, which runs after the
 * main loop, saves the recent files and deletes the manager.
 */
#include "app/mivo_app.h"

#include <wx/image.h>
#include <wx/log.h>

#include "app/about_dlg.h"
#include "app/main_frame.h"
#include "app/member_kind_reader.h"
#include "app/mivo_doc_manager.h"
#include "app/resource.h"
#include "gui/message_box.h"
#include "viewer/mivo_doc.h"
#include "viewer/mivo_view.h"

namespace mivo {

wxString CommandLineFile(const wxArrayString& arguments) {
    wxString text;
    for (size_t i = 1; i < arguments.size(); ++i) {
        // Joining with spaces lets an unquoted path work: the arguments my and cast.cst become "my
        // cast.cst".
        if (i > 1) text += ' ';
        text += arguments[i];
    }
    const size_t first = text.find('"');
    const size_t last = text.rfind('"');
    // With a single quote both searches give the same place, so the text stays whole.
    if (first != wxString::npos && last != first) text = text.substr(first + 1, last - first - 1);
    return text;
}

std::optional<MainWindow> InitInstance(const wxString& commandLineFile) {
    // Comes before any document exists, so the first file already has the reader.
    CMivoDoc::SetKindReader(&BatchMemberKindReader());
    auto* docManager = new CMivoDocManager;
    // The template registers itself with the manager, which deletes it, so no pointer is kept.
    new wxDocTemplate(docManager, kFilterName, kFilterPattern, wxEmptyString, "cst", kDocumentName, "Mivo View",
                      CLASSINFO(CMivoDoc), CLASSINFO(CMivoView));
    docManager->GetRecentFileList()->LoadFromProfile();

    auto* frame = new CMainFrame;
    if (!frame->Create(docManager)) {
        delete frame;
        delete docManager;
        return std::nullopt;
    }
    wxTheApp->SetTopWindow(frame);

    // A file that was read but rejected still gives a document, the empty one made first, so
    // start-up goes on; only null ends it.
    const bool opened = commandLineFile.empty() ? docManager->CreateNewDocument() != nullptr
                                                : docManager->CreateDocument(commandLineFile, wxDOC_SILENT) != nullptr;
    if (!opened) {
        // The framework's message now, then nothing is left and the program ends.
        wxLog::FlushActive();
        delete docManager;
        // At once: the frame must not outlive the manager it was made with.
        delete frame;
        return std::nullopt;
    }
    frame->Show();
    return MainWindow{docManager, frame};
}

void ExitInstance(CMivoDocManager* docManager) {
    if (!docManager) return;
    // The list belongs to the manager, so it is saved before the manager goes.
    docManager->GetRecentFileList()->SaveToProfile();
    delete docManager;
}

wxBEGIN_EVENT_TABLE(CMivoApp, wxApp)
    EVT_MENU(ID_APP_ABOUT, CMivoApp::OnAppAbout)
wxEND_EVENT_TABLE()

bool CMivoApp::OnInit() {
    // The command line is one file name: no options are parsed.
    SetAppDisplayName(kAppTitle);
    // The clipboard hands pictures over as PNG, which needs the image handlers.
    wxInitAllImageHandlers();
    InstallMessageBoxSink();
    const std::optional<MainWindow> window = InitInstance(CommandLineFile(argv.GetArguments()));
    // Returning false ends the program without entering the main loop.
    if (!window) return false;
    m_pDocManager = window->m_pDocManager;
    return true;
}

int CMivoApp::OnExit() {
    ExitInstance(m_pDocManager);
    m_pDocManager = nullptr;
    return wxApp::OnExit();
}

void CMivoApp::OnAppAbout(wxCommandEvent&) {
    CAboutDlg dialog(GetTopWindow());
    dialog.ShowModal();
}

}  // namespace mivo
