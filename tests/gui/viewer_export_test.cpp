// File > Export All and Export Selected: the members of the file on show written as
// mivo-cli convert writes them with every member kind and the metadata.
#include <algorithm>
#include <set>
#include <filesystem>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <wx/dirdlg.h>

#include "app/member_export.h"
#include "gui/command_ids.h"
#include "viewer/member_list.h"
#include "viewer_session.h"

namespace mivo {
namespace {

namespace fs = std::filesystem;
using testing::ViewerSession;

std::vector<std::string> NamesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// What mivo-cli convert writes for every member of every kind with the metadata.
void ConvertWithCli(const std::string& cast, const fs::path& out) {
    // Whatever its exit status (a member passed over makes it 1), what it wrote.
    const std::string command = std::string("\"") + MIVO_CLI_PATH + "\" convert --quiet --members all --metadata --movies -o \"" +
                                out.string() + "\" \"" + cast + "\" >/dev/null 2>&1";
    ASSERT_NE(std::system(command.c_str()), -1);
}

// Answers the folder dialog with Cancel, counting it and keeping its title.
struct FolderChooser {
    testing::DialogAnswerer answerer{[this](wxDialog* dialog) -> std::optional<int> {
        auto* folders = dynamic_cast<wxDirDialog*>(dialog);
        if (!folders) return std::nullopt;
        title = folders->GetMessage();
        return wxID_CANCEL;
    }};
    wxString title;
};

// The sample cast on show, and what the command line wrote for it.
class ViewerExport : public ::testing::Test {
protected:
    void SetUp() override {
        cast = session.Path("sample.cst");
        testing::WriteSampleCast(cast);
        cliOut = session.folder.path() / "cli";
        ConvertWithCli(cast, cliOut);
        ASSERT_TRUE(session.Start(wxString::FromUTF8(cast)));
    }

    ViewerSession session;
    std::string cast;
    fs::path cliOut;
};

TEST_F(ViewerExport, ExportAllWritesTheBytesOfTheCommandLineWithEveryKindAndTheMetadata) {
    std::vector<std::vector<std::uint8_t>> expected;
    for (const std::string& name : NamesIn(cliOut)) expected.push_back(testing::FileBytes(cliOut / name));
    ASSERT_GE(expected.size(), 5u) << "three bitmaps, a palette and the metadata";

    // The command asks for the folder first.
    {
        FolderChooser chooser;
        testing::TypeKey(*session.Canvas(), 'E', wxMOD_CONTROL | wxMOD_SHIFT);
        EXPECT_EQ(chooser.answerer.seen, 1);
    }
    const fs::path out = session.folder.path() / "exported";
    const ExportResult result = ExportMembers(&session.Frame(), cast, out.string());
    EXPECT_FALSE(result.m_bCancelled);
    EXPECT_EQ(NamesIn(out), NamesIn(cliOut));
    std::vector<std::vector<std::uint8_t>> written;
    for (const std::string& name : NamesIn(out)) written.push_back(testing::FileBytes(out / name));
    EXPECT_EQ(written, expected);
    // Every member's file is counted; the metadata beside them is not a member's.
    EXPECT_EQ(static_cast<std::size_t>(result.m_nFilesWritten) + 1, expected.size());
    EXPECT_THAT(session.messages.messages(), ::testing::IsEmpty());
}

TEST_F(ViewerExport, ExportSelectedWritesTheSelectedMembersUnderTheNamesAndWithTheBytesOfTheCommandLine) {
    // The first and third bitmaps, selected with the mouse.
    CMemberList& list = *session.View()->GetMemberList();
    testing::ClickListRow(list, 0);
    testing::ClickListRow(list, list.RowOfPosition(3), true);
    ASSERT_EQ(list.GetSelectedItemCount(), 2);
    const std::set<MemberKey> selected = SelectedMembers(*session.View());
    ASSERT_EQ(selected.size(), 2u);
    {
        FolderChooser chooser;
        session.Command(ID_FILE_EXPORT_SELECTED);
        EXPECT_EQ(chooser.answerer.seen, 1);
        EXPECT_EQ(chooser.title, "Export Selected Members To");
    }
    const fs::path out = session.folder.path() / "selected";
    const ExportResult result = ExportMembers(&session.Frame(), cast, out.string(), selected);
    EXPECT_FALSE(result.m_bCancelled);
    EXPECT_EQ(result.m_nFilesWritten, 2);
    const std::vector<std::string> members = {"sample_001.png", "sample_003.png"};
    std::vector<std::string> withMetadata = members;
    withMetadata.insert(withMetadata.begin(), "sample.json");
    EXPECT_EQ(NamesIn(out), withMetadata);
    for (const std::string& name : members) {
        EXPECT_EQ(testing::FileBytes(out / name), testing::FileBytes(cliOut / name)) << name;
    }
    EXPECT_THAT(session.messages.messages(), ::testing::IsEmpty());
}

}  // namespace
}  // namespace mivo
