#pragma once
// Which files hold a Director file, told by their first bytes: where files are chosen
// (a folder operand, the viewer's File Open, the Auto Conversion dialog), a name
// without an extension or ending in `.bin` is taken when its start is that of a
// Director movie from the Macintosh, and a bare resource fork by its `.rsrc` name. Never more than the
// first kSniffBytes of a file are read to decide.

#include <string>

#include "director/resource_fork.h"

namespace mivo {

// Whether the last component of `path` has no extension (no dot followed by one to
// four letters or digits, such as "Transitions A-P" or "D3.1-BITD-Test") or ends in
// `.bin`, in any case: the names whose contents decide.
bool IsNameChosenByContent(const std::string& path);

// Whether `path` ends in `.rsrc` (any case): a bare resource fork, as archive tools
// write one beside a `.finf` file.
bool IsResourceForkName(const std::string& path);

// Whether a place that chooses files takes `path` as a Director movie from the
// Macintosh: a `.rsrc` file, or a name chosen by content whose start passes
// IsMacDirectorStart. (RIFX files keep being chosen by their names.)
bool IsMacDirectorFile(const std::string& path);

// What a place that chooses cast files takes (a folder operand, the dialog's cast
// filter): a cast by its name (.cst, .cxt, .cct) or a Director movie from the
// Macintosh (IsMacDirectorFile).
bool IsCastFileToChoose(const std::string& path);

}  // namespace mivo
