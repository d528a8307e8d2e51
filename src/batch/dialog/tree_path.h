#pragma once
// Finding a folder in one of the dialog's folder trees by its path.

#include <string>

#include <wx/treebase.h>

class wxTreeCtrl;

namespace mivo {

// The item of the folder at `path`, found from the root level down; every folder
// on the way is expanded as a click on its button would, so that its sub-folders are
// inserted. An invalid id when the tree does not lead there.
wxTreeItemId RevealFolder(wxTreeCtrl& tree, const std::string& path);

}  // namespace mivo
