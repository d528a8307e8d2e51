// main() of the GUI tests: wxWidgets on the (virtual) display, then every test.
#include <cstdio>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/image.h>
#include <wx/init.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>

#include "display_answered_boxes.h"

namespace {

// A message box that no test answers itself fails the test instead of waiting for a
// click that never comes, unless the test answers it on the display. Other modal
// dialogs are the tests' own business.
class UnansweredMessageGuard : public wxModalDialogHook {
protected:
    int Enter(wxDialog* dialog) override {
        auto* box = dynamic_cast<wxMessageDialogBase*>(dialog);
        if (!box || mivo::testing::DisplayAnsweredBoxes::Active()) return wxID_NONE;
        ADD_FAILURE() << "unanswered message box \"" << box->GetTitle().utf8_str() << "\": "
                      << box->GetMessage().utf8_str();
        return wxID_CANCEL;
    }
};

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    wxApp::SetInstance(new wxApp());
    if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit()) {
        std::fprintf(stderr, "the GUI tests need a display (run them under xvfb-run)\n");
        return 1;
    }
    wxInitAllImageHandlers();
    UnansweredMessageGuard guard;
    guard.Register();
    // The tests run inside the main loop, as the program's handlers do: what a
    // handler does while it blocks the loop is then seen as the user would see it.
    int result = 1;
    wxTheApp->SetExitOnFrameDelete(false);
    wxTheApp->CallAfter([&result] {
        result = RUN_ALL_TESTS();
        wxTheApp->ExitMainLoop();
    });
    wxTheApp->OnRun();
    guard.Unregister();
    wxTheApp->OnExit();
    wxEntryCleanup();
    return result;
}
