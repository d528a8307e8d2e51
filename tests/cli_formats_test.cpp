// mivo-cli convert --format, --png-level and --metadata: the files written, their
// type, the profile's format, and the cast's metadata beside its images.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "fixture/rifx_builder.h"
#include "support/bmp_reader.h"
#include "support/cast_files.h"
#include "support/cli_runner.h"
#include "support/jpeg_file.h"
#include "support/png_reader.h"
#include "support/temp_folder.h"

namespace mivo {
namespace {

namespace fs = std::filesystem;
using fixture::Bytes;
using Strings = std::vector<std::string>;

// Runs the convert command on casts built in a temporary folder and checks the names, the decoded
// images and the JSON that come out. The fixture keeps the profile, the source casts and the out
// folder under one folder that belongs to the test. A test that needs a profile calls Profile
// before Convert, which hands the profile's path to the program. FormatChoice sends a cast through
// rows of profile text and flags, while Metadata repeats its tests in both byte orders and looks
// at the fields written for images and for members left out.
class CliFormats : public ::testing::Test {
protected:
    std::string Path(const std::string& name) const { return m_temp.Path(name); }
    std::string Dest() const { return Path("out"); }
    void Profile(const std::string& contents) { std::ofstream(Path("MIVO.INI")) << contents; }
    testing::CliResult Convert(Strings args) const {
        args.insert(args.begin(), "convert");
        return testing::RunCli(args, Path("MIVO.INI"), m_temp.path().string());
    }
    testing::TempFolder m_temp;
};

// The flags go in front of the input path and the extension carries its dot. The name becomes the
// end of the test's name, so it must be unique and made of letters, digits or underscores.
struct FormatRow {
    const char* name;
    std::string profile;
    Strings flags;
    const char* extension;
};

class FormatChoice : public CliFormats, public ::testing::WithParamInterface<FormatRow> {};

TEST_P(FormatChoice, NamesAndWritesTheChosenType) {
    const FormatRow& row = GetParam();
    Profile(row.profile);
    // Two members make the names carry numbers, Art_001 and Art_002. A cast with one image gives
    // plain Art, as NoMetadataUnlessAskedFor expects.
    testing::WriteBitmapCast(Path("src/Art.cst"), 2, kLittleEndian);
    Strings args = {"-o", Dest()};
    args.insert(args.end(), row.flags.begin(), row.flags.end());
    args.push_back(Path("src/Art.cst"));
    const testing::CliResult result = Convert(args);
    ASSERT_EQ(result.status, 0) << result.err;
    const std::string ext = row.extension;
    // The whole folder listing is compared, so an extra file of another type fails the row as well
    // as a missing one.
    ASSERT_EQ(testing::FileNames(Dest()), (Strings{"Art_001" + ext, "Art_002" + ext}));
    for (const std::string& name : testing::FileNames(Dest())) {
        const std::string file = (fs::path(Dest()) / name).string();
        if (ext == ".png") {
            const auto png = testing::ReadPngFile(file);
            ASSERT_TRUE(png) << name;
            // Colour type 3 is PNG's indexed colour: the image must keep its palette instead of
            // being widened to RGB.
            EXPECT_EQ(png->colorType, 3);
        } else {
            EXPECT_TRUE(testing::ReadBmpFile(file)) << name;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, FormatChoice,
    ::testing::Values(FormatRow{"Default", "", {}, ".png"},
                      FormatRow{"Bmp", "", {"--format", "bmp"}, ".bmp"},
                      FormatRow{"BmpFromTheProfile", "[Option]\nformat=bmp\n", {}, ".bmp"},
                      FormatRow{"Png", "", {"--format", "png"}, ".png"},
                      FormatRow{"AnyCase", "", {"--format=PNG", "--png-level", "9"}, ".png"},
                      FormatRow{"FromTheProfile", "[Option]\nformat=png\n", {}, ".png"},
                      FormatRow{"SwitchOverridesTheProfile", "[Option]\nformat=png\n", {"--format", "bmp"}, ".bmp"},
                      FormatRow{"UnknownProfileValueIsPng", "[Option]\nformat=tiff\n", {}, ".png"}),
    [](const auto& info) { return std::string(info.param.name); });

// An 8-bit member of width x height whose pixels are white except one coloured pixel
// at (x, y); white is index 0 of the built-in colour cube (palette 0).
fixture::BitmapDescription Sprite(int width, int height, int x, int y, int regX, int regY, const std::string& name) {
    // Rows are padded to an even number of bytes: width 3 takes 4, so a 3 x 2 sprite has 8 bytes.
    // For width 6 the pixel at (4, 1) is byte 1 * 6 + 4 = 10. A negative x leaves the sprite all
    // white.
    Bytes data(static_cast<std::size_t>(width + width % 2) * height, 0);
    if (x >= 0) data[static_cast<std::size_t>(y * (width + width % 2) + x)] = 100;
    fixture::BitmapDescription description = testing::PlainBitmap(8, data, width, height);
    description.paletteId = 0;
    // The corner lies away from the origin so that absolute and image-relative positions differ.
    // Callers pass regX and regY in the same absolute coordinates.
    description.top = 10;
    description.left = -20;
    description.regX = regX;
    description.regY = regY;
    description.name = name;
    return description;
}

nlohmann::json ReadJson(const std::string& path) {
    std::ifstream in(path);
    // With exceptions turned off, a missing or malformed file gives a discarded value, which the
    // caller has to test before it reads a field.
    return nlohmann::json::parse(in, nullptr, false);
}

class Metadata : public CliFormats, public ::testing::WithParamInterface<int> {};

TEST_P(Metadata, DescribesEveryImageAndEveryMemberLeftOut) {
    fixture::CastBuilder cast(GetParam());
    cast.AddBitmap(0, 0, Sprite(6, 4, 4, 1, -20 + 3, 10 + 2, "Hero"));  // trimmed to its one coloured pixel
    cast.AddBitmap(0, 1, Sprite(3, 2, -1, 0, 100, -5, "Blank"));        // nothing visible
    fixture::BitmapDescription empty = Sprite(3, 2, 0, 0, 0, 0, "Empty");
    // Cleared after the pixels are made, so the member still has data and is left out for its
    // rectangle alone.
    empty.width = 0;
    cast.AddBitmap(0, 2, empty);
    cast.AddBitmap(0, 3, Sprite(1, 1, 0, 0, -20 + 1, 10 + 1, std::string("Caf\xE9", 4)));
    fs::create_directories(Path("src"));
    cast.WriteTo(Path("src/Level.cst"));

    const testing::CliResult result =
        Convert({"-o", Dest(), "--format", "png", "--trim-level", "8", "--metadata", Path("src/Level.cst")});
    ASSERT_EQ(result.status, 0) << result.err;
    // Numbers follow the position: Empty takes none, Blank keeps 2 although it gives no file, and
    // the fourth member is therefore 3.
    EXPECT_EQ(testing::FileNames(Dest()), (Strings{"Level.json", "Level_001.png", "Level_003.png"}));
    const nlohmann::json json = ReadJson(Path("out/Level.json"));
    ASSERT_FALSE(json.is_discarded());
    EXPECT_EQ(json["source"], Path("src/Level.cst"));

    const nlohmann::json& images = json["images"];
    ASSERT_EQ(images.size(), 2u);
    const nlohmann::json& hero = images[0];
    EXPECT_EQ(hero["file"], "Level_001.png");
    EXPECT_EQ(hero["position"], 1);
    EXPECT_EQ(hero["member"], 1);
    EXPECT_EQ(hero["cast_library"], 0);
    EXPECT_EQ(hero["name"], "Hero");
    // The rectangle is that of the whole member, not of the trimmed file: -20 + 6 = -14 and 10 + 4
    // = 14.
    EXPECT_EQ(hero["rect"], (nlohmann::json{{"left", -20}, {"top", 10}, {"right", -14}, {"bottom", 14}}));
    // Measured from the untrimmed corner: -17 - (-20) = 3 and 12 - 10 = 2.
    EXPECT_EQ(hero["registration"], (nlohmann::json{{"x", 3}, {"y", 2}}));
    EXPECT_EQ(hero["depth"], 8);
    EXPECT_EQ(hero["palette"]["source"], "built-in");
    EXPECT_EQ(hero["palette"]["id"], 0);
    EXPECT_EQ(hero["encoding"], "bitd");
    EXPECT_EQ(hero["alpha"], "none");
    EXPECT_EQ(hero["trim"], (nlohmann::json{{"x", 4}, {"y", 1}, {"width", 1}, {"height", 1}}));
    const auto png = testing::ReadPngFile(Path("out/Level_001.png"));
    ASSERT_TRUE(png);
    EXPECT_EQ(png->width, 1);

    // Latin-1 names come out as the characters of the same codes.
    EXPECT_EQ(images[1]["name"], "Caf\xC3\xA9");
    EXPECT_EQ(images[1]["registration"], (nlohmann::json{{"x", 1}, {"y", 1}}));
    EXPECT_FALSE(images[1].contains("trim"));  // its one pixel is visible: nothing was cut

    const nlohmann::json& skipped = json["skipped"];
    ASSERT_EQ(skipped.size(), 2u);
    // Empty comes before Blank here although its member number is higher, so this list is not in
    // member order.
    EXPECT_EQ(skipped[0]["name"], "Empty");
    EXPECT_EQ(skipped[0]["reason"], "empty_rectangle");
    EXPECT_EQ(skipped[1]["name"], "Blank");
    EXPECT_EQ(skipped[1]["reason"], "nothing_visible");
    EXPECT_EQ(skipped[1]["position"], 2);
}

// Covers the test below as well, since gtest applies an instantiation to the whole suite.
INSTANTIATE_TEST_SUITE_P(ByteOrders, Metadata, ::testing::Values(kBigEndian, kLittleEndian));

TEST_P(Metadata, ListJsonGivesRegistrationEncodingAndAlpha) {
    fixture::CastBuilder cast(GetParam());
    cast.AddBitmap(0, 0, Sprite(6, 4, 4, 1, -20 + 3, 10 + 2, "Hero"));
    fixture::BitmapDescription sprite = testing::PlainBitmap(32, Bytes{0, 1, 2, 3, 255, 4, 5, 6}, 2, 1);
    cast.AddBitmap(0, 1, sprite);  // stored 4 bytes a pixel: alpha 0, then 255
    fixture::BitmapDescription photo = testing::PlainBitmap(32, {}, 2, 1);
    photo.mediaData = testing::EncodeJpeg(2, 1, {0x102030, 0x405060});
    // One alpha byte for each of the two pixels, kept apart from the JPEG data. Both are 255, so
    // the listing says opaque.
    photo.alphaData = Bytes{255, 255};
    cast.AddBitmap(0, 2, photo);
    cast.AddOwnedChunk(1024, MakeTag("VWCF"), fixture::ConfigData(0x744, 1, 3));
    fs::create_directories(Path("src"));
    cast.WriteTo(Path("src/Level.cst"));

    const testing::CliResult result = testing::RunCli({"list", "--json", Path("src/Level.cst")}, Path("MIVO.INI"),
                                                      m_temp.path().string());
    ASSERT_EQ(result.status, 0) << result.err;
    const nlohmann::json members = nlohmann::json::parse(result.out)[0]["members"];
    ASSERT_EQ(members.size(), 3u);
    EXPECT_EQ(members[0]["registration_x"], 3);
    EXPECT_EQ(members[0]["registration_y"], 2);
    const std::vector<std::pair<std::string, std::string>> kinds = {
        {"bitd", "none"}, {"bitd", "varying"}, {"jpeg", "opaque"}};
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        EXPECT_EQ(members[i]["encoding"], kinds[i].first) << i;
        EXPECT_EQ(members[i]["alpha"], kinds[i].second) << i;
    }
}

TEST_F(CliFormats, NoMetadataUnlessAskedFor) {
    testing::WriteBitmapCast(Path("src/Art.cst"), 1);
    ASSERT_EQ(Convert({"-o", Dest(), Path("src/Art.cst")}).status, 0);
    EXPECT_EQ(testing::FileNames(Dest()), Strings{"Art.png"});
}

}  // namespace
}  // namespace mivo
