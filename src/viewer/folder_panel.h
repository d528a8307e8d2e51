#pragma once
// The folder panel beside the member list (File > Open Folder...): every Director
// file of a folder and its sub-folders, listed as they are found without holding up
// the window. Choosing one opens it; Ctrl+Page Down and Ctrl+Page Up open the next and
// the previous one. A movie, once opened, has its cast libraries under it; an external
// one that lies beside it opens from there.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <wx/treectrl.h>

namespace mivo {

class FolderScan;

class CFolderPanel : public wxTreeCtrl {
public:
    // `open` opens a file as File Open does; true when it was opened.
    CFolderPanel(wxWindow* parent, std::function<bool(const std::string&)> open);
    ~CFolderPanel() override;

    // Lists the files of `folder` anew.
    void ShowFolder(const std::string& folder);
    const std::string& GetFolder() const { return m_strFolder; }
    // Whether every file of the folder has been listed.
    bool IsComplete() const { return m_bComplete; }
    // The files listed so far, in order.
    std::vector<std::string> ListedFiles() const;
    // The file `delta` places after (+1) or before (-1) the one chosen, opened; false
    // at either end or when nothing is listed.
    bool Step(int delta);
    // The cast libraries listed under the file chosen: the text of each item.
    std::vector<wxString> CastLibraryTexts(const std::string& movie) const;
    // Chooses the item of this file (a listed file or an external cast under one).
    bool Choose(const std::string& path);

private:
    class ItemPath;
    void AddFiles(std::vector<std::string> paths);
    void OnSelChanged(wxTreeEvent& event);
    // The cast libraries of the movie at `item`, under it, once.
    void AddCastLibraries(const wxTreeItemId& item, const std::string& movie);
    const std::string* PathOf(const wxTreeItemId& item) const;
    wxTreeItemId FileItem(const std::string& path) const;

    std::function<bool(const std::string&)> m_open;
    std::unique_ptr<FolderScan> m_pScan;
    std::string m_strFolder;
    std::vector<wxTreeItemId> m_Files;
    bool m_bComplete = false;
    bool m_bChoosing = false;
    // Batches of an earlier scan that are still on their way are dropped.
    unsigned m_nScan = 0;
};

}  // namespace mivo
