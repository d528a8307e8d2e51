#pragma once
// The framework's single-document handling: one document, created once and reused for
// every file (so a file that cannot be opened leaves the one on show as it was), the
// File Open dialog, and the recent-file list of 4 entries kept in the profile.

#include <wx/docview.h>
#include <wx/filehistory.h>

class wxMenu;
class wxMenuItem;

namespace mivo {

// The recent-file list, shown in the File menu where the "Recent File" placeholder
// stands (a greyed placeholder while the list is empty).
class CRecentFileList : public wxFileHistory {
public:
    CRecentFileList();

    // `anchor` is the menu item the entries follow.
    void ShowIn(wxMenu* menu, wxMenuItem* anchor);

    void AddFileToHistory(const wxString& file) override;
    void RemoveFileFromHistory(size_t i) override;

    // The profile's "Recent File List" section, keys File1 to File4.
    void LoadFromProfile();
    bool SaveToProfile() const;

private:
    void ShowEntries();

    wxMenu* m_pMenu = nullptr;
    wxMenuItem* m_pAnchor = nullptr;
};

class CMivoDocManager : public wxDocManager {
public:
    CMivoDocManager();

    // A new document (wxDOC_NEW), a file chosen in the open dialog (empty path) or a
    // given file. The one document is reused; NULL when nothing was opened.
    wxDocument* CreateDocument(const wxString& path, long flags = 0) override;
    wxDocTemplate* SelectDocumentPath(wxDocTemplate** templates, int noTemplates, wxString& path, long flags,
                                      bool save = false) override;
    // "Untitled".
    wxString MakeNewDocumentName() override;
    wxFileHistory* OnCreateFileHistory() override;

    CRecentFileList* GetRecentFileList() const;
    // The open dialog's filter: every Director file, the document template's, then all
    // files.
    static wxString OpenFilter();
};

}  // namespace mivo
