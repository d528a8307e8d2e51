// Helper of bench/run-benchmarks.sh: starts the viewer on a file as the program does
// and prints the seconds from start-up to the first member drawn on the display.
//
//   viewer_open FILE        (under a display: xvfb-run)

#include <chrono>
#include <cstdio>

#include <wx/app.h>

#include "viewer_program.h"
#include "viewer/mivo_doc.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: viewer_open FILE\n");
        return 2;
    }
    const wxString file = wxString::FromUTF8(argv[1]);
    int wxArgc = 1;
    if (!mivo::bench::StartToolkit(wxArgc, argv, "viewer_open")) return 1;
    const auto start = std::chrono::steady_clock::now();
    const std::optional<mivo::MainWindow> window = mivo::InitInstance(file);
    if (!window) return 1;
    window->m_pFrame->Update();
    wxYield();
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    std::printf("%.4f\n", elapsed.count());

    mivo::bench::CloseViewer(*window);
    return 0;
}
