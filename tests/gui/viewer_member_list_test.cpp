// The member list as a user finds members in it: headings, widths kept from run to
// run, whole texts in tooltips, the name filter (Ctrl+F, Return) and several rows
// selected at once.
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <wx/textctrl.h>
#include <wx/tooltip.h>

#include "gui/command_ids.h"
#include "platform/profile/profile.h"
#include "viewer/member_list.h"
#include "viewer/mivo_doc.h"
#include "viewer_session.h"

namespace mivo {
namespace {

using ::testing::ElementsAre;
using testing::RunUntil;
using testing::TypeKey;
using testing::ViewerSession;

// Thirty-two characters: three groups of ten, then "DE". It has to equal the name that the sample
// cast gives its first member, since the tests look for it in row 0.
constexpr const char* kLongName = "A123456789B123456789C123456789DE";

// Each test gets its own session, started on a freshly written sample cast. The tests rely on its
// first four rows being the long name, "second", "text" and "third".
class ViewerListed : public ::testing::Test {
protected:
    void SetUp() override {
        m_path = m_session.Path("sample.cst");
        testing::WriteSampleCast(m_path);
        ASSERT_TRUE(m_session.Start(wxString::FromUTF8(m_path)));
    }
    // Asked of the session at each call, so it also gives the list of a viewer started again after
    // End(); a reference kept from before End() must not be used then.
    CMemberList& List() { return *m_session.View()->GetMemberList(); }
    wxPoint CellCentre(long item, int column) { return testing::ListCellCentre(List(), item, column); }
    void ClickRow(long item, bool control = false) { testing::ClickListRow(List(), item, control); }
    // The bitmap positions of the selected rows (0 for a member of another kind).
    std::vector<int> SelectedPositions() {
        std::vector<int> positions;
        for (const MemberRow* row : List().SelectedRows()) positions.push_back(row->m_nPosition);
        return positions;
    }
    // Reads the names through the list's own text callback, row by row, so it sees the rows the
    // filter has left, in the order shown.
    std::vector<wxString> ListedNames() {
        std::vector<wxString> names;
        for (long item = 0; item < List().GetItemCount(); ++item) {
            names.push_back(List().OnGetItemText(item, CMemberList::kNameColumn));
        }
        return names;
    }

    ViewerSession m_session;
    std::string m_path;
};

TEST_F(ViewerListed, EveryColumnHasAHeadingAndTheNameColumnHoldsALongName) {
    for (int column = 0; column < CMemberList::kColumnCount; ++column) {
        wxListItem heading;
        heading.SetMask(wxLIST_MASK_TEXT);
        ASSERT_TRUE(List().GetColumn(column, heading));
        EXPECT_FALSE(heading.GetText().empty()) << "column " << column;
    }
    // Half the name is the least that must fit: 16 of its 32 characters, measured in the list's
    // own font.
    int half = 0;
    List().GetTextExtent(wxString(kLongName).Left(16), &half, nullptr);
    EXPECT_GE(List().GetColumnWidth(CMemberList::kNameColumn), half);
    // The whole list is on show beside the picture.
    int all = 0;
    for (int column = 0; column < CMemberList::kColumnCount; ++column) all += List().GetColumnWidth(column);
    EXPECT_LE(all, List().GetClientSize().x);
}

TEST_F(ViewerListed, EveryKindShowsWholeInItsColumn) {
    // The list leaves this much of a cell's width beside its text; a text wider is cut
    // short with an ellipsis.
    constexpr int kCellMargin = 8;
    std::vector<wxString> kinds = {"filmloop"};  // the longest of the kinds' names
    for (long item = 0; item < List().GetItemCount(); ++item) {
        kinds.push_back(List().OnGetItemText(item, CMemberList::kKindColumn));
    }
    for (const wxString& kind : kinds) {
        int width = 0;
        List().GetTextExtent(kind, &width, nullptr);
        EXPECT_LE(width + kCellMargin, List().GetColumnWidth(CMemberList::kKindColumn)) << kind;
    }
}

TEST_F(ViewerListed, APointerOverACellShowsItsWholeTextAsATooltip) {
    // CellCentre gives screen coordinates, as the simulator needs them; CellTextAt takes those of
    // the rows window, hence the conversion.
    wxUIActionSimulator simulator;
    wxWindow* rows = List().RowsWindow();
    EXPECT_EQ(List().CellTextAt(rows->ScreenToClient(CellCentre(0, CMemberList::kNameColumn))), kLongName);
    simulator.MouseMove(CellCentre(0, CMemberList::kNameColumn));
    EXPECT_TRUE(RunUntil([&] { return rows->GetToolTipText() == kLongName; }));
    // A second cell, in another row and column, proves that the tooltip follows the pointer and
    // does not keep its first text.
    simulator.MouseMove(CellCentre(1, CMemberList::kDetailsColumn));
    EXPECT_TRUE(RunUntil([&] { return rows->GetToolTipText() == "20 x 10, 4 bits"; }));
}

TEST_F(ViewerListed, ColumnWidthsTheUserSetAreKeptForTheNextStart) {
    CMemberList& list = List();
    list.SetColumnWidth(CMemberList::kNameColumn, 222);
    // Setting a width from code sends no end-of-drag event, so the test sends the one that a
    // user's drag would cause.
    wxListEvent dragged(wxEVT_LIST_COL_END_DRAG, list.GetId());
    dragged.SetEventObject(&list);
    list.ProcessWindowEvent(dragged);
    // The widths must be in the profile before the session ends, or the second start would have
    // nothing to read.
    EXPECT_TRUE(RunUntil([&] { return GetProfileString("Settings", "MemberListColumns", "") != ""; }));
    // Read before End(), while this list still exists. A column nobody dragged must come back
    // unchanged too.
    const int thumbnail = list.GetColumnWidth(CMemberList::kThumbnailColumn);
    m_session.End();
    ASSERT_TRUE(m_session.Start(wxString::FromUTF8(m_path)));
    EXPECT_EQ(List().GetColumnWidth(CMemberList::kNameColumn), 222);
    EXPECT_EQ(List().GetColumnWidth(CMemberList::kThumbnailColumn), thumbnail);
}

TEST_F(ViewerListed, CtrlFNarrowsTheListByNameAsOneTypesAndReturnShowsTheFirstMatch) {
    wxTextCtrl& filter = *m_session.View()->GetMemberFilter();
    m_session.CtrlKey('F');
    EXPECT_EQ(wxWindow::FindFocus(), &filter);
    for (const char key : std::string("hi")) TypeKey(filter, key);
    EXPECT_THAT(ListedNames(), ElementsAre("third"));
    // Narrowing the list leaves the member on show as it was; Return is what changes it.
    EXPECT_EQ(m_session.Doc()->GetCurrentMember(), 1);
    TypeKey(filter, WXK_RETURN);
    EXPECT_EQ(m_session.Doc()->GetCurrentMember(), 3);
    // "third" is the third bitmap but the sole row listed, so its row is 0 while its member number
    // is 3.
    EXPECT_EQ(List().GetFirstSelected(), 0);
    // In any letter case; a text no name holds lists nothing, and Return does nothing.
    filter.ChangeValue("SECOND");
    // ChangeValue sends no text event, whereas SetValue does, and that event is what narrows the
    // list.
    filter.SetValue("SECOND");
    EXPECT_THAT(ListedNames(), ElementsAre("second"));
    filter.SetValue("zz");
    EXPECT_EQ(List().GetItemCount(), 0);
    TypeKey(filter, WXK_RETURN);
    EXPECT_EQ(m_session.Doc()->GetCurrentMember(), 3);
    filter.SetValue("");
    EXPECT_THAT(ListedNames(), ElementsAre(kLongName, "second", "text", "third", ::testing::_));
    // With the filter cleared, the member on show is selected at its place in the full list: row
    // 3, as the text member in row 2 is not counted among the bitmaps.
    EXPECT_EQ(List().GetFirstSelected(), 3);
}

TEST_F(ViewerListed, CtrlFShowsAHiddenList) {
    // The command toggles the list, which is on show at the start; the assertion makes sure that
    // Ctrl+F really begins from a hidden one.
    m_session.Command(ID_VIEW_MEMBER_LIST);
    ASSERT_FALSE(m_session.View()->IsMemberListShown());
    m_session.CtrlKey('F');
    EXPECT_TRUE(m_session.View()->IsMemberListShown());
    EXPECT_EQ(wxWindow::FindFocus(), m_session.View()->GetMemberFilter());
}

TEST_F(ViewerListed, SeveralMembersCanBeSelected) {
    ClickRow(0);
    // With Control held, the click adds row 3 to the selection instead of replacing row 0. Rows 0
    // and 3 hold bitmaps 1 and 3.
    ClickRow(3, true);
    EXPECT_THAT(SelectedPositions(), ElementsAre(1, 3));
    EXPECT_EQ(List().GetSelectedItemCount(), 2);
    // Stepping leaves the member on show alone selected.
    m_session.Click(wxMOUSE_BTN_RIGHT);
    EXPECT_THAT(SelectedPositions(), ElementsAre(2));
}

}  // namespace
}  // namespace mivo
