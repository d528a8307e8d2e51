// Real Director 2 and 3 movies from the Macintosh (shared/corpus-mac): every bitmap
// listed with the fields its cast table gives, decoded and written as PNG;
// the 32-bit member of D3.1-BITD-Test shows its two red blobs. Skipped when the files
// are absent.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include <nlohmann/json.hpp>

#include "director/cast.h"
#include "director/container.h"
#include "director/decoder.h"
#include "director/member_image.h"
#include "director/tags.h"
#include "output/image_writer.h"
#include "support/bmp_reader.h"
#include "support/cast_files.h"
#include "support/png_reader.h"
#include "support/real_file_copy.h"
#include "support/run_program.h"
#include "support/temp_folder.h"

namespace mivo {
namespace {

const std::string kCorpusMac = std::string(MIVO_CORPUS_DIR) + "/corpus-mac/director-tests/";

struct ExpectedBitmap {
    int member, width, height, depth, paletteId;
};

struct MacFile {
    const char* path;
    std::vector<ExpectedBitmap> bitmaps;
    const char* paletteLabel = "";  // of every bitmap, when it names a palette member
};

void PrintTo(const MacFile& f, std::ostream* os) { *os << f.path; }

std::vector<ExpectedBitmap> Transitions() {
    std::vector<ExpectedBitmap> b = {
        {1, 79, 66, 8, 0},   {2, 62, 62, 8, 0},   {3, 68, 67, 8, 0},    {4, 76, 72, 8, 0},  {5, 78, 64, 8, 0},
        {6, 79, 66, 8, 0},   {7, 66, 61, 8, 0},   {8, 67, 68, 8, 0},    {9, 76, 72, 8, 0},  {10, 78, 63, 8, 0},
        {11, 117, 20, 8, 0}, {12, 46, 37, 8, 0},  {14, 120, 125, 8, 0}, {15, 97, 100, 8, 0}, {17, 37, 42, 1, 0},
        {18, 32, 33, 1, 0},  {19, 26, 25, 1, 0},  {20, 22, 22, 1, 0},   {21, 26, 26, 1, 0},
    };
    return b;
}

const MacFile kFiles[] = {
    {"D2-mac/autohilite-matte-d2.bin", {{1, 206, 215, 8, 0}, {2, 206, 215, 8, 0}}},
    {"D2-mac/castNum-puppets-setloc-moveable-d2", {{1, 22, 136, 1, 0}, {2, 124, 95, 1, 0}}},
    {"D3-mac/1bpp-inktest-1", {{1, 31, 29, 1, 0}}},
    {"D3-mac/D3.1-BITD-Test", {{1, 163, 246, 32, 0}}},
    {"D3-mac/Transitions A-P", Transitions()},
    {"D3-mac/castNum-puppets-setloc-moveable-d3", {{1, 22, 136, 1, 0}, {2, 124, 95, 1, 0}}},
    {"D3-mac/eventsd3.bin", {}},
    {"D3-mac/palette2", {{2, 298, 231, 8, 4}, {3, 117, 151, 8, 4}}, "NewPal"},
    {"D3-mac/qd-sq1-color1", {}},
    {"D3-mac/sev-Frames", {}},
    {"D3-mac/text-colour madness", {}},
};

// A corpus file read from a private copy (an open file is locked against other openers).
struct OpenedMacFile {
    explicit OpenedMacFile(const std::string& relative) : source(kCorpusMac + relative) {}

    bool Present() const { return std::filesystem::exists(source); }
    void Load() {
        path = testing::CopyRealFile(source, folder.path());
        file.Open(path, CFile::modeRead);
        ASSERT_EQ(OpenContainer(file, container), 0);
        ASSERT_EQ(container.Form(), ContainerForm::kResourceFork);
        ASSERT_EQ(ReadCast(container, 0, "zero", members, order, CastFormPolicy{false}), 0);
    }
    int Render(const BitmapMember& member, BmpImage& image, std::string& label) {
        char text[kNameSize] = {};
        const int code = RenderMemberImage(container, "zero", order, member, path, state, text, image);
        label = text;
        return code;
    }

    testing::TempFolder folder;
    std::string source, path;
    CFile file;
    Container container;
    std::vector<BitmapMember> members;
    int order = 0;
    MemberRenderState state;
};

class CorpusMac : public ::testing::TestWithParam<MacFile> {};

TEST_P(CorpusMac, EveryBitmapListsDecodesAndIsWritten) {
    OpenedMacFile mac(GetParam().path);
    if (!mac.Present()) GTEST_SKIP() << "no " << mac.source;
    ASSERT_NO_FATAL_FAILURE(mac.Load());
    const std::vector<ExpectedBitmap>& expected = GetParam().bitmaps;
    ASSERT_EQ(mac.members.size(), expected.size());
    for (std::size_t k = 0; k < expected.size(); ++k) {
        const BitmapMember& m = mac.members[k];
        const ExpectedBitmap& e = expected[k];
        SCOPED_TRACE("member " + std::to_string(e.member));
        EXPECT_EQ(m.m_nMemberNumber, e.member);
        EXPECT_EQ(m.m_nWidth, e.width);
        EXPECT_EQ(m.m_nHeight, e.height);
        EXPECT_EQ(m.m_nBitsPerPixel, e.depth);
        EXPECT_EQ(m.m_nPaletteId, e.paletteId);
        EXPECT_STREQ(m.m_szName, "");  // no bitmap of these files has a name
        EXPECT_TRUE(m.m_bOneStream);

        BmpImage image;
        std::string label;
        ASSERT_EQ(mac.Render(m, image, label), 0);
        if (*GetParam().paletteLabel) {
            EXPECT_EQ(label, GetParam().paletteLabel);
        }
        const std::optional<testing::RgbPicture> bmp = testing::ReadBmp(std::span(image.data(), image.m_nSize));
        ASSERT_TRUE(bmp);
        EXPECT_EQ(bmp->width, e.width);
        EXPECT_EQ(bmp->height, e.height);

        const std::string png = mac.folder.Path("member" + std::to_string(e.member) + ".png");
        WriteImageFile(png, image, ImageFormat::kPng);
        const std::optional<testing::PngPicture> written = testing::ReadPngFile(png);
        ASSERT_TRUE(written);
        EXPECT_EQ(written->pixels, bmp->pixels);
    }
}

INSTANTIATE_TEST_SUITE_P(Files, CorpusMac, ::testing::ValuesIn(kFiles), [](const ::testing::TestParamInfo<MacFile>& info) {
    std::string name;
    for (const char* c = info.param.path; *c; ++c) name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    return name;
});

TEST(CorpusMacPictures, TheThirtyTwoBitMemberOfD3BitdTestShowsTwoRedBlobs) {
    OpenedMacFile mac("D3-mac/D3.1-BITD-Test");
    if (!mac.Present()) GTEST_SKIP() << "no " << mac.source;
    ASSERT_NO_FATAL_FAILURE(mac.Load());
    ASSERT_EQ(mac.members.size(), 1u);
    BmpImage image;
    std::string label;
    ASSERT_EQ(mac.Render(mac.members[0], image, label), 0);
    const std::optional<testing::RgbPicture> picture = testing::ReadBmp(std::span(image.data(), image.m_nSize));
    ASSERT_TRUE(picture);
    // Red on white and nothing else: one blob in the top left quarter, one in the bottom right.
    std::map<std::pair<bool, bool>, int> red;
    for (int y = 0; y < picture->height; ++y) {
        for (int x = 0; x < picture->width; ++x) {
            const std::uint32_t colour = picture->At(x, y);
            ASSERT_TRUE(colour == 0xFF0000 || colour == 0xFFFFFF) << x << "," << y << " " << std::hex << colour;
            if (colour == 0xFF0000) ++red[{x < picture->width / 2, y < picture->height / 2}];
        }
    }
    EXPECT_GT((red[{true, true}]), 5000);
    EXPECT_GT((red[{false, false}]), 5000);
    EXPECT_LT((red[{true, false}]), 1000);
    EXPECT_LT((red[{false, true}]), 1000);
}

// The other members reach the member kinds with the chunks their ids give them: fields
// and buttons their STXT, film loops their SCVW, the palette its CLUT.
TEST(CorpusMacPictures, EveryMemberHasTheChunksItsIdGivesIt) {
    struct Case {
        const char* file;
        std::vector<std::uint32_t> types;  // of members first, first + 1, ...
        std::map<int, std::pair<std::uint32_t, std::uint32_t>> chunk;  // member: tag and length
    };
    const Case cases[] = {
        {"D3-mac/palette2", {3, 1, 1, 4, 3, 7, 7, 7}, {{1, {MakeTag("STXT"), 215}}, {4, {kTagCLUT, 1536}}}},
        {"D3-mac/Transitions A-P",
         {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 1, 1, 2, 1, 1, 1, 1, 1, 3, 3, 3, 3},
         {{13, {MakeTag("SCVW"), 492}}, {16, {MakeTag("SCVW"), 394}}, {25, {MakeTag("STXT"), 258}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        OpenedMacFile mac(c.file);
        if (!mac.Present()) GTEST_SKIP() << "no " << mac.source;
        ASSERT_NO_FATAL_FAILURE(mac.Load());
        std::vector<CastMember> every;
        ASSERT_EQ(ReadCast(mac.container, 0, "zero", mac.members, mac.order, CastFormPolicy{false}, nullptr, &every), 0);
        ASSERT_EQ(every.size(), c.types.size());
        for (std::size_t k = 0; k < every.size(); ++k) {
            EXPECT_EQ(every[k].m_nMemberNumber, static_cast<int>(k) + 1);
            EXPECT_EQ(every[k].m_nType, c.types[k]) << k;
        }
        for (const auto& [number, chunk] : c.chunk) {
            const std::vector<OwnedChunk>& owned = every[static_cast<std::size_t>(number - 1)].m_Chunks;
            ASSERT_EQ(owned.size(), 1u) << number;
            EXPECT_EQ(owned[0].m_nTag, chunk.first) << number;
            EXPECT_EQ(owned[0].m_nLength, chunk.second) << number;
        }
    }
}

// The film loops of Transitions A-P through their member kind: loop 13 shows the running
// figure, members 1 to 10, one a frame; loop 16 members 14 and 15. Each sprite has its
// member's size.
TEST(CorpusMacPictures, FilmLoopsListTheirFramesInTheMetadata) {
    OpenedMacFile mac("D3-mac/Transitions A-P");
    if (!mac.Present()) GTEST_SKIP() << "no " << mac.source;
    // The program reads a copy of its own: the one loaded here is locked while open.
    const std::string copy = testing::CopyRealFile(mac.source, mac.folder.Path("in"));
    const testing::ProgramResult run = testing::RunProgram(
        MIVO_CLI_PATH, {"convert", "-o", mac.folder.Path("out"), "--members", "filmloop", "--metadata", "-q", copy},
        {{"MIVO_PROFILE", mac.folder.Path("MIVO.INI")}});
    ASSERT_EQ(run.status, 0) << run.err;
    ASSERT_NO_FATAL_FAILURE(mac.Load());
    const nlohmann::json metadata = nlohmann::json::parse(testing::ReadFileText(mac.folder.Path("out/Transitions A-P.json")));
    std::map<int, std::vector<int>> shown;  // loop: the member of each frame
    for (const nlohmann::json& member : metadata["members"]) {
        if (member["kind"] != "filmloop") continue;
        ASSERT_TRUE(member.contains("data")) << member.dump();
        for (const nlohmann::json& frame : member["data"]["frames"]) {
            ASSERT_EQ(frame["sprites"].size(), 1u);
            const nlohmann::json& sprite = frame["sprites"][0];
            const int number = sprite["member"];
            shown[member["member"]].push_back(number);
            const BitmapMember* bitmap = nullptr;
            for (const BitmapMember& m : mac.members) {
                if (m.m_nMemberNumber == number) bitmap = &m;
            }
            ASSERT_NE(bitmap, nullptr) << number;
            EXPECT_EQ(sprite["width"], bitmap->m_nWidth) << number;
            EXPECT_EQ(sprite["height"], bitmap->m_nHeight) << number;
        }
    }
    EXPECT_EQ(shown[13], (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    EXPECT_EQ(shown[16], (std::vector<int>{14, 15}));
}

// Transitions A-P member 1 is packed across row ends: read row by row, as Director 4
// files allow, its picture shears and differs from the one-stream reading.
TEST(CorpusMacPictures, PackedMembersReadRowByRowComeOutOtherwise) {
    OpenedMacFile mac("D3-mac/Transitions A-P");
    if (!mac.Present()) GTEST_SKIP() << "no " << mac.source;
    ASSERT_NO_FATAL_FAILURE(mac.Load());
    ASSERT_FALSE(mac.members.empty());
    BitmapMember member = mac.members[0];
    BmpImage stream, rows;
    std::string label;
    ASSERT_EQ(mac.Render(member, stream, label), 0);
    member.m_bOneStream = false;
    ASSERT_EQ(mac.Render(member, rows, label), 0);
    ASSERT_EQ(stream.m_nSize, rows.m_nSize);
    EXPECT_FALSE(std::equal(stream.data(), stream.data() + stream.m_nSize, rows.data()));
}

}  // namespace
}  // namespace mivo
