/*
 * Presents the document's members as a virtual list: the control stores no cells and asks for
 * text, image and colour as it draws. Item numbers lead through m_Listed, the row indices the name
 * filter lets through, to the document's rows. Choosing an item asks the view to show that member,
 * and SelectMemberOnShow carries the view's state back to the selection, with m_bSelecting
 * breaking the circle between the two. Thumbnails are made when first asked for and cached by
 * position. After the document's rows change, ShowRows has to run to drop that cache and rebuild
 * the mapping.
 */
#include "viewer/member_list.h"

#include <algorithm>

#include <wx/arrstr.h>
#include <wx/settings.h>

#include "gui/wx_text.h"
#include "platform/profile/profile.h"
#include "viewer/member_pane.h"
#include "viewer/mivo_doc.h"
#include "viewer/mivo_view.h"
#include "viewer/picture.h"
#include "viewer/sound_length.h"

namespace mivo {
namespace {

struct ColumnLayout {
    const char* title;
    int width;
};

// In the order of the column constants, which index this table. Widths are in device-independent
// pixels and are scaled when the columns are made.
constexpr ColumnLayout kColumns[CMemberList::kColumnCount] = {
    {"Image", CMemberList::kThumbnailSize + 16}, {"#", 32}, {"Member", 64}, {"Kind", 68}, {"Name", 138}, {"Details", 120},
};

// The widths the user gave the columns, kept from run to run: one number a column.
constexpr const char* kSettingsSection = "Settings";
constexpr const char* kColumnWidthsKey = "MemberListColumns";
// Upper bound for a stored width; anything beyond it is treated as a damaged setting.
constexpr long kWidestColumn = 10000;

// All or nothing: a part that is no number, a width out of range or a wrong number of parts
// discards the whole setting, and the caller falls back to the defaults. Negative values are
// refused also because wxWidgets gives some of them, such as wxLIST_AUTOSIZE, a special meaning.
std::vector<int> KeptColumnWidths() {
    std::vector<int> widths;
    const wxString kept = ToWxString(GetProfileString(kSettingsSection, kColumnWidthsKey, ""));
    for (const wxString& part : wxSplit(kept, ',')) {
        long width = 0;
        if (!part.ToLong(&width) || width < 0 || width > kWidestColumn) return {};
        widths.push_back(static_cast<int>(width));
    }
    return widths.size() == CMemberList::kColumnCount ? widths : std::vector<int>();
}

// What the member's chunks hold together: its size on file.
wxString DataSize(const CastMember& member) {
    std::int64_t bytes = 0;
    for (const OwnedChunk& chunk : member.m_Chunks) bytes += chunk.m_nLength;
    return wxString::Format("%lld bytes", static_cast<long long>(bytes));
}

}  // namespace

CMemberList::CMemberList(wxWindow* parent, CMivoView* view)
    : wxListView(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLC_REPORT | wxLC_VIRTUAL | wxLC_HRULES),
      m_pView(view),
      m_Thumbnails(kThumbnailSize, kThumbnailSize, false) {
    // Stored widths came from GetColumnWidth and are already real pixels, so they are used as they
    // are; the defaults alone go through FromDIP.
    const std::vector<int> kept = KeptColumnWidths();
    for (int column = 0; column < kColumnCount; ++column) {
        AppendColumn(kColumns[column].title, wxLIST_FORMAT_LEFT,
                     kept.empty() ? FromDIP(kColumns[column].width) : kept[static_cast<std::size_t>(column)]);
    }
    // SetImageList leaves ownership with the caller, which suits a member; AssignImageList would
    // have the control delete it.
    SetImageList(&m_Thumbnails, wxIMAGE_LIST_SMALL);
    AddBlankThumbnail();
    m_GreyedAttr.SetTextColour(wxSystemSettings::GetColour(wxSYS_COLOUR_GRAYTEXT));
    Bind(wxEVT_LIST_ITEM_SELECTED, &CMemberList::OnSelected, this);
    Bind(wxEVT_KEY_DOWN, &CMemberList::OnKeyDown, this);
    Bind(wxEVT_LIST_COL_END_DRAG, &CMemberList::OnColumnDragged, this);
    // Mouse events do not propagate to the parent window, so the handler is bound to the child
    // that receives them.
    RowsWindow()->Bind(wxEVT_MOTION, &CMemberList::OnRowsMotion, this);
}

wxWindow* CMemberList::RowsWindow() const {
    // The toolkit's list keeps its rows in a child window of its own below the
    // headings' window: the taller of its children.
    wxWindow* rows = const_cast<CMemberList*>(this);
    for (wxWindow* child : GetChildren()) {
        // The first child replaces the list itself whatever its height, and later ones must be
        // taller. Without children the list itself is returned.
        if (rows == this || child->GetSize().y > rows->GetSize().y) rows = child;
    }
    return rows;
}

void CMemberList::AddBlankThumbnail() {
    // The list sizes its rows by its first image, which the lazy thumbnails would
    // give only later.
    wxImage blank(kThumbnailSize, kThumbnailSize, true);
    blank.InitAlpha();
    // Alpha 0 throughout makes the image invisible. It takes index 0, so real thumbnails start at
    // 1.
    std::fill_n(blank.GetAlpha(), kThumbnailSize * kThumbnailSize, 0);
    m_Thumbnails.Add(wxBitmap(blank));
}

const CMivoDoc* CMemberList::Doc() const { return m_pView ? m_pView->GetMivoDoc() : nullptr; }

// Goes from item to row through the filter: if m_Listed is {2, 5, 9}, item 1 is row 5. The second
// range check covers a document whose rows have become fewer since m_Listed was built. Null when
// there is no such row.
const MemberRow* CMemberList::RowAt(long item) const {
    const CMivoDoc* doc = Doc();
    if (!doc || item < 0 || item >= static_cast<long>(m_Listed.size())) return nullptr;
    const std::size_t row = m_Listed[static_cast<std::size_t>(item)];
    return row < doc->GetRows().size() ? &doc->GetRows()[row] : nullptr;
}

// The cached indices point into the image list, so both are emptied together, and the blank goes
// back in first to keep the row height.
void CMemberList::ShowRows() {
    m_Thumbnails.RemoveAll();
    AddBlankThumbnail();
    m_ThumbnailIndex.clear();
    m_RenderState = MemberRenderState();
    ListRows();
}

// Thumbnails are kept here: they are cached by position, which a filter does not alter.
void CMemberList::SetNameFilter(const wxString& text) {
    if (text == m_strFilter) return;
    m_strFilter = text;
    ListRows();
}

void CMemberList::ListRows() {
    m_Listed.clear();
    if (const CMivoDoc* doc = Doc()) {
        const wxString wanted = m_strFilter.Lower();
        const std::vector<MemberRow>& rows = doc->GetRows();
        for (std::size_t row = 0; row < rows.size(); ++row) {
            // Both sides are lowered, so case does not matter: "sky" finds "Night Sky". Rows are
            // added in ascending order, which the binary search in RowOfPosition relies on.
            if (wanted.empty() || RowText(rows[row], kNameColumn).Lower().Contains(wanted)) m_Listed.push_back(row);
        }
    }
    // Selection belongs to item numbers, which are about to stand for other members, so it is
    // cleared before the count changes and restored by SelectMemberOnShow.
    m_bSelecting = true;
    for (long item = GetFirstSelected(); item >= 0; item = GetNextSelected(item)) Select(item, false);
    m_bSelecting = false;
    SetItemCount(static_cast<long>(m_Listed.size()));
    Refresh();
    SelectMemberOnShow();
}

// The pointers lead into the document's rows and must not be kept across a change of them.
std::vector<const MemberRow*> CMemberList::SelectedRows() const {
    std::vector<const MemberRow*> rows;
    for (long item = GetFirstSelected(); item >= 0; item = GetNextSelected(item)) {
        if (const MemberRow* row = RowAt(item)) rows.push_back(row);
    }
    return rows;
}

// Finds the item for a position counted from 1, or -1 if it does not exist or is filtered out.
// Rows without a position lie in between, hence the search forward: with positions 1, 0, 2,
// position 2 starts at row 1 and is found at row 2. If m_Listed is {0, 2}, the result is item 1.
long CMemberList::RowOfPosition(int position) const {
    const CMivoDoc* doc = Doc();
    if (!doc || position < 1) return -1;
    const std::vector<MemberRow>& rows = doc->GetRows();
    // Rows are in cast order and positions rise with them: at least position - 1 in.
    for (std::size_t row = static_cast<std::size_t>(position - 1); row < rows.size(); ++row) {
        if (rows[row].m_nPosition != position) continue;
        // Then its item among those the filter lets through, which keep that order.
        const auto listed = std::lower_bound(m_Listed.begin(), m_Listed.end(), row);
        return listed != m_Listed.end() && *listed == row ? static_cast<long>(listed - m_Listed.begin()) : -1;
    }
    return -1;
}

long CMemberList::RowOfOther(std::size_t index) const {
    for (long item = 0; item < static_cast<long>(m_Listed.size()); ++item) {
        if (const MemberRow* row = RowAt(item); row && row->m_nOther == index) return item;
    }
    return -1;
}

void CMemberList::SelectMemberOnShow() {
    const CMivoDoc* doc = Doc();
    const std::optional<std::size_t> other = m_pView ? m_pView->GetOtherOnShow() : std::nullopt;
    // A member shown as something other than a bitmap takes precedence over the document's current
    // bitmap. With neither, or when the filter hides it, `row` is -1 and the code below just
    // clears the selection.
    const long row = other ? RowOfOther(*other)
                     : doc && doc->HasMemberOnShow() ? RowOfPosition(doc->GetCurrentMember())
                                                      : -1;
    // Several rows may be selected; once another member comes on show, its row alone is.
    if (row >= 0 && IsSelected(row) && GetFocusedItem() == row) return;
    // Select raises the same event as a click; the flag stops OnSelected from asking the view to
    // show the member again.
    m_bSelecting = true;
    for (long item = GetFirstSelected(); item >= 0; item = GetNextSelected(item)) {
        if (item != row) Select(item, false);
    }
    if (row >= 0) {
        Select(row);
        Focus(row);
    }
    m_bSelecting = false;
}

wxString CMemberList::CellTextAt(wxPoint point) const {
    int flags = 0;
    const long item = HitTest(point, flags);
    if (item < 0) return wxString();
    for (int column = 0; column < kColumnCount; ++column) {
        // Finds the column by comparing x with each cell's left and right edges.
        wxRect cell;
        if (!GetSubItemRect(item, column, cell) || point.x < cell.GetLeft() || point.x > cell.GetRight()) continue;
        // The thumbnail's tooltip is the member's name.
        return OnGetItemText(item, column == kThumbnailColumn ? kNameColumn : column);
    }
    return wxString();
}

void CMemberList::OnRowsMotion(wxMouseEvent& event) {
    // Lets the list's own mouse handling go on.
    event.Skip();
    const wxString text = CellTextAt(event.GetPosition());
    wxWindow* rows = RowsWindow();
    if (text.empty()) {
        rows->UnsetToolTip();
    } else if (rows->GetToolTipText() != text) {
        // Set just when the text differs, so that moving within one cell does not restart the
        // tooltip.
        rows->SetToolTip(text);
    }
}

void CMemberList::OnColumnDragged(wxListEvent& event) {
    event.Skip();
    // Read once the drag is over: the event comes before the new width is set.
    CallAfter([this] {
        // Builds the form KeptColumnWidths reads back, for example "80,32,64,68,138,120".
        wxString widths;
        for (int column = 0; column < kColumnCount; ++column) {
            if (column > 0) widths += ',';
            widths += wxString::Format("%d", GetColumnWidth(column));
        }
        WriteProfileString(kSettingsSection, kColumnWidthsKey, FromWxString(widths));
    });
}

void CMemberList::OnSelected(wxListEvent& event) {
    // Leaves out selections the list makes itself, which follow the view and must not drive it.
    if (m_bSelecting || !m_pView) return;
    const MemberRow* row = RowAt(event.GetIndex());
    if (!row) return;
    // If nothing could be shown, the selection is put back through CallAfter, once this event is
    // over, not while the control is still handling it.
    const bool shown = m_pView->ShowRow(*row);
    // A member that cannot be shown stays listed with its reason. Chosen alone, the
    // selection goes back to the one on show; added to others, it stays among them.
    if (!shown && GetSelectedItemCount() == 1) CallAfter([this] { SelectMemberOnShow(); });
}

void CMemberList::OnKeyDown(wxKeyEvent& event) {
    // The list's own keys would stop on greyed rows; stepping goes member by member.
    if (!m_pView || !m_pView->OnKey(event)) event.Skip();
}

wxString CMemberList::OnGetItemText(long item, long column) const {
    const MemberRow* row = RowAt(item);
    return row ? RowText(*row, column) : wxString();
}

// A row is one of three things, tested in this order: another kind of member (m_nOther set), a
// bitmap (position above 0), or a skipped member. Doc() is used unchecked, so callers must pass a
// row taken from a document that is still there.
wxString CMemberList::RowText(const MemberRow& row, long column) const {
    const CMivoDoc* doc = Doc();
    if (column == kKindColumn) return doc->KindKeyOf(row);
    if (row.m_nOther != MemberRow::kNone) {
        const CastMember& member = doc->GetCastMember(row.m_nOther);
        switch (column) {
        case kPositionColumn: return "-";
        case kNumberColumn: return wxString::Format("%d-%d", member.m_nCastIndex, member.m_nMemberNumber);
        case kNameColumn: return ToWxString(member.m_strName);
        case kDetailsColumn: {
            wxString details = DataSize(member);
            // The reason comes once the member is read, while the list is idle.
            const MemberContent* content = doc->FindContent(row);
            // The length is added once the content has been read and states one; 0 means unknown
            // and is left out.
            if (content && content->m_Sound && content->m_Sound->m_nLengthMs > 0) {
                details += ", " + SoundLengthText(content->m_Sound->m_nLengthMs);
            }
            if (content && !content->m_strReason.empty()) details += ", not shown: " + ToWxString(content->m_strReason);
            return details;
        }
        default: return wxString();
        }
    }
    if (row.m_nPosition > 0) {
        const BitmapMember& member = doc->GetMember(row.m_nPosition);
        switch (column) {
        case kPositionColumn: return wxString::Format("%d", row.m_nPosition);
        case kNumberColumn: return wxString::Format("%d-%d", member.m_nCastIndex, member.m_nMemberNumber);
        case kNameColumn: return ToWxString(ShortName(member.m_szName));
        case kDetailsColumn:
            return wxString::Format("%d x %d, %d bits", member.m_nWidth, member.m_nHeight, member.m_nBitsPerPixel);
        default: return wxString();
        }
    }
    // Reached when the row has neither m_nOther nor a position, so m_nSkipped is the index that
    // counts.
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

int CMemberList::OnGetItemColumnImage(long item, long column) const {
    const MemberRow* row = column == kThumbnailColumn ? RowAt(item) : nullptr;
    // -1 means no image; bitmap rows alone get a thumbnail, and it is built here on the first
    // request.
    return row && row->m_nPosition > 0 ? Thumbnail(row->m_nPosition) : -1;
}

// Null leaves the row in the normal colours. Skipped members are grey from the start, whereas
// other members stay normal until their content is there to judge.
wxItemAttr* CMemberList::OnGetItemAttr(long item) const {
    const MemberRow* row = RowAt(item);
    if (!row || row->m_nPosition > 0) return nullptr;
    if (row->m_nOther == MemberRow::kNone) return &m_GreyedAttr;
    // Greyed once it is read and no pane shows it.
    const MemberContent* content = Doc()->FindContent(*row);
    return content && !PaneFor(*content) ? &m_GreyedAttr : nullptr;
}

int CMemberList::Thumbnail(int position) const {
    // Failures are cached too, as -1, so a hit may also mean that there is no picture.
    if (const auto known = m_ThumbnailIndex.find(position); known != m_ThumbnailIndex.end()) return known->second;
    const CMivoDoc* doc = Doc();
    int index = -1;
    // BuildImageOf returns 0 on success. m_RenderState and m_Image are members that successive
    // thumbnails share; ShowRows resets the state when the rows change.
    if (doc && doc->BuildImageOf(position, m_RenderState, m_Image) == 0) {
        const wxImage thumbnail = MakeThumbnail(m_Image, kThumbnailSize);
        if (thumbnail.IsOk()) index = m_Thumbnails.Add(wxBitmap(thumbnail));
    }
    // A member whose picture cannot be made has no thumbnail, and is not tried again.
    m_ThumbnailIndex.emplace(position, index);
    return index;
}

}  // namespace mivo
