#pragma once
// File > Export All... and Export Selected...: members of the open file written into a
// folder as the batch run writes them (its names, the profile's image format and the
// cast's metadata), with a progress dialog.

#include <functional>
#include <set>
#include <string>

#include "batch/conversion_run.h"

class wxDialog;
class wxWindow;

namespace mivo {

class CMivoView;

struct ExportResult {
    int m_nFilesWritten = 0;
    bool m_bCancelled = false;
};

// Called with the progress dialog after each file written (a test presses its buttons there).
using ExportWatch = std::function<void(wxDialog& progress)>;

// Writes the members of `castPath` into `dest` (made when missing): every member of
// every kind when `members` is empty, those members alone otherwise. Cancel in its
// progress dialog stops it between members; a message then says how many files
// were written.
ExportResult ExportMembers(wxWindow* parent, const std::string& castPath, const std::string& dest,
                           const std::set<MemberKey>& members = {}, const ExportWatch& watch = {});

// The members of the rows selected in the view's member list, whatever their kind.
std::set<MemberKey> SelectedMembers(const CMivoView& view);

}  // namespace mivo
