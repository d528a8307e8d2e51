// How the viewer presents what it shows: the picture centred in a larger window, tiny
// members zoomed to a size that can be seen, and message boxes wide enough for their
// caption with the standard icon.
#include <string>

#include <gtest/gtest.h>
#include <wx/msgdlg.h>
#include <wx/generic/msgdlgg.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

#include "gui/command_ids.h"
#include "gui/message_box.h"
#include "support/bmp_reader.h"
#include "viewer_session.h"

namespace mivo {
namespace {

using testing::ConvertedMembers;
using testing::PictureDifference;
using testing::ReadBmpImage;
using testing::RunUntil;
using testing::ViewerSession;

// The picture at `origin` of what the canvas shows, waited for; the difference, if any.
std::string AwaitPictureAt(ViewerSession& session, const wxImage& picture, wxPoint origin) {
    wxImage screen;
    RunUntil([&] {
        session.Paint();
        screen = testing::Screen(*session.Canvas()).GetSubImage(wxRect(origin, picture.GetSize()));
        return PictureDifference(screen, picture).empty();
    });
    return PictureDifference(screen, picture);
}

TEST(ViewerCentring, APictureSmallerThanTheWindowIsCentredAndStaysSoWhenTheWindowGrows) {
    ViewerSession session;
    const std::string path = session.Path("sample.cst");
    testing::WriteSampleCast(path);
    const auto converted = ConvertedMembers(path, session.folder.path() / "converted");
    ASSERT_EQ(converted.size(), 3u);
    ASSERT_TRUE(session.Start(wxString::FromUTF8(path)));
    const wxImage picture = ReadBmpImage(converted[0]);
    const auto centred = [&] {
        const wxSize client = session.Canvas()->GetClientSize();
        return wxPoint((client.x - picture.GetWidth()) / 2, (client.y - picture.GetHeight()) / 2);
    };
    ASSERT_GT(centred().x, 0);
    EXPECT_EQ(session.View()->PictureOrigin(), centred());
    EXPECT_EQ(AwaitPictureAt(session, picture, centred()), "");
    // The top left corner is the window's colour.
    const wxImage screen = testing::Screen(*session.Canvas());
    const wxColour window = wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW);
    EXPECT_EQ(wxColour(screen.GetRed(2, 2), screen.GetGreen(2, 2), screen.GetBlue(2, 2)), window);

    // Hiding the member list widens the canvas: the picture moves to the new centre.
    const int before = centred().x;
    session.Command(ID_VIEW_MEMBER_LIST);
    RunUntil([&] { return centred().x > before; });
    ASSERT_GT(centred().x, before);
    EXPECT_EQ(AwaitPictureAt(session, picture, centred()), "");
}

// One member of this size after one of 16 x 8.
std::string WriteTinyMember(ViewerSession& session, int width, int height) {
    fixture::CastBuilder cast;
    fixture::BitmapDescription tiny;
    tiny.width = width;
    tiny.height = height;
    tiny.name = "tiny";
    tiny.bitmapData = testing::Pattern(static_cast<std::size_t>((width + 1) / 2 * 2) * height, 7);
    cast.AddBitmap(0, 0, tiny);
    fixture::BitmapDescription usual = tiny;
    usual.width = 16;
    usual.height = 8;
    usual.name = "usual";
    usual.bitmapData = testing::Pattern(16 * 8, 8);
    cast.AddBitmap(0, 1, usual);
    const std::string path = session.Path("tiny.cst");
    cast.WriteTo(path);
    return path;
}

struct TinyCase {
    const char* name;
    int width, height;
    const char* zoom;  // as the status bar shows it
    int factor;
};

class TinyMembers : public ::testing::TestWithParam<TinyCase> {};

TEST_P(TinyMembers, ComeOnShowZoomedAndTheNextMemberAtActualSize) {
    const TinyCase& c = GetParam();
    ViewerSession session;
    const std::string path = WriteTinyMember(session, c.width, c.height);
    const auto converted = ConvertedMembers(path, session.folder.path() / "converted");
    ASSERT_EQ(converted.size(), 2u);
    ASSERT_TRUE(session.Start(wxString::FromUTF8(path)));
    session.Paint();
    EXPECT_EQ(session.Pane(3), c.zoom);
    EXPECT_EQ(session.View()->GetZoom(), c.factor);
    const wxImage tiny = ReadBmpImage(converted[0]);
    wxImage enlarged(c.width * c.factor, c.height * c.factor, false);
    for (int y = 0; y < enlarged.GetHeight(); ++y) {
        for (int x = 0; x < enlarged.GetWidth(); ++x) {
            const int sx = x / c.factor, sy = y / c.factor;
            enlarged.SetRGB(x, y, tiny.GetRed(sx, sy), tiny.GetGreen(sx, sy), tiny.GetBlue(sx, sy));
        }
    }
    EXPECT_EQ(AwaitPictureAt(session, enlarged, session.View()->PictureOrigin()), "");
    // The status texts still give the member's own size.
    EXPECT_EQ(session.Pane(1), wxString::Format("Frame 1 / 2 Size %d x %d Bits 8", c.width, c.height));

    session.Click(wxMOUSE_BTN_LEFT);
    EXPECT_EQ(session.Pane(3), "Zoom 100%");
    EXPECT_EQ(AwaitPictureAt(session, ReadBmpImage(converted[1]), session.View()->PictureOrigin()), "");
    // Back to the tiny one: zoomed again.
    session.Click(wxMOUSE_BTN_RIGHT);
    EXPECT_EQ(session.Pane(3), c.zoom);
}

INSTANTIATE_TEST_SUITE_P(Sizes, TinyMembers,
                         ::testing::Values(TinyCase{"OnePixel", 1, 1, "Zoom 3200%", 32},
                                           TinyCase{"FourByTwo", 4, 2, "Zoom 800%", 8},
                                           TinyCase{"SevenByThree", 7, 3, "Zoom 600%", 6}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ViewerTinyMember, AZoomTheUserChoseIsKept) {
    ViewerSession session;
    ASSERT_TRUE(session.Start(wxString::FromUTF8(WriteTinyMember(session, 2, 2))));
    session.Command(ID_VIEW_ACTUAL_SIZE);
    session.Command(ID_VIEW_ZOOM_IN);
    session.Click(wxMOUSE_BTN_LEFT);
    EXPECT_EQ(session.View()->GetZoom(), 2.0);
}

// The box as it comes up, answered without waiting for a click.
struct BoxSeen {
    wxString caption, text;
    int width = 0;
    int captionWidth = 0;
    bool icon = false;
};

class BoxRecorder : public wxModalDialogHook {
public:
    BoxRecorder() { Register(); }
    ~BoxRecorder() override { Unregister(); }
    std::vector<BoxSeen> boxes;

protected:
    int Enter(wxDialog* dialog) override {
        auto* box = dynamic_cast<wxMessageDialogBase*>(dialog);
        if (!box) return wxID_NONE;
        BoxSeen seen{box->GetCaption(), box->GetMessage()};
        seen.width = dialog->GetSize().x;
        wxFont bold = dialog->GetFont();
        bold.MakeBold();
        dialog->GetTextExtent(seen.caption, &seen.captionWidth, nullptr, nullptr, nullptr, &bold);
        for (wxWindow* child : dialog->GetChildren()) {
            if (auto* bitmap = dynamic_cast<wxStaticBitmap*>(child)) seen.icon = bitmap->GetBitmap().IsOk();
        }
        boxes.push_back(seen);
        return wxID_OK;
    }
    void Exit(wxDialog*) override {}
};

TEST(ViewerMessageBox, IsWideEnoughForItsCaptionAndCarriesTheStandardIcon) {
    ViewerSession session;
    ASSERT_TRUE(session.Start());
    BoxRecorder recorder;
    ShowMessageBox("File void");
    ASSERT_EQ(recorder.boxes.size(), 1u);
    const BoxSeen& box = recorder.boxes[0];
    EXPECT_EQ(box.caption, "Mivo Windows Application");
    EXPECT_EQ(box.text, "File void");
    // The caption, and the close button beside it in the title bar.
    EXPECT_GT(box.width, box.captionWidth + 32);
    EXPECT_TRUE(box.icon);
}

}  // namespace
}  // namespace mivo
