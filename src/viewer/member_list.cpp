/*
 * Shows the document's rows in a virtual list, which asks for text, images and attributes item by
 * item through the OnGetItem callbacks. Each callback looks the row up in the document again; a
 * row with a position above 0 is a showable member, one with 0 a skipped member. Selecting a row
 * asks the view to show that member, and SelectMemberOnShow moves the selection the other way.
 * Thumbnails are rendered on first request and remembered by position, so ShowRows must run
 * whenever the document's rows change.
 */
#include "viewer/member_list.h"

#include <algorithm>

#include <wx/settings.h>

#include "gui/wx_text.h"
#include "viewer/mivo_doc.h"
#include "viewer/mivo_view.h"
#include "viewer/picture.h"

namespace mivo {
namespace {

struct ColumnLayout {
    const char* title;
    int width;
};

constexpr ColumnLayout kColumns[CMemberList::kColumnCount] = {
    {"", CMemberList::kThumbnailSize + 8}, {"#", 40}, {"Member", 60}, {"Name", 100}, {"", 150},
};

// The length is bounded by the array, so a name that fills it without a terminator is not read
// past its end.
wxString Name(const char* name, std::size_t size) { return ToWxString(std::string_view(name, ::strnlen(name, size))); }

}  // namespace

CMemberList::CMemberList(wxWindow* parent, CMivoView* view)
    : wxListView(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                 wxLC_REPORT | wxLC_VIRTUAL | wxLC_SINGLE_SEL | wxLC_HRULES),
      m_pView(view),
      m_Thumbnails(kThumbnailSize, kThumbnailSize, false) {
    for (int column = 0; column < kColumnCount; ++column) {
        AppendColumn(kColumns[column].title, wxLIST_FORMAT_LEFT, FromDIP(kColumns[column].width));
    }
    SetImageList(&m_Thumbnails, wxIMAGE_LIST_SMALL);
    AddBlankThumbnail();
    m_GreyedAttr.SetTextColour(wxSystemSettings::GetColour(wxSYS_COLOUR_GRAYTEXT));
    Bind(wxEVT_LIST_ITEM_SELECTED, &CMemberList::OnSelected, this);
    Bind(wxEVT_KEY_DOWN, &CMemberList::OnKeyDown, this);
}

void CMemberList::AddBlankThumbnail() {
    // The list sizes its rows by its first image, which the lazy thumbnails would
    // give only later.
    wxImage blank(kThumbnailSize, kThumbnailSize, true);
    // Alpha 0 everywhere makes the black image fully transparent: it sets the row height but is
    // not seen.
    blank.InitAlpha();
    std::fill_n(blank.GetAlpha(), kThumbnailSize * kThumbnailSize, 0);
    m_Thumbnails.Add(wxBitmap(blank));
}

// Null once DetachView has run; the callbacks then answer with empty text and no image.
const CMivoDoc* CMemberList::Doc() const { return m_pView ? m_pView->GetMivoDoc() : nullptr; }

const MemberRow* CMemberList::RowAt(long item) const {
    const CMivoDoc* doc = Doc();
    if (!doc || item < 0 || item >= static_cast<long>(doc->GetRows().size())) return nullptr;
    return &doc->GetRows()[static_cast<std::size_t>(item)];
}

void CMemberList::ShowRows() {
    // The image list and the index map are emptied together: positions start at 1 again in a new
    // file, and an old entry would show the previous file's picture.
    m_Thumbnails.RemoveAll();
    AddBlankThumbnail();
    m_ThumbnailIndex.clear();
    m_RenderState = MemberRenderState();
    const CMivoDoc* doc = Doc();
    SetItemCount(doc ? static_cast<long>(doc->GetRows().size()) : 0);
    Refresh();
    SelectMemberOnShow();
}

// With rows skipped, 1, skipped, 2, the search for position 2 starts at index 1 and ends at index
// 3. Skipped rows have position 0, which cannot match because positions below 1 are turned away
// first.
long CMemberList::RowOfPosition(int position) const {
    const CMivoDoc* doc = Doc();
    if (!doc || position < 1) return -1;
    const std::vector<MemberRow>& rows = doc->GetRows();
    // Rows are in cast order and positions rise with them: at least position - 1 in.
    for (std::size_t row = static_cast<std::size_t>(position - 1); row < rows.size(); ++row) {
        if (rows[row].m_nPosition == position) return static_cast<long>(row);
    }
    return -1;
}

void CMemberList::SelectMemberOnShow() {
    const CMivoDoc* doc = Doc();
    const long row = doc && doc->HasMemberOnShow() ? RowOfPosition(doc->GetCurrentMember()) : -1;
    const long selected = GetFirstSelected();
    if (row == selected) return;
    // Select raises the same event as a user's click. The flag makes OnSelected ignore it, so
    // moving the selection does not ask the view to show the member again.
    m_bSelecting = true;
    if (selected >= 0) Select(selected, false);
    if (row >= 0) {
        Select(row);
        Focus(row);
    }
    m_bSelecting = false;
}

void CMemberList::OnSelected(wxListEvent& event) {
    if (m_bSelecting || !m_pView) return;
    const MemberRow* row = RowAt(event.GetIndex());
    if (!row) return;
    // CallAfter puts the change of selection off until the list has finished with the present
    // event. A skipped row has position 0 and goes straight there without asking the view.
    const int position = row->m_nPosition;
    // A member that cannot be shown stays listed with its reason; the selection goes
    // back to the one on show.
    if (position == 0 || !m_pView->ShowMember(position)) CallAfter([this] { SelectMemberOnShow(); });
}

void CMemberList::OnKeyDown(wxKeyEvent& event) {
    // The list's own keys would stop on greyed rows; stepping goes member by member.
    if (!m_pView || !m_pView->OnKey(event)) event.Skip();
}

wxString CMemberList::OnGetItemText(long item, long column) const {
    const MemberRow* found = RowAt(item);
    if (!found) return wxString();
    const CMivoDoc* doc = Doc();
    const MemberRow& row = *found;
    if (row.m_nPosition > 0) {
        const BitmapMember& member = doc->GetMember(row.m_nPosition);
        switch (column) {
        case kPositionColumn: return wxString::Format("%d", row.m_nPosition);
        case kNumberColumn: return wxString::Format("%d-%d", member.m_nCastIndex, member.m_nMemberNumber);
        case kNameColumn: return Name(member.m_szName, sizeof member.m_szName);
        case kDetailsColumn:
            return wxString::Format("%d x %d, %d bits", member.m_nWidth, member.m_nHeight, member.m_nBitsPerPixel);
        default: return wxString();
        }
    }
    // Position 0 means that m_nSkipped is the index into the skipped members; in the branch above
    // that field is not used.
    const SkippedMember& member = doc->GetSkipped(row.m_nSkipped);
    switch (column) {
    case kPositionColumn: return "-";
    case kNumberColumn: return wxString::Format("%d-%d", member.m_nCastIndex, member.m_nMemberNumber);
    case kNameColumn: return ToWxString(member.m_strName);
    case kDetailsColumn: {
        wxString reason = wxString("not shown: ") + SkipReasonText(member.m_Reason);
        if (!member.m_strLinkedFile.empty()) reason += " (" + ToWxString(member.m_strLinkedFile) + ")";
        return reason;
    }
    default: return wxString();
    }
}

// The value -1 tells the list to draw no image, as for skipped members and for the other columns.
int CMemberList::OnGetItemColumnImage(long item, long column) const {
    const MemberRow* row = column == kThumbnailColumn ? RowAt(item) : nullptr;
    return row && row->m_nPosition > 0 ? Thumbnail(row->m_nPosition) : -1;
}

// The list does not take ownership of the attribute, so one member object serves every greyed row.
wxItemAttr* CMemberList::OnGetItemAttr(long item) const {
    const MemberRow* row = RowAt(item);
    return row && row->m_nPosition == 0 ? &m_GreyedAttr : nullptr;
}

// Indices follow the order of requests, not of rows: index 0 is the blank image, so if position
// 500 is drawn first its thumbnail gets index 1. m_RenderState and m_Image are kept from one call
// to the next, and so belong to the list alone, apart from the picture on show.
int CMemberList::Thumbnail(int position) const {
    if (const auto known = m_ThumbnailIndex.find(position); known != m_ThumbnailIndex.end()) return known->second;
    const CMivoDoc* doc = Doc();
    int index = -1;
    if (doc && doc->BuildImageOf(position, m_RenderState, m_Image) == 0) {
        const wxImage thumbnail = MakeThumbnail(m_Image, kThumbnailSize);
        if (thumbnail.IsOk()) index = m_Thumbnails.Add(wxBitmap(thumbnail));
    }
    // A member whose picture cannot be made has no thumbnail, and is not tried again.
    m_ThumbnailIndex.emplace(position, index);
    return index;
}

}  // namespace mivo
