// The Auto Conversion dialog on collections as users have them: messages that name
// their file and can stop the run, and the same files as mivo-cli convert writes.
#include "dialog_session.h"

#include <wx/generic/msgdlgg.h>

#include "display_answered_boxes.h"
#include "batch/member_kind.h"
#include "fixture/afterburner_builder.h"
#include "fixture/mac_builder.h"
#include "platform/paths.h"
#include "support/cast_files.h"
#include "support/run_program.h"

namespace mivo {
namespace {

// A cast with one palette and no bitmap.
void WriteVoidCast(const fs::path& path) {
    fixture::CastBuilder cast;
    cast.AddPalette(0, 0, {0xFFFFFF});
    cast.WriteTo(path);
}

// A movie with one bitmap member.
void WriteMovie(const fs::path& path) { testing::WriteBitmapCast(path.string(), 1, kBigEndian, kTagMV93); }

// What mivo-cli convert writes for `sources` with `options`, into a folder of its own.
fs::path ConvertWithCli(const fs::path& out, const std::vector<fs::path>& sources, const std::string& options = "") {
    fs::create_directories(out);
    std::string command = std::string(MIVO_CLI_PATH) + " convert -j 1 --format bmp -o '" + out.string() + "' " + options;
    for (const fs::path& source : sources) command += " '" + source.string() + "'";
    std::system((command + " >/dev/null 2>&1").c_str());
    return out;
}

// The regular files of a folder, by name.
std::set<std::string> FilesIn(const fs::path& folder) {
    std::set<std::string> names;
    for (const std::string& name : Entries(folder))
        if (fs::is_regular_file(folder / name)) names.insert(name);
    return names;
}

// The files of two folders are the same, name for name and byte for byte.
void ExpectSameFiles(const fs::path& dialogOut, const fs::path& cliOut) {
    const std::set<std::string> written = FilesIn(dialogOut);
    ASSERT_EQ(written, FilesIn(cliOut));
    for (const std::string& name : written) EXPECT_EQ(ReadAll(dialogOut / name), ReadAll(cliOut / name)) << name;
}

// A cast of `count` bitmap members, compressed as web casts are.
void WriteCompressedCast(const fs::path& path, int count, int order) {
    WriteCast(path.string() + ".plain", count, order);
    const std::string plain = ReadAll(path.string() + ".plain");
    fs::remove(path.string() + ".plain");
    fixture::AfterburnerBuilder(fixture::Bytes(plain.begin(), plain.end())).WriteTo(path);
}

// A Director 3 movie from the Macintosh, as MacBinary, with one 8-bit bitmap.
void WriteMacMovie(const fs::path& path) {
    fixture::MacMovieBuilder movie;
    fixture::Bytes rows(16);
    for (std::size_t k = 0; k < rows.size(); ++k) rows[k] = static_cast<std::uint8_t>(k * 13);
    movie.AddBitmap(1, testing::PlainBitmap(8, {}, 8, 2), rows);
    const fixture::Bytes file = movie.MacBinary();
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
}

class CollectionDialogTest : public AutoConvDialogTest {
protected:
    void RunSelected(std::initializer_list<const char*> names) {
        for (const char* name : names) SelectFile(ListIndex(name));
        Choose(IDC_DEST_TREE, m_out);
        ClickButton(wxID_OK);
    }
};

struct NamedMessage {
    const char* name;
    std::vector<const char*> selected;  // under "*.*", in the folder of casts
    // The box's text; "SRC/" and "OUT/" stand for the two folders.
    const char* text;
};

class MessagesNameTheirFile : public CollectionDialogTest, public ::testing::WithParamInterface<NamedMessage> {};

TEST_P(MessagesNameTheirFile, WithTheExplanationOfTheCommandLine) {
    WriteVoidCast(m_casts / "Sounds.cst");
    WriteMovie(m_casts / "Main.dir");
    fs::create_directories(m_out / "Logo.bmp");  // a name the file system refuses to write
    Choose(IDC_SOURCE_TREE, m_casts);
    ClickBox(IDC_FILTER_ALL);
    MessageBoxRecorder recorder;
    for (const char* name : GetParam().selected) SelectFile(ListIndex(name));
    Choose(IDC_DEST_TREE, m_out);
    ClickButton(wxID_OK);

    std::string text = GetParam().text;
    for (const auto& [mark, folder] : {std::pair{"SRC/", m_casts}, std::pair{"OUT/", m_out}})
        if (const std::size_t at = text.find(mark); at != std::string::npos) text.replace(at, 4, folder.string() + "/");
    ASSERT_EQ(recorder.boxes.size(), 1u);
    EXPECT_EQ(recorder.boxes[0].text, text);
    EXPECT_EQ(recorder.boxes[0].caption, kMessageCaption);
    EXPECT_THAT(m_messages, ElementsAre("Conversion End"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MessagesNameTheirFile,
    ::testing::Values(NamedMessage{"NotACast", {"notes.txt"}, "File Invalid 11\nSRC/notes.txt\nnot a Director file"},
                      NamedMessage{"NoBitmaps", {"Sounds.cst"}, "File void\nSRC/Sounds.cst"},
                      NamedMessage{"Movie", {"Main.dir"}, "File Invalid 12\nSRC/Main.dir\na movie; check Movies to read it"},
                      NamedMessage{"WriteRefused", {"Logo.CXT"}, "FileExeption = accessDenied\nOUT/Logo.bmp: Is a directory"}),
    [](const auto& info) { return std::string(info.param.name); });

// The dialog on its own, run from its command line: with no one to answer a box, each
// message is printed, the run goes on to its end and the program ends.
TEST_F(CollectionDialogTest, TheToolRunsThroughItsMessagesAndEnds) {
    WriteVoidCast(m_casts / "Sounds.cst");
    const testing::ProgramResult result = testing::RunProgram(
        MIVO_AUTOCONV_PATH, {"--source", m_casts.string(), "--dest", m_out.string(), "--all", "--run"}, {}, 60);
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_NE(result.err.find("File void\n" + (m_casts / "Sounds.cst").string() + "\n"), std::string::npos)
        << result.err;
    EXPECT_NE(result.err.find("Conversion End"), std::string::npos) << result.err;
    EXPECT_TRUE(fs::is_regular_file(m_out / "Intro_001.bmp"));
}

enum class AnswerBy { kOkClick, kStopClick, kEscape };

// Answers the run's message boxes as a user does, on the display: a click on a button
// or Esc, once the box has been painted.
class MessageBoxUser : public wxModalDialogHook {
public:
    explicit MessageBoxUser(AnswerBy answer) : m_answer(answer) { Register(); }
    std::vector<std::string> texts;
    std::vector<std::string> buttons;  // the labels of the first box's buttons

protected:
    int Enter(wxDialog* dialog) override {
        auto* box = dynamic_cast<wxGenericMessageDialog*>(dialog);
        // The box's own ShowModal and the dialog's underneath it both announce it.
        if (!box || box == m_shown) return wxID_NONE;
        m_shown = box;
        texts.push_back(box->GetMessage().utf8_str().data());
        wxTheApp->CallAfter([this, box] { Answer(*box); });
        return wxID_NONE;
    }
    void Exit(wxDialog*) override {}

private:
    void Answer(wxDialog& box) {
        std::vector<wxButton*> found;
        for (wxWindow* child : box.GetChildren())
            if (auto* button = dynamic_cast<wxButton*>(child)) found.push_back(button);
        if (buttons.empty())
            for (wxButton* button : found) buttons.push_back(button->GetLabelText().utf8_str().data());
        // Esc goes to the box under the pointer, over its Stop button as good as any.
        auto* target = dynamic_cast<wxButton*>(box.FindWindow(m_answer == AnswerBy::kOkClick ? wxID_OK : wxID_CANCEL));
        if (!target || !WaitUntilPainted(*target)) {
            ADD_FAILURE() << "the box was not painted";
            box.EndModal(wxID_OK);
            return;
        }
        PointAt(m_simulator, *target);
        if (m_answer == AnswerBy::kEscape)
            m_simulator.Char(WXK_ESCAPE);
        else
            m_simulator.MouseClick();
    }

    AnswerBy m_answer;
    wxDialog* m_shown = nullptr;
    wxUIActionSimulator m_simulator;
    testing::DisplayAnsweredBoxes m_onDisplay;
};

// Cast01.cst and Cast03.cst, with a file that is no cast between them.
class MessageAnswered : public CollectionDialogTest, public ::testing::WithParamInterface<AnswerBy> {};

TEST_P(MessageAnswered, StopEndsTheRunAfterTheFileAsCancelDoesAndOkGoesOn) {
    WriteCast(m_casts / "Cast01.cst", 2, kBigEndian);
    WriteText(m_casts / "Cast02.cst", "no cast\n");
    WriteCast(m_casts / "Cast03.cst", 2, kLittleEndian);
    Choose(IDC_SOURCE_TREE, m_casts);
    ASSERT_TRUE(WaitUntilPainted(*m_dialog));
    MessageBoxUser user(GetParam());
    RunSelected({"Cast01.cst", "Cast02.cst", "Cast03.cst"});

    ASSERT_EQ(user.texts.size(), 1u);
    EXPECT_EQ(user.texts[0], "File Invalid 11\n" + (m_casts / "Cast02.cst").string() + "\nnot a Director file");
    EXPECT_THAT(user.buttons, ::testing::UnorderedElementsAre("OK", "Stop"));
    EXPECT_THAT(m_messages, ElementsAre("Conversion End"));
    const bool stopped = GetParam() != AnswerBy::kOkClick;
    EXPECT_EQ(Field(IDC_INPUT_COUNT), stopped ? "2 Files Input" : "3 Files Input");
    std::vector<fs::path> converted = {m_casts / "Cast01.cst", m_casts / "Cast02.cst"};
    if (!stopped) converted.push_back(m_casts / "Cast03.cst");
    ExpectSameFiles(m_out, ConvertWithCli(m_folder.path() / "CliOut", converted));
    EXPECT_TRUE(m_dialog->IsShown());
    // Stopped, not closed: the next run starts afresh.
    EXPECT_TRUE(Get<wxButton>(wxID_OK).IsEnabled());
}

INSTANTIATE_TEST_SUITE_P(Ways, MessageAnswered,
                         ::testing::Values(AnswerBy::kOkClick, AnswerBy::kStopClick, AnswerBy::kEscape),
                         [](const auto& info) {
                             switch (info.param) {
                             case AnswerBy::kOkClick: return "OkClick";
                             case AnswerBy::kStopClick: return "StopClick";
                             default: return "Escape";
                             }
                         });

constexpr int kWebCasts = 300;

TEST_F(CollectionDialogTest, CompressedCastsAreListedUnderTheCastFilterAndConvertAsTheCommandLineDoes) {
    const fs::path web = m_folder.path() / "Web";
    fs::create_directories(web);
    for (int i = 1; i <= kWebCasts; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "web%03d.cct", i);
        WriteCompressedCast(web / name, 1 + i % 3, i % 2 ? kLittleEndian : kBigEndian);
    }
    EXPECT_THAT(Get<wxCheckBox>(IDC_FILTER_CAST).GetToolTipText().utf8_str().data(), ::testing::HasSubstr(".cct"));
    Choose(IDC_SOURCE_TREE, web);
    ASSERT_EQ(List().GetItemCount(), kWebCasts);
    ClickButton(IDC_ALL);
    Choose(IDC_DEST_TREE, m_out);
    ClickButton(wxID_OK);

    EXPECT_THAT(m_messages, ElementsAre("Conversion End"));
    EXPECT_EQ(Field(IDC_INPUT_COUNT), std::to_string(kWebCasts) + " Files Input");
    // The command line's folder operand stands for the same casts.
    ExpectSameFiles(m_out, ConvertWithCli(m_folder.path() / "CliOut", {web}));
}

// The Director 3 movies from the Macintosh among the shared real files: MacBinary, with
// `.bin` or no extension at all.
TEST_F(CollectionDialogTest, RealMacMoviesAreListedUnderTheCastFilterAndConvertAsTheCommandLineDoes) {
    const fs::path mac = fs::path(MIVO_CORPUS_DIR) / "corpus-mac" / "director-tests" / "D3-mac";
    if (!fs::is_directory(mac)) GTEST_SKIP() << "no real files at " << mac;
    // The tree holds folders, not "..": reach it by its canonical path.
    Choose(IDC_SOURCE_TREE, fs::canonical(mac));
    const std::vector<std::string> listed = Listed();
    EXPECT_GE(listed.size(), 8u);
    EXPECT_EQ(std::find(listed.begin(), listed.end(), "README.md"), listed.end());
    EXPECT_NE(std::find(listed.begin(), listed.end(), "D3.1-BITD-Test"), listed.end());
    ClickButton(IDC_ALL);
    Choose(IDC_DEST_TREE, m_out);
    MessageBoxRecorder recorder;  // a file may have no bitmap
    ClickButton(wxID_OK);

    EXPECT_THAT(m_messages, ElementsAre("Conversion End"));
    EXPECT_FALSE(FilesIn(m_out).empty());
    ExpectSameFiles(m_out, ConvertWithCli(m_folder.path() / "CliOut", {mac}));
}

struct ListedKinds {
    const char* name;
    std::vector<int> boxes;        // clicked before the folder is chosen
    std::vector<const char*> listed;  // in list order, which is the run's
    const char* cliOptions;
};

class CollectionListing : public CollectionDialogTest, public ::testing::WithParamInterface<ListedKinds> {
protected:
    // A game's folder: casts plain and compressed, movies, and sub-folders holding
    // more of them, one of the same name as a cast above it, and a link back up.
    void SetUp() override {
        CollectionDialogTest::SetUp();
        fs::create_directories(m_game / "Sub" / "Deep");
        WriteCast(m_game / "Intro.cst", 3, kBigEndian);
        WriteCompressedCast(m_game / "Web.cct", 2, kLittleEndian);
        WriteMovie(m_game / "Main.dir");
        WriteText(m_game / "notes.txt", "no cast\n");
        WriteCast(m_game / "Sub" / "Intro.cst", 3, kLittleEndian);
        WriteMovie(m_game / "Sub" / "Deep" / "Game.DXR");
        WriteCompressedCast(m_game / "Sub" / "Deep" / "Art.cct", 1, kBigEndian);
        fs::create_directory_symlink(m_game, m_game / "Sub" / "Back");
        // Told by their contents: no extension says what they are.
        WriteMacMovie(m_game / "Classic");
        WriteText(m_game / "README", "no cast either\n");
    }

    const fs::path m_game = m_folder.path() / "Game";
};

TEST_P(CollectionListing, ListsAndConvertsTheFilesTheCommandLineDoes) {
    const ListedKinds& kinds = GetParam();
    for (int box : kinds.boxes) ClickBox(box);
    Choose(IDC_SOURCE_TREE, m_game);
    std::vector<std::string> expected(kinds.listed.begin(), kinds.listed.end());
    EXPECT_EQ(Listed(), expected);
    ClickButton(IDC_ALL);
    Choose(IDC_DEST_TREE, m_out);
    ClickButton(wxID_OK);

    EXPECT_THAT(m_messages, ElementsAre("Conversion End"));
    std::vector<fs::path> sources;
    for (const std::string& name : Listed()) sources.push_back(m_game / name);
    ExpectSameFiles(m_out, ConvertWithCli(m_folder.path() / "CliOut", sources, kinds.cliOptions));
    EXPECT_TRUE(fs::exists(m_out / "Classic.bmp"));
}

INSTANTIATE_TEST_SUITE_P(
    Boxes, CollectionListing,
    ::testing::Values(ListedKinds{"CastsOnly", {}, {"Classic", "Intro.cst", "Web.cct"}, ""},
                      ListedKinds{"Movies", {IDC_MOVIES}, {"Classic", "Intro.cst", "Main.dir", "Web.cct"}, "--movies"},
                      ListedKinds{"SubFolders",
                                  {IDC_SUB_FOLDERS},
                                  {"Classic", "Intro.cst", "Sub/Deep/Art.cct", "Sub/Intro.cst", "Web.cct"},
                                  ""},
                      ListedKinds{"MoviesInSubFolders",
                                  {IDC_SUB_FOLDERS, IDC_MOVIES},
                                  {"Classic", "Intro.cst", "Main.dir", "Sub/Deep/Art.cct", "Sub/Deep/Game.DXR",
                                   "Sub/Intro.cst", "Web.cct"},
                                  "--movies"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CollectionDialogTest, TheFilterMoviesAndSubFoldersAreKeptForTheNextOpening) {
    EXPECT_FALSE(Checked(IDC_MOVIES) || Checked(IDC_SUB_FOLDERS));
    ClickBox(IDC_FILTER_ALL);
    ClickBox(IDC_MOVIES);
    ClickBox(IDC_SUB_FOLDERS);
    Open();
    EXPECT_TRUE(Checked(IDC_FILTER_ALL) && Checked(IDC_MOVIES) && Checked(IDC_SUB_FOLDERS));
    EXPECT_FALSE(Checked(IDC_FILTER_CAST));

    ClickBox(IDC_FILTER_ALL);
    ClickBox(IDC_MOVIES);
    Open();
    EXPECT_TRUE(Checked(IDC_FILTER_CAST) && Checked(IDC_SUB_FOLDERS));
    EXPECT_FALSE(Checked(IDC_FILTER_ALL) || Checked(IDC_MOVIES));
}

enum class Refusal { kReadOnlyDestination, kSecondImage };

class RefusedWrites : public CollectionDialogTest, public ::testing::WithParamInterface<Refusal> {};

TEST_P(RefusedWrites, TheOutputCounterCountsTheFilesOnTheDisk) {
    fs::path dest = m_out;
    if (GetParam() == Refusal::kSecondImage) {
        fs::create_directories(m_out / "Intro_002.bmp");  // a name the file system refuses to write
    } else if (::geteuid() == 0) {
        dest = "/sys";  // refuses new files even to the superuser
        if (!fs::is_directory(dest)) GTEST_SKIP() << "no folder that refuses the superuser";
    } else {
        fs::permissions(m_out, fs::perms::owner_read | fs::perms::owner_exec);
    }
    Choose(IDC_SOURCE_TREE, m_casts);
    SelectFile(ListIndex("Intro.cst"));
    SelectFile(ListIndex("Logo.CXT"));
    Choose(IDC_DEST_TREE, dest);
    MessageBoxRecorder recorder;
    ClickButton(wxID_OK);
    fs::permissions(m_out, fs::perms::owner_all);

    ASSERT_EQ(recorder.boxes.size(), 1u);
    EXPECT_THAT(recorder.boxes[0].text, ::testing::StartsWith("FileExeption = accessDenied\n" + dest.string() + "/Intro_00"));
    const int written = static_cast<int>(FilesIn(dest).size());
    EXPECT_EQ(written, GetParam() == Refusal::kSecondImage ? 1 : 0);
    EXPECT_EQ(Field(IDC_OUTPUT_COUNT), std::to_string(written) + " Files Output");
    EXPECT_EQ(Field(IDC_INPUT_COUNT), "1 Files Input");  // the run ended at the refusal
    if (GetParam() == Refusal::kSecondImage) {
        const fs::path cliOut = m_folder.path() / "CliOut";
        fs::create_directories(cliOut / "Intro_002.bmp");
        ConvertWithCli(cliOut, {m_casts / "Intro.cst", m_casts / "Logo.CXT"});
        ExpectSameFiles(m_out, cliOut);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, RefusedWrites, ::testing::Values(Refusal::kReadOnlyDestination, Refusal::kSecondImage),
                         [](const auto& info) {
                             return info.param == Refusal::kSecondImage ? "SecondImage" : "ReadOnlyDestination";
                         });

// The member kinds' boxes, in the order of their table.
std::vector<wxCheckBox*> KindBoxes(wxDialog& dialog) {
    std::vector<wxCheckBox*> boxes;
    for (std::size_t k = 0; k < MemberKinds().size(); ++k)
        boxes.push_back(dynamic_cast<wxCheckBox*>(dialog.FindWindow(IDC_FIRST_KIND + static_cast<int>(k))));
    return boxes;
}

TEST_F(CollectionDialogTest, AMemberKindBoxForEachKindOfTheTableBitmapsCheckedAndKeptForTheNextOpening) {
    const std::vector<wxCheckBox*> boxes = KindBoxes(*m_dialog);
    ASSERT_GE(boxes.size(), 2u);
    for (std::size_t k = 0; k < boxes.size(); ++k) {
        ASSERT_TRUE(boxes[k]) << k;
        const std::string key = MemberKinds()[k]->m_szKey;
        EXPECT_TRUE(EqualIgnoringCase(boxes[k]->GetLabelText().utf8_str().data(), key)) << key;
        EXPECT_EQ(boxes[k]->GetValue(), key == kBitmapKindKey) << key;
    }
    for (wxCheckBox* box : boxes) ClickBox(box->GetId());
    Open();
    for (wxCheckBox* box : KindBoxes(*m_dialog)) EXPECT_NE(box->GetValue(), box->GetId() == IDC_FIRST_KIND) << box->GetId();
}

struct KindChoice {
    const char* name;
    std::vector<const char*> clicked;  // kind keys whose boxes are clicked
    const char* members;               // the same choice for mivo-cli convert
};

class MemberKindChoice : public CollectionDialogTest, public ::testing::WithParamInterface<KindChoice> {};

TEST_P(MemberKindChoice, WritesWhatTheCommandLineWritesForTheSameMembers) {
    // Two bitmaps and two palettes, in each byte order.
    for (const auto& [name, order] : {std::pair{"Art.cst", kBigEndian}, std::pair{"Web.cxt", kLittleEndian}}) {
        fixture::CastBuilder cast(order);
        const fixture::BitmapDescription bitmap = testing::PlainBitmap(8, fixture::Bytes(8, 0x21));
        cast.AddBitmap(0, 0, bitmap);
        cast.AddPalette(0, 1, {0xFF0000, 0x00FF00, 0x0000FF}, std::string("Warm"));
        cast.AddBitmap(0, 2, bitmap);
        cast.AddPalette(0, 3, {0x102030});
        cast.WriteTo(m_casts / name);
    }
    for (const char* key : GetParam().clicked) {
        const MemberKind* kind = FindMemberKind(key);
        ASSERT_TRUE(kind) << key;
        const auto position = std::find(MemberKinds().begin(), MemberKinds().end(), kind) - MemberKinds().begin();
        ClickBox(IDC_FIRST_KIND + static_cast<int>(position));
    }
    Choose(IDC_SOURCE_TREE, m_casts);
    RunSelected({"Art.cst", "Web.cxt"});

    EXPECT_THAT(m_messages, ElementsAre("Conversion End"));
    ExpectSameFiles(m_out, ConvertWithCli(m_folder.path() / "CliOut", {m_casts / "Art.cst", m_casts / "Web.cxt"},
                                          std::string("--members ") + GetParam().members));
    EXPECT_FALSE(FilesIn(m_out).empty());
    EXPECT_EQ(Field(IDC_OUTPUT_COUNT), std::to_string(FilesIn(m_out).size()) + " Files Output");
}

INSTANTIATE_TEST_SUITE_P(Choices, MemberKindChoice,
                         ::testing::Values(KindChoice{"BitmapsByDefault", {}, "bitmap"},
                                           KindChoice{"PalettesToo", {"palette"}, "bitmap,palette"},
                                           KindChoice{"PalettesOnly", {"bitmap", "palette"}, "palette"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CollectionDialogTest, NoMemberKindCheckedStartsNoRun) {
    ClickBox(IDC_FIRST_KIND);  // bitmaps, the only kind checked
    Choose(IDC_SOURCE_TREE, m_casts);
    RunSelected({"Intro.cst"});
    EXPECT_THAT(m_messages, IsEmpty());
    EXPECT_THAT(m_dialog->statuses, IsEmpty());
    EXPECT_TRUE(FilesIn(m_out).empty());
}

}  // namespace
}  // namespace mivo
