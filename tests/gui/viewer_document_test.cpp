// The viewer with a cast open, driven by clicks and keys on the virtual display: what
// the canvas and the status bar show, stepping, saving, the messages of rejected
// files and of files that went away.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <wx/filedlg.h>
#include <wx/msgdlg.h>
#include <wx/settings.h>

#include "app/resource.h"
#include "batch/dialog/auto_conv_dlg.h"
#include "director/tags.h"
#include "fixture/afterburner_builder.h"
#include "platform/file.h"
#include "viewer_session.h"

namespace mivo {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Not;
using testing::DialogAnswerer;
using testing::FileBytes;
using testing::PictureDifference;
using testing::ReadBmpImage;
using testing::RestIs;
using testing::RunUntil;
using testing::SampleMember;
using testing::ViewerSession;

// Runs the real viewer on a sample cast and holds what it draws against the bitmaps that mivo-cli
// convert makes of the same file. SetUp writes the cast, converts it and only then starts the
// session. The tests then send clicks, keys and commands through m_session and call ExpectShowing
// to check canvas, status bar and document together. m_members and m_converted run in parallel, so
// one zero-based index picks both the expected texts and the expected picture.
class ViewerWithCast : public ::testing::Test {
protected:
    void SetUp() override {
        m_path = m_session.Path("sample.cst");
        m_members = testing::WriteSampleCast(m_path);
        m_converted = testing::ConvertedMembers(m_path, m_session.folder.path() / "converted");
        // ExpectShowing uses one index for both vectors, so a missing conversion has to stop the
        // test here. A fatal failure in SetUp also keeps the test body from running.
        ASSERT_EQ(m_converted.size(), m_members.size()) << "mivo-cli convert did not write the members";
        ASSERT_TRUE(m_session.Start(wxString::FromUTF8(m_path)));
    }

    // The index counts from 0 and the document's members from 1, so index 2 expects
    // GetCurrentMember() to be 3. An ASSERT in here leaves only this function; the calling test
    // goes on.
    void ExpectShowing(std::size_t index) {
        SCOPED_TRACE(index + 1);
        const SampleMember& member = m_members[index];
        const wxImage picture = ReadBmpImage(m_converted[index]);
        ASSERT_TRUE(picture.IsOk());
        ASSERT_EQ(picture.GetWidth(), member.width);
        // Declared outside the lambda so that the last capture outlives the wait. If the picture
        // never matches, the comparison is repeated on that capture and its text says how the two
        // differ.
        wxImage screen;
        // The display has the picture once the canvas has been painted.
        RunUntil([&] {
            screen = m_session.CanvasScreen();
            return PictureDifference(screen, picture).empty();
        });
        EXPECT_EQ(PictureDifference(screen, picture), "");
        // The status texts are set when the canvas is drawn.
        EXPECT_EQ(m_session.Pane(1), member.frameText);
        EXPECT_EQ(m_session.Pane(2), member.memberText);
        EXPECT_EQ(m_session.Doc()->GetCurrentMember(), static_cast<int>(index) + 1);
        // The width and height passed mark the part to leave out, at the top left of the canvas.
        // Passing 0 and 0, as other tests do, checks the whole canvas.
        EXPECT_TRUE(RestIs(screen, member.width, member.height, wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW)))
            << "the canvas outside the picture is not the window colour";
    }

    // Counts the canvas's paint events from now on.
    int& CountPaints() {
        // Painting comes before the count is zeroed, so that drawing left over from earlier steps
        // is not put down to the click under test. Skip passes each event on to the canvas's own
        // handler, without which nothing would be drawn. Call this once in a test: every call
        // binds another handler, and two of them would count each paint twice.
        m_session.Paint();
        m_paints = 0;
        m_session.Canvas()->Bind(wxEVT_PAINT, [this](wxPaintEvent& event) {
            ++m_paints;
            event.Skip();
        });
        // A reference, so the test sees the count rise and can set it back to 0 itself.
        return m_paints;
    }

    ViewerSession m_session;
    std::string m_path;
    std::vector<SampleMember> m_members;
    // The bytes of whole BMP files, in the order of m_members.
    std::vector<std::vector<std::uint8_t>> m_converted;
    // Kept in the fixture because the bound handler goes on counting after CountPaints has
    // returned.
    int m_paints = 0;
};

TEST_F(ViewerWithCast, TitleNamesTheFileAndTheFirstMemberIsOnShow) {
    EXPECT_EQ(m_session.Title(), "sample.cst - MIVO");
    ExpectShowing(0);
    EXPECT_THAT(m_session.messages.messages(), IsEmpty());
    EXPECT_THAT(m_session.log.errors, IsEmpty());
}

TEST_F(ViewerWithCast, LeftClicksStepForwardAndRightClicksBackDrawingEachMember) {
    ExpectShowing(0);
    m_session.Click(wxMOUSE_BTN_LEFT);
    ExpectShowing(1);
    m_session.Click(wxMOUSE_BTN_LEFT, wxPoint(300, 200));  // anywhere in the view
    ExpectShowing(2);
    m_session.Click(wxMOUSE_BTN_RIGHT);
    ExpectShowing(1);
    m_session.Click(wxMOUSE_BTN_RIGHT);
    ExpectShowing(0);
    EXPECT_THAT(m_session.messages.messages(), IsEmpty());
}

// The same cast compressed: its members as the plain one converts them.
class ViewerWithCompressedCast : public ViewerWithCast {
protected:
    // Takes the place of the base SetUp and does not call it: the expected pictures come from the
    // plain cast, while the viewer opens the compressed copy. Both files hold the same members, so
    // a difference on the canvas comes from reading the compressed form.
    void SetUp() override {
        const std::string plain = m_session.Path("plain.cst");
        m_members = testing::WriteSampleCast(plain, kLittleEndian);
        m_converted = testing::ConvertedMembers(plain, m_session.folder.path() / "converted");
        ASSERT_EQ(m_converted.size(), m_members.size()) << "mivo-cli convert did not write the members";
        m_path = m_session.Path("sample.cct");
        fixture::WriteFile(m_path, fixture::CompressedLikeRealFiles(FileBytes(plain)));
        ASSERT_TRUE(m_session.Start(wxString::FromUTF8(m_path)));
    }
};

// The plain cast behaves differently: there the next click opens the file again, and FileGoneAway
// expects a message once it has been deleted.
TEST_F(ViewerWithCompressedCast, StepsThroughTheMembersExpandedWhenTheFileWasOpened) {
    EXPECT_EQ(m_session.Title(), "sample.cct - MIVO");
    ExpectShowing(0);
    std::filesystem::remove(m_path);  // a step does not read the file again
    m_session.Click(wxMOUSE_BTN_LEFT);
    ExpectShowing(1);
    m_session.Click(wxMOUSE_BTN_LEFT);
    ExpectShowing(2);
    m_session.Click(wxMOUSE_BTN_RIGHT);
    ExpectShowing(1);
    EXPECT_THAT(m_session.messages.messages(), IsEmpty());
    EXPECT_THAT(m_session.log.errors, IsEmpty());
}

TEST_F(ViewerWithCast, ClicksBeyondEitherEndChangeNothingAndDoNotRedraw) {
    int& paints = CountPaints();
    m_session.Click(wxMOUSE_BTN_RIGHT);
    // Checked before ExpectShowing, which takes captures of the canvas and might add paints of its
    // own.
    EXPECT_EQ(paints, 0);
    ExpectShowing(0);

    m_session.Click(wxMOUSE_BTN_LEFT);
    m_session.Click(wxMOUSE_BTN_LEFT);
    ExpectShowing(2);
    // The two steps forward were drawn and counted, so painting is finished and the count put back
    // to 0 before the click at the last member.
    m_session.Paint();
    paints = 0;
    m_session.Click(wxMOUSE_BTN_LEFT);
    EXPECT_EQ(paints, 0);
    ExpectShowing(2);
    EXPECT_THAT(m_session.messages.messages(), IsEmpty());
}

// A double click reaches a window as a normal press followed by a double-click event. Only one of
// the two may step, so the viewer goes from the first member to the second and not to the third.
TEST_F(ViewerWithCast, ADoubleClickStepsOnce) {
    m_session.DoubleClick();
    ExpectShowing(1);
}

using SaveDialog = testing::FileDialogDriver;

TEST_F(ViewerWithCast, SaveAndSaveAsWriteTheBytesTheBatchRunWritesForTheMemberOnShow) {
    // Moves off the first member, so that a save which always took the first one would fail the
    // comparison with m_converted[1].
    m_session.Click(wxMOUSE_BTN_LEFT);
    {
        const std::string target = m_session.Path("saved.bmp");
        // Each driver has a block of its own, so that the first is gone before the second save and
        // each counts only its own dialog.
        SaveDialog dialog(target);
        m_session.Command(wxID_SAVEAS);
        EXPECT_EQ(dialog.shown(), 1);
        EXPECT_EQ(dialog.wildcard, "PNG image (*.png)|*.png|Filter Name (*.bmp)|*.bmp");
        EXPECT_TRUE(dialog.style & wxFD_SAVE);
        EXPECT_TRUE(dialog.style & wxFD_OVERWRITE_PROMPT);
        EXPECT_EQ(FileBytes(target), m_converted[1]);
    }
    {
        // Ctrl+S: Save asks for a name too; one typed without an extension gets the
        // chosen type's, PNG at first.
        SaveDialog dialog(m_session.Path("typed"));
        m_session.CtrlKey('S');
        EXPECT_EQ(dialog.shown(), 1);
        // The converted member is a BMP and this file a PNG, so the pixels are compared here and
        // not the bytes.
        EXPECT_EQ(PictureDifference(testing::ReadImageFile(m_session.Path("typed.png")), ReadBmpImage(m_converted[1])), "");
    }
    // Writing out a picture must not mark the cast itself as changed.
    EXPECT_FALSE(m_session.Doc()->IsModified());
    ExpectShowing(1);
    EXPECT_THAT(m_session.log.errors, IsEmpty());
}

TEST_F(ViewerWithCast, SaveAsCancelledWritesNothing) {
    SaveDialog dialog("");
    m_session.Command(wxID_SAVEAS);
    EXPECT_EQ(dialog.shown(), 1);
    std::vector<std::string> bmps;
    // The iterator does not go into subfolders, so the files SetUp had converted into "converted"
    // are not taken for saved ones.
    for (const auto& entry : std::filesystem::directory_iterator(m_session.folder.path()))
        if (entry.path().extension() == ".bmp") bmps.push_back(entry.path().string());
    EXPECT_THAT(bmps, IsEmpty());
}

// The name given is "old", and the extension is added to it afterwards. The file at risk is
// therefore old.png, a name the dialog was not given, and the question has to come from a message
// box of its own.
TEST_F(ViewerWithCast, ReplacingAFileOfTheCompletedNameIsAsked) {
    const std::string existing = m_session.Path("old.png");
    fixture::WriteFile(existing, {1, 2, 3});
    int questions = 0;
    DialogAnswerer no([&](wxDialog* dialog) -> std::optional<int> {
        // Dialogs other than message boxes are passed over, which leaves the file dialog to the
        // SaveDialog driver.
        if (!dynamic_cast<wxMessageDialogBase*>(dialog)) return std::nullopt;
        ++questions;
        return wxID_NO;
    });
    SaveDialog dialog(m_session.Path("old"), true);
    m_session.Command(wxID_SAVE);
    EXPECT_EQ(questions, 1);
    EXPECT_EQ(FileBytes(existing), (std::vector<std::uint8_t>{1, 2, 3}));
}

TEST_F(ViewerWithCast, AFileThatCannotBeWrittenIsReportedByTheFramework) {
    // A folder where nobody can make a file, the super-user included.
    SaveDialog dialog("/proc/mivo-saved.bmp");
    m_session.Command(wxID_SAVEAS);
    // One message, so that the box shows it whole: the file and the cause.
    ASSERT_EQ(m_session.log.errors.size(), 1u);
    EXPECT_TRUE(m_session.log.errors[0].Contains("/proc/mivo-saved.bmp")) << m_session.log.errors[0];
    EXPECT_TRUE(m_session.log.errors[0].Contains("\n")) << m_session.log.errors[0];
    // The failure goes through the wxWidgets log and must not be shown a second time as one of the
    // viewer's own messages.
    EXPECT_THAT(m_session.messages.messages(), IsEmpty());
    ExpectShowing(0);
}

// The file on show cannot be reopened at the next click.
struct LostFile {
    // Becomes the end of the test's name, so it must be unique and made of letters and digits.
    const char* name;
    const char* message;
    // Makes the file impossible to reopen. A case that has to keep a descriptor open hands it back
    // through lockHolder, and the test closes it at the end.
    void (*lose)(const std::string& path, int& lockHolder);
};

class FileGoneAway : public ViewerWithCast, public ::testing::WithParamInterface<LostFile> {};

TEST_P(FileGoneAway, TheNextClickShowsTheCauseAndTheMemberStays) {
    ExpectShowing(0);
    // Stays at -1 when the case opens nothing, and then there is nothing to close.
    int lockHolder = -1;
    GetParam().lose(m_path, lockHolder);
    int& paints = CountPaints();
    m_session.Click(wxMOUSE_BTN_LEFT);
    EXPECT_THAT(m_session.messages.messages(), ElementsAre(GetParam().message));
    EXPECT_EQ(paints, 0);
    ExpectShowing(0);
    if (lockHolder >= 0) close(lockHolder);
}

INSTANTIATE_TEST_SUITE_P(
    Causes, FileGoneAway,
    ::testing::Values(LostFile{"Deleted", "FileExeption = fileNotFound",
                               [](const std::string& path, int&) { std::filesystem::remove(path); }},
                      LostFile{"HeldByAnotherOpener", "FileExeption = otherFileError",
                               [](const std::string& path, int& holder) {
                                   // The lock lasts only as long as this descriptor is open, so it
                                   // is handed out and not closed here. flock sets separate opens
                                   // against each other even within one process, which is why the
                                   // test can shut out the viewer it is running.
                                   holder = open(path.c_str(), O_RDONLY);
                                   flock(holder, LOCK_EX | LOCK_NB);
                               }}),
    [](const ::testing::TestParamInfo<LostFile>& info) { return std::string(info.param.name); });

TEST_F(ViewerWithCast, AFileThatCannotBeOpenedLeavesTheFileOnShow) {
    // With the second member on show, a failed open that fell back to the first one would be
    // noticed.
    m_session.Click(wxMOUSE_BTN_LEFT);
    EXPECT_FALSE(m_session.Open(m_session.Path("missing.cst")));
    EXPECT_THAT(m_session.log.errors, Not(IsEmpty()));
    EXPECT_EQ(m_session.Title(), "sample.cst - MIVO");
    EXPECT_EQ(m_session.Doc()->GetFilePath(), m_path);
    ExpectShowing(1);
    // Stepping still reads the file whose table is loaded.
    m_session.Click(wxMOUSE_BTN_LEFT);
    ExpectShowing(2);
    EXPECT_THAT(m_session.messages.messages(), IsEmpty());
}

TEST_F(ViewerWithCast, AutoConversionFromCtrlCLeavesTheMemberOnShow) {
    m_session.Click(wxMOUSE_BTN_LEFT);
    // Starts as the frame so that the later check for null proves something: only the handler,
    // having seen the dialog, can have changed it.
    wxWindow* parent = &m_session.Frame();
    DialogAnswerer conv([&](wxDialog* dialog) -> std::optional<int> {
        if (!dynamic_cast<CAutoConvDlg*>(dialog)) return std::nullopt;
        parent = dialog->GetParent();
        return wxID_CANCEL;
    });
    m_session.CtrlKey('C');
    EXPECT_EQ(conv.seen, 1);
    EXPECT_EQ(parent, nullptr);
    ExpectShowing(1);
    // And from the menu.
    m_session.Command(ID_CONV);
    // The count runs on over both commands, so 2 means the menu opened the dialog once more.
    EXPECT_EQ(conv.seen, 2);
    ExpectShowing(1);
}

// Files the reader rejects: the message with the file and the reason under it; the
// cast on show and the recent files stay as they were.
struct RejectedFile {
    const char* name;
    const char* fileName;
    const char* message;  // the first line
    // If it is empty, the expected message ends with the path.
    const char* reason;   // the last line
    void (*write)(const std::string& path);
};

class Rejected : public ViewerWithCast, public ::testing::WithParamInterface<RejectedFile> {};

TEST_P(Rejected, NamesTheFileWithTheReasonAndKeepsTheCastOnShow) {
    const std::string path = m_session.Path(GetParam().fileName);
    GetParam().write(path);
    m_session.Click(wxMOUSE_BTN_LEFT);
    ExpectShowing(1);
    // Open returns true for a file the reader rejects, whereas for a missing file it returns
    // false. The rejection shows only in the message.
    EXPECT_TRUE(m_session.Open(path));
    // For notes.cst this gives three lines: "File Invalid 12", the full path and "not a Director
    // file". Without a reason the second line break is left out as well.
    const std::string expected = std::string(GetParam().message) + "\n" + path +
                                 (*GetParam().reason ? std::string("\n") + GetParam().reason : std::string());
    EXPECT_THAT(m_session.messages.messages(), ElementsAre(expected));
    EXPECT_EQ(m_session.Title(), "sample.cst - MIVO");
    ExpectShowing(1);
    // Only the cast opened at the start is in the list; the rejected file was not added.
    EXPECT_EQ(m_session.DocManager().GetHistoryFilesCount(), 1u);
    EXPECT_EQ(m_session.DocManager().GetHistoryFile(0), wxString::FromUTF8(m_path));
    // Stepping and saving go on with the cast on show.
    m_session.Click(wxMOUSE_BTN_LEFT);
    ExpectShowing(2);
    // Still the one message of the rejection, so the step after it raised no other.
    EXPECT_EQ(m_session.messages.messages().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Files, Rejected,
    ::testing::Values(RejectedFile{"NotDirector", "notes.cst", "File Invalid 12", "not a Director file",
                                   [](const std::string& path) {
                                       const std::string text = "Words, and not a Director file at all.\n";
                                       fixture::WriteFile(path, fixture::Bytes(text.begin(), text.end()));
                                   }},
                      RejectedFile{"NoMembers", "empty.cst", "File void", "",
                                   [](const std::string& path) { fixture::CastBuilder(kLittleEndian).WriteTo(path); }}),
    [](const ::testing::TestParamInfo<RejectedFile>& info) { return std::string(info.param.name); });

TEST(ViewerUnbuiltImage, AMemberWhoseImageCannotBeBuiltIsDescribedButNeitherDrawnNorSaved) {
    ViewerSession session;
    fixture::CastBuilder cast;
    fixture::BitmapDescription bitmapDescription;
    bitmapDescription.width = 8;
    bitmapDescription.height = 4;
    bitmapDescription.name = "fine";
    bitmapDescription.bitmapData = testing::Pattern(8 * 4, 1);
    cast.AddBitmap(0, 0, bitmapDescription);
    bitmapDescription.name = "broken";
    // The returned number is kept because the member's BITD chunk is reached from it, as broken +
    // 1. The length is changed after the bitmap is added and before the file is written, so only
    // this member is damaged and its neighbours stay readable.
    const std::uint32_t broken = cast.AddBitmap(0, 1, bitmapDescription);
    cast.container().SetChunkLength(broken + 1, 0x7FFFFFF0u);  // its BITD longer than the file
    bitmapDescription.name = "after";
    cast.AddBitmap(0, 2, bitmapDescription);
    const std::string path = session.Path("broken.cst");
    cast.WriteTo(path);
    ASSERT_TRUE(session.Start(wxString::FromUTF8(path)));

    session.Click(wxMOUSE_BTN_LEFT);
    EXPECT_EQ(session.Doc()->GetImage(), nullptr);
    // The whole canvas has the window colour, so the first member's picture was cleared and does
    // not stay behind under the new status text.
    EXPECT_TRUE(RestIs(session.CanvasScreen(), 0, 0, wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW)));
    // Size and depth are still shown although there is no image, so the text cannot depend on one
    // having been built.
    EXPECT_EQ(session.Pane(1), "Frame 2 / 3 Size 8 x 4 Bits 8");
    EXPECT_EQ(session.Pane(2), "0-2 broken S-1-1");
    // The driver is here to count: without an image, Save As must end before any dialog opens.
    SaveDialog dialog(session.Path("broken.bmp"));
    session.Command(wxID_SAVEAS);
    EXPECT_EQ(dialog.shown(), 0);
    // Stepping goes on from it.
    session.Click(wxMOUSE_BTN_LEFT);
    EXPECT_NE(session.Doc()->GetImage(), nullptr);
    EXPECT_EQ(session.Pane(2), "0-3 after S-1-1");
    EXPECT_THAT(session.messages.messages(), IsEmpty());
}

TEST_F(ViewerWithCast, FileNewEmptiesTheView) {
    m_session.CtrlKey('N');
    EXPECT_EQ(m_session.Title(), "Untitled - MIVO");
    EXPECT_EQ(m_session.Pane(1), "");
    EXPECT_EQ(m_session.Pane(2), "");
    EXPECT_TRUE(RestIs(m_session.CanvasScreen(), 0, 0, wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW)));
}

TEST(ViewerScrolling, AMemberLargerThanTheWindowScrollsOverExactlyItsSize) {
    ViewerSession session;
    const std::string path = session.Path("large.cst");
    testing::WriteLargeCast(path, 1500, 1100);
    const auto converted = testing::ConvertedMembers(path, session.folder.path() / "converted");
    ASSERT_EQ(converted.size(), 1u);
    ASSERT_TRUE(session.Start(wxString::FromUTF8(path)));
    CMivoCanvas& canvas = *session.Canvas();
    // If the canvas were as wide as the picture there would be nothing to scroll sideways, and the
    // checks below would prove nothing.
    ASSERT_LT(canvas.GetClientSize().x, 1500);
    EXPECT_EQ(canvas.GetVirtualSize(), wxSize(1500, 1100));
    // A range equal to the width in pixels means that one scroll unit is one pixel. The test
    // relies on this below, where the view start is used directly as a pixel offset into the
    // picture.
    EXPECT_EQ(canvas.GetScrollRange(wxHORIZONTAL), 1500);
    EXPECT_EQ(canvas.GetScrollRange(wxVERTICAL), 1100);
    EXPECT_GT(canvas.GetScrollRange(wxHORIZONTAL), canvas.GetScrollThumb(wxHORIZONTAL));

    // Scrolled to the end, the canvas shows the rest of the picture.
    canvas.Scroll(1500, 1100);
    const wxPoint start = canvas.GetViewStart();
    const wxSize client = canvas.GetClientSize();
    // The position asked for is the picture's far corner, and the canvas stops where its last
    // pixels meet the window's edge. With a client area of 800 x 600, for example, the view would
    // start at (700, 500).
    EXPECT_EQ(start, wxPoint(1500 - client.x, 1100 - client.y));
    const wxImage picture = ReadBmpImage(converted[0]);
    // Cuts out of the converted picture just the part that should be visible, the size of the
    // client area, so it can be compared with the capture directly.
    const wxImage part = picture.GetSubImage(wxRect(start, client));
    wxImage screen;
    RunUntil([&] {
        screen = session.CanvasScreen();
        return PictureDifference(screen, part).empty();
    });
    EXPECT_EQ(PictureDifference(screen, part), "");
}

TEST(ViewerScrolling, AMemberSmallerThanTheWindowHasNoScrollBars) {
    ViewerSession session;
    const std::string path = session.Path("sample.cst");
    testing::WriteSampleCast(path);
    ASSERT_TRUE(session.Start(wxString::FromUTF8(path)));
    CMivoCanvas& canvas = *session.Canvas();
    // The virtual size follows the window here and not the picture, whereas for the large member
    // it is exactly the picture's size.
    EXPECT_EQ(canvas.GetVirtualSize(), canvas.GetClientSize());
    // Nothing to scroll: the thumb covers the whole range.
    EXPECT_LE(canvas.GetScrollRange(wxHORIZONTAL), canvas.GetScrollThumb(wxHORIZONTAL));
    EXPECT_LE(canvas.GetScrollRange(wxVERTICAL), canvas.GetScrollThumb(wxVERTICAL));
}

}  // namespace
}  // namespace mivo
