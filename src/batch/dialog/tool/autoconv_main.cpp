// mivo-autoconv: the Auto Conversion dialog on its own.
//
//   mivo-autoconv [--source DIR] [--dest DIR] [--all] [--run] [--screenshot FILE.png]
//
// --source and --dest choose the folders in the trees as clicks would, --all presses
// ALL; --run presses OK, prints the run's messages on stderr instead of showing them,
// prints the seconds from OK to "Conversion End" and closes; --screenshot writes a
// picture of the dialog and closes it.

#include <chrono>
#include <cstdio>
#include <string>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/cmdline.h>
#include <wx/dcmemory.h>
#include <wx/dcclient.h>
#include <wx/image.h>
#include <wx/timer.h>
#include <wx/treectrl.h>

#include "batch/dialog/auto_conv_dlg.h"
#include "batch/dialog/run_message_box.h"
#include "batch/dialog/tree_path.h"
#include "gui/message_box.h"
#include "gui/wx_text.h"
#include "platform/message_sink.h"

namespace {

// Long enough for the display server to have painted every control.
constexpr int kPaintDelayMs = 700;

void ChooseFolder(wxWindow& dialog, int treeId, const wxString& path) {
    auto* tree = dynamic_cast<wxTreeCtrl*>(dialog.FindWindow(treeId));
    wxTreeItemId item = tree ? mivo::RevealFolder(*tree, mivo::FromWxString(path)) : wxTreeItemId();
    if (!item.IsOk()) {
        std::fprintf(stderr, "mivo-autoconv: no folder %s in the tree\n", static_cast<const char*>(path.utf8_str()));
        return;
    }
    tree->SelectItem(item);
    tree->EnsureVisible(item);
}

bool SaveScreenshot(wxWindow& window, const wxString& file) {
    // Read back from the window itself: without a window manager the screen position
    // wx knows need not be where the window is.
    const wxSize size = window.GetSize();
    wxBitmap bitmap(size);
    {
        wxClientDC source(&window);
        wxMemoryDC memory(bitmap);
        memory.Blit(0, 0, size.x, size.y, &source, 0, 0);
    }
    return bitmap.ConvertToImage().SaveFile(file, wxBITMAP_TYPE_PNG);
}

void ClickButton(wxWindow& dialog, int id) {
    wxWindow* button = dialog.FindWindow(id);
    wxCommandEvent click(wxEVT_BUTTON, id);
    click.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(click);
}

// Seconds from OK until the run's handler returns, "Conversion End" shown.
double TimeRun(wxWindow& dialog) {
    const auto start = std::chrono::steady_clock::now();
    ClickButton(dialog, wxID_OK);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

class AutoConvApp : public wxApp {
public:
    bool OnInit() override {
        wxCmdLineParser parser(argc, argv);
        parser.AddOption("", "source", "source folder to choose", wxCMD_LINE_VAL_STRING);
        parser.AddOption("", "dest", "destination folder to choose", wxCMD_LINE_VAL_STRING);
        parser.AddSwitch("", "all", "press ALL");
        parser.AddSwitch("", "run", "press OK, print the run's time and close");
        parser.AddOption("", "screenshot", "write a PNG picture of the dialog and close it", wxCMD_LINE_VAL_STRING);
        if (parser.Parse() != 0) return false;
        m_hasSource = parser.Found("source", &m_source);
        m_hasDest = parser.Found("dest", &m_dest);
        m_all = parser.Found("all");
        m_run = parser.Found("run");
        m_hasScreenshot = parser.Found("screenshot", &m_screenshot);
        return true;
    }

    int OnRun() override {
        wxInitAllImageHandlers();
        if (m_run)
            mivo::SetMessageSink([](const std::string& text) { std::fprintf(stderr, "%s\n", text.c_str()); });
        else
            mivo::InstallMessageBoxSink();

        mivo::CAutoConvDlg dialog(nullptr);
        if (m_run) {
            // No one to answer a box: each message goes on as OK would.
            dialog.m_fnShowMessage = [](const mivo::RunMessage& message) {
                std::fprintf(stderr, "%s\n", mivo::RunMessageText(message).c_str());
                return false;
            };
        }
        wxTimer timer;
        dialog.CallAfter([&] {
            if (m_hasSource) ChooseFolder(dialog, mivo::IDC_SOURCE_TREE, m_source);
            if (m_hasDest) ChooseFolder(dialog, mivo::IDC_DEST_TREE, m_dest);
            if (m_all) ClickButton(dialog, mivo::IDC_ALL);
            if (m_run) {
                // OK once the dialog is on the display and idle, as a user presses it.
                timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
                    std::printf("run: %.3f s\n", TimeRun(dialog));
                    dialog.EndModal(wxID_OK);
                });
                timer.StartOnce(kPaintDelayMs);
                return;
            }
            if (m_hasScreenshot) {
                timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
                    if (!SaveScreenshot(dialog, m_screenshot)) m_status = 1;
                    dialog.EndModal(wxID_CANCEL);
                });
                timer.StartOnce(kPaintDelayMs);
            }
        });
        dialog.ShowModal();
        return m_status;
    }

private:
    wxString m_source, m_dest, m_screenshot;
    bool m_hasSource = false, m_hasDest = false, m_all = false, m_run = false, m_hasScreenshot = false;
    int m_status = 0;
};

wxIMPLEMENT_APP(AutoConvApp);
