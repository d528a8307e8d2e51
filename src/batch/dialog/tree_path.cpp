/*
 * Descends a folder tree one level at a time, following the child whose path is the longest
 * leading part of the target, until one equals it or none leads on.
 */
#include "batch/dialog/tree_path.h"

#include <wx/treectrl.h>

#include "batch/dialog/auto_conv_dlg.h"

namespace mivo {
namespace {

// The prefix must end at a separator: "/a/b" leads to "/a/b/c" but not to "/a/bc", while "/"
// passes by its own trailing slash.
bool Leads(const std::string& folder, const std::string& path) {
    if (!path.starts_with(folder)) return false;
    return path.size() == folder.size() || folder.ends_with('/') || path[folder.size()] == '/';
}

// The child of `parent` whose folder is `path` or holds it most closely.
wxTreeItemId ClosestChild(const wxTreeCtrl& tree, const wxTreeItemId& parent, const std::string& path) {
    wxTreeItemId best;
    std::size_t bestLength = 0;
    wxTreeItemIdValue cookie;
    for (wxTreeItemId child = tree.GetFirstChild(parent, cookie); child.IsOk(); child = tree.GetNextChild(parent, cookie)) {
        const auto* record = dynamic_cast<const FolderItemData*>(tree.GetItemData(child));
        if (!record) continue;
        const std::string folder = record->Path();
        if (Leads(folder, path) && folder.size() > bestLength) {
            best = child;
            bestLength = folder.size();
        }
    }
    return best;
}

}  // namespace

wxTreeItemId RevealFolder(wxTreeCtrl& tree, const std::string& path) {
    wxTreeItemId item = ClosestChild(tree, tree.GetRootItem(), path);
    while (item.IsOk()) {
        const auto* record = dynamic_cast<const FolderItemData*>(tree.GetItemData(item));
        // Never null, since ClosestChild skips items without a record. The match is exact, so
        // "/a/b" does not satisfy "/a/b/".
        if (record->Path() == path) return item;
        // Must come before the next search, which sees only children already inserted.
        tree.Expand(item);
        item = ClosestChild(tree, item, path);
    }
    return wxTreeItemId();
}

}  // namespace mivo
