#pragma once
// File > Export All... and Export Selected...: members of the open file written into a
// folder as the batch run writes them (its names, the profile's image format and the
// cast's metadata), with a progress dialog.

#include <set>
#include <string>

#include "batch/conversion_run.h"

class wxWindow;

namespace mivo {

class CMivoView;

struct ExportResult {
    int m_nFilesWritten = 0;
    bool m_bCancelled = false;
};

// Writes the members of `castPath` into `dest` (made when missing): every member of
// every kind when `members` is empty, those members alone otherwise.
ExportResult ExportMembers(wxWindow* parent, const std::string& castPath, const std::string& dest,
                           const std::set<MemberKey>& members = {});

// The members selected in the view's member list that it can show.
std::set<MemberKey> SelectedMembers(const CMivoView& view);

}  // namespace mivo
