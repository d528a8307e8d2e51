#pragma once
// The member list beside the picture: every member of the file in cast order, with a
// thumbnail, its position, number, kind, name and size; members that cannot be shown
// greyed, with the reason. A virtual list: rows and thumbnails are made only when shown, so a cast
// of many thousand members opens as fast as one of a few. Its columns have headings
// and the widths the user gave them last (kept in the profile); a cell's whole text
// is its tooltip; a filter narrows it to the members whose names hold a text; several
// rows can be selected.

#include <cstddef>
#include <map>
#include <vector>

#include <wx/imaglist.h>
#include <wx/listctrl.h>

#include "director/member_image.h"

namespace mivo {

class CMivoDoc;
struct MemberRow;
class CMivoView;

class CMemberList : public wxListView {
public:
    static constexpr int kThumbnailSize = 32;
    enum Column { kThumbnailColumn, kPositionColumn, kNumberColumn, kKindColumn, kNameColumn, kDetailsColumn, kColumnCount };

    CMemberList(wxWindow* parent, CMivoView* view);
    void DetachView() { m_pView = nullptr; }

    // A new file (or none): the rows and thumbnails anew.
    void ShowRows();
    // Only the members whose names hold `text` (in any letter case) are listed; all of
    // them when it is empty.
    void SetNameFilter(const wxString& text);
    // The document's rows of the selected members, whatever their kind, in list order.
    std::vector<const MemberRow*> SelectedRows() const;
    // The whole text of the cell at this point of the list's rows (client pixels of
    // the window holding the rows); empty where there is none.
    wxString CellTextAt(wxPoint point) const;
    // The window that holds the rows (and gets their mouse events).
    wxWindow* RowsWindow() const;
    // Selects and reveals the row of the member on show.
    void SelectMemberOnShow();
    // The row of the member at this 1-based position; -1 when there is none.
    long RowOfPosition(int position) const;
    // The row of the file's member at this index that is not a bitmap; -1 when not listed.
    long RowOfOther(std::size_t index) const;

    wxString OnGetItemText(long item, long column) const override;
    int OnGetItemColumnImage(long item, long column) const override;
    wxItemAttr* OnGetItemAttr(long item) const override;
    // The document's row for this list item; null when there is none.
    const MemberRow* RowAt(long item) const;

private:
    const CMivoDoc* Doc() const;
    void AddBlankThumbnail();
    void OnSelected(wxListEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    void OnRowsMotion(wxMouseEvent& event);
    void OnColumnDragged(wxListEvent& event);
    // Rebuilds the rows listed from the document's and the filter.
    void ListRows();
    wxString RowText(const MemberRow& row, long column) const;
    // The thumbnail's index in the image list, made on first request.
    int Thumbnail(int position) const;

    CMivoView* m_pView;
    bool m_bSelecting = false;
    wxString m_strFilter;
    // The document's row of each list item.
    std::vector<std::size_t> m_Listed;
    // Made lazily in const callbacks of the list.
    mutable wxImageList m_Thumbnails;
    mutable std::map<int, int> m_ThumbnailIndex;
    mutable MemberRenderState m_RenderState;
    mutable BmpImage m_Image;
    mutable wxItemAttr m_GreyedAttr;
};

}  // namespace mivo
