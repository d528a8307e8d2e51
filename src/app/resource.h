#pragma once
// The program's resources: command ids, the document-template strings, the texts of
// menus, prompts and tooltips.

#include <wx/defs.h>

#include "platform/message_sink.h"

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
    ID_HELP_INDEX,
    ID_HELP_USING,
    ID_CONTEXT_HELP,
    ID_VIEW_TOOLBAR,
    ID_VIEW_STATUS_BAR,
    ID_CONV = 32000,
};

inline constexpr int kRecentFileCount = 4;

// The application title, also every message box's caption.
inline constexpr const char* kAppTitle = kMessageCaption;
// The document template: window title, document name, filter name and pattern.
inline constexpr const char* kWindowTitle = "MIVO";
inline constexpr const char* kDocumentName = "cst";
inline constexpr const char* kFilterName = "cst File (*.cst) ; cxt File (*.cxt)";
inline constexpr const char* kFilterPattern = "*.cst;*.cxt";
inline constexpr const char* kUntitled = "Untitled";

}  // namespace mivo
