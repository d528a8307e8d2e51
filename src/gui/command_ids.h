#pragma once
// The commands of the main window's menus, toolbar and keys, shared by the
// application, the viewer and the dialog.

#include <wx/defs.h>

namespace mivo {

// Commands the framework handles carry its own ids.
enum CommandId : int {
    ID_FILE_NEW = wxID_NEW,
    ID_FILE_OPEN = wxID_OPEN,
    ID_FILE_SAVE = wxID_SAVE,
    ID_FILE_SAVE_AS = wxID_SAVEAS,
    ID_FILE_MRU_FILE1 = wxID_FILE1,
    ID_APP_EXIT = wxID_EXIT,
    ID_APP_ABOUT = wxID_ABOUT,
    // Menu ids must stay below 0x7FFF, so the program's own start above the framework's.
    ID_FILE_PRINT_SETUP = wxID_HIGHEST + 1,
    ID_FILE_PRINT,
    ID_FILE_PRINT_PREVIEW,
    ID_EDIT_COPY,
    ID_EDIT_CUT,
    ID_EDIT_PASTE,
    ID_EDIT_UNDO,
    ID_EDIT_FIND,
    ID_FILE_OPEN_FOLDER,
    ID_FILE_NEXT,
    ID_FILE_PREVIOUS,
    ID_FILE_EXPORT_ALL,
    ID_FILE_EXPORT_SELECTED,
    ID_HELP_INDEX,
    ID_HELP_USING,
    ID_CONTEXT_HELP,
    ID_VIEW_TOOLBAR,
    ID_VIEW_STATUS_BAR,
    ID_VIEW_MEMBER_LIST,
    ID_VIEW_ZOOM_IN,
    ID_VIEW_ZOOM_OUT,
    ID_VIEW_ACTUAL_SIZE,
    ID_VIEW_FIT_TO_WINDOW,
    ID_VIEW_BACKDROP_CHEQUERBOARD,
    ID_VIEW_BACKDROP_WHITE,
    ID_VIEW_BACKDROP_BLACK,
    ID_CONV = 32000,
};

}  // namespace mivo
