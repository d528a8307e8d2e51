#pragma once
// The start and exit steps of the program, for the benchmark helpers that run the
// viewer in their own process (under a display: xvfb-run).

#include <cstdio>

#include <wx/app.h>
#include <wx/init.h>
#include <wx/utils.h>
#include <wx/weakref.h>

#include "app/main_frame.h"
#include "app/mivo_app.h"

namespace mivo::bench {

// The toolkit started as the program starts it; false (after a line on standard
// error naming `tool`) when there is no display.
inline bool StartToolkit(int& argc, char** argv, const char* tool) {
    wxApp::SetInstance(new wxApp());
    if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit()) {
        std::fprintf(stderr, "%s: no display\n", tool);
        return false;
    }
    return true;
}

// The exit steps as after the main loop: the frame first, then the manager.
inline void CloseViewer(const MainWindow& window) {
    wxWeakRef<CMainFrame> frame = window.m_pFrame;
    frame->Close(true);
    for (int i = 0; i < 300 && frame; ++i) {
        wxYield();
        wxMilliSleep(10);
    }
    ExitInstance(window.m_pDocManager);
    wxEntryCleanup();
}

}  // namespace mivo::bench
