#include "app/mivo_doc_manager.h"

#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/menu.h>

#include "app/resource.h"
#include "platform/profile/profile.h"
#include "viewer/mivo_doc.h"

namespace mivo {
namespace {

constexpr const char* kRecentFilePrompt = "Open this document";

// Index 0 and the path `/a/R&B.cst` give `&1 /a/R&&B.cst`: the digit becomes the mnemonic, while
// the doubled ampersand shows as a plain one.
wxString MenuLabel(size_t index, const wxString& path) {
    wxString escaped = path;
    escaped.Replace("&", "&&");
    return wxString::Format("&%zu %s", index + 1, escaped);
}

}  // namespace

CRecentFileList::CRecentFileList() : wxFileHistory(kRecentFileCount, ID_FILE_MRU_FILE1) {}

void CRecentFileList::ShowIn(wxMenu* menu, wxMenuItem* anchor) {
    m_pMenu = menu;
    m_pAnchor = anchor;
    ShowEntries();
}

// The base class updates only menus registered with UseMenu, and this list is drawn by ShowEntries
// instead, so each change must be followed by a redraw.
void CRecentFileList::AddFileToHistory(const wxString& file) {
    wxFileHistory::AddFileToHistory(file);
    ShowEntries();
}

void CRecentFileList::RemoveFileFromHistory(size_t i) {
    wxFileHistory::RemoveFileFromHistory(i);
    ShowEntries();
}

void CRecentFileList::ShowEntries() {
    // Until ShowIn is called there is no menu to draw in, as when the profile is loaded before the
    // window is made.
    if (!m_pMenu || !m_pAnchor) return;
    // Clears the whole id range, which also removes the greyed placeholder, as it uses the first
    // id of the range.
    for (int id = ID_FILE_MRU_FILE1; id < ID_FILE_MRU_FILE1 + kRecentFileCount; ++id) {
        if (m_pMenu->FindChildItem(id)) m_pMenu->Destroy(id);
    }
    // Separators share one id, so look for the anchor itself.
    size_t position = 0, index = 0;
    // The position ends up one past the anchor. In the File menu the anchor is the ninth item, so
    // entries go in at 9, 10 and so on, ahead of the next separator.
    for (const wxMenuItem* item : m_pMenu->GetMenuItems()) {
        ++index;
        if (item == m_pAnchor) position = index;
    }
    if (GetCount() == 0) {
        m_pMenu->Insert(position, ID_FILE_MRU_FILE1, "Recent File", kRecentFilePrompt);
        m_pMenu->Enable(ID_FILE_MRU_FILE1, false);
        return;
    }
    for (size_t i = 0; i < GetCount(); ++i) {
        m_pMenu->Insert(position + i, ID_FILE_MRU_FILE1 + static_cast<int>(i), MenuLabel(i, GetHistoryFile(i)),
                        kRecentFilePrompt);
    }
}

void CRecentFileList::LoadFromProfile() {
    // Adding puts a file in front, so the last entry goes first.
    const std::vector<std::string> files = Profile().GetRecentFiles(kRecentFileCount);
    // With A, B, C stored, C is added first and A last, which leaves A, B, C again.
    for (auto file = files.rbegin(); file != files.rend(); ++file) AddFileToHistory(wxString::FromUTF8(*file));
}

bool CRecentFileList::SaveToProfile() const {
    std::vector<std::string> files;
    for (size_t i = 0; i < GetCount(); ++i) files.emplace_back(GetHistoryFile(i).utf8_str());
    Profile profile;
    profile.SetRecentFiles(files, kRecentFileCount);
    return profile.Flush();
}

// A virtual call made inside the base constructor would not reach OnCreateFileHistory below, so
// the base is told not to initialise itself.
CMivoDocManager::CMivoDocManager() : wxDocManager(0, false) {
    // Initialised here, not by the base, so that our recent-file list is the one made.
    Initialize();
}

wxFileHistory* CMivoDocManager::OnCreateFileHistory() { return new CRecentFileList; }

// The cast holds because OnCreateFileHistory makes the history, and it returns a CRecentFileList.
CRecentFileList* CMivoDocManager::GetRecentFileList() const { return static_cast<CRecentFileList*>(m_fileHistory); }

wxString CMivoDocManager::MakeNewDocumentName() { return kUntitled; }

wxString CMivoDocManager::OpenFilter() {
    return wxString(kDirectorFilterName) + "|" + kDirectorFilterPattern + "|" + kFilterName + "|" + kFilterPattern +
           "|" + wxGetTranslation(wxALL_FILES);
}

// The first template is returned whichever filter was chosen. Cancelling leaves both `path` and
// the remembered directory unchanged.
wxDocTemplate* CMivoDocManager::SelectDocumentPath(wxDocTemplate** templates, int noTemplates, wxString& path,
                                                   long, bool) {
    if (noTemplates < 1) return nullptr;
    wxFileDialog dialog(wxTheApp ? wxTheApp->GetTopWindow() : nullptr, _("Open File"), GetLastDirectory(),
                        wxEmptyString, OpenFilter(), wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    if (dialog.ShowModal() != wxID_OK) return nullptr;
    path = dialog.GetPath();
    SetLastDirectory(wxFileName(path).GetPath());
    return templates[0];
}

wxDocument* CMivoDocManager::CreateDocument(const wxString& requested, long flags) {
    if (m_templates.IsEmpty()) return nullptr;
    auto* temp = static_cast<wxDocTemplate*>(m_templates.GetFirst()->GetData());
    const bool isNew = (flags & wxDOC_NEW) != 0;
    wxString path = requested;
    if (!isNew && path.empty() && !SelectDocumentPath(&temp, 1, path, flags)) return nullptr;
    if (!isNew) {
        // Absolute, so that the recent-file entry opens from whatever folder the
        // program starts in.
        wxFileName absolute(path);
        absolute.MakeAbsolute();
        path = absolute.GetFullPath();
    }

    wxDocument* doc = m_docs.IsEmpty() ? nullptr : static_cast<wxDocument*>(m_docs.GetFirst()->GetData());
    if (!doc) {
        // The first document and its view, made once for the whole run.
        doc = temp->CreateDocument(wxEmptyString, wxDOC_NEW);
        if (!doc) return nullptr;
        doc->SetDocumentName(temp->GetDocumentName());
        if (!doc->OnNewDocument()) {
            doc->DeleteAllViews();
            return nullptr;
        }
        // Not raised: the main window is shown once start-up has opened its file.
    } else if (isNew) {
        return doc->OnNewDocument() ? doc : nullptr;
    } else if (doc->GetDocumentSaved() && FindDocumentByPath(path) == doc) {
        // The file on show is not read again.
        doc->Activate();
        return doc;
    }
    if (isNew) return doc;
    if (!doc->OnOpenDocument(path)) {
        // A file read and turned down has been reported; the program goes on with the
        // document as it was, and the file is not one to open again from the list.
        const auto* cast = wxDynamicCast(doc, CMivoDoc);
        return cast && cast->LastOpenRejected() ? doc : nullptr;
    }
    AddFileToHistory(path);
    return doc;
}

}  // namespace mivo
