// File > Export All: every member of the file on show written as mivo-cli convert
// writes it with every member kind and the metadata.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <wx/dirdlg.h>

#include "app/member_export.h"
#include "gui/command_ids.h"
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

TEST(ViewerExport, ExportAllWritesTheBytesOfTheCommandLineWithEveryKindAndTheMetadata) {
    ViewerSession session;
    const std::string cast = session.Path("sample.cst");
    testing::WriteSampleCast(cast);
    const fs::path cliOut = session.folder.path() / "cli";
    // Whatever its exit status (a member passed over makes it 1), what it wrote.
    const std::string command = std::string("\"") + MIVO_CLI_PATH + "\" convert --quiet --members all --metadata --movies -o \"" +
                                cliOut.string() + "\" \"" + cast + "\" >/dev/null 2>&1";
    ASSERT_NE(std::system(command.c_str()), -1);
    std::vector<std::vector<std::uint8_t>> expected;
    for (const std::string& name : NamesIn(cliOut)) expected.push_back(testing::FileBytes(cliOut / name));
    ASSERT_GE(expected.size(), 5u) << "three bitmaps, a palette and the metadata";
    ASSERT_TRUE(session.Start(wxString::FromUTF8(cast)));

    // The command asks for the folder first.
    {
        testing::DialogAnswerer chooser([](wxDialog* dialog) -> std::optional<int> {
            if (!dynamic_cast<wxDirDialog*>(dialog)) return std::nullopt;
            return wxID_CANCEL;
        });
        testing::TypeKey(*session.Canvas(), 'E', wxMOD_CONTROL | wxMOD_SHIFT);
        EXPECT_EQ(chooser.seen, 1);
    }
    const fs::path out = session.folder.path() / "exported";
    const ExportResult result = ExportAllMembers(&session.Frame(), cast, out.string());
    EXPECT_FALSE(result.m_bCancelled);
    EXPECT_EQ(NamesIn(out), NamesIn(cliOut));
    std::vector<std::vector<std::uint8_t>> written;
    for (const std::string& name : NamesIn(out)) written.push_back(testing::FileBytes(out / name));
    EXPECT_EQ(written, expected);
    // Every member's file is counted; the metadata beside them is not a member's.
    EXPECT_EQ(static_cast<std::size_t>(result.m_nFilesWritten) + 1, expected.size());
    EXPECT_THAT(session.messages.messages(), ::testing::IsEmpty());
}

}  // namespace
}  // namespace mivo
