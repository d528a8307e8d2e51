#pragma once
// File > Export All...: every member of the open file, of every kind, written into a
// folder as the batch run writes them (its names, the profile's image format and the
// cast's metadata), with a progress dialog.

#include <string>

class wxWindow;

namespace mivo {

struct ExportResult {
    int m_nFilesWritten = 0;
    bool m_bCancelled = false;
};

// Writes the members of `castPath` into `dest` (made when missing).
ExportResult ExportAllMembers(wxWindow* parent, const std::string& castPath, const std::string& dest);

}  // namespace mivo
