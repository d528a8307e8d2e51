#pragma once
// The program's resources: the document-template strings and the recent-file count;
// the command ids and titles come from the GUI-support library.

#include "gui/command_ids.h"
#include "gui/title.h"

namespace mivo {

inline constexpr int kRecentFileCount = 4;

// The document template: document name, filter name and pattern.
inline constexpr const char* kDocumentName = "cst";
inline constexpr const char* kFilterName = "cst File (*.cst) ; cxt File (*.cxt)";
inline constexpr const char* kFilterPattern = "*.cst;*.cxt";
// File Open's first filter: every Director file. The toolkit's patterns are
// case-sensitive while names from Windows are often upper case, so each letter
// matches both cases. Director 2 and 3 movies from the Macintosh come as MacBinary
// (`.bin`) and bare resource forks (`.rsrc`); those with no extension at all show
// under "All files" and open by their contents like any other.
inline constexpr const char* kDirectorFilterName = "Director files (*.cst;*.cxt;*.cct;*.dir;*.dxr;*.dcr;*.bin;*.rsrc)";
inline constexpr const char* kDirectorFilterPattern =
    "*.[cC][sS][tT];*.[cC][xX][tT];*.[cC][cC][tT];*.[dD][iI][rR];*.[dD][xX][rR];*.[dD][cC][rR];"
    "*.[bB][iI][nN];*.[rR][sS][rR][cC]";
inline constexpr const char* kUntitled = "Untitled";

}  // namespace mivo
