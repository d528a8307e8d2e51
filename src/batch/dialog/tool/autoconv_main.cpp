// mivo-autoconv: the Auto Conversion dialog on its own.
//
//   mivo-autoconv [--source DIR] [--dest DIR] [--all] [--screenshot FILE.png]
//
// --source and --dest choose the folders in the trees as clicks would, --all presses
// ALL; --screenshot writes a picture of the dialog and closes it.

#include <cstdio>
#include <string>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/cmdline.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/image.h>
#include <wx/timer.h>
#include <wx/treectrl.h>

#include "batch/dialog/auto_conv_dlg.h"
#include "batch/dialog/message_box.h"
#include "batch/dialog/tree_path.h"
#include "batch/dialog/wx_text.h"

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
    const wxRect rect = window.GetScreenRect();
    wxBitmap bitmap(rect.GetSize());
    {
        wxScreenDC screen;
        wxMemoryDC memory(bitmap);
        memory.Blit(0, 0, rect.width, rect.height, &screen, rect.x, rect.y);
    }
    return bitmap.ConvertToImage().SaveFile(file, wxBITMAP_TYPE_PNG);
}

}  // namespace

class AutoConvApp : public wxApp {
public:
    bool OnInit() override {
        wxCmdLineParser parser(argc, argv);
        parser.AddOption("", "source", "source folder to choose", wxCMD_LINE_VAL_STRING);
        parser.AddOption("", "dest", "destination folder to choose", wxCMD_LINE_VAL_STRING);
        parser.AddSwitch("", "all", "press ALL");
        parser.AddOption("", "screenshot", "write a PNG picture of the dialog and close it", wxCMD_LINE_VAL_STRING);
        if (parser.Parse() != 0) {
            m_status = 2;
            return false;
        }
        wxInitAllImageHandlers();
        mivo::InstallMessageBoxSink();

        mivo::CAutoConvDlg dialog(nullptr);
        wxString source, dest, screenshot;
        const bool hasSource = parser.Found("source", &source), hasDest = parser.Found("dest", &dest);
        const bool all = parser.Found("all"), hasScreenshot = parser.Found("screenshot", &screenshot);
        wxTimer timer;
        dialog.CallAfter([&] {
            if (hasSource) ChooseFolder(dialog, mivo::IDC_SOURCE_TREE, source);
            if (hasDest) ChooseFolder(dialog, mivo::IDC_DEST_TREE, dest);
            if (all) {
                wxCommandEvent click(wxEVT_BUTTON, mivo::IDC_ALL);
                click.SetEventObject(dialog.m_btnAll);
                dialog.m_btnAll->GetEventHandler()->ProcessEvent(click);
            }
            if (hasScreenshot) {
                timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
                    if (!SaveScreenshot(dialog, screenshot)) m_status = 1;
                    dialog.EndModal(wxID_CANCEL);
                });
                timer.StartOnce(kPaintDelayMs);
            }
        });
        dialog.ShowModal();
        return false;
    }

    int OnRun() override { return m_status; }
    int OnExit() override { return m_status; }

private:
    int m_status = 0;
};

wxIMPLEMENT_APP(AutoConvApp);
