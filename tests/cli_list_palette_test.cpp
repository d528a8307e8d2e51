// mivo-cli list names the palette each member would be decoded with.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>

#include "fixture/rifx_builder.h"
#include "support/cast_files.h"
#include "support/cli_runner.h"
#include "support/temp_folder.h"

namespace mivo {
namespace {

using fixture::BitmapDescription;
using fixture::Bytes;
using fixture::CastBuilder;

// Checks that the listing and the metadata written by convert agree on the palette of a bitmap:
// its label, where its colours come from and what stands in when the reference leads nowhere. The
// test writes a movie holding one palette and, beside it, a cast of five bitmaps that refer to
// palettes in different ways. The text form is compared as a whole, and the expected tables then
// serve both the list JSON and the metadata.
class ListPalettes : public ::testing::TestWithParam<int> {};

TEST_P(ListPalettes, GivesTheLabelAndWhereThePaletteComesFrom) {
    testing::TempFolder temp;
    // The neighbour is built in the other byte order, so it has to be read by its own order and
    // not the cast's. The subtraction relies on the two order constants adding up to 1.
    CastBuilder beside(1 - GetParam(), kTagMV93);
    beside.AddPalette(0, 2, {0xFFFFFF, 0x123456}, "Ocean");
    beside.WriteTo(temp.Path("shared.dir"));

    auto bitmap = [](int lib, int id, const char* name, int depth = 8) {
        BitmapDescription bitmapDescription = testing::PlainBitmap(depth, Bytes(8, 1));
        bitmapDescription.paletteLib = lib;
        bitmapDescription.paletteId = id;
        bitmapDescription.name = name;
        return bitmapDescription;
    };
    CastBuilder cast(GetParam());
    cast.AddBitmap(0, 0, bitmap(0, 5, "local"));
    // Member 3 of this cast is the bitmap in slot 2, not a palette, so the reference 0:3 is met by
    // member 3 of shared.dir.
    cast.AddBitmap(0, 1, bitmap(0, 3, "beside"));
    cast.AddBitmap(0, 2, bitmap(0, -1, "builtin"));
    cast.AddBitmap(0, 3, bitmap(2, 14, "missing"));
    cast.AddPalette(0, 4, {0xFFFFFF, 0x00AA00}, "Local");
    cast.AddBitmap(0, 5, bitmap(0, 1, "names a bitmap", 4));  // member 1 is no palette
    cast.WriteTo(temp.Path("Art.cst"));
    const std::string profile = temp.Path("MIVO.INI");

    const testing::CliResult text = testing::RunCli({"list", temp.Path("Art.cst")}, profile, temp.path().string());
    EXPECT_EQ(text.status, 0) << text.err;
    // The first column counts bitmaps and the second gives cast and member: the palette is member
    // 5, so the fifth bitmap shows as 0-6. A built-in label joins the library and the id with
    // signs, as 2:14 gives S+2+14 and 0:-1 gives S-0-1.
    EXPECT_EQ(text.out, temp.Path("Art.cst") + ": 5 members\n"
                        "   1  0-1  4 x 2  8 bits  palette 0:5 [Local]  local\n"
                        "   2  0-2  4 x 2  8 bits  palette 0:3 [Ocean]  beside\n"
                        "   3  0-3  4 x 2  8 bits  palette 0:-1 [S-0-1]  builtin\n"
                        "   4  0-4  4 x 2  8 bits  palette 2:14 [S+2+14]  missing\n"
                        "   5  0-6  4 x 2  4 bits  palette 0:1 [S-0+1]  names a bitmap\n");

    const testing::CliResult json =
        testing::RunCli({"list", "--json", temp.Path("Art.cst")}, profile, temp.path().string());
    EXPECT_EQ(json.status, 0) << json.err;
    const nlohmann::json listed = nlohmann::json::parse(json.out);
    const nlohmann::json& members = listed[0]["members"];
    ASSERT_EQ(members.size(), 5u);
    const std::vector<std::pair<std::string, std::string>> palettes = {{"Local", "same-file"},
                                                                       {"Ocean", "external"},
                                                                       {"S-0-1", "built-in"},
                                                                       {"S+2+14", "built-in"},
                                                                       {"S-0+1", "built-in"}};
    // A reference to a palette member found nowhere is a guess: the table used instead
    // is named.
    const std::vector<nlohmann::json> resolution = {
        {{"resolved", true}}, {{"resolved", true}}, {{"resolved", true}},
        {{"resolved", false}, {"fallback", "Grayscale"}}, {{"resolved", false}, {"fallback", "Default 16"}}};
    // Checks both ways: an unresolved reference must name its fallback and a resolved one must not
    // have the field. The source cannot tell them apart, since the unresolved ones say built-in
    // too.
    auto expectResolution = [&](const nlohmann::json& palette, std::size_t i) {
        EXPECT_EQ(palette["resolved"], resolution[i]["resolved"]) << i;
        EXPECT_EQ(palette.contains("fallback"), resolution[i].contains("fallback")) << i;
        if (resolution[i].contains("fallback")) {
            EXPECT_EQ(palette["fallback"], resolution[i]["fallback"]) << i;
        }
    };
    for (std::size_t i = 0; i < palettes.size(); ++i) {
        EXPECT_EQ(members[i]["palette_label"], palettes[i].first);
        EXPECT_EQ(members[i]["palette_source"], palettes[i].second);
        EXPECT_EQ(members[i].contains("palette_file"), palettes[i].second == "external");
        EXPECT_EQ(members[i]["palette"]["label"], palettes[i].first);
        EXPECT_EQ(members[i]["palette"]["source"], palettes[i].second);
        expectResolution(members[i]["palette"], i);
    }
    // The movie is found although the command line names Art.cst alone.
    EXPECT_EQ(members[1]["palette_file"], temp.Path("shared.dir"));

    // The metadata beside the images says the same.
    const testing::CliResult converted = testing::RunCli(
        {"convert", "--metadata", "-o", temp.Path("out"), temp.Path("Art.cst")}, profile, temp.path().string());
    EXPECT_EQ(converted.status, 0) << converted.err;
    const nlohmann::json metadata = nlohmann::json::parse(testing::ReadFileText(temp.Path("out/Art.json")));
    // A palette that cannot be found does not stop the conversion: all five bitmaps still give an
    // image entry.
    ASSERT_EQ(metadata["images"].size(), 5u);
    for (std::size_t i = 0; i < palettes.size(); ++i) {
        EXPECT_EQ(metadata["images"][i]["palette"]["label"], palettes[i].first);
        expectResolution(metadata["images"][i]["palette"], i);
    }
}

INSTANTIATE_TEST_SUITE_P(ByteOrders, ListPalettes, ::testing::Values(kBigEndian, kLittleEndian));

}  // namespace
}  // namespace mivo
