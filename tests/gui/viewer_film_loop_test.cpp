// Film loops and shapes in the real program: a loop chosen in the list plays in the
// picture area, pauses and steps, its frame on show zoomed, copied and saved; a shape is
// drawn there from its data.
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "director/cast.h"
#include "director/film_loop_frame.h"
#include "director/shape.h"
#include "director/tags.h"
#include "fixture/kind_members.h"
#include "gui/command_ids.h"
#include "support/cast_files.h"
#include "viewer/member_pictures.h"
#include "viewer_session.h"

namespace mivo {
namespace {

using testing::ViewerSession;

// A cast of two 4 x 4 bitmaps of one colour each, a film loop of three frames (the first
// bitmap, the second, both and a sprite of another cast library) on a 16 x 8 rectangle,
// and an outlined oval.
std::string WriteLoopCast(const std::string& path) {
    fixture::CastBuilder cast(kLittleEndian);
    for (int k = 0; k < 2; ++k) {
        fixture::BitmapDescription square = testing::PlainBitmap(8, fixture::Bytes(16, k == 0 ? 35 : 215), 4, 4);
        square.name = k == 0 ? "first" : "second";
        cast.AddBitmap(0, k, square);
    }
    const std::vector<fixture::LoopFrame> frames = {
        {{1, -1, 1, 2, 2, 4, 4, kInkCopy, 1}},
        {{1, -1, 2, 14, 6, 4, 4, kInkCopy, 1}},
        {{1, -1, 1, 2, 2, 4, 4, kInkCopy, 1}, {2, -1, 2, 14, 6, 4, 4, kInkCopy, 1}, {3, 2, 1, 8, 4, 4, 4, kInkCopy, 1}},
    };
    const std::uint32_t loop = cast.AddMember(0, 2, fixture::FilmLoopCastData("loop", 0, 0, 16, 8, false));
    cast.AddOwnedChunk(loop, MakeTag("SCVW"), fixture::FilmLoopScore(fixture::LoopLayout::kLater, frames));
    fixture::ShapeFields oval;
    oval.shapeType = kShapeOval;
    oval.right = 20;
    oval.bottom = 12;
    oval.fill = 0;
    oval.lineSize = 2;
    oval.foreground = 255;  // black in the system palette
    cast.AddMember(0, 3, fixture::ShapeCastData(oval, false));
    cast.WriteTo(path);
    return path;
}

wxColour ScreenAt(const wxImage& screen, int x, int y) {
    return wxColour(screen.GetRed(x, y), screen.GetGreen(x, y), screen.GetBlue(x, y));
}

wxColour ColourOf(const LoopBitmap& bitmap) {
    const std::uint8_t* p = bitmap.pixels.At(0, 0);
    return wxColour(p[0], p[1], p[2]);
}

TEST(ViewerFilmLoop, PlaysPausesAndStepsItsFramesAndAShapeIsDrawnInThePictureArea) {
    ViewerSession session;
    const std::string path = WriteLoopCast(session.Path("loops.cst"));
    ASSERT_TRUE(session.Start(wxString::FromUTF8(path)));
    session.Command(ID_VIEW_BACKDROP_WHITE);
    CMemberList& list = *session.View()->GetMemberList();
    ASSERT_EQ(list.GetItemCount(), 4);
    const std::optional<LoopBitmap> first = DecodeBitmapMember(*session.Doc(), 0, 1);
    const std::optional<LoopBitmap> second = DecodeBitmapMember(*session.Doc(), 0, 2);
    ASSERT_TRUE(first && second);
    ASSERT_NE(ColourOf(*first), ColourOf(*second));

    // The frames come one after another on the timer.
    testing::ClickListRow(list, 2);
    const auto status = [&] { return session.Pane(1).ToStdString(); };
    ASSERT_TRUE(testing::RunUntil([&] { return status().starts_with("Film loop frame 2 of 3 (playing)"); })) << status();
    ASSERT_TRUE(testing::RunUntil([&] { return status().starts_with("Film loop frame 3 of 3 (playing)"); })) << status();
    EXPECT_TRUE(session.Canvas()->IsShown());

    // Paused, it stays on its frame; the full stop and the comma step it.
    testing::TypeKey(*session.Canvas(), 'p');
    ASSERT_TRUE(testing::RunUntil([&] { return status().find("(paused)") != std::string::npos; })) << status();
    const char shownWhenPaused = status()[16];
    const char stepped = shownWhenPaused == '3' ? '1' : static_cast<char>(shownWhenPaused + 1);
    testing::TypeKey(*session.Canvas(), '.');
    ASSERT_TRUE(testing::RunUntil([&] { return status()[16] == stepped; })) << status();
    while (status()[16] != '3') testing::TypeKey(*session.Canvas(), '.');
    EXPECT_EQ(status(), "Film loop frame 3 of 3 (paused), 1 left out (another cast library or not a bitmap)");
    EXPECT_EQ(session.Pane(2), "0-3 loop");
    wxImage screen = session.CanvasScreen();
    EXPECT_EQ(ScreenAt(screen, 1, 1), ColourOf(*first));
    EXPECT_EQ(ScreenAt(screen, 13, 5), ColourOf(*second));
    EXPECT_EQ(ScreenAt(screen, 8, 1), *wxWHITE);
    EXPECT_EQ(session.Doc()->ProposedSaveName(), "loops_filmloop_frame_3.png");
    const std::string saved = session.Path("frame.png");
    session.Doc()->WriteImage(saved);
    const wxImage file = testing::ReadImageFile(saved);
    ASSERT_TRUE(file.IsOk());
    EXPECT_EQ(file.GetSize(), wxSize(16, 8));
    EXPECT_TRUE(file.HasAlpha());
    // Copy takes the same frame.
    session.Command(ID_EDIT_COPY);
    const wxImage pasted = testing::ClipboardPicture();
    ASSERT_EQ(pasted.GetSize(), wxSize(16, 8));
    EXPECT_EQ(ScreenAt(pasted, 1, 1), ColourOf(*first));
    EXPECT_EQ(ScreenAt(pasted, 13, 5), ColourOf(*second));
    ASSERT_TRUE(pasted.HasAlpha());
    EXPECT_EQ(pasted.GetAlpha(8, 1), 0);
    EXPECT_EQ(pasted.GetAlpha(1, 1), 255);

    testing::TypeKey(*session.Canvas(), ',');
    ASSERT_TRUE(testing::RunUntil([&] { return status().starts_with("Film loop frame 2 of 3 (paused)"); })) << status();
    screen = session.CanvasScreen();
    EXPECT_EQ(ScreenAt(screen, 1, 1), *wxWHITE);
    EXPECT_EQ(ScreenAt(screen, 13, 5), ColourOf(*second));
    // Zoomed, the frame on show and the next one stay at the zoom chosen.
    session.Command(ID_VIEW_ZOOM_IN);
    EXPECT_EQ(session.Pane(3), "Zoom 200%");
    testing::TypeKey(*session.Canvas(), '.');
    ASSERT_TRUE(testing::RunUntil([&] { return status().starts_with("Film loop frame 3 of 3 (paused)"); })) << status();
    screen = session.CanvasScreen();
    EXPECT_EQ(ScreenAt(screen, 3, 3), ColourOf(*first));
    EXPECT_EQ(ScreenAt(screen, 27, 11), ColourOf(*second));
    EXPECT_EQ(ScreenAt(screen, 17, 3), *wxWHITE);
    EXPECT_EQ(session.Pane(3), "Zoom 200%");
    session.Command(ID_VIEW_ACTUAL_SIZE);

    // The shape: an outlined oval, black in the system palette.
    testing::ClickListRow(list, 3);
    ASSERT_TRUE(testing::RunUntil([&] { return status() == "Shape oval, outlined, line size 2, colour 255"; })) << status();
    screen = session.CanvasScreen();
    EXPECT_EQ(ScreenAt(screen, 0, 6), *wxBLACK);
    EXPECT_EQ(ScreenAt(screen, 10, 0), *wxBLACK);
    EXPECT_EQ(ScreenAt(screen, 10, 6), *wxWHITE);
    EXPECT_EQ(ScreenAt(screen, 0, 0), *wxWHITE);
    EXPECT_EQ(session.Doc()->ProposedSaveName(), "loops_shape.png");

    // Back to a bitmap: its picture, its name.
    testing::ClickListRow(list, 0);
    ASSERT_TRUE(testing::RunUntil([&] { return status().starts_with("Frame 1 / 2"); })) << status();
    EXPECT_EQ(session.Doc()->ProposedSaveName(), "loops_001.png");
}

}  // namespace
}  // namespace mivo
