#pragma once
// The member list beside the picture: every member of the file in cast order, with a
// thumbnail, its position, number and name; members that cannot be shown greyed, with
// the reason. A virtual list: rows and thumbnails are made only when shown, so a cast
// of many thousand members opens as fast as one of a few.

#include <map>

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
    enum Column { kThumbnailColumn, kPositionColumn, kNumberColumn, kNameColumn, kDetailsColumn, kColumnCount };

    CMemberList(wxWindow* parent, CMivoView* view);
    void DetachView() { m_pView = nullptr; }

    // A new file (or none): the rows and thumbnails anew.
    void ShowRows();
    // Selects and reveals the row of the member on show.
    void SelectMemberOnShow();
    // The row of the member at this 1-based position; -1 when there is none.
    long RowOfPosition(int position) const;

    wxString OnGetItemText(long item, long column) const override;
    int OnGetItemColumnImage(long item, long column) const override;
    wxItemAttr* OnGetItemAttr(long item) const override;

private:
    const CMivoDoc* Doc() const;
    // The document's row for this list item; null when there is none.
    const MemberRow* RowAt(long item) const;
    void AddBlankThumbnail();
    void OnSelected(wxListEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    // The thumbnail's index in the image list, made on first request.
    int Thumbnail(int position) const;

    CMivoView* m_pView;
    bool m_bSelecting = false;
    // Made lazily in const callbacks of the list.
    mutable wxImageList m_Thumbnails;
    mutable std::map<int, int> m_ThumbnailIndex;
    mutable MemberRenderState m_RenderState;
    mutable BmpImage m_Image;
    mutable wxItemAttr m_GreyedAttr;
};

}  // namespace mivo
