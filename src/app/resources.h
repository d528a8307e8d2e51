#pragma once
// Building the program's resources: the menu bar, the toolbar buttons, the
// accelerators, the icon and the command prompts.

#include <wx/icon.h>
#include <wx/string.h>

class wxAcceleratorTable;
class wxMenu;
class wxMenuBar;
class wxMenuItem;
class wxToolBar;

namespace mivo {

struct MainMenu {
    wxMenuBar* m_pMenuBar = nullptr;
    wxMenu* m_pFileMenu = nullptr;
    // The separator the recent-file entries follow.
    wxMenuItem* m_pRecentFileAnchor = nullptr;
};

MainMenu CreateMainMenu();
// The eleven entries (nine buttons and two separators); false when a button is missing.
bool AddToolbarButtons(wxToolBar& toolbar);
wxAcceleratorTable CreateAccelerators();
// 32 x 32 pixels, drawn for this program.
wxIcon MivoIcon();

// The prompt shown in status pane 0 for a command, and the toolbar tooltip.
wxString CommandPrompt(int id);
wxString CommandTooltip(int id);

}  // namespace mivo
