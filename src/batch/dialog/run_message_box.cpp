#include "batch/dialog/run_message_box.h"

#include <wx/msgdlg.h>

#include "gui/message_box.h"
#include "gui/rejection_text.h"
#include "gui/wx_text.h"
#include "platform/file_error_text.h"

namespace mivo {

std::string RunMessageText(const RunMessage& message) {
    std::string text = message.m_strText;
    // A file exception's explanation names its file itself.
    if (message.m_FileError) return text + "\n" + FileErrorExplanation(*message.m_FileError);
    text += "\n" + message.m_strPath;
    if (message.m_Rejection) text += "\n" + GuiRejectionExplanation(*message.m_Rejection);
    return text;
}

bool ShowRunMessageBox(wxWindow* parent, const RunMessage& message) {
    // Esc answers as the Cancel button, here the Stop button.
    return ShowMessageDialog(parent, ToWxString(RunMessageText(message)), wxOK | wxCANCEL | wxICON_INFORMATION,
                             kStopLabel) == wxID_CANCEL;
}

}  // namespace mivo
