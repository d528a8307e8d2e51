// Browsing a cast in the viewer: the member list with its greyed members, the keys
// and the wheel, zoom, pictures wider than the toolkit's pixmaps, hiding the list,
// Save's proposal and Copy, on the virtual display.
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/splitter.h>
#include <wx/textctrl.h>

#include "app/resource.h"
#include "director/bmp_header.h"
#include "director/cast.h"
#include "director/tags.h"
#include "fixture/kind_members.h"
#include "fixture/sound_text_chunks.h"
#include "support/bmp_reader.h"
#include "viewer/member_list.h"
#include "viewer/palette_grid.h"
#include "viewer/picture.h"
#include "viewer_session.h"

namespace mivo {
namespace {

using ::testing::IsEmpty;
using testing::ConvertedMembers;
using testing::PictureDifference;
using testing::ReadBmpImage;
using testing::RunUntil;
using testing::TypeKey;
using testing::ViewerSession;

// Waits until the canvas shows `picture` at its top left; the difference, if any.
std::string AwaitPicture(ViewerSession& session, const wxImage& picture) {
    // The capture lives outside the lambda so that the return compares the last one taken. When
    // the wait runs out, the caller gets the text of that last difference, which says more than a
    // plain timeout would; an empty string means the pictures match.
    wxImage screen;
    RunUntil([&] {
        screen = session.CanvasScreen();
        return PictureDifference(screen, picture).empty();
    });
    return PictureDifference(screen, picture);
}

// Each pixel of `picture` as a `factor` x `factor` square.
wxImage Enlarged(const wxImage& picture, int factor) {
    // The last argument leaves the new image's pixels uninitialised, which is fine because the
    // loops below set each one.
    wxImage enlarged(picture.GetWidth() * factor, picture.GetHeight() * factor, false);
    for (int y = 0; y < enlarged.GetHeight(); ++y) {
        for (int x = 0; x < enlarged.GetWidth(); ++x) {
            // Integer division maps a whole square back to one source pixel: with a factor of 2,
            // columns 4 and 5 both read source column 2.
            enlarged.SetRGB(x, y, picture.GetRed(x / factor, y / factor), picture.GetGreen(x / factor, y / factor),
                            picture.GetBlue(x / factor, y / factor));
        }
    }
    return enlarged;
}

// Two members that can be shown around one that cannot (an empty rectangle), and a
// linked one at the end.
std::string WriteCastWithGreyedMembers(ViewerSession& session) {
    fixture::CastBuilder cast(kLittleEndian);
    fixture::BitmapDescription shown;
    shown.width = 16;
    shown.height = 8;
    shown.name = "one";
    // One byte for each of the 16 x 8 pixels, 128 in all.
    shown.bitmapData = testing::Pattern(16 * 8, 1);
    cast.AddBitmap(0, 0, shown);
    // Copied before `shown` is changed for the third member, so this one keeps the width, the 128
    // bytes and the other settings of the first. Its height of 0 is the one thing that makes it
    // impossible to show.
    fixture::BitmapDescription flat = shown;
    flat.name = "flat";
    flat.height = 0;
    cast.AddBitmap(0, 1, flat);
    shown.name = "three";
    shown.bitmapData = testing::Pattern(16 * 8, 2);
    cast.AddBitmap(0, 2, shown);
    const std::string path = session.Path("greyed.cst");
    cast.WriteTo(path);
    return path;
}

// Puts one member of each kind into slots 0 to 4 and reads the rows through the list's own text
// callback rather than off the screen. Slots count from 0 but the numbers listed count from 1, so
// slot 1 is expected as "0-2".
TEST(ViewerMemberList, ListsMembersOfEveryKindWithTheirSizesAndReasons) {
    ViewerSession session;
    fixture::CastBuilder cast(kLittleEndian);
    testing::AddOneBitmap(cast);
    // Kept in a variable because the row is expected to give the size of this whole chunk, not the
    // five letters of the text.
    const fixture::Bytes text = fixture::FieldTextData("Hello");
    fixture::AddMemberWithChunk(cast, 0, 1, fixture::FieldCastData(kMemberField, false, "note"), MakeTag("STXT"), text);
    cast.AddMember(0, 2, fixture::ScriptCastData("compiled", "", false));
    cast.AddPalette(0, 3, {0xFF0000, 0x00FF00}, "two");
    constexpr int kRichTextType = 12;  // a kind no member kind reads
    cast.AddMember(0, 4, fixture::OtherCastData(kRichTextType, std::string("rich")));
    const std::string path = session.Path("kinds.cst");
    cast.WriteTo(path);
    ASSERT_TRUE(session.Start(wxString::FromUTF8(path)));
    CMemberList& list = *session.View()->GetMemberList();
    ASSERT_EQ(list.GetItemCount(), 5);
    // The reasons come while the window is idle.
    ASSERT_TRUE(RunUntil([&] { return session.Doc()->AllContentsRead(); }));
    // Collects the texts from the number column up to the end, so the position column is left out
    // here; the test of the greyed members starts from that column instead.
    const auto row = [&](long item) {
        std::vector<std::string> texts;
        for (long column = CMemberList::kNumberColumn; column < CMemberList::kColumnCount; ++column) {
            texts.push_back(list.OnGetItemText(item, column).ToStdString());
        }
        return texts;
    };
    EXPECT_THAT(row(0), ::testing::ElementsAre("0-1", "bitmap", "art", "4 x 2, 8 bits"));
    EXPECT_THAT(row(1), ::testing::ElementsAre("0-2", "text", "note", std::to_string(text.size()) + " bytes"));
    // The size comes first and the reason follows in the same column. The empty second argument of
    // ScriptCastData above is the source text, and its absence gives this reason.
    EXPECT_THAT(row(2), ::testing::ElementsAre("0-3", "script", "compiled",
                                               "0 bytes, not shown: compiled only: the file keeps no source text"));
    // Two colours make 12 bytes, so the size counts six bytes a colour.
    EXPECT_THAT(row(3), ::testing::ElementsAre("0-4", "palette", "two", "12 bytes"));
    EXPECT_THAT(row(4), ::testing::ElementsAre("0-5", "other", "rich", "0 bytes, not shown: its kind is not read"));
    EXPECT_NE(list.OnGetItemAttr(4), nullptr) << "greyed";
}

// Follows one selection through a button's text, a script, a script without source and a bitmap.
// The text control and the canvas take turns in the same place, so each step checks which of the
// two is shown as well as which row is selected.
TEST(ViewerMemberList, ATextOrAScriptChosenInTheListShowsItsTextReadOnlyInPlaceOfThePicture) {
    ViewerSession session;
    fixture::CastBuilder cast(kLittleEndian);
    testing::AddOneBitmap(cast);
    fixture::AddMemberWithChunk(cast, 0, 1, fixture::FieldCastData(kMemberButton, false, "ok"), MakeTag("STXT"),
                                fixture::FieldTextData("Press me"));
    // The source has carriage returns between its lines, while the control is expected to give
    // line feeds, so the wait further down compares with "\n".
    cast.AddMember(0, 2, fixture::ScriptCastData("click", "on mouseUp\r  beep\rend", false));
    cast.AddMember(0, 3, fixture::ScriptCastData("compiled", "", false));
    const std::string path = session.Path("texts.cst");
    cast.WriteTo(path);
    ASSERT_TRUE(session.Start(wxString::FromUTF8(path)));
    CMemberList& list = *session.View()->GetMemberList();
    wxTextCtrl& text = *wxDynamicCast(session.View()->GetPaneWindow("text"), wxTextCtrl);
    ASSERT_EQ(list.GetItemCount(), 4);
    // Whether a script has source is known only after its contents are read, so the attributes
    // checked next would be too early without this wait.
    ASSERT_TRUE(RunUntil([&] { return session.Doc()->AllContentsRead(); }));
    // Only the script without its source is greyed.
    EXPECT_EQ(list.OnGetItemAttr(1), nullptr);
    EXPECT_EQ(list.OnGetItemAttr(2), nullptr);
    EXPECT_NE(list.OnGetItemAttr(3), nullptr);

    testing::ClickListRow(list, 1);
    ASSERT_TRUE(testing::RunUntil([&] { return text.IsShown(); }));
    EXPECT_EQ(text.GetValue(), "Press me");
    EXPECT_FALSE(text.IsEditable());
    EXPECT_FALSE(session.Canvas()->IsShown());
    EXPECT_EQ(list.GetFirstSelected(), 1);
    testing::ClickListRow(list, 2);
    ASSERT_TRUE(testing::RunUntil([&] { return text.GetValue() == "on mouseUp\n  beep\nend"; }));
    // A script kept only compiled leaves the text on show, its row listed with the reason.
    testing::ClickListRow(list, 3);
    // Both halves are needed: GetFirstSelected() gives the lowest selected row, so it would still
    // say 2 if row 3 were selected along with it.
    ASSERT_TRUE(testing::RunUntil([&] { return list.GetFirstSelected() == 2 && !list.IsSelected(3); }));
    EXPECT_TRUE(text.IsShown());
    // The bitmap brings the picture back.
    testing::ClickListRow(list, 0);
    ASSERT_TRUE(testing::RunUntil([&] { return session.Canvas()->IsShown(); }));
    EXPECT_FALSE(text.IsShown());
    EXPECT_EQ(list.GetFirstSelected(), 0);
}

TEST(ViewerMemberList, APaletteShowsItsSwatchesWithTheIndexAndColourUnderThePointerInTheStatusBar) {
    ViewerSession session;
    fixture::CastBuilder cast(kLittleEndian);
    testing::AddOneBitmap(cast);
    cast.AddPalette(0, 1, {0xFF0000, 0x00FF80, 0x0000FF}, "three");
    const std::string path = session.Path("palette.cst");
    cast.WriteTo(path);
    ASSERT_TRUE(session.Start(wxString::FromUTF8(path)));
    CMemberList& list = *session.View()->GetMemberList();
    // The cast to a reference throws std::bad_cast if the pane is of another class, so the test
    // fails here instead of going on with a wrong object.
    CPaletteGrid& grid = dynamic_cast<CPaletteGrid&>(*session.View()->GetPaneWindow("palette"));
    ASSERT_EQ(list.GetItemCount(), 2);
    EXPECT_EQ(list.OnGetItemAttr(1), nullptr);
    testing::ClickListRow(list, 1);
    ASSERT_TRUE(testing::RunUntil([&] { return grid.IsShown(); }));
    EXPECT_FALSE(session.Canvas()->IsShown());
    // The palette has indices 0 to 2, so 3 is the first one past its end and must give no text.
    EXPECT_EQ(grid.ColourText(3), "");
    wxUIActionSimulator simulator;
    // SwatchRect is in the coordinates of the whole scrolled area, so the point goes first to the
    // visible part of the window and then to the screen, which is what the simulator needs. The 3
    // pixels added move the pointer off the swatch's corner into its inside.
    simulator.MouseMove(grid.ClientToScreen(grid.CalcScrolledPosition(grid.SwatchRect(1).GetPosition()) + wxPoint(3, 3)));
    EXPECT_TRUE(testing::RunUntil([&] { return session.Pane(1) == "Index 1: #00FF80 (0, 255, 128)"; }));
    // A second swatch shows that the text follows the pointer and is not just set once.
    simulator.MouseMove(grid.ClientToScreen(grid.CalcScrolledPosition(grid.SwatchRect(2).GetPosition()) + wxPoint(3, 3)));
    EXPECT_TRUE(testing::RunUntil([&] { return session.Pane(1) == "Index 2: #0000FF (0, 0, 255)"; }));
}

// Rows and members are counted differently here. The list has three rows, but only two members can
// be shown, so row 2 is member 2 and its reference picture is converted[1], while the greyed row 1
// has "-" for a position. Mixing up the two counts is the easy mistake when changing this test.
TEST(ViewerMemberList, ListsEveryMemberInOrderWithTheGreyedOnesAndTheirReasons) {
    ViewerSession session;
    const std::string path = WriteCastWithGreyedMembers(session);
    // The same cast converted to files gives the reference pictures. The flat member yields none,
    // hence two results for three rows.
    const auto converted = ConvertedMembers(path, session.folder.path() / "converted");
    ASSERT_EQ(converted.size(), 2u);
    ASSERT_TRUE(session.Start(wxString::FromUTF8(path)));
    CMemberList& list = *session.View()->GetMemberList();
    ASSERT_TRUE(list.IsShownOnScreen());
    ASSERT_EQ(list.GetItemCount(), 3);
    const auto row = [&](long item) {
        std::vector<std::string> texts;
        for (long column = CMemberList::kPositionColumn; column < CMemberList::kColumnCount; ++column) {
            texts.push_back(list.OnGetItemText(item, column).ToStdString());
        }
        return texts;
    };
    EXPECT_THAT(row(0), ::testing::ElementsAre("1", "0-1", "bitmap", "one", "16 x 8, 8 bits"));
    EXPECT_THAT(row(1), ::testing::ElementsAre("-", "0-2", "bitmap", "flat", "not shown: empty rectangle"));
    EXPECT_THAT(row(2), ::testing::ElementsAre("2", "0-3", "bitmap", "three", "16 x 8, 8 bits"));
    EXPECT_EQ(list.OnGetItemAttr(0), nullptr);
    // An assertion that stops the test, because the next line dereferences the attribute.
    ASSERT_NE(list.OnGetItemAttr(1), nullptr);
    EXPECT_EQ(list.OnGetItemAttr(1)->GetTextColour(), wxSystemSettings::GetColour(wxSYS_COLOUR_GRAYTEXT));
    // Thumbnails for the members that can be shown.
    EXPECT_GE(list.OnGetItemColumnImage(0, CMemberList::kThumbnailColumn), 0);
    // For wxWidgets an image index of -1 means that the cell has no image.
    EXPECT_EQ(list.OnGetItemColumnImage(1, CMemberList::kThumbnailColumn), -1);
    EXPECT_EQ(list.GetFirstSelected(), 0);

    // A click on a row shows its member; one on a greyed row leaves it as it is.
    const auto clickRow = [&](long item) {
        // The click goes to the middle of the row's rectangle. ASSERT_TRUE returns only from this
        // lambda, which must therefore return nothing; the test itself goes on after such a
        // failure.
        wxRect rect;
        ASSERT_TRUE(list.GetItemRect(item, rect));
        wxUIActionSimulator simulator;
        simulator.MouseMove(list.ClientToScreen(rect.GetPosition() + wxPoint(rect.width / 2, rect.height / 2)));
        // Lets the pointer's move be handled before the button goes down.
        wxYield();
        EXPECT_TRUE(testing::AwaitButtonsUp(1, [&] { simulator.MouseClick(); }));
    };
    clickRow(2);
    EXPECT_EQ(session.Doc()->GetCurrentMember(), 2);
    EXPECT_EQ(AwaitPicture(session, ReadBmpImage(converted[1])), "");
    EXPECT_EQ(session.Pane(1), "Frame 2 / 2 Size 16 x 8 Bits 8");
    clickRow(1);
    EXPECT_EQ(session.Doc()->GetCurrentMember(), 2);
    // The result of the wait is dropped on purpose: the expectation after it fails with the row
    // actually selected. The wait is needed because the list first has to take back the selection
    // of the greyed row.
    RunUntil([&] { return list.GetFirstSelected() == 2; });
    EXPECT_EQ(list.GetFirstSelected(), 2);
    // Stepping on the canvas moves the selection past the greyed row.
    session.Click(wxMOUSE_BTN_RIGHT);
    // The right button steps back, from member 2 on row 2 to member 1 on row 0, so row 1 between
    // them is passed over.
    EXPECT_EQ(list.GetFirstSelected(), 0);
    EXPECT_EQ(AwaitPicture(session, ReadBmpImage(converted[0])), "");
    EXPECT_THAT(session.messages.messages(), IsEmpty());
}

TEST(ViewerMemberList, TheViewMenuHidesItAndTheCanvasTakesTheWindow) {
    ViewerSession session;
    const std::string path = session.Path("sample.cst");
    testing::WriteSampleCast(path);
    ASSERT_TRUE(session.Start(wxString::FromUTF8(path)));
    CMemberList& list = *session.View()->GetMemberList();
    // With the list shown the canvas has only part of the frame's width; this makes the equality
    // after hiding it meaningful.
    EXPECT_LT(session.Canvas()->GetSize().x, session.Frame().GetClientSize().x);
    session.Command(ID_VIEW_MEMBER_LIST);
    EXPECT_FALSE(list.IsShownOnScreen());
    RunUntil([&] { return session.Canvas()->GetSize() == session.Frame().GetClientSize(); });
    EXPECT_EQ(session.Canvas()->GetSize(), session.Frame().GetClientSize());
    // Menu check marks are brought up to date by update events, so they are asked for here instead
    // of waiting for the menu to be opened.
    session.Frame().GetMenuBar()->UpdateMenus();
    EXPECT_FALSE(session.Frame().GetMenuBar()->IsChecked(ID_VIEW_MEMBER_LIST));
    // Clicks still step as before.
    session.Click(wxMOUSE_BTN_LEFT);
    EXPECT_EQ(session.Doc()->GetCurrentMember(), 2);
    session.Command(ID_VIEW_MEMBER_LIST);
    EXPECT_TRUE(list.IsShownOnScreen());
    // The step was made while the list was hidden, yet its selection must have followed: member 2
    // of the sample is on row 1.
    EXPECT_EQ(list.GetFirstSelected(), 1);
}

// Runs the viewer three times in one session. The first run hides the list and picks white, the
// second must find both choices and then shows the list again, and the third must find that too,
// so the setting is proved to be stored in both directions.
TEST(ViewerMemberList, ItAndTheBackdropStayAsChosenAtTheNextStart) {
    ViewerSession session;
    const std::string path = session.Path("sample.cst");
    testing::WriteSampleCast(path);
    ASSERT_TRUE(session.Start(wxString::FromUTF8(path)));
    session.Command(ID_VIEW_MEMBER_LIST);
    session.Command(ID_VIEW_BACKDROP_WHITE);
    // The viewer has to end before the next Start, so that the second run takes its choices from
    // what was stored and not from a window still open.
    session.End();
    ASSERT_TRUE(session.Start(wxString::FromUTF8(path)));
    EXPECT_FALSE(session.View()->IsMemberListShown());
    EXPECT_FALSE(session.View()->GetMemberList()->IsShownOnScreen());
    EXPECT_EQ(session.View()->GetBackdrop(), Backdrop::kWhite);
    // The recent-file list is kept beside them.
    EXPECT_EQ(session.DocManager().GetHistoryFile(0), wxString::FromUTF8(path));
    session.Command(ID_VIEW_MEMBER_LIST);
    session.End();
    // Started without a file this time: the choice belongs to the viewer, not to a document.
    ASSERT_TRUE(session.Start());
    EXPECT_TRUE(session.View()->IsMemberListShown());
}

// Keys typed on the canvas, or on the list, from the first of three members.
struct KeyCase {
    const char* name;
    // Typed in this order. The cases for going back begin with End, since a step back from the
    // first member would change nothing: End shows 3 and Left then shows 2.
    std::vector<int> keys;
    int shown;  // the member on show afterwards
};

// The bool says where the keys go: true for the member list, false for the canvas.
class SteppingKeys : public ::testing::TestWithParam<std::tuple<KeyCase, bool>> {};

TEST_P(SteppingKeys, MoveThroughTheMembers) {
    const auto& [keyCase, onList] = GetParam();
    ViewerSession session;
    const std::string path = session.Path("sample.cst");
    const auto members = testing::WriteSampleCast(path);
    ASSERT_TRUE(session.Start(wxString::FromUTF8(path)));
    // Both branches are cast because the conditional operator needs one common type, and neither
    // window class is a base of the other here.
    wxWindow& target = onList ? static_cast<wxWindow&>(*session.View()->GetMemberList())
                              : static_cast<wxWindow&>(*session.Canvas());
    for (int key : keyCase.keys) TypeKey(target, key);
    EXPECT_EQ(session.Doc()->GetCurrentMember(), keyCase.shown);
    session.Paint();
    // Positions count from 1 and the vector from 0, so member 3 is described by members[2].
    EXPECT_EQ(session.Pane(1), members[static_cast<std::size_t>(keyCase.shown - 1)].frameText);
    // The sample's members of other kinds are listed among its bitmaps.
    const CMemberList& list = *session.View()->GetMemberList();
    EXPECT_EQ(list.GetFirstSelected(), list.RowOfPosition(keyCase.shown));
    // Rows of other kinds can only push a bitmap further down, never up: the third bitmap is on
    // row 2 at the earliest.
    EXPECT_GE(list.RowOfPosition(keyCase.shown), keyCase.shown - 1);
}

// Twelve key cases, each on the canvas and on the list, make 24 tests. The last two cases check
// that stepping stops at either end and does not wrap round.
INSTANTIATE_TEST_SUITE_P(
    Keys, SteppingKeys,
    ::testing::Combine(::testing::Values(KeyCase{"Right", {WXK_RIGHT}, 2}, KeyCase{"Down", {WXK_DOWN}, 2},
                                         KeyCase{"PageDown", {WXK_PAGEDOWN}, 2}, KeyCase{"Space", {WXK_SPACE}, 2},
                                         KeyCase{"Left", {WXK_END, WXK_LEFT}, 2}, KeyCase{"Up", {WXK_END, WXK_UP}, 2},
                                         KeyCase{"PageUp", {WXK_END, WXK_PAGEUP}, 2},
                                         KeyCase{"Backspace", {WXK_END, WXK_BACK}, 2}, KeyCase{"End", {WXK_END}, 3},
                                         KeyCase{"Home", {WXK_END, WXK_HOME}, 1},
                                         KeyCase{"NothingBeforeTheFirst", {WXK_LEFT}, 1},
                                         KeyCase{"NothingAfterTheLast", {WXK_END, WXK_RIGHT, WXK_SPACE}, 3}),
                       ::testing::Bool()),
    [](const ::testing::TestParamInfo<std::tuple<KeyCase, bool>>& info) {
        // GoogleTest needs each name to be unique and made of plain letters, digits or
        // underscores, so the case's name is joined with the window's, as in "RightOnTheList".
        return std::string(std::get<0>(info.param).name) + (std::get<1>(info.param) ? "OnTheList" : "OnTheCanvas");
    });

// Builds a wheel event by hand for ProcessWindowEvent, so the amount turned does not depend on the
// display or its settings. With a delta of 120, a rotation of 120 is one notch up and -120 one
// notch down, and each notch stands for three lines.
wxMouseEvent Wheel(wxWindow& window, int rotation, bool control = false) {
    wxMouseEvent wheel(wxEVT_MOUSEWHEEL);
    wheel.SetEventObject(&window);
    wheel.m_wheelRotation = rotation;
    wheel.m_wheelDelta = 120;
    wheel.m_linesPerAction = 3;
    wheel.m_wheelAxis = wxMOUSE_WHEEL_VERTICAL;
    wheel.m_controlDown = control;
    wheel.SetPosition(wxPoint(0, 0));
    return wheel;
}

TEST(ViewerScrolling, TheWheelScrollsAFewLinesANotch) {
    ViewerSession session;
    const std::string path = session.Path("large.cst");
    // The picture must be taller than the canvas by more than the three lines scrolled, or the
    // view would stop short of the expected place.
    testing::WriteLargeCast(path, 1500, 1100);
    ASSERT_TRUE(session.Start(wxString::FromUTF8(path)));
    CMivoCanvas& canvas = *session.Canvas();
    // A named variable, because ProcessWindowEvent takes the event by non-const reference and
    // would not accept the temporary.
    wxMouseEvent down = Wheel(canvas, -120);
    canvas.ProcessWindowEvent(down);
    // The line height is scaled to the display's resolution, as the viewer's would be. Comparing
    // it directly with the view start also relies on a scroll unit of one pixel.
    const int lines = 3 * canvas.FromDIP(CMivoView::kWheelLine);
    EXPECT_EQ(canvas.GetViewStart(), wxPoint(0, lines));
    wxMouseEvent up = Wheel(canvas, 120);
    canvas.ProcessWindowEvent(up);
    EXPECT_EQ(canvas.GetViewStart(), wxPoint(0, 0));
}

// Walks through one chain of zoom steps, each starting from the one before: 1 to 2 by the menu, 3
// by the wheel, 2 by Ctrl and minus, 1 by Ctrl and 0, and 2 again by Ctrl and plus. Adding or
// removing a step changes what the later ones must expect.
TEST(ViewerZoom, KeysMenuAndCtrlWheelScaleEachPixelToASquare) {
    ViewerSession session;
    const std::string path = session.Path("sample.cst");
    const auto members = testing::WriteSampleCast(path);
    const auto converted = ConvertedMembers(path, session.folder.path() / "converted");
    ASSERT_EQ(converted.size(), 3u);
    ASSERT_TRUE(session.Start(wxString::FromUTF8(path)));
    const wxImage picture = ReadBmpImage(converted[0]);
    const auto scaled = [&](int factor) { return Enlarged(picture, factor); };
    session.Paint();
    EXPECT_EQ(session.Pane(3), "Zoom 100%");

    session.Command(ID_VIEW_ZOOM_IN);
    EXPECT_EQ(AwaitPicture(session, scaled(2)), "");
    EXPECT_EQ(session.Pane(3), "Zoom 200%");
    // The sample's first picture is 37 pixels wide, so 74 at this zoom. A virtual size is never
    // smaller than the client area, so on a wider canvas the client width is the right answer.
    EXPECT_EQ(session.Canvas()->GetVirtualSize().x, std::max(2 * 37, session.Canvas()->GetClientSize().x));
    // The texts of the Part stay as they were.
    EXPECT_EQ(session.Pane(1), members[0].frameText);
    EXPECT_EQ(session.Pane(2), members[0].memberText);

    wxMouseEvent wheel = Wheel(*session.Canvas(), 120, true);
    session.Canvas()->ProcessWindowEvent(wheel);
    // Exact comparison is fine for whole factors, which a double holds without rounding.
    EXPECT_EQ(session.View()->GetZoom(), 3.0);
    EXPECT_EQ(AwaitPicture(session, scaled(3)), "");
    EXPECT_EQ(session.Pane(3), "Zoom 300%");

    TypeKey(*session.Canvas(), '-', wxMOD_CONTROL);
    EXPECT_EQ(session.View()->GetZoom(), 2.0);
    TypeKey(*session.Canvas(), '0', wxMOD_CONTROL);
    EXPECT_EQ(AwaitPicture(session, picture), "");
    EXPECT_EQ(session.Pane(3), "Zoom 100%");
    TypeKey(*session.Canvas(), '+', wxMOD_CONTROL);
    EXPECT_EQ(session.View()->GetZoom(), 2.0);

    // Stepping keeps the zoom; a new file starts 1:1 again.
    session.Click(wxMOUSE_BTN_LEFT);
    // The zoom is still 2 from the last key, so the second member must appear enlarged at once.
    EXPECT_EQ(AwaitPicture(session, Enlarged(ReadBmpImage(converted[1]), 2)), "");
    const std::string other = session.Path("other.cst");
    testing::WriteSampleCast(other);
    ASSERT_TRUE(session.Open(other));
    EXPECT_EQ(session.Pane(3), "Zoom 100%");
}

TEST(ViewerZoom, FitToWindowShowsTheWholePicture) {
    ViewerSession session;
    const std::string path = session.Path("large.cst");
    testing::WriteLargeCast(path, 1500, 1100);
    ASSERT_TRUE(session.Start(wxString::FromUTF8(path)));
    session.Command(ID_VIEW_FIT_TO_WINDOW);
    const wxSize client = session.Canvas()->GetClientSize();
    const wxSize scaled = session.Canvas()->GetVirtualSize();
    // Measured against the canvas's full size, not its client area, since scroll bars would make
    // the latter smaller and hide the very thing the last expectation looks for.
    EXPECT_LE(scaled.x, session.Canvas()->GetSize().x);
    EXPECT_LE(scaled.y, session.Canvas()->GetSize().y);
    EXPECT_LT(session.View()->GetZoom(), 1.0);
    EXPECT_EQ(client, session.Canvas()->GetSize()) << "no scroll bars are needed";
}

// X pixmaps are at most 32767 pixels a side; the view must still show and scroll
// such a picture, and not end the program.
TEST(ViewerScrolling, APictureWiderThanAnyPixmapIsShownAndScrolls) {
    // A width of 32768 is one more than the largest pixmap side, so the smallest width that cannot
    // be held in a single pixmap.
    ViewerSession session;
    const std::string path = session.Path("wide.cst");
    testing::WriteLargeCast(path, 32768, 40, -16384);
    const auto converted = ConvertedMembers(path, session.folder.path() / "converted");
    ASSERT_EQ(converted.size(), 1u);
    ASSERT_TRUE(session.Start(wxString::FromUTF8(path)));
    CMivoCanvas& canvas = *session.Canvas();
    EXPECT_EQ(canvas.GetVirtualSize().x, 32768);
    // The framework's BMP reader refuses such widths too: the tests' own reads it.
    const std::optional<testing::RgbPicture> bmp = testing::ReadBmp(converted[0]);
    // Stops the test when the file could not be read, as the lambda below dereferences the
    // optional.
    ASSERT_TRUE(bmp);
    // Cuts `width` columns of the reference picture, starting at column `left`, to compare with
    // what the canvas shows. Colours are packed as 0xRRGGBB and are split into their three bytes.
    const auto picture = [&](int left, int width) {
        wxImage part(width, bmp->height, false);
        for (int y = 0; y < bmp->height; ++y) {
            for (int x = 0; x < width; ++x) {
                const std::uint32_t rgb = bmp->At(left + x, y);
                part.SetRGB(x, y, rgb >> 16, (rgb >> 8) & 0xFF, rgb & 0xFF);
            }
        }
        return part;
    };
    const wxSize client = canvas.GetClientSize();
    EXPECT_EQ(AwaitPicture(session, picture(0, client.x)), "");
    // Asks for more than there is, so that the view stops at the right end: with a client width of
    // 800 the start would be 32768 - 800 = 31968.
    canvas.Scroll(32768, 0);
    const int start = canvas.GetViewStart().x;
    EXPECT_EQ(start, 32768 - client.x);
    EXPECT_EQ(AwaitPicture(session, picture(start, client.x)), "");
    // Zoomed in, the picture is wider still.
    session.Command(ID_VIEW_ZOOM_IN);
    // Twice 32768. After this only the painting itself is tried: the frame must still be there,
    // and the pixels are not compared.
    EXPECT_EQ(canvas.GetVirtualSize().x, 65536);
    session.Paint();
    EXPECT_TRUE(session.FrameAlive());
}

TEST(ViewerSave, ProposesTheBatchNameInTheCastsFolderThenTheLastFolderSavedTo) {
    ViewerSession session;
    const std::string path = session.Path("sample.cst");
    testing::WriteSampleCast(path);
    // Converted to PNG because the saved file is compared byte for byte with the batch run's
    // output further down.
    const auto converted = ConvertedMembers(path, session.folder.path() / "converted", "--format png");
    ASSERT_EQ(converted.size(), 3u);
    ASSERT_TRUE(session.Start(wxString::FromUTF8(path)));
    // Steps to the second member, which is where the 002 in the proposed name comes from.
    session.Click(wxMOUSE_BTN_LEFT);
    std::filesystem::create_directories(session.folder.path() / "saved");
    const std::string target = session.Path("saved/sample_002.png");
    {
        // The driver must exist before the command, which opens the dialog and returns only when
        // it is closed. The block ends this driver's life before the second one is made.
        testing::FileDialogDriver dialog(target);
        session.Command(ID_FILE_SAVE_AS);
        EXPECT_EQ(dialog.proposedName, "sample_002.png");
        EXPECT_EQ(dialog.proposedFolder, wxString::FromUTF8(session.folder.path().string()));
    }
    // The file the batch run writes for the member.
    EXPECT_EQ(testing::FileBytes(target), converted[1]);

    // A file of one member: its name alone; the folder is the one saved to last.
    std::filesystem::create_directories(session.folder.path() / "elsewhere");
    const std::string single = session.Path("elsewhere/single.cxt");
    testing::WriteLargeCast(single, 20, 20);
    ASSERT_TRUE(session.Open(single));
    testing::FileDialogDriver dialog("");
    session.Command(ID_FILE_SAVE_AS);
    // No number is added for a cast with a single member.
    EXPECT_EQ(dialog.proposedName, "single.png");
    // The cast now open lies in "elsewhere", so this tells the remembered folder apart from the
    // cast's own.
    EXPECT_EQ(dialog.proposedFolder, wxString::FromUTF8(session.Path("saved")));
}

TEST(ViewerCopy, CtrlShiftCPutsThePictureOnTheClipboard) {
    ViewerSession session;
    const std::string path = session.Path("sample.cst");
    testing::WriteSampleCast(path);
    const auto converted = ConvertedMembers(path, session.folder.path() / "converted");
    ASSERT_EQ(converted.size(), 3u);
    ASSERT_TRUE(session.Start(wxString::FromUTF8(path)));
    {
        // The locker holds the clipboard open until the end of the block, and the viewer can open
        // it only after that. Clearing it makes sure that the picture found later was not left
        // there by an earlier test.
        wxClipboardLocker clipboard;
        // The locker offers only operator!, so the double negation turns it into a condition.
        ASSERT_TRUE(!!clipboard);
        wxTheClipboard->Clear();
    }
    TypeKey(*session.Canvas(), 'C', wxMOD_CONTROL | wxMOD_SHIFT);
    const wxImage copied = testing::ClipboardPicture();
    ASSERT_TRUE(copied.IsOk());
    EXPECT_EQ(copied.GetSize(), wxSize(37, 23));
    EXPECT_EQ(PictureDifference(copied, ReadBmpImage(converted[0])), "");
    // The key must copy and do nothing else, such as step to another member.
    EXPECT_EQ(session.Doc()->GetCurrentMember(), 1);
}

// A 16 x 16 picture of one colour whose left half has alpha 0 and right half 255.
BmpImage HalfTransparent(std::uint32_t rgb) {
    constexpr int kSide = 16;
    BmpImage image;
    // 16 pixels of 3 bytes are 48, already a multiple of four, so the rows need no padding. The
    // pixels take 48 * 16 = 768 bytes after the headers.
    const std::int64_t stride = BmpStride(kSide, 24);
    image.m_nSize = static_cast<std::uint32_t>(kBmpColorTableOffset + stride * kSide);
    image.m_block.assign(image.m_nSize, 0);
    BmpHeader header;
    header.m_nFileSize = image.m_nSize;
    // A 24-bit picture has no colour table, so its pixels begin where the table would.
    header.m_nPixelOffset = kBmpColorTableOffset;
    header.m_nWidth = kSide;
    header.m_nHeight = kSide;
    header.m_nBitCount = 24;
    WriteBmpHeader(image.m_block, header);
    for (std::int64_t i = 0; i < kSide * kSide; ++i) {
        // Row and column come from the one index: i = 20 is row 1, column 4, at byte 48 + 12 = 60
        // of the pixels. The rows are all alike, so it makes no difference that a BMP usually
        // stores them from the bottom up.
        std::uint8_t* pixel = image.m_block.data() + kBmpColorTableOffset + (i / kSide) * stride + (i % kSide) * 3;
        // BMP pixels are stored blue first: 0xC03010 becomes 0x10, 0x30, 0xC0.
        pixel[0] = rgb & 0xFF;
        pixel[1] = (rgb >> 8) & 0xFF;
        pixel[2] = (rgb >> 16) & 0xFF;
        // Alpha is kept apart from the 24-bit pixels, one byte each: columns 0 to 7 get 0 and
        // columns 8 to 15 get 255.
        image.m_alpha.push_back(i % kSide < kSide / 2 ? 0 : 255);
    }
    image.m_AlphaKind = AlphaKind::kVarying;
    return image;
}

struct BackdropCase {
    const char* name;
    Backdrop backdrop;
    unsigned char first, second;  // the grey of the first and of the second 8-pixel square
};

class Backdrops : public ::testing::TestWithParam<BackdropCase> {};

// Renders the picture without any window and compares single pixels. The squares are 8 pixels of
// the output whatever the zoom, so at 2x the transparent half, 16 pixels wide, holds exactly two
// of them.
TEST_P(Backdrops, ShowThroughTransparentPixelsOnly) {
    const BmpImage image = HalfTransparent(0xC03010);
    Picture picture;
    ASSERT_TRUE(picture.Show(image));
    EXPECT_TRUE(picture.HasAlpha());
    // Zoomed 2x: the transparent half covers two squares of the backdrop in each row.
    const wxImage shown = picture.Render(wxRect(0, 0, 32, 32), 2.0, GetParam().backdrop);
    ASSERT_TRUE(shown.IsOk());
    // The points fall in squares (0, 0), (1, 0), (1, 1) and (1, 2), counted across and down. An
    // even sum takes the first grey and an odd one the second; 15 is also the last transparent
    // column.
    for (const auto& [x, y, grey] : {std::tuple{0, 0, GetParam().first}, std::tuple{8, 0, GetParam().second},
                                     std::tuple{8, 8, GetParam().first}, std::tuple{15, 16, GetParam().second}}) {
        SCOPED_TRACE(std::to_string(x) + ", " + std::to_string(y));
        EXPECT_EQ(shown.GetRed(x, y), grey);
        EXPECT_EQ(shown.GetGreen(x, y), grey);
        EXPECT_EQ(shown.GetBlue(x, y), grey);
    }
    // Output column 16 is source column 8, the first opaque one, and must have the picture's own
    // colour with no backdrop mixed in.
    EXPECT_EQ(wxColour(shown.GetRed(16, 0), shown.GetGreen(16, 0), shown.GetBlue(16, 0)), wxColour(0xC0, 0x30, 0x10));
    // The clipboard's picture keeps the alpha itself.
    const wxImage whole = picture.ToImage();
    ASSERT_TRUE(whole.HasAlpha());
    EXPECT_EQ(whole.GetAlpha(0, 0), 0);
    EXPECT_EQ(whole.GetAlpha(15, 15), 255);
}

// The plain backdrops give the same grey twice, so one test body serves them and the chequerboard
// alike.
INSTANTIATE_TEST_SUITE_P(Choices, Backdrops,
                         ::testing::Values(BackdropCase{"Chequerboard", Backdrop::kChequerboard, 0xFF, 0xCC},
                                           BackdropCase{"White", Backdrop::kWhite, 0xFF, 0xFF},
                                           BackdropCase{"Black", Backdrop::kBlack, 0x00, 0x00}),
                         [](const ::testing::TestParamInfo<BackdropCase>& info) { return std::string(info.param.name); });

// A 16 x 16 member of 32 bits, red, its left half transparent, in a file whose
// version carries alpha.
std::string WriteTransparentMember(ViewerSession& session) {
    constexpr int kSide = 16;
    return testing::WriteAlphaSpriteCast(session.Path("sprite.cst"), kSide, [](int x, int) {
        // The order is alpha, red, green, blue. The conversion is needed because the conditional
        // gives an int, which the braces would refuse to narrow.
        return std::array<std::uint8_t, 4>{std::uint8_t(x < kSide / 2 ? 0 : 255), 0xE0, 0, 0};
    });
}

TEST(ViewerBackdrop, AMemberWithAlphaIsDrawnOverTheChequerboard) {
    ViewerSession session;
    ASSERT_TRUE(session.Start(wxString::FromUTF8(WriteTransparentMember(session))));
    // Takes a new capture at each call, so that it can be polled. The colour as text makes a
    // failed comparison easy to read.
    const auto colourAt = [&](int x, int y) {
        const wxImage screen = session.CanvasScreen();
        return wxColour(screen.GetRed(x, y), screen.GetGreen(x, y), screen.GetBlue(x, y)).GetAsString(wxC2S_HTML_SYNTAX);
    };
    // Waits for an opaque pixel, which can be this red only once the member itself has been drawn.
    RunUntil([&] { return colourAt(12, 2) == "#E00000"; });
    EXPECT_EQ(colourAt(12, 2), "#E00000");
    EXPECT_EQ(colourAt(2, 2), "#FFFFFF");
    // Row 10 is in the second square down, so it is grey where row 2 was white; (6, 14) is in that
    // same square.
    EXPECT_EQ(colourAt(2, 10), "#CCCCCC");
    EXPECT_EQ(colourAt(6, 14), "#CCCCCC");
    session.Command(ID_VIEW_BACKDROP_BLACK);
    // Waits on a transparent pixel this time, as the opaque ones look the same before and after
    // the change.
    RunUntil([&] { return colourAt(2, 2) == "#000000"; });
    EXPECT_EQ(colourAt(2, 2), "#000000");
    EXPECT_EQ(colourAt(2, 10), "#000000");
    EXPECT_EQ(colourAt(12, 2), "#E00000");
}

TEST(ViewerCopy, ThePictureGoesOnTheClipboardWithItsAlpha) {
    ViewerSession session;
    ASSERT_TRUE(session.Start(wxString::FromUTF8(WriteTransparentMember(session))));
    session.Command(ID_EDIT_COPY);
    const wxImage copied = testing::ClipboardPicture();
    ASSERT_TRUE(copied.IsOk());
    // Stops the test if there is no alpha channel, since GetAlpha below may only be called on an
    // image that has one.
    ASSERT_TRUE(copied.HasAlpha());
    EXPECT_EQ(copied.GetAlpha(2, 2), 0);
    EXPECT_EQ(copied.GetAlpha(12, 2), 255);
    EXPECT_EQ(copied.GetRed(12, 2), 0xE0);
}

TEST(ViewerBackdrop, TheViewMenuChoosesOneOfThree) {
    ViewerSession session;
    ASSERT_TRUE(session.Start());
    // This holds only if a new session does not see the choices stored by another one, such as the
    // white backdrop left by the test of the next start.
    EXPECT_EQ(session.View()->GetBackdrop(), Backdrop::kChequerboard);
    session.Command(ID_VIEW_BACKDROP_BLACK);
    EXPECT_EQ(session.View()->GetBackdrop(), Backdrop::kBlack);
    session.Frame().GetMenuBar()->UpdateMenus();
    EXPECT_TRUE(session.Frame().GetMenuBar()->IsChecked(ID_VIEW_BACKDROP_BLACK));
    // The three entries exclude one another, so choosing black must also clear the mark of the
    // default.
    EXPECT_FALSE(session.Frame().GetMenuBar()->IsChecked(ID_VIEW_BACKDROP_CHEQUERBOARD));
    session.Command(ID_VIEW_BACKDROP_WHITE);
    EXPECT_EQ(session.View()->GetBackdrop(), Backdrop::kWhite);
}

}  // namespace
}  // namespace mivo
