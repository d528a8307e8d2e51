/*
 * Fills a tree with the files a background scan finds, and opens a file when its item is selected.
 * Batches leave the scan's thread through CallAfter and are added on the window's thread, where a
 * scan number weeds out those of an earlier folder. Stepping and choosing merely select an item;
 * the selection event then calls the open callback. Once a top-level file has opened, its cast
 * libraries are read and put under it. Items that stand for a file carry its path as item data,
 * and an item without that data opens nothing.
 */
#include "viewer/folder_panel.h"

#include <utility>

#include <wx/settings.h>

#include "director/cast_list.h"
#include "director/container.h"
#include "director/external_palette.h"
#include "gui/wx_text.h"
#include "platform/file.h"
#include "platform/paths.h"
#include "platform/profile/profile.h"
#include "viewer/folder_scan.h"

namespace mivo {

// The file an item stands for.
class CFolderPanel::ItemPath : public wxTreeItemData {
public:
    explicit ItemPath(std::string path) : m_strPath(std::move(path)) {}
    const std::string m_strPath;
    // Set at the first attempt to list the libraries, so that selecting the movie again does not
    // add them twice.
    bool m_bLibrariesListed = false;
};

CFolderPanel::CFolderPanel(wxWindow* parent, std::function<bool(const std::string&)> open)
    : wxTreeCtrl(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                 wxTR_HAS_BUTTONS | wxTR_HIDE_ROOT | wxTR_SINGLE | wxTR_LINES_AT_ROOT),
      m_open(std::move(open)) {
    // The root is hidden by wxTR_HIDE_ROOT; it exists as the parent of the listed files, and
    // having it as parent is what marks an item as a listed file.
    AddRoot(wxEmptyString);
    Bind(wxEVT_TREE_SEL_CHANGED, &CFolderPanel::OnSelChanged, this);
}

CFolderPanel::~CFolderPanel() {
    // No batch reaches the panel once it is gone: the scan ends first.
    m_pScan.reset();
}

void CFolderPanel::ShowFolder(const std::string& folder) {
    // Waits for the old scan's thread to end, so it can post nothing more. Batches it has already
    // posted are still in the event queue; the scan number deals with those.
    m_pScan.reset();
    // Deleting items can raise selection events; the flag keeps OnSelChanged from opening files
    // because of them.
    m_bChoosing = true;
    DeleteChildren(GetRootItem());
    m_bChoosing = false;
    m_Files.clear();
    m_strFolder = folder;
    m_bComplete = false;
    // The scan's thread hands its batches to the window's thread.
    const unsigned scan = ++m_nScan;
    // Runs on the scan's thread, so it touches no panel state and just posts. If folder A was scan
    // 1 and folder B is scan 2, a late batch of A carries 1, differs from m_nScan and is dropped.
    const auto found = [this, scan](std::vector<std::string> paths) {
        CallAfter([this, scan, paths = std::move(paths)]() mutable {
            if (scan == m_nScan) AddFiles(std::move(paths));
        });
    };
    // Posted after the last batch and handled in that order, so m_bComplete turns true once the
    // files are in the tree.
    const auto finished = [this, scan] {
        CallAfter([this, scan] {
            if (scan == m_nScan) m_bComplete = true;
        });
    };
    m_pScan = std::make_unique<FolderScan>(folder, found, finished);
}

void CFolderPanel::AddFiles(std::vector<std::string> paths) {
    const std::string prefix = WithTrailingSeparator(m_strFolder);
    Freeze();
    for (std::string& path : paths) {
        // Shows the path relative to the folder: with "/films" open, "/films/a/b.dir" appears as
        // "a/b.dir". It must be taken before `path` is moved into the item on the next line.
        const std::string shown = path.compare(0, prefix.size(), prefix) == 0 ? path.substr(prefix.size()) : path;
        m_Files.push_back(AppendItem(GetRootItem(), ToWxString(shown), -1, -1, new ItemPath(std::move(path))));
    }
    Thaw();
}

std::vector<std::string> CFolderPanel::ListedFiles() const {
    std::vector<std::string> files;
    // PathOf cannot be null here, since AddFiles gives each item in m_Files an ItemPath.
    for (const wxTreeItemId& item : m_Files) files.push_back(*PathOf(item));
    return files;
}

// The pointer leads into the item's data, which the tree owns: it is good until the item is
// deleted. Null for an invalid item or one without a path.
const std::string* CFolderPanel::PathOf(const wxTreeItemId& item) const {
    const auto* data = item.IsOk() ? dynamic_cast<ItemPath*>(GetItemData(item)) : nullptr;
    return data ? &data->m_strPath : nullptr;
}

wxTreeItemId CFolderPanel::FileItem(const std::string& path) const {
    for (const wxTreeItemId& item : m_Files) {
        if (*PathOf(item) == path) return item;
    }
    return wxTreeItemId();
}

bool CFolderPanel::Step(int delta) {
    if (m_Files.empty()) return false;
    // From the listed file chosen, or the one an external cast under it belongs to.
    wxTreeItemId chosen = GetSelection();
    if (chosen.IsOk() && GetItemParent(chosen) != GetRootItem()) chosen = GetItemParent(chosen);
    long index = -1;
    for (std::size_t i = 0; i < m_Files.size(); ++i) {
        if (m_Files[i] == chosen) index = static_cast<long>(i);
    }
    // With nothing chosen, +1 starts at the first file, while -1 yields -1 and so returns false.
    // Of 5 files, index 4 stepped by +1 gives 5, past the end, and also returns false.
    const long next = index < 0 ? (delta > 0 ? 0 : -1) : index + delta;
    if (next < 0 || next >= static_cast<long>(m_Files.size())) return false;
    SelectItem(m_Files[static_cast<std::size_t>(next)]);
    EnsureVisible(m_Files[static_cast<std::size_t>(next)]);
    return true;
}

bool CFolderPanel::Choose(const std::string& path) {
    for (const wxTreeItemId& file : m_Files) {
        if (*PathOf(file) == path) {
            SelectItem(file);
            return true;
        }
        wxTreeItemIdValue cookie;
        for (wxTreeItemId child = GetFirstChild(file, cookie); child.IsOk(); child = GetNextChild(file, cookie)) {
            if (const std::string* childPath = PathOf(child); childPath && *childPath == path) {
                SelectItem(child);
                return true;
            }
        }
    }
    return false;
}

std::vector<wxString> CFolderPanel::CastLibraryTexts(const std::string& movie) const {
    std::vector<wxString> texts;
    const wxTreeItemId item = FileItem(movie);
    if (!item.IsOk()) return texts;
    wxTreeItemIdValue cookie;
    for (wxTreeItemId child = GetFirstChild(item, cookie); child.IsOk(); child = GetNextChild(item, cookie)) {
        texts.push_back(GetItemText(child));
    }
    return texts;
}

void CFolderPanel::OnSelChanged(wxTreeEvent& event) {
    if (m_bChoosing) return;
    const wxTreeItemId item = event.GetItem();
    const std::string* path = PathOf(item);
    if (!path) return;  // a cast library inside the movie, or one not found beside it
    // Copied, because `path` points into the item's data and the name is needed again after m_open
    // has run.
    const std::string chosen = *path;
    // An external cast is a child of its movie, not of the root, so it opens without getting a
    // list of its own.
    if (m_open(chosen) && GetItemParent(item) == GetRootItem()) AddCastLibraries(item, chosen);
}

void CFolderPanel::AddCastLibraries(const wxTreeItemId& item, const std::string& movie) {
    auto* data = dynamic_cast<ItemPath*>(GetItemData(item));
    if (!data || data->m_bLibrariesListed) return;
    // Set before reading, so a file that fails to open or parse is not tried again until the
    // folder is listed anew.
    data->m_bLibrariesListed = true;
    std::vector<CastListEntry> libraries;
    try {
        CFile file(movie, CFile::modeRead);
        Container container;
        if (OpenContainer(file, container) == 0) {
            libraries = ReadCastLibraries(container, GetProfileString("Option", "offset", "zero"));
        }
    } catch (const CFileException&) {
        return;  // it was opened a moment ago; a file gone since lists nothing under it
    }
    const std::string folder = WithTrailingSeparator(FolderOf(movie));
    const wxColour greyed = wxSystemSettings::GetColour(wxSYS_COLOUR_GRAYTEXT);
    for (const CastListEntry& library : libraries) {
        wxString text = ToWxString(library.name);
        // A library with no path of its own lies in the movie. Its item gets no ItemPath, which is
        // what makes selecting it do nothing.
        if (library.path.empty()) {
            text += " (in the movie)";
            const wxTreeItemId child = AppendItem(item, text);
            SetItemTextColour(child, greyed);
            continue;
        }
        std::string found;
        // Zero means the file was found, with `found` holding its path; that path, not the one
        // recorded in the movie, goes into the item.
        if (ResolveFileBeside(folder, library.path, found) == 0) {
            AppendItem(item, text + " (" + ToWxString(FileNameOf(found)) + ")", -1, -1, new ItemPath(found));
        } else {
            const wxTreeItemId child = AppendItem(item, text + " (not found: " + ToWxString(library.path) + ")");
            SetItemTextColour(child, greyed);
        }
    }
    if (!libraries.empty()) Expand(item);
}

}  // namespace mivo
