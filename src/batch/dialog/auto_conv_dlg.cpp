/*
 * Shows the dialog that converts the images of chosen cast and movie files, and drives the run.
 * Choosing a source folder fills the file list; choosing or first expanding a destination folder
 * sets Dest. OK checks the fields, copies them into members and hands the selected paths to a
 * ConversionRun, which works inside the handler, so the dialog repaints itself and serves Cancel
 * whenever status arrives or a stop is asked about. Tree and list items carry records of a parent
 * folder and an id, from which paths and sub-folders are fetched when needed. Choices made here go
 * into the profile for the next opening.
 */
#include "batch/dialog/auto_conv_dlg.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <initializer_list>
#include <set>
#include <system_error>

#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/evtloop.h>
#include <wx/gbsizer.h>
#include <wx/imaglist.h>
#include <wx/intl.h>
#include <wx/listctrl.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/treectrl.h>
#include <wx/utils.h>
#include <wx/valgen.h>
#include <wx/valtext.h>

#include "batch/dialog/run_message_box.h"
#include "batch/dialog/tree_path.h"
#include "batch/member_kind.h"
#include "director/file_kind.h"
#include "gui/wx_text.h"
#include "platform/message_sink.h"
#include "platform/paths.h"
#include "platform/profile/profile.h"

namespace mivo {
namespace {

// Both bounds are allowed values: 0 and 32 pass the check on OK, -1 and 33 are refused.
constexpr int kMinTrimLevel = 0;
constexpr int kMaxTrimLevel = 32;
constexpr int kInitialTrimLevel = 8;
constexpr std::size_t kMaxStatusChars = 64;

// Where the chosen folders are kept.
constexpr const char* kProfileSection = "AutoConv";
constexpr const char* kSourceFolderKey = "SourceFolder";
constexpr const char* kDestFolderKey = "DestFolder";
constexpr const char* kMetadataKey = "Metadata";
constexpr const char* kFilterKey = "Filter";
// The two filter boxes exclude each other, so one key with one of these two words stores the state
// of both.
constexpr const char* kFilterAllValue = "all";
constexpr const char* kFilterCastValue = "cast";
constexpr const char* kMoviesKey = "Movies";
constexpr const char* kSubFoldersKey = "SubFolders";
// A list of kind keys, as --members takes it.
constexpr const char* kMembersKey = "Members";

constexpr const char* kCastFilterTip =
    "Cast files: .cst, .cxt and compressed casts (.cct), and Director 2 and 3 movies from "
    "the Macintosh, told by their contents (MacBinary, .bin or no extension, or a bare .rsrc fork)";
constexpr const char* kMoviesTip = "Movies too (.dir, .dxr, .dcr), listed and converted";
constexpr const char* kSubFoldersTip =
    "The files of every sub-folder too, in path order; their images go into the one "
    "destination, where a later file's image of the same name replaces an earlier one";

// Only the exact text "1" counts as on; a missing key or any other text reads as off.
bool ProfileFlag(const Profile& profile, const char* key) { return profile.GetString(kProfileSection, key, "0") == "1"; }

// The entries of the format choice, in its order.
constexpr ImageFormat kFormatChoices[] = {ImageFormat::kBmp, ImageFormat::kPng};

// The result is used as the selection of the format box, so it must follow the order of
// kFormatChoices: kBmp gives 0 and kPng gives 1.
int FormatChoice(ImageFormat format) {
    return static_cast<int>(std::find(std::begin(kFormatChoices), std::end(kFormatChoices), format) -
                            std::begin(kFormatChoices));
}

// Images of the two folder trees and of the file list.
enum { kFolderImage = 0, kOpenFolderImage = 1 };
// The file list has an image list of its own, so its numbering starts at 0 again, apart from the
// two folder images.
enum { kFileImage = 0 };
constexpr int kIconSize = 16;

// Shows a validation failure the way wx's own validators do, and puts the focus on
// the field.
void RefuseField(wxWindow* field, wxWindow* parent, const wxString& message) {
    field->SetFocus();
    // wxTextEntry is not derived from wxWindow, so the cast goes sideways to the text part of the
    // control; a field without one just gets the focus.
    if (auto* text = dynamic_cast<wxTextEntry*>(field)) text->SelectAll();
    wxMessageBox(message, _("Validation conflict"), wxOK | wxICON_EXCLAMATION, parent);
}

// A text field holding at most `maxChars` characters of 8-bit text.
class MaxCharsValidator : public wxTextValidator {
public:
    MaxCharsValidator(wxString* value, std::size_t maxChars) : wxTextValidator(wxFILTER_NONE, value), m_maxChars(maxChars) {}
    // SetValidator keeps a clone, which is why DoDataExchange can pass temporaries. The copy
    // points at the same dialog member as the original, and without this override the clone would
    // lose the length check.
    wxObject* Clone() const override { return new MaxCharsValidator(*this); }

    // The length is counted after conversion to 8-bit text, so a character that takes several
    // bytes there counts several times. A refusal by the base class comes first and is left as it
    // is.
    wxString IsValid(const wxString& text) const override {
        wxString error = wxTextValidator::IsValid(text);
        if (error.empty() && FromWxString(text).size() > m_maxChars)
            error = wxString::Format("Please enter no more than %zu characters.", m_maxChars);
        return error;
    }

private:
    std::size_t m_maxChars;
};

// The trim level takes whatever is typed, so that what the user sees is what is
// checked; only OK says what is wrong with it. (A validator that filters keystrokes
// drops the ones that would go out of range, and "40" becomes "4".)
class TrimLevelValidator : public wxValidator {
public:
    explicit TrimLevelValidator(int* value) : m_value(value) {}
    wxObject* Clone() const override { return new TrimLevelValidator(*this); }

    // ChangeValue sends no text event, unlike SetValue, so filling the field does not look like
    // typing.
    bool TransferToWindow() override {
        Entry().ChangeValue(wxString::Format("%d", *m_value));
        return true;
    }
    // ToLong succeeds only if the whole text is a number, so an empty field or "8x" gets the first
    // message, while "40" parses and gets the second, since it is above 32. Nothing is stored
    // here; that is left to TransferFromWindow.
    bool Validate(wxWindow* parent) override {
        long value = 0;
        if (!Entry().GetValue().ToLong(&value, 10)) {
            RefuseField(m_validatorWindow, parent, "Please enter an integer.");
            return false;
        }
        if (value < kMinTrimLevel || value > kMaxTrimLevel) {
            RefuseField(m_validatorWindow, parent,
                        wxString::Format("Please enter an integer between %d and %d.", kMinTrimLevel, kMaxTrimLevel));
            return false;
        }
        return true;
    }
    // The checks are repeated without a message so that the member can never take a value out of
    // range, whoever calls this; on refusal it keeps its former value.
    bool TransferFromWindow() override {
        long value = 0;
        if (!Entry().GetValue().ToLong(&value, 10) || value < kMinTrimLevel || value > kMaxTrimLevel) return false;
        *m_value = static_cast<int>(value);
        return true;
    }

private:
    // The window must be a text entry and the validator already attached to it, because the result
    // of the cast is dereferenced unchecked.
    wxTextEntry& Entry() const { return *dynamic_cast<wxTextEntry*>(m_validatorWindow); }

    int* m_value;
};

wxTextCtrl* NewReadOnlyField(wxWindow* parent, int id) {
    return new wxTextCtrl(parent, id, wxString(), wxDefaultPosition, wxDefaultSize, wxTE_READONLY);
}

// Each control owns its images, so none outlives the list it draws from.
wxImageList* NewImageList(std::initializer_list<wxArtID> icons) {
    // The images are added in the order of the arguments, and their positions are the indices the
    // controls use: the folder icon must come first and the open folder second to match
    // kFolderImage and kOpenFolderImage.
    auto* images = new wxImageList(kIconSize, kIconSize, true, static_cast<int>(icons.size()));
    for (const wxArtID& id : icons) images->Add(wxArtProvider::GetBitmap(id, wxART_OTHER, wxSize(kIconSize, kIconSize)));
    return images;
}

// Gives null for an invalid item and for one without a record, such as the hidden root, which
// FillTreeRoot adds without data. Callers have to test for it. The record belongs to the tree and
// goes when its item is deleted.
const FolderItemData* RecordOf(const wxTreeCtrl& tree, const wxTreeItemId& item) {
    return item.IsOk() ? dynamic_cast<const FolderItemData*>(tree.GetItemData(item)) : nullptr;
}

}  // namespace

// The id means something only within the parent folder kept beside it, so the two are always used
// together, here and in the calls of BindToObject.
std::string FolderItemData::Path() const { return m_folder.ItemPath(m_id); }

// The boxes for the member kinds are missing from this table because their number is known only at
// run time; CreateControls binds them one by one.
wxBEGIN_EVENT_TABLE(CAutoConvDlg, wxDialog)
    EVT_INIT_DIALOG(CAutoConvDlg::OnInitDialog)
    EVT_BUTTON(wxID_OK, CAutoConvDlg::OnOK)
    EVT_BUTTON(wxID_CANCEL, CAutoConvDlg::OnCancel)
    EVT_CHAR_HOOK(CAutoConvDlg::OnCharHook)
    EVT_BUTTON(IDC_ALL, CAutoConvDlg::OnAll)
    EVT_CHECKBOX(IDC_FILTER_CAST, CAutoConvDlg::OnFilterCast)
    EVT_CHECKBOX(IDC_FILTER_ALL, CAutoConvDlg::OnFilterAll)
    EVT_CHOICE(IDC_FORMAT, CAutoConvDlg::OnFormat)
    EVT_CHECKBOX(IDC_METADATA, CAutoConvDlg::OnMetadata)
    EVT_CHECKBOX(IDC_MOVIES, CAutoConvDlg::OnListedFiles)
    EVT_CHECKBOX(IDC_SUB_FOLDERS, CAutoConvDlg::OnListedFiles)
    EVT_TREE_SEL_CHANGED(IDC_SOURCE_TREE, CAutoConvDlg::OnTreeNotify)
    EVT_TREE_ITEM_EXPANDING(IDC_SOURCE_TREE, CAutoConvDlg::OnTreeNotify)
    EVT_TREE_SEL_CHANGED(IDC_DEST_TREE, CAutoConvDlg::OnTreeNotify)
    EVT_TREE_ITEM_EXPANDING(IDC_DEST_TREE, CAutoConvDlg::OnTreeNotify)
    EVT_LIST_ITEM_SELECTED(IDC_FILE_LIST, CAutoConvDlg::OnListNotify)
    EVT_LIST_ITEM_DESELECTED(IDC_FILE_LIST, CAutoConvDlg::OnListNotify)
wxEND_EVENT_TABLE()

CAutoConvDlg::CAutoConvDlg(wxWindow* parent)
    // A caption and no system menu: the dialog has no close box.
    : wxDialog(parent, wxID_ANY, "Auto Conversion", wxDefaultPosition, wxDefaultSize, wxCAPTION | wxRESIZE_BORDER) {
    // The controls must exist before DoDataExchange, which attaches a validator to each of them.
    // The values themselves are loaded later, in OnInitDialog.
    CreateControls();
    DoDataExchange();
    Move(ConvertDialogToPixels(wxPoint(10, 10)));
}

CAutoConvDlg::~CAutoConvDlg() = default;

// Creates the controls first and arranges them afterwards, so the order of creation, and with it
// the tab order, is independent of where the sizers place them. Sizes are given in dialog units
// and converted to pixels by the lambda, so they follow the dialog's font.
void CAutoConvDlg::CreateControls() {
    const auto dlu = [this](int width, int height) { return ConvertDialogToPixels(wxSize(width, height)); };

    // In the order of the dialog's template, which is also the tab order.
    m_wndOK = new wxButton(this, wxID_OK, "OK");
    m_wndCancel = new wxButton(this, wxID_CANCEL, "Cancel");
    m_btnAll = new wxButton(this, IDC_ALL, "ALL");
    auto* inputLabel = new wxStaticText(this, wxID_STATIC, "Input");
    auto* outputLabel = new wxStaticText(this, wxID_STATIC, "Output");
    auto* selectLabel = new wxStaticText(this, wxID_STATIC, "Select");
    auto* sourceFolderLabel = new wxStaticText(this, wxID_STATIC, "Source Folder");
    auto* sourceFileLabel = new wxStaticText(this, wxID_STATIC, "Source File");
    auto* destFolderLabel = new wxStaticText(this, wxID_STATIC, "Destination Folder");
    auto* trimLevelLabel = new wxStaticText(this, wxID_STATIC, "Trim Level");
    // Wide enough for four digits plus 8 dialog units for the frame of the field, although the
    // largest valid level has two digits.
    m_wndTrimLevel = new wxTextCtrl(this, IDC_TRIM_LEVEL, wxString(), wxDefaultPosition,
                                    wxSize(GetTextExtent("0000").x + dlu(8, 0).x, -1));
    auto* destLabel = new wxStaticText(this, wxID_STATIC, "Dest");
    m_wndDest = NewReadOnlyField(this, IDC_DEST);
    m_wndInputPath = NewReadOnlyField(this, IDC_INPUT_PATH);
    m_wndOutputPath = NewReadOnlyField(this, IDC_OUTPUT_PATH);
    m_wndSelected = NewReadOnlyField(this, IDC_SELECTED);
    m_wndErrorSkip = new wxCheckBox(this, IDC_ERROR_SKIP, "Error Skip");
    m_wndAutoTrim = new wxCheckBox(this, IDC_AUTO_TRIM, "Auto Trim");
    m_wndOutputCount = NewReadOnlyField(this, IDC_OUTPUT_COUNT);
    m_wndInputCount = NewReadOnlyField(this, IDC_INPUT_COUNT);
    // List mode flows the names down in columns; left alignment would make wx's list
    // lay them out in one row instead.
    m_wndFileList = new wxListCtrl(this, IDC_FILE_LIST, wxDefaultPosition, dlu(143, 187), wxLC_LIST | wxBORDER_SUNKEN);
    // The root is hidden, so the folders that FillTreeRoot puts under it look like the top level;
    // wxTR_LINES_AT_ROOT gives them lines and expand buttons all the same.
    const long treeStyle = wxTR_HAS_BUTTONS | wxTR_LINES_AT_ROOT | wxTR_HIDE_ROOT | wxTR_SINGLE | wxBORDER_SUNKEN;
    m_wndDestTree = new wxTreeCtrl(this, IDC_DEST_TREE, wxDefaultPosition, dlu(106, 187), treeStyle);
    m_wndSourceTree = new wxTreeCtrl(this, IDC_SOURCE_TREE, wxDefaultPosition, dlu(106, 187), treeStyle);
    // Of a fixed width during a run: a relayout at every new text would repaint the
    // whole dialog.
    m_wndProgress = new wxStaticText(this, IDC_PROGRESS, wxString(), wxDefaultPosition, wxDefaultSize,
                                     wxALIGN_RIGHT | wxST_NO_AUTORESIZE);
    auto* filterBox = new wxStaticBoxSizer(wxHORIZONTAL, this);
    // The two filter boxes are children of the static box itself, as wx expects for controls laid
    // out inside a wxStaticBoxSizer.
    m_wndFilterCast = new wxCheckBox(filterBox->GetStaticBox(), IDC_FILTER_CAST, "*.cst;*.cxt");
    m_wndFilterAll = new wxCheckBox(filterBox->GetStaticBox(), IDC_FILTER_ALL, "*.*");
    m_wndFilterCast->SetToolTip(kCastFilterTip);
    m_wndMovies = new wxCheckBox(this, IDC_MOVIES, "Movies");
    m_wndMovies->SetToolTip(kMoviesTip);
    m_wndSubFolders = new wxCheckBox(this, IDC_SUB_FOLDERS, "Include sub-folders");
    m_wndSubFolders->SetToolTip(kSubFoldersTip);
    // The output choices of mivo-cli convert, beside Auto Trim and Error Skip.
    m_wndFormat = new wxChoice(this, IDC_FORMAT);
    // The entries are appended in the order of kFormatChoices, so a selection index can be used
    // directly as an index into that table, as OnOK and OnFormat do.
    for (ImageFormat format : kFormatChoices) m_wndFormat->Append(wxString(ImageFormatName(format)).Upper());
    m_wndMetadata = new wxCheckBox(this, IDC_METADATA, "Metadata");
    // The member kinds to write: one box for each kind of the table mivo-cli's
    // --members takes its keys from.
    auto* membersLabel = new wxStaticText(this, wxID_STATIC, "Members");
    auto* kindsRow = new wxBoxSizer(wxHORIZONTAL);
    // Box k stands for MemberKinds()[k], and its id is IDC_FIRST_KIND + k, so the third box gets
    // IDC_FIRST_KIND + 2. The same index is used for m_wndKinds and m_bKinds throughout, so the
    // table must keep its order while the dialog lives.
    for (const MemberKind* kind : MemberKinds()) {
        std::string label = kind->m_szKey;
        // The cast to unsigned char is needed because toupper is undefined for a negative char.
        label[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(label[0])));
        auto* box = new wxCheckBox(this, IDC_FIRST_KIND + static_cast<int>(m_wndKinds.size()), label);
        box->Bind(wxEVT_CHECKBOX, &CAutoConvDlg::OnMemberKind, this);
        kindsRow->Add(box, wxSizerFlags().Centre().Border(wxRIGHT, dlu(6, 0).x));
        m_wndKinds.push_back(box);
    }
    // The size is settled here, before DoDataExchange takes the address of each element. Resizing
    // later would leave the validators with dangling pointers, and a std::vector<bool> would not
    // do as the container, since its elements have no bool address.
    m_bKinds.assign(m_wndKinds.size(), false);

    // The arrangement of the template: three panes side by side over three rows of
    // fields and options. The panes take what the dialog grows by.
    auto* panes = new wxFlexGridSizer(2, 3, dlu(0, 1).y, dlu(1, 0).x);
    // Only the second row grows, so the headings keep their height and the trees and the list get
    // all the extra space.
    panes->AddGrowableRow(1);
    // The proportions repeat the initial widths of the panes, 106, 143 and 106 dialog units. When
    // the dialog becomes 355 pixels wider, the trees get 106 each and the list 143.
    for (int column = 0; column < 3; ++column) panes->AddGrowableCol(column, column == 1 ? 143 : 106);
    panes->Add(sourceFolderLabel);
    auto* fileHeader = new wxBoxSizer(wxHORIZONTAL);
    fileHeader->Add(sourceFileLabel);
    fileHeader->AddStretchSpacer();
    fileHeader->Add(m_wndProgress, wxSizerFlags().Expand());
    panes->Add(fileHeader, wxSizerFlags().Expand());
    panes->Add(destFolderLabel);
    panes->Add(m_wndSourceTree, wxSizerFlags().Expand());
    panes->Add(m_wndFileList, wxSizerFlags().Expand());
    panes->Add(m_wndDestTree, wxSizerFlags().Expand());

    filterBox->Add(m_wndFilterAll, wxSizerFlags().Centre().Border(wxRIGHT));
    filterBox->Add(m_wndFilterCast, wxSizerFlags().Centre());
    auto* filterRow = new wxBoxSizer(wxHORIZONTAL);
    filterRow->Add(filterBox, wxSizerFlags().Centre());
    filterRow->Add(m_wndMovies, wxSizerFlags().Centre().Border(wxLEFT));
    filterRow->Add(m_wndSubFolders, wxSizerFlags().Centre().Border(wxLEFT));
    filterRow->AddStretchSpacer();
    filterRow->Add(m_btnAll, wxSizerFlags().Centre().Border(wxLEFT));
    auto* destRow = new wxBoxSizer(wxHORIZONTAL);
    destRow->Add(destLabel, wxSizerFlags().Centre().Border(wxRIGHT));
    destRow->Add(m_wndDest, wxSizerFlags(1).Centre());

    // Positions are given as row and column, spans likewise as rows and columns. The grid has
    // seven columns, 0 to 6; the Dest row takes columns 3 to 6 and the member kinds 1 to 6.
    const wxGBSpan one(1, 1);
    const int centred = wxALIGN_CENTER_VERTICAL, filled = wxEXPAND | wxALIGN_CENTER_VERTICAL;
    auto* fields = new wxGridBagSizer(dlu(0, 2).y, dlu(3, 0).x);
    fields->Add(selectLabel, wxGBPosition(0, 0), one, centred);
    fields->Add(filterRow, wxGBPosition(0, 1), one, filled);
    fields->Add(m_wndSelected, wxGBPosition(0, 2), one, filled);
    fields->Add(destRow, wxGBPosition(0, 3), wxGBSpan(1, 4), filled);
    fields->Add(inputLabel, wxGBPosition(1, 0), one, centred);
    fields->Add(m_wndInputPath, wxGBPosition(1, 1), one, filled);
    fields->Add(m_wndInputCount, wxGBPosition(1, 2), one, filled);
    fields->Add(m_wndAutoTrim, wxGBPosition(1, 3), one, centred);
    fields->Add(m_wndFormat, wxGBPosition(1, 4), one, filled);
    fields->Add(trimLevelLabel, wxGBPosition(1, 5), one, centred | wxALIGN_RIGHT);
    fields->Add(m_wndTrimLevel, wxGBPosition(1, 6), one, centred);
    fields->Add(outputLabel, wxGBPosition(2, 0), one, centred);
    fields->Add(m_wndOutputPath, wxGBPosition(2, 1), one, filled);
    fields->Add(m_wndOutputCount, wxGBPosition(2, 2), one, filled);
    fields->Add(m_wndErrorSkip, wxGBPosition(2, 3), one, centred);
    fields->Add(m_wndMetadata, wxGBPosition(2, 4), one, centred);
    fields->Add(m_wndOK, wxGBPosition(2, 5), one, filled);
    fields->Add(m_wndCancel, wxGBPosition(2, 6), one, filled);
    fields->Add(membersLabel, wxGBPosition(3, 0), one, centred);
    fields->Add(kindsRow, wxGBPosition(3, 1), wxGBSpan(1, 6), centred);
    m_wndInputPath->SetMinSize(wxSize(dlu(140, 0).x, -1));
    m_wndInputCount->SetMinSize(wxSize(dlu(71, 0).x, -1));
    // Only the path column and the one beside it widen with the dialog, in the ratio 140 to 71;
    // buttons and check boxes keep their size.
    fields->AddGrowableCol(1, 140);
    fields->AddGrowableCol(2, 71);

    auto* top = new wxBoxSizer(wxVERTICAL);
    // Proportion 1 gives the panes all the extra height, while the rows of fields below stay as
    // high as they are.
    top->Add(panes, wxSizerFlags(1).Expand().Border(wxALL, dlu(3, 3).x));
    top->Add(fields, wxSizerFlags().Expand().Border(wxLEFT | wxRIGHT | wxBOTTOM, dlu(3, 3).x));
    // The laid-out size is also the smallest.
    SetSizerAndFit(top);

    m_wndOK->SetDefault();
}

// Every field and its member, in the order in which they are exchanged.
void CAutoConvDlg::DoDataExchange() {
    // Ties each control to the member it shows. The validators hold pointers to these members, so
    // they read and write the dialog's own state directly, and only when one of the three exchange
    // methods below runs.
    m_wndDest->SetValidator(MaxCharsValidator(&m_strDest, kMaxPath));
    m_wndInputPath->SetValidator(MaxCharsValidator(&m_strInputPath, kMaxPath));
    m_wndOutputPath->SetValidator(MaxCharsValidator(&m_strOutputPath, kMaxStatusChars));
    m_wndSelected->SetValidator(MaxCharsValidator(&m_strSelected, kMaxStatusChars));
    m_wndErrorSkip->SetValidator(wxGenericValidator(&m_bErrorSkip));
    m_wndOutputCount->SetValidator(MaxCharsValidator(&m_strOutputCount, kMaxStatusChars));
    m_wndInputCount->SetValidator(MaxCharsValidator(&m_strInputCount, kMaxStatusChars));
    m_wndAutoTrim->SetValidator(wxGenericValidator(&m_bAutoTrim));
    m_wndTrimLevel->SetValidator(TrimLevelValidator(&m_nTrimLevel));
    m_wndFilterCast->SetValidator(wxGenericValidator(&m_bFilterCast));
    m_wndFilterAll->SetValidator(wxGenericValidator(&m_bFilterAll));
    m_wndFormat->SetValidator(wxGenericValidator(&m_nFormat));
    m_wndMetadata->SetValidator(wxGenericValidator(&m_bMetadata));
    m_wndMovies->SetValidator(wxGenericValidator(&m_bMovies));
    m_wndSubFolders->SetValidator(wxGenericValidator(&m_bSubFolders));
    // Decides the order of every exchange. If several fields are wrong, the one listed first is
    // reported, and the fields behind it are not looked at. A control added to the dialog is
    // exchanged only if it is listed here and has a validator.
    m_exchange = {m_wndDest,        m_wndInputPath,  m_wndOutputPath, m_wndSelected,
                  m_wndErrorSkip,   m_wndOutputCount, m_wndInputCount, m_wndAutoTrim,
                  m_wndTrimLevel,   m_wndFilterCast, m_wndFilterAll,  m_wndFormat,
                  m_wndMetadata,    m_wndMovies,     m_wndSubFolders};
    for (std::size_t k = 0; k < m_wndKinds.size(); ++k) {
        m_wndKinds[k]->SetValidator(wxGenericValidator(&m_bKinds[k]));
        m_exchange.push_back(m_wndKinds[k]);
    }
}

// Walks m_exchange instead of letting wx walk the child windows, which keeps the order fixed and
// covers the filter boxes inside their static box. GetValidator is not tested for null, so each
// window in the list must have been given a validator.
bool CAutoConvDlg::TransferDataToWindow() {
    return std::all_of(m_exchange.begin(), m_exchange.end(),
                       [](wxWindow* field) { return field->GetValidator()->TransferToWindow(); });
}

bool CAutoConvDlg::Validate() {
    // Like the exchange itself, validation stops at the first field refused.
    return std::all_of(m_exchange.begin(), m_exchange.end(),
                       [this](wxWindow* field) { return field->GetValidator()->Validate(this); });
}

// Fields in front of a failing one have already been copied to their members by then, so OnOK
// calls Validate first to have refusals come before any copying.
bool CAutoConvDlg::TransferDataFromWindow() {
    return std::all_of(m_exchange.begin(), m_exchange.end(),
                       [](wxWindow* field) { return field->GetValidator()->TransferFromWindow(); });
}

// The order matters: settings are loaded and put into the controls before the trees are filled and
// folders restored, because selecting the source folder fills the file list, and FillFileList
// reads the filter, Movies and sub-folder boxes.
void CAutoConvDlg::OnInitDialog(wxInitDialogEvent& event) {
    wxDialog::OnInitDialog(event);
    // The trim level is not kept in the profile; it starts at 8 on each opening.
    m_nTrimLevel = kInitialTrimLevel;
    m_nFormat = FormatChoice(ProfileImageFormat(ImageFormat::kBmp));
    const Profile profile;
    m_bMetadata = ProfileFlag(profile, kMetadataKey);
    // Anything but "all" means the cast filter, so an unknown text falls back to the default and
    // exactly one of the two boxes ends up ticked.
    m_bFilterAll = profile.GetString(kProfileSection, kFilterKey, kFilterCastValue) == kFilterAllValue;
    m_bFilterCast = !m_bFilterAll;
    m_bMovies = ProfileFlag(profile, kMoviesKey);
    m_bSubFolders = ProfileFlag(profile, kSubFoldersKey);
    // A missing entry stands for bitmaps, and so does a text that KindSet cannot parse; a damaged
    // profile entry therefore does not keep the dialog from opening.
    const KindSet kinds =
        KindSet::Parse(profile.GetString(kProfileSection, kMembersKey, kBitmapKindKey)).value_or(KindSet::BitmapsOnly());
    for (std::size_t k = 0; k < m_bKinds.size(); ++k) m_bKinds[k] = kinds.Has(*MemberKinds()[k]);
    // The base handler called at the top has already run an exchange, but before the profile was
    // read; this one shows the loaded values.
    TransferDataToWindow();

    for (wxTreeCtrl* tree : {m_wndSourceTree, m_wndDestTree}) {
        // AssignImageList, unlike SetImageList, passes ownership to the control, so each tree
        // needs a new list of its own.
        tree->AssignImageList(NewImageList({wxART_FOLDER, wxART_FOLDER_OPEN}));
        FillTreeRoot(*tree);
    }
    m_wndFileList->AssignImageList(NewImageList({wxART_NORMAL_FILE}), wxIMAGE_LIST_SMALL);
    m_wndFileList->AssignImageList(NewImageList({wxART_NORMAL_FILE}), wxIMAGE_LIST_NORMAL);

    // Selecting and expanding run through the same handlers as a user's clicks. The flag keeps
    // them from writing to the profile, where the folders passed on the way to the saved
    // destination would otherwise replace it.
    m_bRestoring = true;
    RestoreFolder(*m_wndSourceTree, GetProfileString(kProfileSection, kSourceFolderKey, ""));
    RestoreFolder(*m_wndDestTree, GetProfileString(kProfileSection, kDestFolderKey, ""));
    m_bRestoring = false;
}

// Selects a folder of an earlier opening, as a click would; one that is gone is not
// looked for, so no folder on its way ends up chosen instead.
void CAutoConvDlg::RestoreFolder(wxTreeCtrl& tree, const std::string& path) {
    // The overload with an error code reports an unreachable path as "not a directory" instead of
    // throwing.
    std::error_code error;
    if (path.empty() || !std::filesystem::is_directory(path, error)) return;
    // The result can be invalid even for an existing folder, for instance if the tree does not
    // lead to it; the source tree then simply has no selection, and the destination is cleared
    // below.
    const wxTreeItemId item = RevealFolder(tree, path);
    if (item.IsOk()) {
        tree.SelectItem(item);
        tree.EnsureVisible(item);
    } else if (&tree == m_wndDestTree) {
        // Revealing expanded the folders on the way, each of which set Dest.
        m_destFolder.clear();
        m_wndDest->ChangeValue(wxString());
    }
}

// The event is not skipped, so the dialog stays open after a run and is ready for another one. The
// handler returns only when the whole conversion is over.
void CAutoConvDlg::OnOK(wxCommandEvent&) {
    if (m_bRunning) return;
    const int selected = m_wndFileList->GetSelectedItemCount();
    if (!Validate() || !TransferDataFromWindow()) return;
    // The set is built from m_bKinds, which has just been filled from the boxes; anyKind remembers
    // whether at least one was ticked.
    KindSet kinds;
    bool anyKind = false;
    for (std::size_t k = 0; k < m_bKinds.size(); ++k) {
        if (!m_bKinds[k]) continue;
        kinds.Add(*MemberKinds()[k]);
        anyKind = true;
    }
    // Like a run without files: nothing to write, nothing happens.
    if (selected == 0 || m_strDest.empty() || !anyKind) return;

    ConversionOptions options;
    // Dest is read-only: its text is the one set from m_destFolder unless the locale
    // could not show those bytes exactly.
    options.m_strDest = ToWxString(m_destFolder) == m_strDest ? m_destFolder : FromWxString(m_strDest);
    options.m_bErrorSkip = m_bErrorSkip;
    options.m_bAutoTrim = m_bAutoTrim;
    options.m_nTrimLevel = m_nTrimLevel;
    // The index is good for the table because the choice box was filled from it, entry by entry.
    options.m_Format = kFormatChoices[m_nFormat];
    options.m_bMetadata = m_bMetadata;
    options.m_bMovies = m_bMovies;
    options.m_Kinds = kinds;
    // The total comes from the paths found and not from the number of selected rows, since
    // SelectedPaths can pass items over; otherwise the progress text would count towards files
    // that are never converted.
    const std::vector<std::string> paths = SelectedPaths();
    m_nRunFiles = static_cast<int>(paths.size());
    // The label does not resize itself, so room is made beforehand for its widest text. With 12
    // files that is "file 12 of 12", and every earlier text, such as "file 3 of 12", fits into it.
    m_wndProgress->SetMinSize(m_wndProgress->GetTextExtent(wxString::Format("file %d of %d", m_nRunFiles, m_nRunFiles)));
    Layout();
    EnableForRun(true);
    {
        // The block ends the run and the busy cursor before the closing message appears. The
        // dialog passes itself to the run as the place to report to.
        ConversionRun run(std::move(options), *this);
        wxBusyCursor busy;
        run.RunConversion(paths);
    }
    // The last values may have been held back by the paint limit, so they are shown without regard
    // to it. This comes before EnableForRun(false) because painting also serves user input, and
    // until then OK stays disabled and Cancel does not close the dialog.
    PaintRun(true);
    EnableForRun(false);
    AfxMessageBox(kConversionEndText);
}

void CAutoConvDlg::OnFormat(wxCommandEvent&) {
    // A negative index is wx's answer for no selection and must not reach the table.
    const int choice = m_wndFormat->GetSelection();
    if (choice < 0) return;
    // The profile's format, which mivo-cli convert also takes when not told one.
    SetProfileImageFormat(kFormatChoices[choice]);
}

// The box is read directly, because m_bMetadata is brought up to date only when OK runs the
// exchange.
void CAutoConvDlg::OnMetadata(wxCommandEvent&) { WriteProfileString(kProfileSection, kMetadataKey, m_wndMetadata->GetValue() ? "1" : "0"); }

// Rebuilds the whole list on each click, whichever box was hit. The keys follow the table's order
// with a comma between two of them and none at the ends; with no box ticked the saved text is
// empty.
void CAutoConvDlg::OnMemberKind(wxCommandEvent&) {
    std::string keys;
    for (std::size_t k = 0; k < m_wndKinds.size(); ++k)
        if (m_wndKinds[k]->GetValue()) keys += (keys.empty() ? "" : ",") + std::string(MemberKinds()[k]->m_szKey);
    WriteProfileString(kProfileSection, kMembersKey, keys);
}

// Movies and Include sub-folders share this handler, as both change which files are listed;
// refilling also drops the current selection.
void CAutoConvDlg::OnListedFiles(wxCommandEvent&) {
    SaveListedFiles();
    RefillFileList();
}

// The filter, Movies and Include sub-folders, for the next opening.
void CAutoConvDlg::SaveListedFiles() {
    // The three values are set on one Profile and flushed together, and they are read from the
    // controls because the members can lag behind them.
    Profile profile;
    profile.SetString(kProfileSection, kFilterKey, m_wndFilterAll->GetValue() ? kFilterAllValue : kFilterCastValue);
    profile.SetString(kProfileSection, kMoviesKey, m_wndMovies->GetValue() ? "1" : "0");
    profile.SetString(kProfileSection, kSubFoldersKey, m_wndSubFolders->GetValue() ? "1" : "0");
    profile.Flush();
}

// During a run the click only leaves a flag, which StopRequested hands to the run at its next
// question. Closing the dialog at that point would destroy the object the run still reports to.
void CAutoConvDlg::OnCancel(wxCommandEvent& event) {
    if (m_bRunning)
        m_bStopRequested = true;
    else
        event.Skip();  // closes the dialog
}

void CAutoConvDlg::OnCharHook(wxKeyEvent& event) {
    // Every key not used here must be skipped, or it would reach no control at all, and typing,
    // Tab and Esc would stop working.
    if (event.GetKeyCode() != WXK_F5 || m_bRunning) {
        event.Skip();
        return;
    }
    // F5 acts on the pane that has the focus. The file list counts as part of the source side,
    // since its contents come from the folder selected there.
    wxWindow* focus = FindFocus();
    if (focus == m_wndDestTree) {
        RefreshSelectedFolder(*m_wndDestTree);
    } else if (focus == m_wndSourceTree || focus == m_wndFileList) {
        // The tree comes first, so that sub-folders which have appeared or gone are settled before
        // the list is read again from the selected folder.
        RefreshSelectedFolder(*m_wndSourceTree);
        RefillFileList();
    } else {
        event.Skip();
    }
}

// Only Cancel stays usable during a run, and it has the focus, so that Esc and Enter
// reach it.
void CAutoConvDlg::EnableForRun(bool running) {
    // The stop request is cleared both at the start and at the end, so a Cancel click from one run
    // cannot stop the next.
    m_bRunning = running;
    m_bStopRequested = false;
    for (wxWindow* control : std::initializer_list<wxWindow*>{
             m_wndSourceTree, m_wndDestTree, m_wndFileList, m_wndTrimLevel, m_wndErrorSkip, m_wndAutoTrim,
             m_wndFilterCast, m_wndFilterAll, m_wndMovies, m_wndSubFolders, m_wndFormat, m_wndMetadata, m_btnAll,
             m_wndOK})
        control->Enable(!running);
    for (wxCheckBox* box : m_wndKinds) box->Enable(!running);
    if (running) {
        // The paint limit starts afresh with each run.
        m_paint.Restart();
        m_focusBeforeRun = FindFocus();
        m_wndCancel->SetFocus();
    } else if (m_focusBeforeRun && IsDescendant(m_focusBeforeRun)) {
        // FindFocus can have given null or a window outside this dialog, hence the test before the
        // focus is put back.
        m_focusBeforeRun->SetFocus();
    }
}

void CAutoConvDlg::PaintRun(bool now) {
    // Calls that come too soon are dropped at little cost. Nothing is lost by that, because the
    // values stay in the members and the next paint shows the newest of them.
    if (!now && !m_paint.Due()) return;
    ShowStatus();
    // The run keeps the event loop from running: the display (which paints what the
    // new texts invalidated) and the Cancel button are served here.
    if (wxEventLoopBase* loop = wxEventLoopBase::GetActive())
        loop->YieldFor(wxEVT_CATEGORY_UI | wxEVT_CATEGORY_USER_INPUT);
    // The last values are on the display before anything else is shown.
    if (now) Update();
}

// Painting comes before the answer: it serves pending input, so a click on Cancel that is already
// waiting counts in this very call and not only in the next.
bool CAutoConvDlg::StopRequested() {
    PaintRun(false);
    return m_bStopRequested;
}

void CAutoConvDlg::ShowMessage(const RunMessage& message) {
    // The fields are brought up to date first, so they show the file the message is about while
    // the box is open.
    PaintRun(true);
    // A function set in m_fnShowMessage takes the place of the message box. From either of them,
    // true means that the run is to stop; false leaves an earlier stop request standing.
    if (m_fnShowMessage ? m_fnShowMessage(message) : ShowRunMessageBox(this, message)) m_bStopRequested = true;
}

void CAutoConvDlg::ShowProgress(int file) {
    // File 0 stands for no file in progress and empties the label; otherwise the text reads like
    // "file 3 of 12".
    const wxString text = file > 0 ? wxString::Format("file %d of %d", file, m_nRunFiles) : wxString();
    // Setting an unchanged label would only repaint it, and status arrives far more often than the
    // file changes.
    if (text == m_wndProgress->GetLabel()) return;
    m_wndProgress->SetLabel(text);
}

// The full paths of the selected files, in list order. An item whose path does not
// fit the program's path limit is passed over.
std::vector<std::string> CAutoConvDlg::SelectedPaths() const {
    // The search starts at -1, which makes wx look from the first row on, and continues behind the
    // row found last until -1 says there are no more.
    std::vector<std::string> paths;
    for (long item = m_wndFileList->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); item != -1;
         item = m_wndFileList->GetNextItem(item, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED)) {
        std::string path;
        if (const FileItemData* data = GetFileItemData(item);
            data && data->m_folder.GetDisplayNameOf(data->m_id, ShellNameForm::ForParsing, path))
            paths.push_back(std::move(path));
    }
    return paths;
}

// The record is only lent: m_fileItems owns it, and the next FillFileList destroys it, so the
// pointer must not be kept across a refill. Rows out of range give null.
const FileItemData* CAutoConvDlg::GetFileItemData(long item) const {
    if (item < 0 || item >= m_wndFileList->GetItemCount()) return nullptr;
    return reinterpret_cast<const FileItemData*>(m_wndFileList->GetItemData(item));
}

// Takes over the values and leaves showing them to the paint limit during a run; outside a run
// they are shown at once, because no later call would do it.
void CAutoConvDlg::ShowStatus(const ConversionStatus& status) {
    m_strInputPath = ToWxString(status.m_strInputPath);
    m_strInputCount = ToWxString(status.m_strInputCount);
    m_strOutputPath = ToWxString(status.m_strOutputPath);
    m_strOutputCount = ToWxString(status.m_strOutputCount);
    m_nProgressFile = status.m_nInputCount;
    if (m_bRunning)
        PaintRun(false);
    else
        ShowStatus();
}

// Writes the members into the fields without sending text events. Dest is not among them, as
// SetDestFrom keeps it up to date by itself.
void CAutoConvDlg::ShowStatus() {
    m_wndInputPath->ChangeValue(m_strInputPath);
    m_wndOutputPath->ChangeValue(m_strOutputPath);
    m_wndSelected->ChangeValue(m_strSelected);
    m_wndInputCount->ChangeValue(m_strInputCount);
    m_wndOutputCount->ChangeValue(m_strOutputCount);
    ShowProgress(m_nProgressFile);
}

void CAutoConvDlg::ShowSelectedCount(int count) {
    // The text goes into the member first, because ShowStatus rewrites all status fields from
    // members and would otherwise put the old count back.
    m_strSelected = wxString::Format("%d Files Selected", count);
    ShowStatus();
}

void CAutoConvDlg::OnAll(wxCommandEvent&) {
    const int count = m_wndFileList->GetItemCount();
    if (count == 0) return;
    // Shows the final number up front. Each row selected below can raise its own event, which
    // counts again through OnListNotify and ends at the same number.
    ShowSelectedCount(count);
    for (int item = 0; item < count; ++item)
        m_wndFileList->SetItemState(item, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
}

// The two filter boxes work as a pair: unticking one ticks the other, so one of them is always on.
// SetValue sends no event, which keeps this handler and OnFilterAll from calling each other in
// turn.
void CAutoConvDlg::OnFilterCast(wxCommandEvent&) {
    m_bFilterCast = m_wndFilterCast->GetValue();
    m_wndFilterAll->SetValue(!m_bFilterCast);
    SaveListedFiles();
    RefillFileList();
}

void CAutoConvDlg::OnFilterAll(wxCommandEvent&) {
    m_bFilterAll = m_wndFilterAll->GetValue();
    m_wndFilterCast->SetValue(!m_bFilterAll);
    SaveListedFiles();
    RefillFileList();
}

void CAutoConvDlg::RefillFileList() {
    // Without a selected source folder there is nothing to list and the list stays as it is; the
    // saved settings take effect once a folder is chosen.
    const FolderItemData* record = RecordOf(*m_wndSourceTree, m_wndSourceTree->GetSelection());
    if (!record) return;
    if (std::optional<ShellFolder> folder = record->m_folder.BindToObject(record->m_id)) FillFileList(*folder);
}

void CAutoConvDlg::OnTreeNotify(wxTreeEvent& event) {
    OnControlNotify(event.GetId(), event.GetEventType(), event.GetItem());
    // Skipping lets the tree carry on with its own handling of the event after the dialog has done
    // its part.
    event.Skip();
}

void CAutoConvDlg::OnListNotify(wxListEvent& event) {
    OnControlNotify(event.GetId(), event.GetEventType(), wxTreeItemId());
    event.Skip();
}

// One place for the notifications of both trees and the list. An expansion brings in the
// sub-folders, a selection in the source tree fills the file list, and one in the destination tree
// sets Dest. Items without a record and folders that cannot be opened are passed over without a
// message.
int CAutoConvDlg::OnControlNotify(int id, wxEventType code, const wxTreeItemId& item) {
    if (id == IDC_FILE_LIST) {
        if (code == wxEVT_LIST_ITEM_SELECTED || code == wxEVT_LIST_ITEM_DESELECTED)
            ShowSelectedCount(m_wndFileList->GetSelectedItemCount());
        return 0;
    }
    if (id != IDC_SOURCE_TREE && id != IDC_DEST_TREE) return 0;
    wxTreeCtrl& tree = id == IDC_SOURCE_TREE ? *m_wndSourceTree : *m_wndDestTree;
    auto* record = item.IsOk() ? dynamic_cast<FolderItemData*>(tree.GetItemData(item)) : nullptr;
    if (!record) return 0;
    const bool expanding = code == wxEVT_TREE_ITEM_EXPANDING;
    if (!expanding && code != wxEVT_TREE_SEL_CHANGED) return 0;
    std::optional<ShellFolder> folder = record->m_folder.BindToObject(record->m_id);
    if (!folder) return 0;
    if (expanding) {
        // Every expansion brings the sub-folders up to date; only the first one also
        // makes the folder the destination.
        if (id == IDC_DEST_TREE && !record->m_bExpandedOnce) SetDestFrom(*record);
        // Set before the sub-folders are read and for both trees, though only the destination tree
        // looks at it. Collapsing a folder and expanding it again therefore leaves Dest alone.
        record->m_bExpandedOnce = true;
        RefreshSubFolders(*folder, item, tree);
    } else if (id == IDC_DEST_TREE) {
        SetDestFrom(*record);
    } else {
        // The list is filled during restoring too; only the write to the profile is left out then.
        FillFileList(*folder);
        if (!m_bRestoring) WriteProfileString(kProfileSection, kSourceFolderKey, record->Path());
    }
    return 0;
}

// Reads the sub-folders of the selected folder again without touching Dest or the selection; with
// nothing selected it does nothing.
void CAutoConvDlg::RefreshSelectedFolder(wxTreeCtrl& tree) {
    const wxTreeItemId item = tree.GetSelection();
    const FolderItemData* record = RecordOf(tree, item);
    if (!record) return;
    if (std::optional<ShellFolder> folder = record->m_folder.BindToObject(record->m_id))
        RefreshSubFolders(*folder, item, tree);
}

// Brings the children of an item in line with the disk without rebuilding them, so folders that
// are still there keep their expanded state. With children A, B and C, where B has been removed
// and D added, gone holds B, known holds A and C, and InsertSubFolders adds only D.
void CAutoConvDlg::RefreshSubFolders(const ShellFolder& folder, const wxTreeItemId& item, wxTreeCtrl& tree) {
    std::vector<wxTreeItemId> gone;
    std::set<std::string> known;
    wxTreeItemIdValue cookie;
    for (wxTreeItemId child = tree.GetFirstChild(item, cookie); child.IsOk(); child = tree.GetNextChild(item, cookie)) {
        const FolderItemData* record = RecordOf(tree, child);
        if (!record) continue;
        // An id that no longer has the folder attribute is gone for the tree, whether it was
        // removed or is now an ordinary file.
        const unsigned attributes = folder.GetAttributesOf(record->m_id);
        if (!(attributes & kShellAttrFolder)) {
            gone.push_back(child);
            continue;
        }
        known.insert(record->m_id);
        // A folder not yet expanded shows a button exactly when it has sub-folders.
        if (!tree.IsExpanded(child) && tree.GetChildrenCount(child, false) == 0)
            tree.SetItemHasChildren(child, (attributes & kShellAttrHasSubFolder) != 0);
    }
    // Deleting waits until the loop is over, because removing a child while walking with the
    // cookie would upset the walk.
    for (const wxTreeItemId& child : gone) tree.Delete(child);
    InsertSubFolders(folder, item, true, tree, known);
    // Takes the expand button away when the last sub-folder has gone and gives it back when one
    // has appeared.
    tree.SetItemHasChildren(item, tree.GetChildrenCount(item, false) > 0);
}

void CAutoConvDlg::SetDestFrom(const FolderItemData& record) {
    // Cleared first, so that a folder whose path cannot be had leaves Dest empty instead of
    // showing the previous one; OnOK then starts no run.
    m_destFolder.clear();
    m_wndDest->ChangeValue(wxString());
    std::string path;
    if (record.m_folder.GetDisplayNameOf(record.m_id, ShellNameForm::ForParsing, path)) {
        // The path is kept as its original bytes beside the text shown, since converting it for
        // display may not be reversible; OnOK compares the two to choose which to use.
        m_destFolder = path;
        m_wndDest->ChangeValue(ToWxString(path));
        if (!m_bRestoring) WriteProfileString(kProfileSection, kDestFolderKey, m_destFolder);
    }
}

void CAutoConvDlg::FillTreeRoot(wxTreeCtrl& tree) {
    tree.DeleteAllItems();
    // The root carries no record, so RecordOf gives null for it and the handlers ignore it.
    const wxTreeItemId root = tree.AddRoot(wxString());
    const ShellFolder desktop = ShellFolder::Desktop();
    std::vector<std::string> ids;
    if (!desktop.EnumObjects(kShellAllItems, ids)) return;
    // The desktop's own folders do not appear: the root level is their sub-folders,
    // desktop folder after desktop folder.
    for (const std::string& id : ids) {
        if (!(desktop.GetAttributesOf(id) & kShellAttrFolder)) continue;
        std::optional<ShellFolder> folder = desktop.BindToObject(id);
        if (!folder) continue;
        std::string name;
        if (!desktop.GetDisplayNameOf(id, ShellNameForm::Normal, name)) break;
        // Unsorted, so that the groups stay one behind the other; sorting would mix the
        // sub-folders of different desktop folders.
        InsertSubFolders(*folder, root, false, tree);
    }
}

// Adds the sub-folders of a folder under the given item, leaving out ids in known, which are
// already there. Only one level is read: deeper folders are fetched when their parent is expanded.
void CAutoConvDlg::InsertSubFolders(const ShellFolder& folder, const wxTreeItemId& parent, bool sorted,
                                    wxTreeCtrl& tree, const std::set<std::string>& known) {
    std::vector<std::string> ids;
    if (!folder.EnumObjects(kShellAllItems, ids)) return;
    for (const std::string& id : ids) {
        if (known.count(id)) continue;
        const unsigned attributes = folder.GetAttributesOf(id);
        if (!(attributes & kShellAttrFolder)) continue;
        std::string name;
        if (!folder.GetDisplayNameOf(id, ShellNameForm::Normal, name)) break;

        // The number of children is the position behind the last one, so an unsorted folder is
        // appended.
        size_t position = tree.GetChildrenCount(parent, false);
        // With children b, d and f, a new e does not sort before b or d, which moves the position
        // to 1 and then 2; it sorts before f, so it goes in at 2, between d and f. A name equal to
        // an existing one lands behind it. The names are asked from the records, not taken from
        // the item text, which has been converted for display.
        if (sorted) {
            // Behind the last child whose name does not sort after this one.
            position = 0;
            wxTreeItemIdValue cookie;
            size_t index = 0;
            for (wxTreeItemId child = tree.GetFirstChild(parent, cookie); child.IsOk();
                 child = tree.GetNextChild(parent, cookie)) {
                ++index;
                std::string childName;
                const FolderItemData* other = RecordOf(tree, child);
                if (other && other->m_folder.GetDisplayNameOf(other->m_id, ShellNameForm::Normal, childName) &&
                    !ShellNameLess(name, childName))
                    position = index;
            }
        }
        // The open folder is the image for the selected state, so it marks the chosen folder, not
        // the expanded ones. The tree takes ownership of the new record and deletes it together
        // with the item.
        const wxTreeItemId item = tree.InsertItem(parent, position, ToWxString(name), kFolderImage,
                                                  kOpenFolderImage, new FolderItemData(folder, id));
        // Shows the expand button although no children exist yet; without it the user could not
        // expand the folder, and its sub-folders would never be read.
        if (attributes & kShellAttrHasSubFolder) tree.SetItemHasChildren(item, true);
    }
}

void CAutoConvDlg::FillFileList(const ShellFolder& folder) {
    // The boxes are read here because Admits and ListFiles go by the members, which the exchange
    // on OK would bring up to date too late.
    m_bFilterCast = m_wndFilterCast->GetValue();
    m_bFilterAll = m_wndFilterAll->GetValue();
    m_bMovies = m_wndMovies->GetValue();
    m_bSubFolders = m_wndSubFolders->GetValue();
    // The rows go before the records, since each row holds a bare pointer to its record in
    // m_fileItems.
    m_wndFileList->DeleteAllItems();
    m_fileItems.clear();
    m_strSelected.clear();
    ShowStatus();

    // A walk through many sub-folders takes a while.
    std::optional<wxBusyCursor> busy;
    // The optional holds the busy cursor until the method returns, and only when sub-folders are
    // walked.
    if (m_bSubFolders) busy.emplace();
    // Shared by the whole walk, so that a folder reached by two ways is listed once.
    std::set<std::string> seen;
    ListFiles(folder, std::string(), seen);
}

// The filter looks at the name as shown, for the extensions its text names and the
// compressed casts, and at the start of a file whose name cannot tell; Movies adds the
// movies.
bool CAutoConvDlg::Admits(const std::string& name, const std::string& path) const {
    // With *.* every file is admitted without being looked at, and Movies makes no difference.
    if (m_bFilterAll) return true;
    if (!m_bFilterCast) return false;
    // The movie test needs just the name and comes first; the cast test gets the full path,
    // because it may have to open the file.
    return (m_bMovies && HasMovieExtension(name)) || IsCastFileToChoose(path);
}

// Lists one folder and calls itself for its sub-folders. The prefix is the way from the selected
// folder to this one, empty at the top and "art/" for a sub-folder art, so names are shown
// relative to the selected folder.
void CAutoConvDlg::ListFiles(const ShellFolder& folder, const std::string& prefix, std::set<std::string>& seen) {
    std::error_code error;
    // The canonical path has its symbolic links resolved, so a link back to a folder above is
    // recognised as already seen and the recursion ends. A folder whose real path cannot be found
    // is left out.
    const std::filesystem::path real = std::filesystem::canonical(folder.Path(), error);
    if (error || !seen.insert(real.string()).second) return;
    std::vector<std::string> ids;
    if (!folder.EnumObjects(kShellAllItems, ids)) return;
    for (const std::string& id : ids) {
        std::string name;
        if (!folder.GetDisplayNameOf(id, ShellNameForm::Normal, name)) break;
        // The prefix becomes part of the name, so a file hero.cst in art is listed and sorted as
        // "art/hero.cst".
        name = prefix + name;
        if (folder.GetAttributesOf(id) & kShellAttrFolder) {
            // Sub-folders are never listed, only walked when asked.
            if (!m_bSubFolders) continue;
            if (std::optional<ShellFolder> sub = folder.BindToObject(id)) ListFiles(*sub, name + "/", seen);
            continue;
        }
        if (!Admits(name, folder.ItemPath(id))) continue;

        // The list keeps its items in path order.
        long low = 0, high = m_wndFileList->GetItemCount();
        // Binary search for the first row that sorts after the new name. With rows a, c and e and
        // a new d, middle is 1 and d is not less than c, so low becomes 2; then d is less than e,
        // so high becomes 2, and d goes in at row 2. It works only as long as every row has its
        // record and the rows are kept in this order.
        while (low < high) {
            const long middle = (low + high) / 2;
            if (ShellPathLess(name, GetFileItemData(middle)->m_strName))
                high = middle;
            else
                low = middle + 1;
        }
        auto data = std::make_unique<FileItemData>(FileItemData{folder, id, name});
        const long item = m_wndFileList->InsertItem(low, ToWxString(name), kFileImage);
        // If the row cannot be added, the record is freed with its unique_ptr and this folder's
        // listing ends.
        if (item < 0) break;
        // The address stays good when the pointer is moved into m_fileItems and when that
        // container grows, because the record itself does not move. m_fileItems is in the order of
        // reading, so a row must find its record through this pointer and not by its index.
        m_wndFileList->SetItemPtrData(item, reinterpret_cast<wxUIntPtr>(data.get()));
        m_fileItems.push_back(std::move(data));
    }
}

// Blocks until the dialog is closed. OnOK keeps it open, so the way out is Cancel, outside a run,
// and the return value is the code the dialog ended with.
int RunAutoConversionDialog() {
    CAutoConvDlg dialog(nullptr);
    return dialog.ShowModal();
}

}  // namespace mivo
