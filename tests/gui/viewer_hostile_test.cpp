// The viewer among files set up by someone hostile: a FIFO to open, a FIFO or a link
// leading out of the folder standing beside the cast as its palette file. Nothing may
// hang, and nothing outside the cast's folder is read.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <sys/stat.h>

#include "gui/command_ids.h"
#include "support/cast_files.h"
#include "viewer_session.h"

namespace mivo {
namespace {

namespace fs = std::filesystem;
using testing::PictureDifference;
using testing::ReadBmpImage;
using testing::RunUntil;
using testing::ViewerSession;

constexpr int kPaletteMember = 3;
constexpr const char* kBuiltInStatus = "0-1 art S-0+3";

// One 6 x 3 member named "art" that asks for palette member 3 of shared.dir beside it.
void WriteCastWantingSharedPalette(const std::string& path) {
    fs::create_directories(fs::path(path).parent_path());
    fixture::BitmapDescription bitmap = testing::PlainBitmap(8, testing::Pattern(6 * 3, 5), 6, 3);
    bitmap.paletteId = kPaletteMember;
    bitmap.name = "art";
    fixture::CastBuilder cast;
    cast.AddBitmap(0, 0, bitmap);
    cast.WriteTo(path);
}

void WriteOceanPalette(const std::string& path) {
    fs::create_directories(fs::path(path).parent_path());
    fixture::CastBuilder cast;
    cast.AddPalette(0, kPaletteMember - 1, {0x102030, 0x405060, 0x708090}, "Ocean");
    cast.WriteTo(path);
}

struct Neighbour {
    const char* fault;
    std::function<void(const ViewerSession&)> plant;  // beside casts/Art.cst
};

void PrintTo(const Neighbour& row, std::ostream* out) { *out << row.fault; }

class HostileNeighbour : public ::testing::TestWithParam<Neighbour> {};

TEST_P(HostileNeighbour, TheMemberIsShownInItsBuiltInPalette) {
    ViewerSession session;
    // The same member with nothing beside it, as mivo-cli writes it: the picture expected.
    WriteCastWantingSharedPalette(session.Path("alone/Art.cst"));
    const auto expected = testing::ConvertedMembers(session.Path("alone/Art.cst"), session.folder.path() / "expected");
    ASSERT_EQ(expected.size(), 1u);

    const std::string cast = session.Path("casts/Art.cst");
    WriteCastWantingSharedPalette(cast);
    GetParam().plant(session);
    ASSERT_TRUE(session.Start(wxString::FromUTF8(cast)));
    // The tiny member came on show zoomed; its pixels are compared 1:1.
    session.Command(ID_VIEW_ACTUAL_SIZE);
    const wxImage picture = ReadBmpImage(expected[0]);
    wxImage screen;
    RunUntil([&] {
        screen = session.CanvasScreen();
        return PictureDifference(screen, picture).empty();
    });
    EXPECT_EQ(PictureDifference(screen, picture), "");
    EXPECT_EQ(session.Pane(2), kBuiltInStatus);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HostileNeighbour,
    ::testing::Values(
        Neighbour{"FifoAsSharedDirHungTheViewer",
                  [](const ViewerSession& session) {
                      ASSERT_EQ(::mkfifo(session.Path("casts/shared.dir").c_str(), 0600), 0);
                  }},
        Neighbour{"LinkLeadingOutGaveItsPalette",
                  [](const ViewerSession& session) {
                      WriteOceanPalette(session.Path("elsewhere/Pal.cst"));
                      fs::create_symlink(session.Path("elsewhere/Pal.cst"), session.Path("casts/shared.dir"));
                  }}),
    [](const auto& info) { return std::string(info.param.fault); });

TEST(ViewerHostile, OpeningAFifoIsRefusedAtOnceAndTheCastOnShowStays) {
    ViewerSession session;
    const std::string cast = session.Path("Sample.cst");
    const auto members = testing::WriteSampleCast(cast);
    ASSERT_EQ(::mkfifo(session.Path("Pipe.cst").c_str(), 0600), 0);
    ASSERT_TRUE(session.Start(wxString::FromUTF8(cast)));
    EXPECT_FALSE(session.Open(session.Path("Pipe.cst")));
    ASSERT_FALSE(session.log.errors.empty());
    EXPECT_TRUE(session.log.errors.back().Contains("Pipe.cst"));
    EXPECT_EQ(session.Title(), "Sample.cst - MIVO");
    EXPECT_EQ(session.Pane(1), members[0].frameText);
}

}  // namespace
}  // namespace mivo
