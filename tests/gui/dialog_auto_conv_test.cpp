// The Auto Conversion dialog on the display, driven by the events a user's clicks
// raise: folders chosen in the trees, files selected in the list, buttons and boxes
// clicked, a trim level typed, OK pressed.
#include <iterator>
#include <utility>

#include "dialog_session.h"
#include "support/png_reader.h"

namespace mivo {
namespace {

// Of the choices, only the folders, the output format, Metadata and which files are
// listed (tested on their own) are kept from one opening to the next.
TEST_F(AutoConvDialogTest, EveryOpeningStartsFromTheSameStateAndTheLastFolders) {
    // Pass 0 checks the dialog as the fixture supplies it, pass 1 the one brought up by Open() at
    // the end of pass 0. SCOPED_TRACE adds the pass number to a failure, since both passes share
    // most of the checks.
    for (int opening = 0; opening < 2; ++opening) {
        SCOPED_TRACE(opening);
        EXPECT_EQ(m_dialog->GetTitle(), "Auto Conversion");
        EXPECT_FALSE(m_dialog->HasFlag(wxCLOSE_BOX) || m_dialog->HasFlag(wxSYSTEM_MENU));
        EXPECT_EQ(Field(IDC_TRIM_LEVEL), "8");
        EXPECT_TRUE(Checked(IDC_FILTER_CAST));
        EXPECT_FALSE(Checked(IDC_FILTER_ALL) || Checked(IDC_AUTO_TRIM) || Checked(IDC_ERROR_SKIP));
        for (int id : {IDC_INPUT_PATH, IDC_OUTPUT_PATH, IDC_SELECTED, IDC_INPUT_COUNT, IDC_OUTPUT_COUNT})
            EXPECT_EQ(Field(id), "") << id;
        EXPECT_EQ(List().GetSelectedItemCount(), 0);
        if (opening == 0) {
            EXPECT_EQ(Field(IDC_DEST), "");
            EXPECT_EQ(List().GetItemCount(), 0);
            EXPECT_FALSE(FolderChosen(IDC_SOURCE_TREE));
            EXPECT_FALSE(FolderChosen(IDC_DEST_TREE));
        } else {
            // On the second opening the kept folders must show in three places: the Dest field,
            // the file list and the selected tree items. Comparing with the item Reveal returns
            // checks the tree itself, not just the text copied from it.
            EXPECT_EQ(Field(IDC_DEST), m_out.string());
            EXPECT_THAT(Listed(), ElementsAre(".old.cst", "Intro.cst", "Logo.CXT"));
            EXPECT_EQ(Tree(IDC_SOURCE_TREE).GetSelection(), Reveal(IDC_SOURCE_TREE, m_casts));
            EXPECT_EQ(Tree(IDC_DEST_TREE).GetSelection(), Reveal(IDC_DEST_TREE, m_out));
        }

        // Leave everything changed for the next opening.
        PrepareRun();
        // Both boxes were checked to be clear above and the level to be 8, so a value carried over
        // would show in pass 1 as a checked box or as "20".
        ClickBox(IDC_AUTO_TRIM);
        ClickBox(IDC_ERROR_SKIP);
        TypeTrimLevel("20");
        Open();
    }
}

TEST_F(AutoConvDialogTest, RootLevelHoldsTheSubFoldersOfTheDesktopFolders) {
    wxTreeCtrl& tree = Tree(IDC_SOURCE_TREE);
    std::vector<std::string> paths;
    // The cookie holds the position of the walk over the root's children, so the same variable
    // goes to GetFirstChild and to each GetNextChild. An invalid item ends the walk.
    wxTreeItemIdValue cookie;
    for (wxTreeItemId item = tree.GetFirstChild(tree.GetRootItem(), cookie); item.IsOk();
         item = tree.GetNextChild(tree.GetRootItem(), cookie))
        paths.push_back(dynamic_cast<FolderItemData*>(tree.GetItemData(item))->Path());
    // The first path component of the temporary folder is a sub-folder of "/".
    const fs::path top = fs::path("/") / *std::next(m_folder.path().begin());
    // A path such as /tmp/x iterates as "/", "tmp", "x". std::next skips the "/", so the entry
    // looked for would be /tmp.
    EXPECT_NE(std::find(paths.begin(), paths.end(), top.string()), paths.end());
    EXPECT_EQ(std::find(paths.begin(), paths.end(), "/"), paths.end());
}

// ElementsAre checks order as well as content. The expected names show that the extension matches
// in either case (Logo.CXT), that a hidden file such as .old.cst is listed, and that the
// sub-folder Sub is left out under both filters.
TEST_F(AutoConvDialogTest, ListsCastsOrAllFilesButNeverFolders) {
    Choose(IDC_SOURCE_TREE, m_casts);
    EXPECT_THAT(Listed(), ElementsAre(".old.cst", "Intro.cst", "Logo.CXT"));

    // The two filter boxes work as a pair with exactly one checked. A click on either one swaps
    // them and lists the folder again, here adding notes.txt as the fourth file.
    ClickBox(IDC_FILTER_ALL);
    EXPECT_FALSE(Checked(IDC_FILTER_CAST));
    EXPECT_TRUE(Checked(IDC_FILTER_ALL));
    EXPECT_THAT(Listed(), ElementsAre(".old.cst", "Intro.cst", "Logo.CXT", "notes.txt"));

    // Clicking the checked box moves the check to the other one.
    ClickBox(IDC_FILTER_ALL);
    EXPECT_TRUE(Checked(IDC_FILTER_CAST));
    EXPECT_FALSE(Checked(IDC_FILTER_ALL));
    EXPECT_THAT(Listed(), ElementsAre(".old.cst", "Intro.cst", "Logo.CXT"));
    ClickBox(IDC_FILTER_CAST);
    EXPECT_FALSE(Checked(IDC_FILTER_CAST));
    EXPECT_TRUE(Checked(IDC_FILTER_ALL));
    EXPECT_EQ(List().GetItemCount(), 4);
}

// With no source folder there is nothing to list again, yet the boxes still have to swap and the
// list has to stay empty.
TEST_F(AutoConvDialogTest, FilterBoxesWithoutASourceFolderOnlyChangeEachOther) {
    ClickBox(IDC_FILTER_CAST);
    EXPECT_FALSE(Checked(IDC_FILTER_CAST));
    EXPECT_TRUE(Checked(IDC_FILTER_ALL));
    EXPECT_EQ(List().GetItemCount(), 0);
}

TEST_F(AutoConvDialogTest, SelectedCountFollowsTheListAndEmptiesForAnotherFolder) {
    Choose(IDC_SOURCE_TREE, m_casts);
    // The field follows each change of the selection: 1, then 2, then back to 1 when row 0 is
    // deselected. The wording stays "Files" for a single one.
    SelectFile(0);
    EXPECT_EQ(Field(IDC_SELECTED), "1 Files Selected");
    SelectFile(2);
    EXPECT_EQ(Field(IDC_SELECTED), "2 Files Selected");
    SelectFile(0, false);
    EXPECT_EQ(Field(IDC_SELECTED), "1 Files Selected");

    // Sub has no casts to list. The old selection must go with the old rows, and the field then
    // turns empty instead of showing a count of zero.
    Choose(IDC_SOURCE_TREE, m_casts / "Sub");
    EXPECT_EQ(Field(IDC_SELECTED), "");
    EXPECT_EQ(List().GetItemCount(), 0);
}

TEST_F(AutoConvDialogTest, AllSelectsEveryListedFile) {
    ClickButton(IDC_ALL);  // an empty list: nothing happens
    EXPECT_EQ(Field(IDC_SELECTED), "");

    Choose(IDC_SOURCE_TREE, m_casts);
    // The filter is widened before All is clicked, because All takes the rows listed at that
    // moment: the three casts and notes.txt.
    ClickBox(IDC_FILTER_ALL);
    ClickButton(IDC_ALL);
    EXPECT_EQ(List().GetSelectedItemCount(), 4);
    EXPECT_EQ(Field(IDC_SELECTED), "4 Files Selected");
}

TEST_F(AutoConvDialogTest, DestinationIsSetBySelectingAndByFirstExpansion) {
    wxTreeCtrl& tree = Tree(IDC_DEST_TREE);
    const wxTreeItemId out = Reveal(IDC_DEST_TREE, m_out);
    ASSERT_TRUE(out.IsOk());
    // Revealing expanded the folders on the way, the temporary folder last.
    EXPECT_EQ(Field(IDC_DEST), m_folder.path().string());

    // Out is expanded here for the first time without being selected, and that alone moves Dest to
    // it. The false passed to GetChildrenCount limits the count to direct children, at this point
    // only Nested.
    tree.Expand(out);
    EXPECT_EQ(Field(IDC_DEST), m_out.string());
    EXPECT_EQ(tree.GetChildrenCount(out, false), 1u);

    // Selecting Casts moves Dest away from Out, so the second expansion of Out below would be
    // noticed if it set Dest again.
    const wxTreeItemId casts = Reveal(IDC_DEST_TREE, m_casts);
    tree.SelectItem(casts);
    EXPECT_EQ(Field(IDC_DEST), m_casts.string());

    // A second expansion does not set Dest; it only brings the sub-folders up to date.
    fs::create_directories(m_out / "Later");
    tree.Collapse(out);
    tree.Expand(out);
    EXPECT_EQ(Field(IDC_DEST), m_casts.string());
    EXPECT_EQ(tree.GetChildrenCount(out, false), 2u);

    // Expansion no longer sets Dest for this folder, but selecting it still must.
    tree.SelectItem(out);
    EXPECT_EQ(Field(IDC_DEST), m_out.string());
}

TEST_F(AutoConvDialogTest, SubFoldersAreInsertedSortedWithHiddenOnes) {
    for (const char* name : {"Zeta", "alpha", ".hidden"}) fs::create_directories(m_casts / name);
    wxTreeCtrl& tree = Tree(IDC_SOURCE_TREE);
    const wxTreeItemId casts = Reveal(IDC_SOURCE_TREE, m_casts);
    ASSERT_TRUE(casts.IsOk());
    // Sub has no sub-folders of its own here, so its item must not claim to have children.
    EXPECT_FALSE(tree.ItemHasChildren(Reveal(IDC_SOURCE_TREE, m_casts / "Sub")));
    tree.Expand(casts);
    std::vector<std::string> names;
    wxTreeItemIdValue cookie;
    for (wxTreeItemId item = tree.GetFirstChild(casts, cookie); item.IsOk(); item = tree.GetNextChild(casts, cookie))
        names.push_back(tree.GetItemText(item).utf8_str().data());
    // The order ignores case. Plain byte order would put "Sub" and "Zeta" before "alpha", because
    // capitals sort before small letters there.
    EXPECT_THAT(names, ElementsAre(".hidden", "alpha", "Sub", "Zeta"));
}

// One refused value: name becomes the last part of the test's name, typed goes into the trim level
// field and message is the exact text the box must show.
struct RefusedTrimLevel {
    const char* name;
    const char* typed;
    const char* message;
};

class TrimLevelRefusal : public AutoConvDialogTest, public ::testing::WithParamInterface<RefusedTrimLevel> {};

TEST_P(TrimLevelRefusal, ShowsTheValidationMessageAndStartsNoRun) {
    // PrepareRun leaves the dialog ready for a run that would succeed, so the trim level is the
    // one reason left for a refusal.
    PrepareRun();
    TypeTrimLevel(GetParam().typed);
    // The recorder has to exist before the click, since the box comes up and is answered inside
    // ClickButton.
    MessageBoxRecorder recorder;
    ClickButton(wxID_OK);

    ASSERT_EQ(recorder.boxes.size(), 1u);
    EXPECT_EQ(recorder.boxes[0].text, GetParam().message);
    EXPECT_EQ(recorder.boxes[0].caption, "Validation conflict");
    // The field at fault must already have the focus when the box appears, so the user returns to
    // it on closing the box.
    EXPECT_EQ(recorder.boxes[0].focus, &Get<wxTextCtrl>(IDC_TRIM_LEVEL));
    EXPECT_THAT(m_messages, IsEmpty());
    // Nested was in Out beforehand. Finding it alone, with the input count still empty, shows that
    // the refusal came before any file was opened or written.
    EXPECT_THAT(Entries(m_out), ElementsAre("Nested"));
    EXPECT_EQ(Field(IDC_INPUT_COUNT), "");
}

// Two kinds of refusal with a message each: 40 and -1 are integers outside 0 to 32, while "abc"
// and the empty text are not integers at all. The lambda builds the test names, which must be
// unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Typed, TrimLevelRefusal,
    ::testing::Values(RefusedTrimLevel{"AboveRange", "40", "Please enter an integer between 0 and 32."},
                      RefusedTrimLevel{"BelowRange", "-1", "Please enter an integer between 0 and 32."},
                      RefusedTrimLevel{"NotANumber", "abc", "Please enter an integer."},
                      RefusedTrimLevel{"Empty", "", "Please enter an integer."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AutoConvDialogTest, OkWithoutFilesOrDestinationDoesNothing) {
    // One recorder spans both halves of the test, so the empty list checked at the end covers the
    // click without files and the click without a destination.
    MessageBoxRecorder recorder;
    Choose(IDC_SOURCE_TREE, m_casts);
    Choose(IDC_DEST_TREE, m_out);
    ClickButton(wxID_OK);  // no file selected

    fs::remove(m_profile);  // no destination at the next opening
    Open();
    // Deleting the profile forgets the source folder as well, so Casts is chosen again and only
    // the destination is left out.
    Choose(IDC_SOURCE_TREE, m_casts);
    SelectFile(0);
    ClickButton(wxID_OK);  // no destination

    EXPECT_THAT(m_messages, IsEmpty());
    EXPECT_THAT(recorder.boxes, IsEmpty());
    EXPECT_THAT(m_dialog->statuses, IsEmpty());
    EXPECT_THAT(Entries(m_out), ElementsAre("Nested"));
}

TEST_F(AutoConvDialogTest, OkConvertsTheSelectionAndStaysOpenForAnotherRun) {
    Choose(IDC_SOURCE_TREE, m_casts);
    // Selected in reverse: the run still takes them in list order.
    SelectFile(ListIndex("Logo.CXT"));
    SelectFile(ListIndex("Intro.cst"));
    Choose(IDC_DEST_TREE, m_out);

    // The second pass repeats the run with nothing chosen anew. The files of the first run are
    // written over, so Out must hold the same names after both. The statuses are cleared per pass,
    // whereas m_messages keeps growing.
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE(run);
        m_dialog->statuses.clear();
        ClickButton(wxID_OK);

        // Intro.cst has three members and gets numbered files, Logo.CXT has one and gets a plain
        // name. That makes 3 + 1 = 4 outputs from 2 inputs, plus Nested, which was there before.
        EXPECT_EQ(Entries(m_out),
                  (std::set<std::string>{"Intro_001.bmp", "Intro_002.bmp", "Intro_003.bmp", "Logo.bmp", "Nested"}));
        EXPECT_EQ(Field(IDC_INPUT_COUNT), "2 Files Input");
        EXPECT_EQ(Field(IDC_OUTPUT_COUNT), "4 Files Output");
        EXPECT_EQ(Field(IDC_INPUT_PATH), "");
        EXPECT_EQ(Field(IDC_OUTPUT_PATH), "");
        // One "Conversion End" is added per run, so its count equals run. The size check then
        // rules out any other message.
        EXPECT_EQ(std::count(m_messages.begin(), m_messages.end(), "Conversion End"), run);
        EXPECT_EQ(m_messages.size(), static_cast<std::size_t>(run));

        // Several statuses in a row can carry the same input path. Dropping empty paths and
        // consecutive repeats reduces Intro, Intro, Logo to Intro, Logo, which is the order in
        // which the files were taken.
        std::vector<std::string> inputs;
        for (const ConversionStatus& status : m_dialog->statuses)
            if (!status.m_strInputPath.empty() && (inputs.empty() || inputs.back() != status.m_strInputPath))
                inputs.push_back(status.m_strInputPath);
        EXPECT_THAT(inputs, ElementsAre((m_casts / "Intro.cst").string(), (m_casts / "Logo.CXT").string()));

        // The dialog, the selection and Dest outlive the run. The second pass depends on this, as
        // it clicks OK without choosing again.
        EXPECT_TRUE(m_dialog->IsShown());
        EXPECT_EQ(List().GetSelectedItemCount(), 2);
        EXPECT_EQ(Field(IDC_DEST), m_out.string());
    }
}


TEST_F(AutoConvDialogTest, StatusFieldsArePaintedWhileTheRunGoesOn) {
    PrepareRun();
    // The test compares pixels because a text control can hold a new value long before it is
    // drawn. The field must have been painted once first, or the baseline would not show the empty
    // field.
    wxTextCtrl& field = Get<wxTextCtrl>(IDC_INPUT_COUNT);
    ASSERT_TRUE(WaitUntilPainted(field));
    const std::string empty = Pixels(field);
    std::string during;
    // The callback runs while ClickButton is still busy with the conversion, so the pixels it
    // takes show the screen in the middle of the run. Only the first match is kept.
    m_dialog->onStatus = [&](const ConversionStatus& status) {
        if (during.empty() && status.m_strInputCount == "1 Files Input") during = Pixels(field);
        // A run slower than the repaint rate has every change painted.
        wxMilliSleep(2 * std::chrono::duration_cast<std::chrono::milliseconds>(PaintThrottle::kInterval).count());
    };
    ClickButton(wxID_OK);
    // An empty capture would also differ from the baseline, and the next check would then pass
    // without the field ever having been looked at.
    ASSERT_FALSE(during.empty());
    EXPECT_TRUE(during != empty) << "\"1 Files Input\" was not painted while the run went on";
}

TEST_F(AutoConvDialogTest, EnterRunsLikeOk) {
    PrepareRun();
    wxTextCtrl& trimLevel = Get<wxTextCtrl>(IDC_TRIM_LEVEL);
    ASSERT_TRUE(WaitUntilPainted(trimLevel));
    wxUIActionSimulator simulator;
    PointAt(simulator, trimLevel);
    trimLevel.SetFocus();
    // Lets the focus change take effect before the key is sent.
    wxYield();
    simulator.Char(WXK_RETURN);
    // The key travels through the display, so the run has not begun when Char returns. The loop
    // handles events for about a second at most, 100 rounds of 10 ms, and stops at the first
    // message. If none comes, the checks below fail instead of the test hanging.
    for (int i = 0; i < 100 && m_messages.empty(); ++i) {
        wxYield();
        wxMilliSleep(10);
    }
    EXPECT_THAT(m_messages, ElementsAre("Conversion End"));
    EXPECT_TRUE(fs::exists(m_out / "Logo.bmp"));
    EXPECT_TRUE(m_dialog->IsShown());
}

TEST_F(AutoConvDialogTest, TheViewersEntryPointRunsItModallyAndEscClosesIt) {
    // The fixture's own dialog has to go first. The lambdas below search the top-level windows by
    // type and should find only the dialog opened by RunAutoConversionDialog.
    m_dialog.reset();
    wxUIActionSimulator simulator;
    // RunAutoConversionDialog blocks until its dialog closes. If Escape gets lost, this timer ends
    // the dialog after 10 seconds with -1, which is not wxID_CANCEL, so the test fails rather than
    // waiting forever.
    wxTimer giveUp;
    giveUp.Bind(wxEVT_TIMER, [](wxTimerEvent&) {
        for (wxWindow* window : wxTopLevelWindows)
            if (auto* dialog = dynamic_cast<CAutoConvDlg*>(window); dialog && dialog->IsModal()) dialog->EndModal(-1);
    });
    giveUp.StartOnce(10000);
    // Queued before the modal call because the statements after it run only once the dialog has
    // closed. The queued function is carried out by the dialog's own event loop, and the locals it
    // refers to stay alive throughout.
    wxTheApp->CallAfter([&] {
        for (wxWindow* window : wxTopLevelWindows) {
            auto* dialog = dynamic_cast<CAutoConvDlg*>(window);
            if (!dialog) continue;
            EXPECT_EQ(dialog->GetParent(), nullptr);
            EXPECT_TRUE(WaitUntilPainted(*dialog));
            PointAt(simulator, *dialog);
            simulator.Char(WXK_ESCAPE);
        }
    });
    EXPECT_EQ(RunAutoConversionDialog(), wxID_CANCEL);
    EXPECT_THAT(m_messages, IsEmpty());
}

// One case for both programs. The flags, level and format set up the dialog, and cliOptions must
// spell out the same choices by hand, since neither is derived from the other. allFiles needs no
// option of its own: it changes which names are listed, and those names become the command's
// arguments.
struct RunOptions {
    const char* name;
    bool allFiles, autoTrim, errorSkip;
    const char* trimLevel;
    std::vector<std::string> cliOptions;
    const char* format = "BMP";
    bool metadata = false;
};

class SameFilesAsCommandLine : public AutoConvDialogTest, public ::testing::WithParamInterface<RunOptions> {};

TEST_P(SameFilesAsCommandLine, ForTheSameSelectionAndOptions) {
    const RunOptions& options = GetParam();
    Choose(IDC_SOURCE_TREE, m_casts);
    // Has to come before All, which selects only the files listed at the time.
    if (options.allFiles) ClickBox(IDC_FILTER_ALL);
    ClickButton(IDC_ALL);
    Choose(IDC_DEST_TREE, m_out);
    if (options.autoTrim) ClickBox(IDC_AUTO_TRIM);
    if (options.errorSkip) ClickBox(IDC_ERROR_SKIP);
    if (options.metadata) ClickBox(IDC_METADATA);
    ChooseFormat(options.format);
    TypeTrimLevel(options.trimLevel);
    MessageBoxRecorder recorder;
    ClickButton(wxID_OK);

    const fs::path cliOut = m_folder.path() / "CliOut";
    fs::create_directories(cliOut);
    // The paths are put in single quotes so that the shell takes each one as a single argument,
    // even with spaces in it.
    std::string command = std::string(MIVO_CLI_PATH) + " convert -o '" + cliOut.string() + "'";
    // The dialog's default format is BMP, the command line's PNG.
    if (std::string(options.format) != "PNG") command += " --format bmp";
    for (const std::string& option : options.cliOptions) command += " " + option;
    for (const std::string& name : Listed()) command += " '" + (m_casts / name).string() + "'";
    command += " 2>/dev/null";
    std::system(command.c_str());

    std::set<std::string> written = Entries(m_out);
    written.erase("Nested");
    // An assertion rather than an expectation, because the loop below opens every name in both
    // folders and needs the two sets to match.
    ASSERT_EQ(written, Entries(cliOut));
    // Two empty folders would compare equal, so at least one file must have been written for the
    // comparison to mean anything.
    EXPECT_FALSE(written.empty());
    for (const std::string& name : written) EXPECT_EQ(ReadAll(m_out / name), ReadAll(cliOut / name)) << name;

    EXPECT_THAT(m_messages, ElementsAre("Conversion End"));
    // notes.txt is no cast: reported unless Error Skip is set.
    const bool reported = options.allFiles && !options.errorSkip;
    // With AllFilesAutoTrim notes.txt gives one box, with AllFilesErrorSkip none. "Conversion End"
    // is expected either way, so a file that cannot be read does not cut the run short.
    ASSERT_EQ(recorder.boxes.size(), reported ? 1u : 0u);
    if (reported) {
        EXPECT_EQ(recorder.boxes[0].text, "File Invalid 11\n" + (m_casts / "notes.txt").string() + "\nnot a Director file");
    }
}

// A level of 8 is not passed on to the command line. PngAutoTrim therefore also compares the
// command line's own default level with the dialog's.
INSTANTIATE_TEST_SUITE_P(
    Options, SameFilesAsCommandLine,
    ::testing::Values(RunOptions{"Casts", false, false, false, "8", {}},
                      RunOptions{"AllFilesAutoTrim", true, true, false, "20", {"--auto-trim", "--trim-level", "20"}},
                      RunOptions{"AllFilesErrorSkip", true, false, true, "8", {"--error-skip"}},
                      RunOptions{"PngAutoTrim", false, true, false, "8", {"--auto-trim", "--format", "png"}, "PNG"},
                      RunOptions{"PngMetadata", false, false, false, "8", {"--format", "png", "--metadata"}, "PNG", true},
                      RunOptions{"BmpMetadata", true, false, true, "8", {"--error-skip", "--metadata"}, "BMP", true}),
    [](const auto& info) { return std::string(info.param.name); });


// ---- Typing, stopping, resizing, folders kept and refreshed -------------------------

// Keys typed into the focused field under the pointer, as a user types them.
void TypeKeys(wxUIActionSimulator& simulator, wxTextCtrl& field, const std::string& keys) {
    EXPECT_TRUE(WaitUntilPainted(field));
    PointAt(simulator, field);
    field.SetFocus();
    // The field opens with "8" in it, so without clearing it the typed keys would be added to that
    // digit.
    field.Clear();
    wxYield();
    simulator.Text(keys.c_str());
    // Waits for the length, not the content, for about a second at most. If a key is dropped the
    // loop runs out and the caller's own check of the field reports it.
    for (int i = 0; i < 100 && field.GetValue().utf8_str().length() < keys.size(); ++i) {
        wxYield();
        wxMilliSleep(10);
    }
}

struct TypedTrimLevel {
    const char* name;
    const char* keys;
    const char* message;
};

class TrimLevelTyped : public AutoConvDialogTest, public ::testing::WithParamInterface<TypedTrimLevel> {};

// Typing is not filtered: letters and numbers out of range stay in the field as typed, and only OK
// refuses them. Real key events are used here, unlike in TrimLevelRefusal.
TEST_P(TrimLevelTyped, KeepsEveryKeyAndIsRefusedOnOk) {
    PrepareRun();
    wxUIActionSimulator simulator;
    wxTextCtrl& trimLevel = Get<wxTextCtrl>(IDC_TRIM_LEVEL);
    TypeKeys(simulator, trimLevel, GetParam().keys);
    EXPECT_EQ(Field(IDC_TRIM_LEVEL), GetParam().keys);

    MessageBoxRecorder recorder;
    ClickButton(wxID_OK);
    ASSERT_EQ(recorder.boxes.size(), 1u);
    EXPECT_EQ(recorder.boxes[0].text, GetParam().message);
    EXPECT_EQ(recorder.boxes[0].focus, &trimLevel);
    EXPECT_THAT(m_messages, IsEmpty());
    EXPECT_THAT(Entries(m_out), ElementsAre("Nested"));
}

// 33 is the first integer above the limit. Together with the 32 accepted in the next test it fixes
// where the range ends.
INSTANTIATE_TEST_SUITE_P(
    Keys, TrimLevelTyped,
    ::testing::Values(TypedTrimLevel{"Forty", "40", "Please enter an integer between 0 and 32."},
                      TypedTrimLevel{"ThirtyThree", "33", "Please enter an integer between 0 and 32."},
                      TypedTrimLevel{"Letters", "1x", "Please enter an integer."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AutoConvDialogTest, ATypedTrimLevelInRangeIsTheOneTheRunUses) {
    PrepareRun();
    ClickBox(IDC_AUTO_TRIM);
    wxUIActionSimulator simulator;
    TypeKeys(simulator, Get<wxTextCtrl>(IDC_TRIM_LEVEL), "32");
    ClickButton(wxID_OK);
    // The member must hold the typed 32 and not the 8 the dialog opened with.
    EXPECT_EQ(m_dialog->m_nTrimLevel, 32);
    EXPECT_THAT(m_messages, ElementsAre("Conversion End"));
}

// Many casts of a few members each, all selected, Out the destination.
constexpr int kManyCasts = 12;
// Twelve casts of three members make 36 output files for a complete run.
constexpr int kMembersEach = 3;

// Leaves each test with a long run ready to start: all casts selected and the destination set, so
// a click on OK is all that is missing.
class ManyCastsTest : public AutoConvDialogTest {
protected:
    // The order matters. The casts are written before their folder is chosen, because choosing it
    // fills the list, and All comes after that, because it selects only what is listed.
    void SetUp() override {
        AutoConvDialogTest::SetUp();
        fs::create_directories(m_many);
        for (int i = 1; i <= kManyCasts; ++i) {
            // The number is padded to two digits so that sorting by name is also sorting by
            // number: Cast02 comes before Cast10. The stop test relies on Cast01 being converted
            // first.
            char name[32];
            std::snprintf(name, sizeof name, "Cast%02d.cst", i);
            WriteCast(m_many / name, kMembersEach, i % 2 ? kBigEndian : kLittleEndian);
        }
        Choose(IDC_SOURCE_TREE, m_many);
        ClickButton(IDC_ALL);
        Choose(IDC_DEST_TREE, m_out);
    }

    // What mivo-cli writes for the casts, into a folder of its own.
    fs::path ConvertWithCli(const std::vector<std::string>& names) {
        const fs::path cliOut = m_folder.path() / "CliOut";
        fs::create_directories(cliOut);
        std::string command = std::string(MIVO_CLI_PATH) + " convert --format bmp -o '" + cliOut.string() + "'";
        for (const std::string& name : names) command += " '" + (m_many / name).string() + "'";
        // Every name passed in is a readable cast, so the command must also succeed, not just
        // leave files behind.
        EXPECT_EQ(std::system((command + " >/dev/null 2>&1").c_str()), 0);
        return cliOut;
    }

    std::string Progress() { return Get<wxStaticText>(IDC_PROGRESS).GetLabel().utf8_str().data(); }

    // Can be built from m_folder because base class members are constructed first. The folder
    // itself is made later, in SetUp.
    const fs::path m_many = m_folder.path() / "Many";
};

enum class StopBy { kCancelClick, kEscape };

class StoppingARun : public ManyCastsTest, public ::testing::WithParamInterface<StopBy> {};

// Stops the run from inside its own status callback, compares what was written with the command
// line's output for the same cast, then runs again to show that the stop leaves nothing behind.
TEST_P(StoppingARun, EndsItBeforeTheNextMemberWithWholeFilesAndConversionEnd) {
    wxButton& cancel = Get<wxButton>(wxID_CANCEL);
    ASSERT_TRUE(WaitUntilPainted(cancel));
    wxUIActionSimulator simulator;
    bool stopped = false;
    m_dialog->onStatus = [&](const ConversionStatus& status) {
        // Acts once, when the first of Cast01's three outputs has been counted and two are still
        // to come. The flag is needed because later statuses may report the same count.
        if (stopped || status.m_nOutputCount != 1) return;
        stopped = true;
        PointAt(simulator, cancel);
        if (GetParam() == StopBy::kCancelClick)
            simulator.MouseClick();
        else
            simulator.Char(WXK_ESCAPE);
        // The display's events wait, unread, for the run to look at its input.
        wxMilliSleep(300);
    };
    ClickButton(wxID_OK);

    ASSERT_TRUE(stopped);
    EXPECT_THAT(m_messages, ElementsAre("Conversion End"));
    EXPECT_TRUE(m_dialog->IsShown());
    EXPECT_EQ(Field(IDC_INPUT_COUNT), "1 Files Input");
    EXPECT_EQ(Progress(), "file 1 of " + std::to_string(kManyCasts));
    // Within the first cast: its first members, whole, as the command line writes them.
    std::set<std::string> written = Entries(m_out);
    written.erase("Nested");
    // The count shown must agree with the files really in Out, wherever the stop took effect.
    EXPECT_EQ(Field(IDC_OUTPUT_COUNT), wxString::Format("%zu Files Output", written.size()));
    const fs::path cliOut = ConvertWithCli({"Cast01.cst"});
    const std::set<std::string> whole = Entries(cliOut);
    ASSERT_FALSE(written.empty());
    // One or two of the three files may exist, depending on when the input is seen, but not all of
    // them. This bound also keeps the std::next below within the set.
    ASSERT_LT(written.size(), whole.size());
    // Both sets are sorted by name and the member numbers are padded, so the first n names are the
    // first n members. A gap, such as member 3 without member 2, would fail here.
    EXPECT_EQ(written, std::set<std::string>(whole.begin(), std::next(whole.begin(), static_cast<long>(written.size()))));
    for (const std::string& name : written) EXPECT_EQ(ReadAll(m_out / name), ReadAll(cliOut / name)) << name;

    // Stopped, not closed: the next run goes through to the end.
    m_messages.clear();
    ClickButton(wxID_OK);
    EXPECT_EQ(Field(IDC_INPUT_COUNT), wxString::Format("%d Files Input", kManyCasts));
    // Nested and 12 x 3 outputs make 37 entries. The files left by the stopped run are written
    // over, not added to.
    EXPECT_EQ(Entries(m_out).size(), 1u + kManyCasts * kMembersEach);
}

INSTANTIATE_TEST_SUITE_P(Ways, StoppingARun, ::testing::Values(StopBy::kCancelClick, StopBy::kEscape),
                         [](const auto& info) { return info.param == StopBy::kCancelClick ? "CancelClick" : "Escape"; });

TEST_F(ManyCastsTest, DuringARunOnlyCancelIsEnabledAndTheFileNumberIsShown) {
    std::vector<std::string> progress;
    // Collects the ids found enabled at any status of the run, so a control that is enabled even
    // once shows up in the final check.
    std::set<int> enabledDuring;
    // The pause in this callback falls where all outputs of the earlier files are counted and none
    // of the current one: 0 outputs for file 1, 3 for file 2, 6 for file 3.
    m_dialog->onStatus = [&](const ConversionStatus& status) {
        // A braced list must have a single element type, so int is stated to hold the dialog's ids
        // and those of wxWidgets together.
        for (int id : std::initializer_list<int>{IDC_SOURCE_TREE, IDC_DEST_TREE, IDC_FILE_LIST, IDC_TRIM_LEVEL, IDC_AUTO_TRIM, IDC_ERROR_SKIP,
                       IDC_FILTER_CAST, IDC_FILTER_ALL, IDC_ALL, wxID_OK, wxID_CANCEL})
            if (m_dialog->FindWindow(id)->IsEnabled()) enabledDuring.insert(id);
        const std::string text = Progress();
        // Repeats are dropped, so each text is stored once, in the order shown.
        if (!text.empty() && (progress.empty() || progress.back() != text)) progress.push_back(text);
        // Each file slower than the repaint rate: its number is painted with its first output.
        if (status.m_nInputCount > 0 && status.m_nOutputCount == (status.m_nInputCount - 1) * kMembersEach)
            wxMilliSleep(2 * std::chrono::duration_cast<std::chrono::milliseconds>(PaintThrottle::kInterval).count());
    };
    EXPECT_EQ(Progress(), "");  // nothing before the first run
    ClickButton(wxID_OK);

    EXPECT_THAT(enabledDuring, ElementsAre(wxID_CANCEL));
    // Stops the test on a wrong count, as the loop below indexes progress by file number.
    ASSERT_EQ(progress.size(), static_cast<std::size_t>(kManyCasts));
    for (int file = 1; file <= kManyCasts; ++file)
        EXPECT_EQ(progress[file - 1], "file " + std::to_string(file) + " of " + std::to_string(kManyCasts));
    for (int id : std::initializer_list<int>{IDC_SOURCE_TREE, IDC_FILE_LIST, IDC_TRIM_LEVEL, IDC_ALL, wxID_OK})
        EXPECT_TRUE(m_dialog->FindWindow(id)->IsEnabled()) << id;
}

TEST_F(ManyCastsTest, TheLastValuesArePaintedBeforeConversionEnd) {
    wxTextCtrl& inputCount = Get<wxTextCtrl>(IDC_INPUT_COUNT);
    wxTextCtrl& outputCount = Get<wxTextCtrl>(IDC_OUTPUT_COUNT);
    ASSERT_TRUE(WaitUntilPainted(inputCount));
    std::string inputAtEnd, outputAtEnd, textAtEnd;
    // Replaces the fixture's sink, so it has to record the message itself. It is called while
    // ClickButton is still running, which makes the captured pixels those on screen at the moment
    // the end is announced.
    SetMessageSink([&](const std::string& text) {
        m_messages.push_back(text);
        inputAtEnd = Pixels(inputCount);
        outputAtEnd = Pixels(outputCount);
        textAtEnd = inputCount.GetValue().utf8_str().data();
    });
    ClickButton(wxID_OK);
    ASSERT_THAT(m_messages, ElementsAre("Conversion End"));
    EXPECT_EQ(textAtEnd, std::to_string(kManyCasts) + " Files Input");

    // What the display settles on once the event loop runs again.
    for (int i = 0; i < 30; ++i) {
        // A fixed wait of some 300 ms with no early exit, because a field that is already up to
        // date gives no change to wait for.
        wxYield();
        wxMilliSleep(10);
    }
    // Written as a comparison inside EXPECT_TRUE, so a failure prints this message and not the raw
    // pixel data.
    EXPECT_TRUE(inputAtEnd == Pixels(inputCount)) << "the last input count was not painted before Conversion End";
    EXPECT_TRUE(outputAtEnd == Pixels(outputCount)) << "the last output count was not painted before Conversion End";
}

TEST_F(AutoConvDialogTest, GrowingGivesTheRoomToTheTreesAndTheListAndTheLayoutIsTheSmallest) {
    EXPECT_TRUE(m_dialog->HasFlag(wxRESIZE_BORDER));
    // Taken before any resizing: the size the dialog opens with must also be its minimum.
    const wxSize smallest = m_dialog->GetSize();
    EXPECT_EQ(m_dialog->GetMinSize(), smallest);
    const std::vector<int> panes = {IDC_SOURCE_TREE, IDC_FILE_LIST, IDC_DEST_TREE};
    std::vector<wxSize> before;
    for (int id : panes) before.push_back(m_dialog->FindWindow(id)->GetSize());

    const wxSize grown = smallest + wxSize(300, 200);
    m_dialog->SetSize(grown);
    // before[1] is the file list, second in panes. The new layout may arrive later than SetSize
    // returns, so events are handled until the list changes size or about a second has passed.
    for (int i = 0; i < 100 && m_dialog->FindWindow(IDC_FILE_LIST)->GetSize() == before[1]; ++i) {
        wxYield();
        wxMilliSleep(10);
    }
    int widthGained = 0;
    for (std::size_t i = 0; i < panes.size(); ++i) {
        const wxSize now = m_dialog->FindWindow(panes[i])->GetSize();
        // The panes stand side by side, so each gains the full 200 in height while they share the
        // 300 in width, for example 100 each.
        EXPECT_EQ(now.y, before[i].y + 200) << panes[i];
        EXPECT_GT(now.x, before[i].x) << panes[i];
        widthGained += now.x - before[i].x;
    }
    EXPECT_GE(widthGained, 290);  // all of it, but for rounding
    EXPECT_GT(Get<wxTextCtrl>(IDC_INPUT_PATH).GetSize().x, 0);

    // Both sides are far below the minimum, so the dialog must end at its smallest size and not at
    // the one asked for.
    m_dialog->SetSize(wxSize(100, 80));
    wxYield();
    EXPECT_EQ(m_dialog->GetSize(), smallest);
}

TEST_F(AutoConvDialogTest, AKeptFolderThatIsGoneIsNotChosenNorOneOnItsWay) {
    PrepareRun();
    fs::remove_all(m_out);
    Open();
    // The first expansion of a folder in this tree sets Dest, so a walk towards the missing Out
    // would leave the path of a parent folder here. The field has to stay empty instead.
    EXPECT_EQ(Field(IDC_DEST), "");
    EXPECT_FALSE(FolderChosen(IDC_DEST_TREE));
    // The source folder still exists and is restored independently of the lost destination.
    EXPECT_THAT(Listed(), ElementsAre(".old.cst", "Intro.cst", "Logo.CXT"));
}

TEST_F(AutoConvDialogTest, FormatAndMetadataAreKeptForTheNextOpeningAndForTheCommandLine) {
    wxChoice& format = Get<wxChoice>(IDC_FORMAT);
    EXPECT_EQ(format.GetStringSelection(), "BMP");
    EXPECT_FALSE(Checked(IDC_METADATA));
    ChooseFormat("PNG");
    ClickBox(IDC_METADATA);

    Open();
    // Looked up again after Open() instead of through format, which was taken from the opening
    // before.
    EXPECT_EQ(Get<wxChoice>(IDC_FORMAT).GetStringSelection(), "PNG");
    EXPECT_TRUE(Checked(IDC_METADATA));
    // The profile stores the lower-case name, the form that the --format option takes, while the
    // dialog shows it in capitals.
    EXPECT_EQ(GetProfileString("Option", "format", ""), "png");

    PrepareRun();
    ClickButton(wxID_OK);
    std::set<std::string> pictures;
    // Keeps the pictures only, leaving out Nested and anything else in the folder.
    for (const std::string& name : Entries(m_out))
        if (name.ends_with(".png")) pictures.insert(name);
    EXPECT_EQ(pictures, (std::set<std::string>{"Intro_001.png", "Intro_002.png", "Intro_003.png", "Logo.png"}));
    // Each member's 4 x 2 pixels of its own colour index.
    const std::pair<const char*, std::uint32_t> written[] = {
        {"Intro_001.png", 0x10}, {"Intro_002.png", 0x20}, {"Intro_003.png", 0x30}, {"Logo.png", 0x10}};
    for (const auto& [name, index] : written) {
        const auto png = testing::ReadPngFile((m_out / name).string());
        ASSERT_TRUE(png) << name;
        EXPECT_EQ(png->width, 4) << name;
        // Eight indices at a width of 4 also settle the height of 2. For Intro_002.png all eight
        // must be 0x20, so the colour index itself is kept in the file.
        EXPECT_EQ(png->indices, std::vector<std::uint32_t>(8, index)) << name;
    }
}

// Reads the names of the direct children afresh on each call, in tree order, so it can be used to
// poll a tree that is still changing.
std::vector<std::string> SubFolderNames(wxTreeCtrl& tree, const wxTreeItemId& item) {
    std::vector<std::string> names;
    wxTreeItemIdValue cookie;
    for (wxTreeItemId child = tree.GetFirstChild(item, cookie); child.IsOk(); child = tree.GetNextChild(item, cookie))
        names.push_back(tree.GetItemText(child).utf8_str().data());
    return names;
}

class RefreshKey : public AutoConvDialogTest, public ::testing::WithParamInterface<int> {};

TEST_P(RefreshKey, F5BringsTheSelectedFoldersSubFoldersUpToDate) {
    const int treeId = GetParam();
    wxTreeCtrl& tree = Tree(treeId);
    // Deep gives Sub a child, without which Sub could not be expanded and the later check that it
    // stays open would be impossible.
    fs::create_directories(m_casts / "Sub" / "Deep");
    Choose(treeId, m_casts);
    // This item is used until the end of the test, so a refresh must update it in place and not
    // replace it.
    const wxTreeItemId casts = tree.GetSelection();
    tree.Expand(casts);
    tree.Expand(Reveal(treeId, m_casts / "Sub"));
    EXPECT_THAT(SubFolderNames(tree, casts), ElementsAre("Sub"));

    // Created after Casts was expanded, so the tree can learn of the new folders only through a
    // refresh.
    fs::create_directories(m_casts / "New");
    fs::create_directories(m_casts / "Another");
    WriteCast(m_casts / "Fresh.cst", 1, kBigEndian);
    ASSERT_TRUE(WaitUntilPainted(tree));
    wxUIActionSimulator simulator;
    PointAt(simulator, tree);
    tree.SetFocus();
    wxYield();
    simulator.Char(WXK_F5);
    // The refresh is complete when all three sub-folders are there. The wait is about a second at
    // most, and the check below reports a refresh that did not happen.
    for (int i = 0; i < 100 && SubFolderNames(tree, casts).size() < 3; ++i) {
        wxYield();
        wxMilliSleep(10);
    }
    EXPECT_THAT(SubFolderNames(tree, casts), ElementsAre("Another", "New", "Sub"));
    // A sub-folder that stays keeps what was shown under it.
    EXPECT_TRUE(tree.IsExpanded(Reveal(treeId, m_casts / "Sub")));
    // In the source tree F5 also lists the files again, so Fresh.cst appears in its sorted place.
    // The destination tree has no file list to update.
    if (treeId == IDC_SOURCE_TREE) {
        EXPECT_THAT(Listed(), ElementsAre(".old.cst", "Fresh.cst", "Intro.cst", "Logo.CXT"));
    }

    // Expanding again refreshes as well, folders gone included.
    fs::remove_all(m_casts / "New");
    // The item has to be collapsed first, since expanding one that is already open is no new
    // expansion.
    tree.Collapse(casts);
    tree.Expand(casts);
    EXPECT_THAT(SubFolderNames(tree, casts), ElementsAre("Another", "Sub"));
}

INSTANTIATE_TEST_SUITE_P(Trees, RefreshKey, ::testing::Values(IDC_SOURCE_TREE, IDC_DEST_TREE),
                         [](const auto& info) { return info.param == IDC_SOURCE_TREE ? "Source" : "Destination"; });

}  // namespace
}  // namespace mivo

namespace mivo {
namespace {

TEST(MessageBoxSink, ShowsAModalInformationBoxWithTheApplicationCaption) {
    MessageBoxRecorder recorder;
    const MessageSink previous = InstallMessageBoxSink();
    AfxMessageBox("Conversion End");
    // The earlier sink is put back before the first assertion, because a failing ASSERT leaves the
    // test at once and would keep the message box sink installed for later tests.
    SetMessageSink(previous);
    ASSERT_EQ(recorder.boxes.size(), 1u);
    EXPECT_EQ(recorder.boxes[0].text, "Conversion End");
    EXPECT_EQ(recorder.boxes[0].caption, "Mivo Windows Application");
    // The mask keeps only the button and icon bits, so other style flags may vary. Within it
    // exactly OK and the information icon must be set.
    EXPECT_EQ(recorder.boxes[0].style & (wxOK | wxCANCEL | wxYES_NO | wxICON_MASK), wxOK | wxICON_INFORMATION);
}

}  // namespace
}  // namespace mivo
