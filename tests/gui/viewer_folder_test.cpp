// File > Open Folder: the folder panel lists the Director files of a folder and its
// sub-folders, chosen as mivo-cli chooses them; Ctrl+Page Down and Up move through
// them; a movie's cast libraries come under it and an external one opens from there.
#include <filesystem>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <wx/dirdlg.h>

#include "director/folder_files.h"
#include "director/tags.h"
#include "gui/command_ids.h"
#include "viewer/folder_panel.h"
#include "viewer_session.h"

namespace mivo {
namespace {

using ::testing::ElementsAre;
using testing::RunUntil;
using testing::ViewerSession;

void WriteCast(const std::string& path, const std::string& memberName) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    fixture::CastBuilder cast;
    fixture::BitmapDescription bitmap;
    bitmap.width = 16;
    bitmap.height = 8;
    bitmap.name = memberName;
    bitmap.bitmapData = testing::Pattern(16 * 8, 3);
    cast.AddBitmap(0, 0, bitmap);
    cast.WriteTo(path);
}

// A movie with an internal cast and two external ones, one of them beside it as a
// compressed cast of another letter case.
void WriteMovieWithCasts(const std::string& path) {
    fixture::CastBuilder movie(kLittleEndian, kTagMV93);
    movie.AddOwnedChunk(1024, MakeTag("MCsL"),
                        fixture::CastListData({{"Internal", 1, 1, 1024}, {"Shared", 1, 1, 1025}, {"Gone", 1, 1, 1026}},
                                              {"", "C:\\Game\\Shared.cst", "Mac HD:Game:Gone.cst"}));
    fixture::BitmapDescription bitmap;
    bitmap.width = 8;
    bitmap.height = 8;
    bitmap.name = "stage";
    bitmap.bitmapData = testing::Pattern(8 * 8, 1);
    movie.AddBitmap(0, 0, bitmap);
    movie.WriteTo(path);
}

class ViewerFolder : public ::testing::Test {
protected:
    void SetUp() override {
        m_root = m_session.Path("game");
        WriteCast(m_root + "/b.cst", "b");
        WriteCast(m_root + "/A.CXT", "a");
        WriteMovieWithCasts(m_root + "/start.dir");
        WriteCast(m_root + "/SHARED.CCT", "shared");
        WriteCast(m_root + "/levels/one.cst", "one");
        WriteCast(m_root + "/levels/deeper/two.cct", "two");
        fixture::WriteFile(m_root + "/readme.txt", fixture::Bytes{'h', 'i'});
        std::filesystem::create_directories(m_root + "/empty");
        ASSERT_TRUE(m_session.Start());
    }
    CFolderPanel& Panel() { return *m_session.View()->GetFolderPanel(); }
    // File > Open Folder... asks for the folder; the folder is then listed as once
    // the dialog has given it.
    void OpenFolder() {
        testing::DialogAnswerer chooser([](wxDialog* dialog) -> std::optional<int> {
            if (!dynamic_cast<wxDirDialog*>(dialog)) return std::nullopt;
            return wxID_CANCEL;
        });
        m_session.Command(ID_FILE_OPEN_FOLDER);
        EXPECT_EQ(chooser.seen, 1);
        m_session.View()->ShowFolder(m_root);
        EXPECT_TRUE(RunUntil([&] { return Panel().IsComplete(); }));
    }
    std::string Shown() { return m_session.Doc()->GetFilePath(); }

    ViewerSession m_session;
    std::string m_root;
};

TEST_F(ViewerFolder, ListsTheDirectorFilesOfTheFolderAndItsSubFolders) {
    OpenFolder();
    EXPECT_TRUE(m_session.View()->IsFolderPanelShown());
    EXPECT_THAT(Panel().ListedFiles(),
                ElementsAre(m_root + "/A.CXT", m_root + "/b.cst", m_root + "/SHARED.CCT", m_root + "/start.dir",
                            m_root + "/levels/one.cst", m_root + "/levels/deeper/two.cct"));
    // The casts of each folder are those mivo-cli takes from it.
    std::vector<std::string> casts;
    std::error_code error;
    ASSERT_TRUE(ListFolder(m_root, FolderChoice::kCasts, casts, nullptr, error));
    EXPECT_THAT(casts, ElementsAre("A.CXT", "b.cst", "SHARED.CCT"));
    // Nothing was opened yet.
    EXPECT_EQ(m_session.Title(), "Untitled - MIVO");
}

TEST_F(ViewerFolder, CtrlPageDownAndUpOpenTheNextAndThePreviousFile) {
    OpenFolder();
    m_session.CtrlKey(WXK_PAGEDOWN);
    EXPECT_EQ(Shown(), m_root + "/A.CXT");
    m_session.CtrlKey(WXK_PAGEDOWN);
    EXPECT_EQ(Shown(), m_root + "/b.cst");
    EXPECT_EQ(m_session.Title(), "b.cst - MIVO");
    m_session.CtrlKey(WXK_PAGEUP);
    EXPECT_EQ(Shown(), m_root + "/A.CXT");
    // Nothing before the first.
    m_session.CtrlKey(WXK_PAGEUP);
    EXPECT_EQ(Shown(), m_root + "/A.CXT");
    // The last, then nothing after it.
    ASSERT_TRUE(Panel().Choose(m_root + "/levels/deeper/two.cct"));
    EXPECT_EQ(Shown(), m_root + "/levels/deeper/two.cct");
    m_session.Command(ID_FILE_NEXT);
    EXPECT_EQ(Shown(), m_root + "/levels/deeper/two.cct");
    EXPECT_THAT(m_session.messages.messages(), ::testing::IsEmpty());
}

TEST_F(ViewerFolder, AMoviesCastLibrariesComeUnderItAndAnExternalOneBesideItOpens) {
    OpenFolder();
    ASSERT_TRUE(Panel().Choose(m_root + "/start.dir"));
    EXPECT_EQ(Shown(), m_root + "/start.dir");
    EXPECT_THAT(Panel().CastLibraryTexts(m_root + "/start.dir"),
                ElementsAre("Internal (in the movie)", "Shared (SHARED.CCT)", "Gone (not found: Mac HD:Game:Gone.cst)"));
    // The external cast's item under the movie opens it.
    CFolderPanel& panel = Panel();
    wxTreeItemIdValue cookie;
    wxTreeItemId movie;
    for (wxTreeItemId item = panel.GetFirstChild(panel.GetRootItem(), cookie); item.IsOk();
         item = panel.GetNextChild(panel.GetRootItem(), cookie)) {
        if (panel.GetItemText(item) == "start.dir") movie = item;
    }
    ASSERT_TRUE(movie.IsOk());
    const wxTreeItemId shared = panel.GetNextSibling(panel.GetFirstChild(movie, cookie));
    ASSERT_TRUE(shared.IsOk());
    panel.SelectItem(shared);
    EXPECT_EQ(Shown(), m_root + "/SHARED.CCT");
    EXPECT_EQ(m_session.Doc()->GetMemberName(), std::string("shared"));
    // The next file is the one after the movie.
    m_session.CtrlKey(WXK_PAGEDOWN);
    EXPECT_EQ(Shown(), m_root + "/levels/one.cst");
}

TEST_F(ViewerFolder, AnotherFolderReplacesTheList) {
    OpenFolder();
    m_root += "/levels";
    OpenFolder();
    EXPECT_THAT(Panel().ListedFiles(), ElementsAre(m_root + "/one.cst", m_root + "/deeper/two.cct"));
}

}  // namespace
}  // namespace mivo
