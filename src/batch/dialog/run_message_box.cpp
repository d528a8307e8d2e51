#include "batch/dialog/run_message_box.h"

#include <wx/msgdlg.h>
#include <wx/generic/msgdlgg.h>

#include "gui/wx_text.h"
#include "platform/file_error_text.h"
#include "platform/message_sink.h"

namespace mivo {
namespace {

// The command line's hint, in the dialog's terms.
std::string RejectionExplanation(const Rejection& rejection) {
    std::string line = rejection.text;
    switch (rejection.hint) {
    case RejectionHint::kAcceptMovies: line += "; check Movies to read it"; break;
    case RejectionHint::kSearchMap: line += "; offset=data under [Option] in the profile searches the file for it"; break;
    case RejectionHint::kNone: break;
    }
    return line;
}

}  // namespace

std::string RunMessageText(const RunMessage& message) {
    std::string text = message.m_strText;
    // A file exception's explanation names its file itself.
    if (message.m_FileError) return text + "\n" + FileErrorExplanation(*message.m_FileError);
    text += "\n" + message.m_strPath;
    if (message.m_Rejection) text += "\n" + RejectionExplanation(*message.m_Rejection);
    return text;
}

bool ShowRunMessageBox(wxWindow* parent, const RunMessage& message) {
    // The generic box: a window of the program's own, whose Esc answers as its
    // Cancel button, here the Stop button.
    wxGenericMessageDialog box(parent, ToWxString(RunMessageText(message)), kMessageCaption,
                               wxOK | wxCANCEL | wxICON_INFORMATION);
    box.SetOKCancelLabels(wxID_OK, kStopLabel);
    return box.ShowModal() == wxID_CANCEL;
}

}  // namespace mivo
