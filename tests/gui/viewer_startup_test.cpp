// The program as it starts: the command line, the main window's menus, toolbar and
// status bar, the recent-file list kept in the profile, dropped files, the keys that
// open, convert and end, and the About box.
#include <fnmatch.h>

#include <algorithm>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/dnd.h>
#include <wx/fileconf.h>
#include <wx/settings.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/toolbar.h>

#include "app/about_dlg.h"
#include "app/resource.h"
#include "batch/dialog/auto_conv_dlg.h"
#include "director/tags.h"
#include "fixture/mac_builder.h"
#include "viewer_session.h"

namespace mivo {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;
using ::testing::Not;
using testing::DialogAnswerer;
using testing::RestIs;
using testing::RunUntil;
using testing::ViewerSession;

// One start of the program and the file name it must yield. The name field ends up in the test's
// own name through the generator lambda at the foot of the suite, so it must be unique and hold
// only letters, digits and underscores.
struct CommandLine {
    const char* name;
    std::vector<const char*> arguments;  // after the program name
    // What CommandLineFile must return for the arguments; an empty text means that no file was
    // named.
    const char* file;
};

class CommandLineText : public ::testing::TestWithParam<CommandLine> {};

// Rebuilds the argument list as the program receives it, with the program's own name at position
// 0. CommandLineFile has to skip that entry, or every expected text would begin with "mivo".
TEST_P(CommandLineText, IsOneFileName) {
    wxArrayString arguments;
    arguments.push_back("mivo");
    for (const char* argument : GetParam().arguments) arguments.push_back(argument);
    EXPECT_EQ(CommandLineFile(arguments), GetParam().file);
}

// The arguments are joined with single spaces first, and quotes are looked for in the joined text.
// In BetweenFirstAndLastQuote the joined text is x"/a "b".cst"y; what lies between the outermost
// quotes is /a "b".cst, with the inner pair kept and the x and y dropped. A lone quote encloses
// nothing, so it stays part of the name, and --help gets no special treatment.
INSTANTIATE_TEST_SUITE_P(
    Texts, CommandLineText,
    ::testing::Values(CommandLine{"None", {}, ""}, CommandLine{"Path", {"/a/b.cst"}, "/a/b.cst"},
                      CommandLine{"WordsAreOneName", {"My", "Cast.cst"}, "My Cast.cst"},
                      CommandLine{"QuotesDropped", {"\"/a b/c.cst\""}, "/a b/c.cst"},
                      CommandLine{"BetweenFirstAndLastQuote", {"x\"/a", "\"b\".cst\"y"}, "/a \"b\".cst"},
                      CommandLine{"OneQuoteKept", {"\"b.cst"}, "\"b.cst"},
                      CommandLine{"OptionsAreNames", {"--help"}, "--help"}),
    [](const ::testing::TestParamInfo<CommandLine>& info) { return std::string(info.param.name); });

// Start gets no file name here, so there is no document to describe and the panes stay empty. The
// checks on messages and logged errors at the end catch a start that looks right but complained on
// the way.
TEST(ViewerStartUp, WithoutArgumentsTheWindowIsUntitledAndEmpty) {
    ViewerSession session;
    ASSERT_TRUE(session.Start());
    EXPECT_EQ(session.Title(), "Untitled - MIVO");
    EXPECT_TRUE(session.Frame().IsShown());
    EXPECT_EQ(session.Pane(0), "");
    EXPECT_EQ(session.Pane(1), "");
    EXPECT_EQ(session.Pane(2), "");
    EXPECT_TRUE(RestIs(session.CanvasScreen(), 0, 0, wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW)));
    EXPECT_TRUE(session.Frame().GetIcon().IsOk());
    EXPECT_EQ(session.Frame().GetIcon().GetWidth(), 32);
    EXPECT_THAT(session.messages.messages(), IsEmpty());
    EXPECT_THAT(session.log.errors, IsEmpty());
}

// Takes the route of a real start: the quoted path goes through CommandLineFile, and only what
// that returns is handed to Start. The space in both the folder and the file name would split the
// path if the quotes were handled wrongly.
TEST(ViewerStartUp, AQuotedPathWithSpacesIsLoaded) {
    ViewerSession session;
    std::filesystem::create_directories(session.folder.path() / "with space");
    const std::string path = session.Path("with space/a b.cst");
    const auto members = testing::WriteSampleCast(path, kLittleEndian);
    wxArrayString arguments;
    arguments.push_back("mivo");
    arguments.push_back("\"" + wxString::FromUTF8(path) + "\"");
    ASSERT_TRUE(session.Start(CommandLineFile(arguments)));
    EXPECT_EQ(session.Title(), "a b.cst - MIVO");
    // The canvas is painted on each turn of the wait, and pane 1 is read after the painting. The
    // result of RunUntil is not used: if the text never comes, the comparison below fails and
    // prints the text that was there instead.
    RunUntil([&] {
        session.Paint();
        return session.Pane(1) == members[0].frameText;
    });
    EXPECT_EQ(session.Pane(1), members[0].frameText);
    EXPECT_EQ(session.Pane(2), members[0].memberText);
}

// The profile turns movies off, yet a movie named at the start must still be shown, and without a
// message.
TEST(ViewerStartUp, AMovieOnTheCommandLineIsShownWhateverTheProfileSays) {
    ViewerSession session;
    const std::string path = session.Path("MOVIE.DIR");
    testing::WriteMovie(path);
    const std::string profile = "[Option]\nmovies=0\n";
    // Written before Start, so that the setting is already there when the program comes up.
    fixture::WriteFile(session.ProfilePath(), fixture::Bytes(profile.begin(), profile.end()));
    ASSERT_TRUE(session.Start(wxString::FromUTF8(path)));
    session.Paint();
    EXPECT_EQ(session.Pane(1), "Frame 1 / 1 Size 8 x 4 Bits 8");
    EXPECT_THAT(session.messages.messages(), IsEmpty());
}

// A file that does not exist makes Start fail. This differs from a file that exists but is not a
// Director file, which AFileTurnedDownLeavesTheProgramRunningUntitled covers: there the program
// goes on running.
TEST(ViewerStartUp, AFileThatCannotBeOpenedIsReportedAndTheProgramEnds) {
    ViewerSession session;
    EXPECT_FALSE(session.Start(wxString::FromUTF8(session.Path("missing.cst"))));
    ASSERT_THAT(session.log.errors, Not(IsEmpty()));
    EXPECT_TRUE(session.log.errors[0].Contains("missing.cst"));
    // Looks through the toolkit's own list of top-level windows for a main frame. The cast keeps
    // windows of other kinds, such as a dialog, from counting as a frame that is left.
    const auto frameLeft = [] {
        for (wxWindow* window : wxTopLevelWindows) {
            if (dynamic_cast<CMainFrame*>(window)) return true;
        }
        return false;
    };
    // The toolkit deletes a destroyed frame later, from its event loop, so the frame may still be
    // listed when Start returns. Events have to run before its absence can be checked.
    testing::RunUntil([&] { return !frameLeft(); });
    EXPECT_FALSE(frameLeft());
    // And nothing was added to the recent-file list.
    EXPECT_FALSE(std::filesystem::exists(session.ProfilePath()));
}

// One menu item: its text ("-" for a separator), command, whether it can be chosen,
// its prompt.
struct Item {
    // The text as the menu stores it, with the & before the mnemonic letter and the accelerator
    // after a tab, so that a changed key fails the comparison as well.
    std::string label;
    int id = 0;
    bool enabled = true;
    std::string prompt;
    // Compares all four fields, so an item with the right text but the wrong command, state or
    // prompt does not match.
    bool operator==(const Item&) const = default;
};

// MenuItems puts this in for each separator without reading the separator's own id or state, so
// separators compare equal whatever the toolkit gives them.
const Item kSeparator{"-", 0, true, ""};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Item.
// Without it a failed menu comparison would print the raw bytes of the items.
void PrintTo(const Item& item, std::ostream* out) {
    *out << "{\"" << item.label << "\", " << item.id << ", " << (item.enabled ? "enabled" : "greyed") << ", \""
         << item.prompt << "\"}";
}

// Copies a menu into plain values in its order on screen. The enabled state is the one last set on
// the item, so a caller that compares it must have the menus updated first; the recent-file test
// does not compare it and skips that step.
std::vector<Item> MenuItems(const wxMenu& menu) {
    std::vector<Item> items;
    for (const wxMenuItem* item : menu.GetMenuItems()) {
        if (item->IsSeparator()) {
            items.push_back(kSeparator);
        } else {
            items.push_back({item->GetItemLabel().ToStdString(), item->GetId(), item->IsEnabled(),
                             item->GetHelp().ToStdString()});
        }
    }
    return items;
}

TEST(ViewerMainWindow, MenusHaveTheirTextsOrderCommandsAndPrompts) {
    ViewerSession session;
    ASSERT_TRUE(session.Start());
    wxMenuBar& bar = *session.Frame().GetMenuBar();
    // As the framework brings them up to date before showing them.
    bar.UpdateMenus();
    // Stops the test on a wrong count, since the title loop and the GetMenu calls below index
    // menus 0 to 4.
    ASSERT_EQ(bar.GetMenuCount(), 5u);
    const char* titles[] = {"&File", "&Edit", "&View", "&Help", "&Conv"};
    for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(bar.GetMenuLabel(i), titles[i]);

    // The single greyed "Recent File" item stands at index 14 while the list is empty. That makes
    // 17 entries; TheListOfFourIsKeptInTheProfileAndOpensItsFiles relies on the same layout when
    // four files take its place and the count becomes 20.
    EXPECT_THAT(MenuItems(*bar.GetMenu(0)), ElementsAreArray(std::vector<Item>{
                                    {"&New\tCtrl+N", ID_FILE_NEW, true, "Create a new document"},
                                    {"&Open...\tCtrl+O", ID_FILE_OPEN, true, "Open an existing document"},
                                    {"Open &Folder...", ID_FILE_OPEN_FOLDER, true,
                                     "List the Director files of a folder and its sub-folders beside the members"},
                                    // Greyed while no folder is listed.
                                    {"Ne&xt File\tCtrl+PgDn", ID_FILE_NEXT, false, "Open the next file of the folder"},
                                    {"Pre&vious File\tCtrl+PgUp", ID_FILE_PREVIOUS, false,
                                     "Open the previous file of the folder"},
                                    {"&Save\tCtrl+S", ID_FILE_SAVE, true, "Save the active document"},
                                    {"Save &As...", ID_FILE_SAVE_AS, true, "Save the active document with a new name"},
                                    {"&Export All...\tCtrl+Shift+E", ID_FILE_EXPORT_ALL, false,
                                     "Write every member of the file into a folder as the batch conversion does"},
                                    {"Export Se&lected...", ID_FILE_EXPORT_SELECTED, false,
                                     "Write the members selected in the list into a folder as the batch conversion does"},
                                    kSeparator,
                                    {"&Print...\tCtrl+P", ID_FILE_PRINT, false, "Print the active document"},
                                    {"Print Pre&view", ID_FILE_PRINT_PREVIEW, false, "Display full pages"},
                                    {"P&rint Setup...", ID_FILE_PRINT_SETUP, false,
                                     "Change the printer and printing options"},
                                    kSeparator,
                                    {"Recent File", ID_FILE_MRU_FILE1, false, "Open this document"},
                                    kSeparator,
                                    {"E&xit", ID_APP_EXIT, true, "Quit the application; prompts to save documents"},
                                }));
    // Copy is on Ctrl+Shift+C because plain Ctrl+C belongs to the Conv menu, which is checked
    // below.
    EXPECT_THAT(MenuItems(*bar.GetMenu(1)), ElementsAreArray(std::vector<Item>{
                   {"&Undo\tCtrl+Z", ID_EDIT_UNDO, false, "Undo the last action"},
                   kSeparator,
                   {"Cu&t\tCtrl+X", ID_EDIT_CUT, false, "Cut the selection and put it on the Clipboard"},
                   // Greyed while nothing is on show.
                   {"&Copy\tCtrl+Shift+C", ID_EDIT_COPY, false, "Copy the selection and put it on the Clipboard"},
                   {"&Paste\tCtrl+V", ID_EDIT_PASTE, false, "Insert Clipboard contents"},
                   kSeparator,
                   {"&Find Member\tCtrl+F", ID_EDIT_FIND, true,
                    "Narrow the member list to the members whose names hold a text"},
               }));
    EXPECT_THAT(MenuItems(*bar.GetMenu(2)), ElementsAreArray(std::vector<Item>{
                                    {"&Toolbar", ID_VIEW_TOOLBAR, true, "Show or hide the toolbar"},
                                    {"&Status Bar", ID_VIEW_STATUS_BAR, true, "Show or hide the status bar"},
                                    kSeparator,
                                    {"&Member List", ID_VIEW_MEMBER_LIST, true,
                                     "Show or hide the list of the file's members"},
                                    kSeparator,
                                    {"Zoom &In\tCtrl++", ID_VIEW_ZOOM_IN, false, "Enlarge the picture"},
                                    {"Zoom &Out\tCtrl+-", ID_VIEW_ZOOM_OUT, false, "Reduce the picture"},
                                    {"&Actual Size\tCtrl+0", ID_VIEW_ACTUAL_SIZE, false,
                                     "Show the picture at its actual size"},
                                    {"&Fit to Window", ID_VIEW_FIT_TO_WINDOW, false,
                                     "Show the whole picture in the window"},
                                    kSeparator,
                                    {"&Chequerboard Background", ID_VIEW_BACKDROP_CHEQUERBOARD, true,
                                     "Show transparent parts over a chequerboard"},
                                    {"&White Background", ID_VIEW_BACKDROP_WHITE, true,
                                     "Show transparent parts over white"},
                                    {"&Black Background", ID_VIEW_BACKDROP_BLACK, true,
                                     "Show transparent parts over black"},
                                }));
    EXPECT_THAT(MenuItems(*bar.GetMenu(3)), ElementsAreArray(std::vector<Item>{
                                    {"&Index", ID_HELP_INDEX, false, "List Help topics"},
                                    {"&Using Help", ID_HELP_USING, false, "Display instructions about how to use help"},
                                    kSeparator,
                                    {"&About Mivo...", ID_APP_ABOUT, true,
                                     "Display program information, version number and copyright"},
                                }));
    // The Conv item has no prompt, so its help text is expected to be empty.
    EXPECT_THAT(MenuItems(*bar.GetMenu(4)), ElementsAre(Item{"&Conv\tCtrl+C", ID_CONV, true, ""}));
    // Check marks at a start without any saved settings: all the bars and the member list are on
    // show, and the chequerboard is the chosen background.
    EXPECT_TRUE(bar.IsChecked(ID_VIEW_TOOLBAR));
    EXPECT_TRUE(bar.IsChecked(ID_VIEW_STATUS_BAR));
    EXPECT_TRUE(bar.IsChecked(ID_VIEW_MEMBER_LIST));
    EXPECT_TRUE(bar.IsChecked(ID_VIEW_BACKDROP_CHEQUERBOARD));
}

// The eleven entries are nine tools and two separators, as the toolbar counts a separator as a
// tool.
TEST(ViewerMainWindow, ToolbarHasElevenEntriesWithTooltipsAndPrompts) {
    ViewerSession session;
    ASSERT_TRUE(session.Start());
    wxToolBar& toolbar = *session.Frame().GetToolBar();
    // Runs the update handlers of the frame and its children now. The enabled states read below
    // would otherwise depend on whether an idle event had already passed.
    session.Frame().UpdateWindowUI(wxUPDATE_UI_RECURSE);
    struct Tool {
        int id;  // 0: a separator
        const char* tooltip;
        bool enabled;
    };
    // The order is the order on screen. In the rows with id 0 the tooltip and the enabled flag are
    // never compared, because the loop goes on to the next entry after checking that it is a
    // separator.
    const Tool expected[] = {
        {ID_FILE_NEW, "New", true},     {ID_FILE_OPEN, "Open", true}, {ID_FILE_SAVE, "Save", true},
        {0, "", false},                 {ID_EDIT_CUT, "Cut", false},  {ID_EDIT_COPY, "Copy", false},
        {ID_EDIT_PASTE, "Paste", false}, {0, "", false},              {ID_FILE_PRINT, "Print", false},
        {ID_APP_ABOUT, "About", true},  {ID_CONTEXT_HELP, "Help", false},
    };
    // Must stop the test on a mismatch, as the loop asks the toolbar for every position of the
    // table.
    ASSERT_EQ(toolbar.GetToolsCount(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        const wxToolBarToolBase* tool = toolbar.GetToolByPos(static_cast<int>(i));
        // Adds the position to any failure in this turn of the loop; the checks themselves do not
        // say which tool they are about.
        SCOPED_TRACE(i);
        if (expected[i].id == 0) {
            EXPECT_TRUE(tool->IsSeparator());
            continue;
        }
        EXPECT_EQ(tool->GetId(), expected[i].id);
        EXPECT_EQ(tool->GetShortHelp(), expected[i].tooltip);
        EXPECT_EQ(tool->IsEnabled(), expected[i].enabled);
        EXPECT_TRUE(tool->GetNormalBitmap().IsOk());
    }
    // The long help is the text for the status bar, and it must match the prompt of the same
    // command in the menu.
    EXPECT_EQ(toolbar.GetToolLongHelp(ID_EDIT_COPY), "Copy the selection and put it on the Clipboard");
    EXPECT_EQ(toolbar.GetToolLongHelp(ID_CONTEXT_HELP), "Display help for clicked on buttons, menus and windows");
}

TEST(ViewerMainWindow, StatusBarHasFourPanesWithPromptsInTheFirst) {
    ViewerSession session;
    ASSERT_TRUE(session.Start());
    wxStatusBar& bar = *session.Frame().GetStatusBar();
    // The zoom follows the two information panes.
    ASSERT_EQ(bar.GetFieldsCount(), 4);
    // A negative width marks a pane that shares the space left over by the fixed ones, so the
    // prompt pane grows and shrinks with the window.
    EXPECT_EQ(bar.GetStatusWidth(0), -1);
    // A quarter of the display's width, not of the window's, in whole pixels: a display 1366 wide
    // gives 341.
    EXPECT_EQ(bar.GetStatusWidth(1), wxGetDisplaySize().GetWidth() / 4);
    EXPECT_EQ(bar.GetStatusWidth(2), wxGetDisplaySize().GetWidth() / 4);
    // A highlighted menu item puts its prompt into pane 0.
    wxMenuEvent highlight(wxEVT_MENU_HIGHLIGHT, ID_FILE_OPEN);
    // The event is sent straight to the frame, as no menu is really opened here. The frame looks
    // up the help text of the item with this id and writes it to the status bar.
    session.Frame().ProcessWindowEvent(highlight);
    EXPECT_EQ(session.Pane(0), "Open an existing document");
}

// Each command is a toggle: sent once it hides its bar, sent again it brings the bar back.
TEST(ViewerMainWindow, ViewMenuHidesAndShowsTheBars) {
    ViewerSession session;
    ASSERT_TRUE(session.Start());
    session.Command(ID_VIEW_TOOLBAR);
    EXPECT_FALSE(session.Frame().GetToolBar()->IsShown());
    session.Command(ID_VIEW_STATUS_BAR);
    EXPECT_FALSE(session.Frame().GetStatusBar()->IsShown());
    // Check marks follow the bars only when the menus are updated, so this has to come between the
    // commands and the checks on the marks.
    session.Frame().GetMenuBar()->UpdateMenus();
    EXPECT_FALSE(session.Frame().GetMenuBar()->IsChecked(ID_VIEW_TOOLBAR));
    EXPECT_FALSE(session.Frame().GetMenuBar()->IsChecked(ID_VIEW_STATUS_BAR));
    session.Command(ID_VIEW_TOOLBAR);
    session.Command(ID_VIEW_STATUS_BAR);
    EXPECT_TRUE(session.Frame().GetToolBar()->IsShown());
    EXPECT_TRUE(session.Frame().GetStatusBar()->IsShown());
}

// Reads the list from the file on disk and not from the running program, so callers end the
// session first. It looks at five numbers, one more than the list holds, so that a fifth entry
// would show up. A missing number is skipped, which means that a gap in the numbering is not
// noticed.
std::vector<std::string> RecentFilesInProfile(const std::string& profile) {
    wxFileConfig config(wxEmptyString, wxEmptyString, wxString::FromUTF8(profile), wxEmptyString,
                        wxCONFIG_USE_LOCAL_FILE);
    std::vector<std::string> files;
    for (int i = 1; i <= 5; ++i) {
        wxString file;
        if (config.Read(wxString::Format("/Recent File List/File%d", i), &file)) files.push_back(file.ToStdString());
    }
    return files;
}

// The file exists and can be read, but its contents are refused. Start still succeeds, and one
// message carries the code, the path and the reason on three lines. The refused file must not
// enter the history, either in memory or in the profile after the end.
TEST(ViewerStartUp, AFileTurnedDownLeavesTheProgramRunningUntitled) {
    ViewerSession session;
    const std::string path = session.Path("notes.cst");
    const std::string text = "Words, and not a Director file at all.\n";
    fixture::WriteFile(path, fixture::Bytes(text.begin(), text.end()));
    ASSERT_TRUE(session.Start(wxString::FromUTF8(path)));
    EXPECT_THAT(session.messages.messages(), ElementsAre("File Invalid 12\n" + path + "\nnot a Director file"));
    EXPECT_EQ(session.Title(), "Untitled - MIVO");
    EXPECT_EQ(session.DocManager().GetHistoryFilesCount(), 0u);
    session.End();
    EXPECT_THAT(RecentFilesInProfile(session.ProfilePath()), IsEmpty());
}

// Five files go into a list of four. Opening a, b, c, d and e in turn leaves e, d, c, b, newest
// first, and a drops out.
TEST(ViewerRecentFiles, TheListOfFourIsKeptInTheProfileAndOpensItsFiles) {
    ViewerSession session;
    std::vector<std::string> paths;
    for (const char* name : {"a.cst", "b.cst", "c.cst", "d.cst", "e.cst"}) {
        paths.push_back(session.Path(name));
        testing::WriteSampleCast(paths.back());
    }
    ASSERT_TRUE(session.Start());
    for (const std::string& path : paths) EXPECT_TRUE(session.Open(path));
    session.End();
    EXPECT_THAT(RecentFilesInProfile(session.ProfilePath()), ElementsAre(paths[4], paths[3], paths[2], paths[1]));

    // Read back at the next start, shown after Print Setup, and opened from the menu.
    ASSERT_TRUE(session.Start());
    // Taken from a second start of the same session, so these entries can only have come from the
    // profile.
    const std::vector<Item> items = MenuItems(*session.Frame().GetFileMenu());
    // The 17 entries of an empty list, less the placeholder, plus four files. The files are at 14
    // to 17, a separator at 18 and Exit at 19.
    ASSERT_EQ(items.size(), 20u);
    EXPECT_EQ(items[14].label, "&1 " + paths[4]);
    EXPECT_EQ(items[14].id, ID_FILE_MRU_FILE1);
    EXPECT_EQ(items[14].prompt, "Open this document");
    EXPECT_EQ(items[17].label, "&4 " + paths[1]);
    EXPECT_EQ(items[18].label, "-");
    // The ids run on from the first entry, so adding 2 picks the third one. The list is e, d, c, b
    // at this point, which makes that c.
    session.Command(ID_FILE_MRU_FILE1 + 2);
    EXPECT_EQ(session.Title(), "c.cst - MIVO");
    EXPECT_EQ(session.Doc()->GetFilePath(), paths[2]);
    session.End();
    // Opening a file that is already listed moves it to the front instead of adding it twice: e,
    // d, c, b becomes c, e, d, b, and b stays because nothing was pushed out.
    EXPECT_THAT(RecentFilesInProfile(session.ProfilePath()), ElementsAre(paths[2], paths[4], paths[3], paths[1]));
}

// A relative name in the profile would point to a different file as soon as the program was
// started from another folder.
TEST(ViewerRecentFiles, ARelativeCommandLinePathIsStoredAbsolute) {
    ViewerSession session;
    const std::string path = session.Path("relative.cst");
    testing::WriteSampleCast(path);
    const std::filesystem::path previous = std::filesystem::current_path();
    // The current folder belongs to the whole process. It is changed only around Start and put
    // back before the result is asserted, so that a failed start does not leave later tests in the
    // session's folder.
    std::filesystem::current_path(session.folder.path());
    const bool started = session.Start("relative.cst");
    std::filesystem::current_path(previous);
    ASSERT_TRUE(started);
    EXPECT_EQ(session.Doc()->GetFilePath(), path);
    session.End();
    EXPECT_THAT(RecentFilesInProfile(session.ProfilePath()), ElementsAre(path));
}

// The profile begins with an [Option] section whose offset is "zero". Saving the recent files on
// exit writes to the same file, and that must add the list without losing the section.
TEST(ViewerRecentFiles, TheProfileKeepsItsOtherSettings) {
    ViewerSession session;
    fixture::WriteFile(session.ProfilePath(), {'[', 'O', 'p', 't', 'i', 'o', 'n', ']', '\n', 'o', 'f', 'f',
                                                        's', 'e', 't', '=', 'z', 'e', 'r', 'o', '\n'});
    const std::string path = session.Path("a.cst");
    testing::WriteSampleCast(path);
    ASSERT_TRUE(session.Start(wxString::FromUTF8(path)));
    session.End();
    EXPECT_THAT(RecentFilesInProfile(session.ProfilePath()), ElementsAre(path));
    wxFileConfig config(wxEmptyString, wxEmptyString, wxString::FromUTF8(session.ProfilePath()), wxEmptyString,
                        wxCONFIG_USE_LOCAL_FILE);
    // The default is an empty text, so a setting that was lost gives "" and fails the comparison.
    EXPECT_EQ(config.Read("/Option/offset", ""), "zero");
}

// The profile's settings take effect at the next file opened.
struct ProfileCase {
    const char* name;
    // The whole text of the profile file, written as it stands.
    const char* profile;
    const char* fileName;
    bool shifted;  // the memory map is not where the file says
    // The type code given to the container when it is built; the movie cases differ from the cast
    // cases here as well as in the file name.
    std::uint32_t form;
    const char* message;  // empty: the member is on show
};

class ProfileSettings : public ::testing::TestWithParam<ProfileCase> {};

// Builds a one-bitmap file for the case, opens it under the case's profile, and checks either the
// refusal or the loaded member.
TEST_P(ProfileSettings, DecideWhatTheReaderAccepts) {
    const ProfileCase& c = GetParam();
    ViewerSession session;
    fixture::CastBuilder cast(kBigEndian, c.form);
    fixture::BitmapDescription bitmapDescription;
    bitmapDescription.bitmapData = testing::Pattern(8, 1);
    cast.AddBitmap(0, 0, bitmapDescription);
    if (c.shifted) cast.container().SetShift(0x300);
    const std::string path = session.Path(c.fileName);
    cast.WriteTo(path);
    ASSERT_TRUE(session.Start());
    const std::string profile = c.profile;
    // Written after Start on purpose: the settings can only take effect if the program reads the
    // profile again when a file is opened.
    fixture::WriteFile(session.ProfilePath(), fixture::Bytes(profile.begin(), profile.end()));
    // Open is expected to return true even in the case where the file is refused, so its result
    // does not tell whether the member was loaded. The messages below do.
    EXPECT_TRUE(session.Open(path));
    if (*c.message) {
        // Only the first line of the message is compared. The line break belongs to the pattern,
        // so "File Invalid 18" would not match a longer number such as 180.
        EXPECT_THAT(session.messages.messages(), ElementsAre(::testing::StartsWith(std::string(c.message) + "\n")));
    } else {
        EXPECT_THAT(session.messages.messages(), IsEmpty());
        EXPECT_EQ(session.Doc()->GetMemberCount(), 1);
    }
}

// The two misplaced-map cases use the same file and differ only in the offset setting, so that
// setting alone turns the refusal into a loaded member. The movie cases are a pair too, and there
// the setting must change nothing.
INSTANTIATE_TEST_SUITE_P(
    Settings, ProfileSettings,
    ::testing::Values(ProfileCase{"MisplacedMapByDefault", "", "s.cst", true, kTagMC95, "File Invalid 18"},
                      ProfileCase{"MisplacedMapFoundWithDataInAnyCase", "[Option]\noffset=DATA\n", "s.cst", true,
                                  kTagMC95, ""},
                      // The movies setting is the batch run's: the viewer reads a movie it is given.
                      ProfileCase{"MovieByDefault", "", "m.dir", false, kTagMV93, ""},
                      ProfileCase{"MovieWithTheSettingOff", "[Option]\nmovies=0\n", "m.dir", false, kTagMV93, ""}),
    [](const ::testing::TestParamInfo<ProfileCase>& info) { return std::string(info.param.name); });

// Calls the frame's drop target directly, without a mouse drag. The file must go the same way as
// one from File Open, including its place at the head of the history.
TEST(ViewerDrop, ADroppedFileIsOpenedLikeFileOpen) {
    ViewerSession session;
    const std::string path = session.Path("dropped.cst");
    const auto members = testing::WriteSampleCast(path);
    ASSERT_TRUE(session.Start());
    auto* target = dynamic_cast<wxFileDropTarget*>(session.Frame().GetDropTarget());
    ASSERT_NE(target, nullptr);
    wxArrayString files;
    files.push_back(wxString::FromUTF8(path));
    EXPECT_TRUE(target->OnDropFiles(20, 20, files));
    // Waits for the title, as the file may be opened only after OnDropFiles has returned.
    RunUntil([&] { return session.Title() == "dropped.cst - MIVO"; });
    EXPECT_EQ(session.Title(), "dropped.cst - MIVO");
    session.Paint();
    EXPECT_EQ(session.Pane(1), members[0].frameText);
    EXPECT_EQ(session.DocManager().GetHistoryFile(0), wxString::FromUTF8(path));
}

// Each driver stands in for the file dialog as long as it lives. The first two are in blocks of
// their own so that one is gone before the next takes over, and each counts only its own dialog.
TEST(ViewerKeys, CtrlOShowsTheOpenDialogWithTheCastFilterAndOpensTheChosenFile) {
    ViewerSession session;
    const std::string path = session.Path("chosen.cst");
    testing::WriteSampleCast(path);
    ASSERT_TRUE(session.Start());
    {
        testing::FileDialogDriver dialog("");
        session.CtrlKey('O');
        EXPECT_EQ(dialog.shown(), 1);
        // The dialog must be given the very text of OpenFilter, which lets ViewerOpenFilter test
        // the patterns without opening a dialog.
        EXPECT_EQ(dialog.wildcard, CMivoDocManager::OpenFilter());
        EXPECT_TRUE(dialog.wildcard.StartsWith("Director files ("));
        EXPECT_TRUE(dialog.wildcard.EndsWith("|cst File (*.cst) ; cxt File (*.cxt)|*.cst;*.cxt|All files (*)|*"));
        // Style is a set of flags, so only the bit for opening is tested and others may be set
        // beside it.
        EXPECT_TRUE(dialog.style & wxFD_OPEN);
        EXPECT_EQ(session.Title(), "Untitled - MIVO");
    }
    {
        testing::FileDialogDriver dialog(path);
        session.Command(ID_FILE_OPEN);
        EXPECT_EQ(dialog.shown(), 1);
        EXPECT_EQ(session.Title(), "chosen.cst - MIVO");
    }
    // A movie, whatever the profile's movies setting.
    const std::string movie = session.Path("Movie.Dxr");
    testing::WriteMovie(movie, kBigEndian);
    testing::FileDialogDriver dialog(movie);
    session.Command(ID_FILE_OPEN);
    EXPECT_EQ(session.Title(), "Movie.Dxr - MIVO");
    session.Paint();
    EXPECT_EQ(session.Pane(1), "Frame 1 / 1 Size 8 x 4 Bits 8");
    EXPECT_THAT(session.messages.messages(), IsEmpty());
}

// A Director 3 movie from the Macintosh with no extension, chosen in File Open (under
// "All files"), opens by its contents.
TEST(ViewerKeys, FileOpenTakesAMacMovieWithNoExtension) {
    ViewerSession session;
    fixture::MacMovieBuilder movie;
    fixture::BitmapDescription bitmap;
    bitmap.width = 8;
    bitmap.height = 4;
    bitmap.depth = 8;
    bitmap.paletteId = 0;
    // One byte for each pixel at 8 bits: 8 x 4 gives the 32 bytes.
    movie.AddBitmap(1, bitmap, fixture::Bytes(32, 7));
    const std::string path = session.Path("Transitions A-P");
    fixture::WriteFile(path, movie.MacBinary());
    ASSERT_TRUE(session.Start());
    testing::FileDialogDriver dialog(path);
    session.Command(ID_FILE_OPEN);
    EXPECT_EQ(dialog.shown(), 1);
    EXPECT_EQ(session.Title(), "Transitions A-P - MIVO");
    session.Paint();
    EXPECT_EQ(session.Pane(1), "Frame 1 / 1 Size 8 x 4 Bits 8");
    EXPECT_THAT(session.messages.messages(), IsEmpty());
}

// The toolkit matches patterns case-sensitively, so the first filter must list every
// Director extension in any letter case (the Macintosh's MacBinary and resource-fork
// names among them), and nothing else.
TEST(ViewerOpenFilter, DirectorFilesAreListedInAnyLetterCase) {
    // The filter is a chain of description and pattern pairs split by bars, so part 1 holds the
    // patterns of the first entry. The 0 turns off escape characters, which keeps any backslash in
    // the text as it is.
    const wxArrayString parts = wxSplit(CMivoDocManager::OpenFilter(), '|', 0);
    ASSERT_GE(parts.size(), 2u);
    const wxArrayString patterns = wxSplit(parts[1], ';', 0);
    // Matches with fnmatch and no flags, which respects letter case. A pattern has to allow for
    // both cases itself, and a result of 0 means a match.
    const auto listed = [&](const char* name) {
        return std::any_of(patterns.begin(), patterns.end(),
                           [&](const wxString& pattern) { return fnmatch(pattern.utf8_str(), name, 0) == 0; });
    };
    for (const char* name : {"a.cst", "UPPER.CST", "b.cxt", "c.Cct", "movie.dir", "MOVIE.DIR", "p.dxr", "shock.DCR",
                             "eventsd3.bin", "Shared Cast.RSRC"}) {
        EXPECT_TRUE(listed(name)) << name;
    }
    // Near misses: another type, a name without the dot, the extension in the middle, and an
    // extension with a letter too many.
    for (const char* name : {"a.bmp", "cst", "a.cst.txt", "a.dirx"}) EXPECT_FALSE(listed(name)) << name;
}

// The Edit menu shows Ctrl+X beside Cut, but the key is expected to end the program, even with a
// file open.
TEST(ViewerKeys, CtrlXEndsTheProgramWithoutAsking) {
    ViewerSession session;
    const std::string path = session.Path("a.cst");
    testing::WriteSampleCast(path);
    ASSERT_TRUE(session.Start(wxString::FromUTF8(path)));
    // Would cancel any dialog that came up, so a question at the end shows as a count above 0
    // instead of leaving the test waiting for an answer.
    DialogAnswerer anyDialog([](wxDialog*) -> std::optional<int> { return wxID_CANCEL; });
    session.CtrlKey('X');
    EXPECT_TRUE(RunUntil([&] { return !session.FrameAlive(); }));
    EXPECT_EQ(anyDialog.seen, 0);
    EXPECT_THAT(session.messages.messages(), IsEmpty());
}

TEST(ViewerKeys, CtrlCWithNothingOpenOpensTheAutoConversionDialog) {
    ViewerSession session;
    ASSERT_TRUE(session.Start());
    DialogAnswerer conv([](wxDialog* dialog) -> std::optional<int> {
        // Leaves every other dialog unanswered by this function; only the conversion dialog is
        // cancelled.
        if (!dynamic_cast<CAutoConvDlg*>(dialog)) return std::nullopt;
        return wxID_CANCEL;
    });
    session.CtrlKey('C');
    EXPECT_EQ(conv.seen, 1);
    EXPECT_EQ(session.Title(), "Untitled - MIVO");
}

TEST(ViewerAbout, TheBoxShowsTheIconTheVersionAndOk) {
    ViewerSession session;
    ASSERT_TRUE(session.Start());
    CAboutDlg about(&session.Frame());
    // The space at the end is part of the expected title.
    EXPECT_EQ(about.GetTitle(), "About Mivo ");
    const wxStaticBitmap* icon = nullptr;
    const wxStaticText* text = nullptr;
    const wxButton* ok = nullptr;
    // Finds the controls by their type, as the test has no ids for the icon and the text. If there
    // were several of one type, the last would be kept.
    for (wxWindow* child : about.GetChildren()) {
        if (auto* bitmap = dynamic_cast<wxStaticBitmap*>(child)) icon = bitmap;
        if (auto* label = dynamic_cast<wxStaticText*>(child)) text = label;
        if (auto* button = dynamic_cast<wxButton*>(child)) ok = button;
    }
    // Has to stop the test when a control is missing, since the pointers are used from here on.
    ASSERT_TRUE(icon && text && ok);
    EXPECT_EQ(icon->GetBitmap().GetSize(), wxSize(32, 32));
    EXPECT_EQ(text->GetLabel(), "Mivo Version 1.0");
    // All of the text is shown, inside the box.
    EXPECT_GE(text->GetSize().x, text->GetBestSize().x);
    EXPECT_GE(text->GetSize().y, text->GetBestSize().y);
    EXPECT_LE(text->GetRect().GetRight(), about.GetClientSize().x);
    EXPECT_TRUE(text->GetFont().GetWeight() >= wxFONTWEIGHT_BOLD);
    EXPECT_EQ(ok->GetId(), wxID_OK);
    EXPECT_EQ(ok->GetLabel(), "OK");
    // As the default item, OK is also what the Enter key presses.
    EXPECT_EQ(about.GetDefaultItem(), ok);
    // Laid out as its template: the icon left of the text, OK below at the right.
    EXPECT_LT(icon->GetRect().GetRight(), text->GetRect().GetLeft());
    EXPECT_GT(ok->GetRect().GetTop(), text->GetRect().GetBottom());
    EXPECT_GT(ok->GetRect().GetLeft(), text->GetRect().GetLeft());
    // OK closes it.
    about.CallAfter([&about] {
        // ShowModal does not return until the box is closed, so the click is queued beforehand and
        // runs inside the box's own event loop. Sent directly before ShowModal, it would reach a
        // box that is not yet open.
        wxCommandEvent click(wxEVT_BUTTON, wxID_OK);
        about.FindWindow(wxID_OK)->GetEventHandler()->ProcessEvent(click);
    });
    EXPECT_EQ(about.ShowModal(), wxID_OK);
}

}  // namespace
}  // namespace mivo
