// Files without a bitmap to show: they open on their first member of another kind that
// can be shown, stepping goes from one such member to the next, the picture's commands
// are greyed and the status bar describes the member on show. A field's text shows its
// style runs.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/menu.h>
#include <wx/textctrl.h>

#include "app/resource.h"
#include "director/cast.h"
#include "director/tags.h"
#include "fixture/kind_members.h"
#include "fixture/sound_text_chunks.h"
#include "support/real_file_copy.h"
#include "viewer/member_list.h"
#include "viewer/palette_grid.h"
#include "viewer_session.h"

namespace mivo {
namespace {

using testing::RunUntil;
using testing::TypeKey;
using testing::ViewerSession;

// Whether the menu bar enables the command, as brought up to date before it is shown.
bool MenuEnables(ViewerSession& session, int id) {
    wxMenuBar& bar = *session.Frame().GetMenuBar();
    bar.UpdateMenus();
    return bar.IsEnabled(id);
}

class ViewerWithoutBitmaps : public ::testing::TestWithParam<int> {};

TEST_P(ViewerWithoutBitmaps, OpensOnItsFirstMemberThatCanBeShownAndStepsThroughTheOthers) {
    ViewerSession session;
    fixture::CastBuilder cast(GetParam());
    cast.AddMember(0, 0, fixture::ScriptCastData("compiled", "", false));
    fixture::AddMemberWithChunk(cast, 0, 1, fixture::FieldCastData(kMemberField, false, "note"), MakeTag("STXT"),
                                fixture::FieldTextData("Hello"));
    cast.AddPalette(0, 2, {0xFF0000, 0x00FF00}, "two");
    cast.AddMember(0, 3, fixture::ScriptCastData("click", "on mouseUp\r  beep\rend", false));
    const std::string path = session.Path("words.cst");
    cast.WriteTo(path);
    ASSERT_TRUE(session.Start(wxString::FromUTF8(path)));
    EXPECT_TRUE(session.messages.messages().empty());
    EXPECT_EQ(session.Title(), "words.cst - MIVO");

    CMemberList& list = *session.View()->GetMemberList();
    auto& text = *wxDynamicCast(session.View()->GetPaneWindow("text"), wxTextCtrl);
    wxWindow& palette = *session.View()->GetPaneWindow("palette");
    ASSERT_EQ(list.GetItemCount(), 4);
    ASSERT_TRUE(RunUntil([&] { return text.IsShownOnScreen(); }));
    EXPECT_FALSE(session.Canvas()->IsShown());
    EXPECT_EQ(text.GetValue(), "Hello");
    EXPECT_EQ(list.GetFirstSelected(), 1);
    EXPECT_EQ(session.Pane(1), "text");
    EXPECT_EQ(session.Pane(2), "0-2 note");
    EXPECT_EQ(session.Pane(3), "");
    // Nothing of a picture to copy, save or zoom.
    for (const int id : {ID_EDIT_COPY, ID_FILE_SAVE, ID_FILE_SAVE_AS, ID_VIEW_ZOOM_IN}) {
        EXPECT_FALSE(MenuEnables(session, id)) << id;
    }

    TypeKey(list, WXK_RIGHT);
    EXPECT_TRUE(palette.IsShown());
    EXPECT_FALSE(text.IsShown());
    EXPECT_EQ(list.GetFirstSelected(), 2);
    EXPECT_EQ(session.Pane(1), "palette");
    EXPECT_EQ(session.Pane(2), "0-3 two");
    TypeKey(list, WXK_RIGHT);
    EXPECT_EQ(text.GetValue(), "on mouseUp\n  beep\nend");
    EXPECT_EQ(list.GetFirstSelected(), 3);
    // The last stays on show; the script without its source is never shown.
    TypeKey(list, WXK_RIGHT);
    EXPECT_EQ(list.GetFirstSelected(), 3);
    TypeKey(list, WXK_HOME);
    EXPECT_EQ(text.GetValue(), "Hello");
    TypeKey(list, WXK_LEFT);
    EXPECT_EQ(list.GetFirstSelected(), 1);
    TypeKey(list, WXK_END);
    EXPECT_EQ(list.GetFirstSelected(), 3);
    TypeKey(list, WXK_UP);
    EXPECT_TRUE(palette.IsShown());
    // Return in the filter box shows the first member listed that can be, of any kind.
    wxTextCtrl& filter = *session.View()->GetMemberFilter();
    filter.SetValue("o");
    ASSERT_EQ(list.GetItemCount(), 3);  // "compiled", "note", "two"
    TypeKey(filter, WXK_RETURN);
    EXPECT_EQ(text.GetValue(), "Hello");
    EXPECT_EQ(list.GetFirstSelected(), 1);
}

INSTANTIATE_TEST_SUITE_P(ByteOrders, ViewerWithoutBitmaps, ::testing::Values(kLittleEndian, kBigEndian),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::string(info.param == kBigEndian ? "BigEndian" : "LittleEndian");
                         });

TEST(ViewerWithoutBitmapsReal, AMacMovieOfTextsOpensOnItsFirstTextAndStepsToTheNext) {
    ViewerSession session;
    const std::string path = testing::CopyRealFile(
        std::filesystem::path(MIVO_CORPUS_DIR) / "corpus-mac" / "director-tests" / "D3-mac" / "sev-Frames",
        session.folder.path() / "real");
    if (path.empty()) GTEST_SKIP() << "no real files";
    ASSERT_TRUE(session.Start(wxString::FromUTF8(path)));
    EXPECT_TRUE(session.messages.messages().empty());
    CMemberList& list = *session.View()->GetMemberList();
    auto& text = *wxDynamicCast(session.View()->GetPaneWindow("text"), wxTextCtrl);
    ASSERT_EQ(list.GetItemCount(), 6);
    ASSERT_TRUE(RunUntil([&] { return text.IsShownOnScreen(); }));
    EXPECT_EQ(text.GetValue(), "1");
    TypeKey(list, WXK_RIGHT);
    EXPECT_EQ(text.GetValue(), "2");
    EXPECT_EQ(session.Pane(2), "0-2 ");
}

TEST(ViewerWithoutBitmapsReal, MoviesOfSoundsOrAShapeAloneOpenWithTheirMembersListed) {
    struct RealFile {
        const char* path;
        int members;
        bool picture;  // the member on show is drawn in the picture area (a shape)
    };
    const RealFile files[] = {{"corpus/blingo/DirFileWith_3_Sounds.dir", 3, false},
                              {"corpus/drxtract/d4sn0001.DIR", 1, false},
                              {"corpus-mac/director-tests/D3-mac/qd-sq1-color1", 1, true}};
    for (const RealFile& file : files) {
        SCOPED_TRACE(file.path);
        ViewerSession session;
        const std::string path =
            testing::CopyRealFile(std::filesystem::path(MIVO_CORPUS_DIR) / file.path, session.folder.path() / "real");
        if (path.empty()) GTEST_SKIP() << "no real files";
        ASSERT_TRUE(session.Start(wxString::FromUTF8(path)));
        EXPECT_TRUE(session.messages.messages().empty());
        EXPECT_EQ(session.View()->GetMemberList()->GetItemCount(), file.members);
        EXPECT_EQ(MenuEnables(session, ID_EDIT_COPY), file.picture);
    }
}

// The style at a character of the text pane.
wxTextAttr StyleAt(wxTextCtrl& text, long position) {
    wxTextAttr style;
    EXPECT_TRUE(text.GetStyle(position, style)) << position;
    return style;
}

class ViewerFieldStyles : public ::testing::TestWithParam<int> {};

TEST_P(ViewerFieldStyles, EachRunInItsSizeStyleAndColourWhereverCharactersBecomeSeveralBytes) {
    ViewerSession session;
    fixture::CastBuilder cast(GetParam());
    // A letter of one stored byte that is two in UTF-8 comes before the runs.
    const std::vector<fixture::StyleRunDescription> runs = {
        {0, 3, 0, 12, 0, 0, 0}, {5, 3, 1, 12, 0, 0, 0}, {10, 3, 2 | 4, 24, 0xFF, 0, 0}};
    fixture::AddMemberWithChunk(cast, 0, 0, fixture::FieldCastData(kMemberField, false, "styled"), MakeTag("STXT"),
                                fixture::FieldTextData("Caf\x8E Bold Big", runs));
    const std::string path = session.Path("styled.cst");
    cast.WriteTo(path);
    ASSERT_TRUE(session.Start(wxString::FromUTF8(path)));
    auto& text = *wxDynamicCast(session.View()->GetPaneWindow("text"), wxTextCtrl);
    ASSERT_TRUE(RunUntil([&] { return text.IsShownOnScreen(); }));
    ASSERT_EQ(text.GetLastPosition(), 13) << text.GetValue();

    const wxTextAttr plain = StyleAt(text, 1), bold = StyleAt(text, 6), big = StyleAt(text, 11);
    EXPECT_EQ(plain.GetFont().GetPointSize(), 12);
    EXPECT_NE(plain.GetFont().GetWeight(), wxFONTWEIGHT_BOLD);
    EXPECT_EQ(bold.GetFont().GetWeight(), wxFONTWEIGHT_BOLD);
    EXPECT_EQ(bold.GetFont().GetStyle(), wxFONTSTYLE_NORMAL);
    EXPECT_EQ(big.GetFont().GetPointSize(), 24);
    EXPECT_EQ(big.GetFont().GetStyle(), wxFONTSTYLE_ITALIC);
    EXPECT_TRUE(big.GetFont().GetUnderlined());
    EXPECT_NE(big.GetFont().GetWeight(), wxFONTWEIGHT_BOLD);
    EXPECT_EQ(big.GetTextColour(), wxColour(0xFF, 0, 0));
    EXPECT_EQ(plain.GetTextColour(), *wxBLACK);
    // Each run starts at its own character, not a byte early.
    EXPECT_NE(StyleAt(text, 4).GetFont().GetWeight(), wxFONTWEIGHT_BOLD);
    EXPECT_EQ(StyleAt(text, 9).GetFont().GetPointSize(), 12);
}

INSTANTIATE_TEST_SUITE_P(ByteOrders, ViewerFieldStyles, ::testing::Values(kLittleEndian, kBigEndian),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::string(info.param == kBigEndian ? "BigEndian" : "LittleEndian");
                         });

TEST(ViewerFieldStylesReal, ABoldWordAndAGreenTextOfRealFiles) {
    ViewerSession session;
    const std::vector<std::string> paths = testing::CopyRealFiles(
        {std::string(MIVO_CORPUS_DIR) + "/corpus/director-tests/D4-mac/puppetSprite-test",
         std::string(MIVO_CORPUS_DIR) + "/corpus-mac/director-tests/D3-mac/text-colour madness"},
        session.folder.path() / "real");
    if (paths[0].empty() || paths[1].empty()) GTEST_SKIP() << "no real files";
    // A movie of texts and a shape alone: on its first text, "textbox!" in green.
    ASSERT_TRUE(session.Start(wxString::FromUTF8(paths[1])));
    auto& text = *wxDynamicCast(session.View()->GetPaneWindow("text"), wxTextCtrl);
    ASSERT_TRUE(RunUntil([&] { return text.IsShownOnScreen(); }));
    EXPECT_EQ(text.GetValue(), "textbox!");
    EXPECT_EQ(StyleAt(text, 0).GetTextColour(), wxColour(0, 0xFF, 0));
    EXPECT_EQ(StyleAt(text, 0).GetFont().GetPointSize(), 12);

    // "The puppetSprite command ...": the command's name in bold (member 0-7).
    ASSERT_TRUE(session.Open(paths[0]));
    CMemberList& list = *session.View()->GetMemberList();
    ASSERT_EQ(list.GetItemCount(), 7);
    testing::ClickListRow(list, 6);
    ASSERT_TRUE(RunUntil([&] { return text.IsShown() && text.GetValue().StartsWith("The puppetSprite command"); }));
    EXPECT_NE(StyleAt(text, 3).GetFont().GetWeight(), wxFONTWEIGHT_BOLD);
    EXPECT_EQ(StyleAt(text, 4).GetFont().GetWeight(), wxFONTWEIGHT_BOLD);
    EXPECT_EQ(StyleAt(text, 15).GetFont().GetWeight(), wxFONTWEIGHT_BOLD);
    EXPECT_NE(StyleAt(text, 16).GetFont().GetWeight(), wxFONTWEIGHT_BOLD);
}

}  // namespace
}  // namespace mivo
