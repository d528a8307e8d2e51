/*
 * Shows the program's messages in a modal wxWidgets box, once that function is installed as the
 * sink.
 */
#include "gui/message_box.h"

#include <wx/msgdlg.h>

#include "gui/wx_text.h"

namespace mivo {

void ShowMessageBox(const std::string& text) {
    wxMessageBox(ToWxString(text), kMessageCaption, wxOK | wxICON_INFORMATION);
}

MessageSink InstallMessageBoxSink() { return SetMessageSink(ShowMessageBox); }

}  // namespace mivo
