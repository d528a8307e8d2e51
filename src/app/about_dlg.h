#pragma once
// The About box: the program's icon, its version and OK.

#include <wx/dialog.h>

namespace mivo {

class CAboutDlg : public wxDialog {
public:
    explicit CAboutDlg(wxWindow* parent);
};

}  // namespace mivo
