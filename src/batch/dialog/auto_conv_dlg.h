#pragma once
// The Auto Conversion dialog: a source folder tree, the source folder's files, a
// destination folder tree and the options of a batch conversion run, which OK starts.
// The dialog stays open for the next run; Cancel or Esc closes it, or stops a run
// after its current file. The chosen folders are kept in the profile for the next
// opening.

#include <deque>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <wx/dialog.h>
#include <wx/treebase.h>

#include "batch/conversion_run.h"
#include "batch/dialog/paint_throttle.h"
#include "platform/shell_folder.h"

class wxButton;
class wxCheckBox;
class wxChoice;
class wxListCtrl;
class wxKeyEvent;
class wxListEvent;
class wxStaticText;
class wxTextCtrl;
class wxTreeCtrl;
class wxTreeEvent;

namespace mivo {

// Control ids, as the dialog has always had them.
enum AutoConvControlId {
    IDC_ALL = 3000,
    IDC_FILTER_CAST = 3001,
    IDC_FILTER_ALL = 3002,
    IDC_DEST = 3015,
    IDC_INPUT_PATH = 3016,
    IDC_OUTPUT_PATH = 3017,
    IDC_SELECTED = 3018,
    IDC_ERROR_SKIP = 3019,
    IDC_OUTPUT_COUNT = 3020,
    IDC_INPUT_COUNT = 3021,
    IDC_AUTO_TRIM = 3022,
    IDC_TRIM_LEVEL = 3023,
    IDC_FILE_LIST = 3024,
    IDC_SOURCE_TREE = 3025,
    IDC_DEST_TREE = 3026,
    IDC_PROGRESS = 3027,
    IDC_FORMAT = 3028,
    IDC_METADATA = 3029,
    IDC_MOVIES = 3030,
    IDC_SUB_FOLDERS = 3031,
    IDC_FIRST_KIND = 3040,  // the member kinds' boxes, in the order of their table
};

// What every item of the two folder trees carries: its parent folder and its id
// there.
struct FolderItemData : wxTreeItemData {
    FolderItemData(ShellFolder folder, std::string id) : m_folder(std::move(folder)), m_id(std::move(id)) {}
    // The item's full path.
    std::string Path() const;

    ShellFolder m_folder;
    std::string m_id;
    bool m_bExpandedOnce = false;  // only the first expansion of a destination sets Dest
};

// What every item of the file list carries: its folder, its id there, and its name
// as listed (with sub-folders, its path from the source folder).
struct FileItemData {
    ShellFolder m_folder;
    std::string m_id;
    std::string m_strName;
};

class CAutoConvDlg : public wxDialog, public ConversionObserver {
public:
    explicit CAutoConvDlg(wxWindow* parent = nullptr);
    ~CAutoConvDlg() override;

    // Copies the five status members into their fields.
    void ShowStatus();
    // During a run, the fields are painted at most PaintThrottle's rate; whatever
    // came last is painted before the run ends.
    void ShowStatus(const ConversionStatus& status) override;
    // Cancel (or Esc) during a run asks for the stop; the run is asked between files.
    bool StopRequested() override;
    // The message with its file and why, in a box whose Stop asks for the stop too.
    void ShowMessage(const RunMessage& message) override;
    // Where the run's messages go instead, when set (a front end without a user to
    // answer the box); true asks for the stop.
    std::function<bool(const RunMessage&)> m_fnShowMessage;

    // The file list's item data, for an item index; none for an index out of range.
    const FileItemData* GetFileItemData(long item) const;

    // The data exchange: every field with its member, in the exchange's order.
    bool TransferDataToWindow() override;
    bool Validate() override;
    bool TransferDataFromWindow() override;

    wxString m_strDest;
    wxString m_strInputPath;
    wxString m_strOutputPath;
    wxString m_strSelected;
    bool m_bErrorSkip = false;
    wxButton* m_btnAll = nullptr;
    wxString m_strOutputCount;
    wxString m_strInputCount;
    bool m_bAutoTrim = false;
    int m_nTrimLevel = 0;
    bool m_bFilterCast = true;
    bool m_bFilterAll = false;
    // The output choices, as mivo-cli convert's --format and --metadata; kept in the
    // profile.
    int m_nFormat = 0;  // index into the format choice
    bool m_bMetadata = false;
    // Which files the list shows, as mivo-cli convert's --movies and a walk through the
    // sub-folders; kept in the profile with the filter.
    bool m_bMovies = false;
    bool m_bSubFolders = false;
    // The check state of each member kind, in the order of the kinds' table, as
    // mivo-cli convert's --members; kept in the profile.
    std::deque<bool> m_bKinds;

private:
    void CreateControls();
    void DoDataExchange();

    void OnInitDialog(wxInitDialogEvent& event);
    void OnOK(wxCommandEvent& event);
    void OnCancel(wxCommandEvent& event);
    void OnFormat(wxCommandEvent& event);
    void OnMetadata(wxCommandEvent& event);
    void OnListedFiles(wxCommandEvent& event);
    void OnMemberKind(wxCommandEvent& event);
    void OnCharHook(wxKeyEvent& event);
    void OnAll(wxCommandEvent& event);
    void OnFilterCast(wxCommandEvent& event);
    void OnFilterAll(wxCommandEvent& event);
    void OnTreeNotify(wxTreeEvent& event);
    void OnListNotify(wxListEvent& event);

    int OnControlNotify(int id, wxEventType code, const wxTreeItemId& item);
    void FillTreeRoot(wxTreeCtrl& tree);
    // `known` ids are already under `parent` and are not inserted again.
    void InsertSubFolders(const ShellFolder& folder, const wxTreeItemId& parent, bool sorted, wxTreeCtrl& tree,
                          const std::set<std::string>& known = {});
    // Brings the sub-folders under `item` up to date with the disk, keeping those
    // still there as they are (expanded or not).
    void RefreshSubFolders(const ShellFolder& folder, const wxTreeItemId& item, wxTreeCtrl& tree);
    void RefreshSelectedFolder(wxTreeCtrl& tree);
    void RestoreFolder(wxTreeCtrl& tree, const std::string& path);
    // Repaints the fields and takes the user's input when a paint is due, or now.
    void PaintRun(bool now);
    void EnableForRun(bool running);
    void ShowProgress(int file);
    void FillFileList(const ShellFolder& folder);
    // The files of `folder` the filter admits, named from `prefix`; with sub-folders
    // those below it too. `seen` holds the folders walked, so a link back is not
    // walked again.
    void ListFiles(const ShellFolder& folder, const std::string& prefix, std::set<std::string>& seen);
    // `name` as listed, `path` the file's full path.
    bool Admits(const std::string& name, const std::string& path) const;
    void SaveListedFiles();
    void RefillFileList();
    void SetDestFrom(const FolderItemData& record);
    void ShowSelectedCount(int count);
    std::vector<std::string> SelectedPaths() const;

    wxTreeCtrl* m_wndSourceTree = nullptr;
    wxTreeCtrl* m_wndDestTree = nullptr;
    wxListCtrl* m_wndFileList = nullptr;
    wxTextCtrl* m_wndDest = nullptr;
    wxTextCtrl* m_wndInputPath = nullptr;
    wxTextCtrl* m_wndOutputPath = nullptr;
    wxTextCtrl* m_wndSelected = nullptr;
    wxTextCtrl* m_wndInputCount = nullptr;
    wxTextCtrl* m_wndOutputCount = nullptr;
    wxTextCtrl* m_wndTrimLevel = nullptr;
    wxCheckBox* m_wndErrorSkip = nullptr;
    wxCheckBox* m_wndAutoTrim = nullptr;
    wxCheckBox* m_wndFilterCast = nullptr;
    wxCheckBox* m_wndFilterAll = nullptr;
    wxChoice* m_wndFormat = nullptr;
    wxCheckBox* m_wndMetadata = nullptr;
    wxCheckBox* m_wndMovies = nullptr;
    wxCheckBox* m_wndSubFolders = nullptr;
    std::vector<wxCheckBox*> m_wndKinds;
    wxButton* m_wndOK = nullptr;
    wxButton* m_wndCancel = nullptr;
    wxStaticText* m_wndProgress = nullptr;  // "file i of n" of a run

    // The bytes of the path shown in Dest: the locale may not show every name exactly.
    std::string m_destFolder;
    std::vector<std::unique_ptr<FileItemData>> m_fileItems;
    std::vector<wxWindow*> m_exchange;

    bool m_bRunning = false;
    bool m_bStopRequested = false;
    bool m_bRestoring = false;  // folders being selected from the profile: nothing to save
    int m_nRunFiles = 0;
    int m_nProgressFile = 0;  // 1-based number of the run's current file, 0 for none
    wxWindow* m_focusBeforeRun = nullptr;
    PaintThrottle m_paint;

    wxDECLARE_EVENT_TABLE();
};

// What the viewer's Conv command does: a new dialog with no parent, run modally.
int RunAutoConversionDialog();

}  // namespace mivo
