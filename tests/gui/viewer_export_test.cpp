// File > Export All and Export Selected: the members of the file on show written as
// mivo-cli convert writes them with every member kind and the metadata; Cancel in the
// progress dialog stops within a cast.
#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <wx/dirdlg.h>

#include "app/member_export.h"
#include "fixture/kind_members.h"
#include "fixture/sound_text_chunks.h"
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

// What mivo-cli convert writes for the members of those kinds with the metadata.
void ConvertWithCli(const std::string& cast, const fs::path& out, const std::string& kinds = "all") {
    // Whatever its exit status (a member passed over makes it 1), what it wrote.
    const std::string command = std::string("\"") + MIVO_CLI_PATH + "\" convert --quiet --members " + kinds +
                                " --metadata --movies -o \"" + out.string() + "\" \"" + cast + "\" >/dev/null 2>&1";
    ASSERT_NE(std::system(command.c_str()), -1);
}

// Each file of `out` has the bytes of the file of the same name in `cli`.
void ExpectSameBytes(const fs::path& out, const fs::path& cli) {
    for (const std::string& name : NamesIn(out)) {
        EXPECT_EQ(testing::FileBytes(out / name), testing::FileBytes(cli / name)) << name;
    }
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

TEST(ViewerExportWithoutBitmaps, BothCommandsAskForTheFolderOfAFileOfSoundsAndTexts) {
    ViewerSession session;
    fixture::CastBuilder builder(kLittleEndian);
    fixture::AddMemberWithChunk(builder, 0, 0, fixture::SoundCastData(false, "beep"), MakeTag("snd "),
                                fixture::StandardSoundResource(fixture::kRate22254Half, fixture::Ramp(64)));
    fixture::AddMemberWithChunk(builder, 0, 1, fixture::FieldCastData(kMemberField, false, "note"), MakeTag("STXT"),
                                fixture::FieldTextData("Hello"));
    const std::string cast = session.Path("words.cst");
    builder.WriteTo(cast);
    ASSERT_TRUE(session.Start(wxString::FromUTF8(cast)));
    CMemberList& list = *session.View()->GetMemberList();
    ASSERT_EQ(list.GetItemCount(), 2);

    FolderChooser chooser;
    testing::TypeKey(list, 'E', wxMOD_CONTROL | wxMOD_SHIFT);
    EXPECT_EQ(chooser.answerer.seen, 1);
    EXPECT_EQ(chooser.title, "Export All Members To");
    testing::ClickListRow(list, 1);
    session.Command(ID_FILE_EXPORT_SELECTED);
    EXPECT_EQ(chooser.answerer.seen, 2);
    EXPECT_EQ(chooser.title, "Export Selected Members To");
}

// Two bitmaps around a field, a script with its source, a palette, a sound and a shape.
std::string WriteKindsCast(ViewerSession& session) {
    fixture::CastBuilder cast(kLittleEndian);
    fixture::BitmapDescription bitmap;
    bitmap.width = 4;
    bitmap.height = 2;
    bitmap.name = "art";
    bitmap.bitmapData = testing::Pattern(4 * 2, 1);
    cast.AddBitmap(0, 0, bitmap);
    fixture::AddMemberWithChunk(cast, 0, 1, fixture::FieldCastData(kMemberField, false, "note"), MakeTag("STXT"),
                                fixture::FieldTextData("Hello"));
    cast.AddMember(0, 2, fixture::ScriptCastData("click", "on mouseUp\r  beep\rend", false));
    cast.AddPalette(0, 3, {0xFF0000, 0x00FF00}, "two");
    fixture::AddMemberWithChunk(cast, 0, 4, fixture::SoundCastData(false, "beep"), MakeTag("snd "),
                                fixture::StandardSoundResource(fixture::kRate22254Half, fixture::Ramp(64)));
    cast.AddMember(0, 5, fixture::ShapeCastData(fixture::ShapeFields{}, false));
    bitmap.name = "more";
    bitmap.bitmapData = testing::Pattern(4 * 2, 2);
    cast.AddBitmap(0, 6, bitmap);
    const std::string path = session.Path("kinds.cst");
    cast.WriteTo(path);
    return path;
}

// The member list's rows clicked, the first alone and the rest with Ctrl.
void SelectRows(CMemberList& list, const std::vector<long>& items) {
    for (std::size_t k = 0; k < items.size(); ++k) testing::ClickListRow(list, items[k], k > 0);
    ASSERT_EQ(list.GetSelectedItemCount(), static_cast<int>(items.size()));
}

TEST(ViewerExportSelected, TakesRowsOfEveryKindAndWritesTheFilesOfTheCommandLine) {
    ViewerSession session;
    const std::string cast = WriteKindsCast(session);
    const fs::path cliOut = session.folder.path() / "cli";
    ConvertWithCli(cast, cliOut);
    ASSERT_TRUE(session.Start(wxString::FromUTF8(cast)));
    CMemberList& list = *session.View()->GetMemberList();
    ASSERT_EQ(list.GetItemCount(), 7);

    // The field, the script, the palette, the sound and the second bitmap; not the
    // first bitmap nor the shape.
    SelectRows(list, {1, 2, 4, 6, 3});
    const std::set<MemberKey> selected = SelectedMembers(*session.View());
    EXPECT_EQ(selected, (std::set<MemberKey>{{0, 2}, {0, 3}, {0, 4}, {0, 5}, {0, 7}}));
    const fs::path out = session.folder.path() / "selected";
    const ExportResult result = ExportMembers(&session.Frame(), cast, out.string(), selected);
    EXPECT_FALSE(result.m_bCancelled);

    // The files the command line writes of those members, and the metadata.
    const nlohmann::json cliMembers = nlohmann::json::parse(testing::FileBytes(cliOut / "kinds.json")).at("members");
    std::vector<std::string> expected = {"kinds.json"};
    for (const nlohmann::json& member : cliMembers) {
        const MemberKey key{member.at("cast_library").get<std::int32_t>(), member.at("member").get<std::int32_t>()};
        if (!selected.contains(key) || !member.contains("files")) continue;
        for (const nlohmann::json& file : member.at("files")) expected.push_back(file.get<std::string>());
    }
    std::sort(expected.begin(), expected.end());
    ASSERT_EQ(expected.size(), 6u) << "a file for each but the shape, which is in the metadata";
    EXPECT_EQ(NamesIn(out), expected);
    EXPECT_EQ(static_cast<std::size_t>(result.m_nFilesWritten), expected.size() - 1);
    expected.erase(expected.begin());
    for (const std::string& name : expected) {
        EXPECT_EQ(testing::FileBytes(out / name), testing::FileBytes(cliOut / name)) << name;
    }
    const nlohmann::json members = nlohmann::json::parse(testing::FileBytes(out / "kinds.json")).at("members");
    ASSERT_EQ(members.size(), 7u);
    EXPECT_EQ(members[0].value("reason", ""), "not_chosen");
    EXPECT_EQ(members[5].value("reason", ""), "not_chosen");
    EXPECT_THAT(session.messages.messages(), ::testing::IsEmpty());

    // Every member of one kind selected: the command line's output for that kind, its
    // metadata too, byte for byte.
    SelectRows(list, {0, 6});
    const fs::path bitmaps = session.folder.path() / "bitmaps";
    ExportMembers(&session.Frame(), cast, bitmaps.string(), SelectedMembers(*session.View()));
    const fs::path cliBitmaps = session.folder.path() / "cli-bitmaps";
    ConvertWithCli(cast, cliBitmaps, "bitmap");
    EXPECT_EQ(NamesIn(bitmaps), NamesIn(cliBitmaps));
    ExpectSameBytes(bitmaps, cliBitmaps);
}

TEST(ViewerExportCancel, StopsWithinALargeCastLeavingWholeFilesAndSaysHowMany) {
    constexpr int kMembers = 3000;
    ViewerSession session;
    fixture::CastBuilder builder(kBigEndian);
    fixture::BitmapDescription bitmap;
    bitmap.width = 4;
    bitmap.height = 2;
    for (int slot = 0; slot < kMembers; ++slot) {
        bitmap.bitmapData = testing::Pattern(4 * 2, static_cast<unsigned>(slot));
        builder.AddBitmap(0, slot, bitmap);
    }
    const std::string cast = session.Path("large.cst");
    builder.WriteTo(cast);
    ASSERT_TRUE(session.Start(wxString::FromUTF8(cast)));

    // Cancel pressed once the first file is written, while thousands remain.
    int written = 0;
    const ExportWatch pressCancel = [&](wxDialog& progress) {
        if (++written > 1) return;
        EXPECT_TRUE(progress.IsShown());
        wxWindow* cancel = progress.FindWindow(wxID_CANCEL);
        ASSERT_NE(cancel, nullptr);
        wxCommandEvent click(wxEVT_BUTTON, wxID_CANCEL);
        click.SetEventObject(cancel);
        cancel->GetEventHandler()->ProcessEvent(click);
    };
    const fs::path out = session.folder.path() / "exported";
    const ExportResult result = ExportMembers(&session.Frame(), cast, out.string(), {}, pressCancel);
    EXPECT_TRUE(result.m_bCancelled);
    EXPECT_EQ(result.m_nFilesWritten, written);
    // Asked before the next member, the run stops there.
    ASSERT_EQ(written, 1);

    // Only whole images, as the command line writes them, and no metadata of a cast
    // left part-way; nothing hidden behind.
    const std::vector<std::string> names = NamesIn(out);
    EXPECT_EQ(names.size(), static_cast<std::size_t>(written));
    for (const std::string& name : names) EXPECT_TRUE(name.ends_with(".png")) << name;
    const fs::path cliOut = session.folder.path() / "cli";
    ConvertWithCli(cast, cliOut, "bitmap");
    ExpectSameBytes(out, cliOut);
    EXPECT_THAT(session.messages.messages(),
                ::testing::ElementsAre("Export cancelled: 1 file written into " + out.string() + ", each of them whole."));
}

}  // namespace
}  // namespace mivo
