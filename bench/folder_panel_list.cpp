// Helper of bench/run-benchmarks.sh: starts the viewer as the program does, lists a
// folder in its folder panel and prints the seconds from asking for the folder to its
// last file listed.
//
//   folder_panel_list FOLDER        (under a display: xvfb-run)

#include <chrono>
#include <cstdio>

#include <wx/app.h>

#include "viewer_program.h"
#include "app/mivo_doc_manager.h"
#include "viewer/folder_panel.h"
#include "viewer/mivo_view.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: folder_panel_list FOLDER\n");
        return 2;
    }
    const std::string folder = argv[1];
    int wxArgc = 1;
    if (!mivo::bench::StartToolkit(wxArgc, argv, "folder_panel_list")) return 1;
    const std::optional<mivo::MainWindow> window = mivo::InitInstance(wxString());
    if (!window) return 1;
    wxDocument* doc = window->m_pDocManager->GetCurrentDocument();
    auto* view = doc ? wxDynamicCast(doc->GetFirstView(), mivo::CMivoView) : nullptr;
    if (!view) return 1;
    wxYield();

    const auto start = std::chrono::steady_clock::now();
    view->ShowFolder(folder);
    // The files arrive as events of the window's loop, as they do for a user.
    for (;;) {
        wxTheApp->ProcessPendingEvents();
        if (view->GetFolderPanel()->IsComplete()) break;
        wxTheApp->Dispatch();
    }
    wxYield();
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    std::printf("%.4f %zu\n", elapsed.count(), view->GetFolderPanel()->ListedFiles().size());

    mivo::bench::CloseViewer(*window);
    return 0;
}
