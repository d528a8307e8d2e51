// Real Director files: every bitmap member with data listed with the right number,
// rectangle, depth, palette reference and name, and decoded to the pixels quoted for
// it. Skipped when the corpus is absent.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <set>

#include "director/byte_reader.h"
#include "director/cast.h"
#include "director/decoder.h"
#include "director/rifx.h"
#include "director/tags.h"
#include "support/bmp_reader.h"
#include "support/sha256.h"
#include "support/real_file_copy.h"

namespace mivo {
namespace {

// Runs the member listing, bitmap decoding and name lookup code over real files below the corpus
// directory and compares the results with fixed expectations. CorpusFile is the shared fixture: a
// test constructs it, skips itself if the copy is not present, calls Load, and only then lists,
// decodes or looks up names, because these use the open file and the byte order that Load sets.
// The parameterized test walks the FileCases table and reduces decoded pixels to a short hash. The
// tests after it check relations a table row cannot hold, such as equality between saves,
// closeness to a source image, library numbering and the reasons for skipped members.
const std::string kCorpus = std::string(MIVO_CORPUS_DIR) + "/corpus/";

// One expected list entry, compared field by field with a BitmapMember. The cast is a zero-based
// library index. In the rows below, a positive paletteId goes with sameFilePalette true, while 0,
// -100 and -101 go with false.
struct Expected {
    int cast, member;
    int width, height, depth;
    int paletteLib, paletteId;
    const char* name;
    // Compared with m_nClutPos != 0, the same condition by which Decode chooses to pass a palette
    // buffer.
    bool sameFilePalette;
    const char* hash;  // first 16 hex digits of the pixel hash; nullptr when none is quoted
};

// A corpus file read as a movie, with its members listed and decoded on request. Read
// from a private copy, since an open file is locked against other openers (tests run
// in parallel).
class CorpusFile {
public:
    explicit CorpusFile(const std::string& relative)
        : m_copy(kCorpus + relative) {}

    bool Present() const { return m_copy.Present(); }

    // Must run before the members, the byte order or the decoded pictures are used. ASSERT_EQ only
    // returns from this function, so callers wrap the call in ASSERT_NO_FATAL_FAILURE to stop the
    // test as well.
    void Load() {
        m_file.Open(m_copy.path(), CFile::modeRead);
        // Fills three members in one call: the listed bitmaps, the byte order that Decode and
        // NameInSlot pass on, and the skipped members with their reasons.
        ASSERT_EQ(ReadCast(m_file, 0, "zero", m_members, m_byteOrder, CastFormPolicy{true}, &m_skipped), 0);
    }

    const std::vector<BitmapMember>& members() const { return m_members; }
    const std::vector<SkippedMember>& skipped() const { return m_skipped; }
    CFile& file() { return m_file; }
    int byteOrder() const { return m_byteOrder; }

    // Linear search on both numbers, since a member number is unique only within its library.
    // Returns nullptr when the pair is not listed. The pointer refers into m_members, so it is
    // valid only while this object lives and its list is unchanged.
    const BitmapMember* Find(int cast, int number) const {
        for (const BitmapMember& m : m_members) {
            if (m.m_nCastIndex == cast && m.m_nMemberNumber == number) return &m;
        }
        return nullptr;
    }

    // Builds a complete BMP image in memory and reads it back with the test reader, so the pixels
    // compared have passed through the produced BMP bytes. A nonzero result from the builder gives
    // nullopt and leaves label untouched.
    std::optional<testing::RgbPicture> Decode(const BitmapMember& member, std::string* label = nullptr) {
        PaletteBuffer buffer;
        char paletteLabel[kNameSize] = {};
        BmpImage image;
        // The palette buffer is handed over only when the member has a palette position in the
        // file. Otherwise the builder gets nullptr and has to work from the member's palette
        // reference alone.
        if (BuildMemberImage(m_file, m_byteOrder, member, member.m_nClutPos ? &buffer : nullptr, paletteLabel,
                             image) != 0) {
            return std::nullopt;
        }
        if (label) *label = paletteLabel;
        // The span is limited to m_nSize, so the reader sees exactly the length the image reports.
        return testing::ReadBmp(std::span<const std::uint8_t>(image.data(), image.m_nSize));
    }

    // The name ReadMemberName gives the member in `slot` of library `cast`; "-" when
    // the rule yields none.
    std::string NameInSlot(std::size_t cast, std::int64_t slot) {
        RifxMap map;
        // Both container forms are accepted here, because the corpus holds movies as well as
        // separate cast files.
        static constexpr std::array<std::uint32_t, 2> kForms{kTagMC95, kTagMV93};
        if (OpenRifx(m_file, kForms, "zero", map) != 0 || cast >= map.m_CastLibraries.size()) return "?";
        Block table;
        std::int64_t length = 0;
        // The library stores a section number, not a file offset. ChunkPosition turns it into the
        // position that ReadChunk needs.
        const auto section = static_cast<std::uint32_t>(map.m_CastLibraries[cast].m_nCastTable);
        if (ReadChunk(m_file, map.ChunkPosition(section), map.m_nByteOrder, table, length) != 0) return "?";
        // Skips the chunk header so that offset 0 is the first slot.
        BlockReader slots(std::span<const std::uint8_t>(table).subspan(kChunkHeaderSize));
        // Slots are four bytes each and are read big-endian whatever byte order the container has;
        // slot 6, for example, starts at byte 24. The value read is again a section number, and
        // reading past the table clears ok().
        const std::uint32_t member = slots.Big32(slot * 4);
        if (!slots.ok() || member == 0) return "?";
        // Preset to "-", so that this is what remains when ReadMemberName stores no name.
        char name[kNameSize] = "-";
        ReadMemberName(m_file, m_byteOrder, map.ChunkPosition(member), name);
        return name;
    }

private:
    // Declared before m_file, so it is destroyed after it: the file object goes away while the
    // copy still exists.
    testing::RealFileCopy m_copy;
    CFile m_file;
    std::vector<BitmapMember> m_members;
    std::vector<SkippedMember> m_skipped;
    // Stays -1 until Load has run.
    int m_byteOrder = -1;
};

// The pixel values the quoted hashes are taken over: palette indices for depths up to
// 8, the 16-bit value big-endian for depth 16 (bit 15 is 0 in real files), R, G, B
// for depth 32; rows top first.
std::string PixelHash(const testing::RgbPicture& picture, int depth) {
    std::vector<std::uint8_t> values;
    for (std::size_t k = 0; k < picture.pixels.size(); ++k) {
        const std::uint32_t rgb = picture.pixels[k];
        const std::uint32_t r = rgb >> 16, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
        if (depth <= 8) {
            values.push_back(static_cast<std::uint8_t>(picture.indices[k]));
        } else if (depth == 16) {
            // Drops the low three bits of each 8-bit channel and packs five bits apiece. White,
            // 0xFFFFFF, gives 31, 31, 31, that is 0x7FFF, and is hashed as the bytes 7F FF.
            const std::uint32_t v = ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3);
            values.push_back(static_cast<std::uint8_t>(v >> 8));
            values.push_back(static_cast<std::uint8_t>(v));
        } else {
            values.insert(values.end(), {std::uint8_t(r), std::uint8_t(g), std::uint8_t(b)});
        }
    }
    return testing::Sha256Hex(values).substr(0, 16);
}

// One parameter of CorpusListing. The label becomes part of the test name, the path is relative to
// the corpus directory, and members must stand in the order in which the file lists them.
struct FileCase {
    const char* label;
    const char* path;
    std::vector<Expected> members;
};

// GoogleTest finds this overload through the namespace of FileCase and prints the path in messages
// instead of a dump of the object's bytes.
void PrintTo(const FileCase& c, std::ostream* os) { *os << c.path; }

// These three rows are shared by the three film loop saves, which must list identical members
// although they differ in platform or format version.
const Expected kFilmLoop3{0, 3, 90, 132, 8, -1, 2, "10PLAN.PIC", true, "020226783355a612"};
const Expected kFilmLoop4{0, 4, 13, 13, 8, -1, 2, "", true, "33fbe459579108fe"};
const Expected kFilmLoop5{0, 5, 14, 15, 1, -1, 0, "", false, "77b5238eb85220ea"};

std::vector<FileCase> FileCases() {
    return {
        {"FilmLoopD4Mac", "director-tests/saving/filmloop_d4_mac.dir", {kFilmLoop3, kFilmLoop4, kFilmLoop5}},
        {"FilmLoopD4Win", "director-tests/saving/filmloop_d4_win.dir", {kFilmLoop3, kFilmLoop4, kFilmLoop5}},
        {"FilmLoopD5Win", "director-tests/saving/filmloop_d5_win.dir", {kFilmLoop3, kFilmLoop4, kFilmLoop5}},
        {"BitmapD4Mac32Bit",
         "director-tests/saving/bitmap_d4_mac.dir",
         {{0, 1, 112, 110, 32, -1, 0, "Original Bitmap", false, "8a177c00364c078e"},
          {0, 4, 10, 9, 32, -1, 0, "", false, "4ceec0f62a39d338"}}},
        // Its container (31030 bytes) is shorter than the file.
        {"SpriteLocD4Mac16Bit",
         "director-tests/D4-mac/sprite-loc-castNum-without-puppet",
         {{0, 2, 148, 222, 16, -1, 0, "", false, "a37b64eeccf0133a"},
          {0, 19, 158, 176, 16, -1, 0, "", false, "4c543d4a447c71c3"}}},
        {"PuppetSpriteD4Mac",
         "director-tests/D4-mac/puppetSprite-test",
         {{0, 4, 83, 68, 8, -1, 0, "", false, "67c8c85ef7ac6181"}}},
        {"Ink8ColD4Win",
         "director-tests/D4-win/INK8COL.DIR",
         {{0, 1, 131, 131, 8, -1, -100, "PAL.BMP", false, "300202c93a866886"}}},
        {"MultipleCastsD5",
         "director-tests/saving/multiple_casts_test_d5.dir",
         {{0, 2, 141, 126, 16, -1, 0, "Original Bitmap", false, "6544b797e459bc87"},
          {0, 4, 5, 4, 32, -1, 0, "", false, "5dcc1b5872dd9ff1"}}},
        {"TextD5Mac32BitRaw",
         "director-tests/saving/text_d5_mac.dir",
         {{0, 4, 1, 1, 32, -1, 0, "", false, "709e80c88487a241"}}},
        // A cast in the movie form, without Sord; its container is one byte longer than the file.
        {"ImgCast", "blingo/ImgCast.cst", {{0, 1, 17, 17, 32, -1, -101, "46_Block1", false, "aaea1cb7da149a42"}}},
        {"MovieClipTest",
         "blingo/MovieClipTest.cst",
         {{0, 2, 48, 45, 32, -1, -101, "mouse0000", false, "89c601de7e758300"},
          {0, 3, 48, 45, 32, -1, -101, "mouse0001", false, "d4ea28808c63d4c3"},
          {0, 4, 48, 45, 32, -1, -101, "mouse0002", false, "0d6811569da81ef3"},
          {0, 5, 48, 45, 32, -1, -101, "mouse0003", false, "51cdf8e71881b9f3"},
          {0, 6, 48, 45, 32, -1, -101, "mouse0004", false, "bda280a09b739c92"},
          {0, 7, 48, 45, 32, -1, -101, "mouse0005", false, "2de2fd2f396f5425"}}},
    };
}

class CorpusListing : public ::testing::TestWithParam<FileCase> {};

// Compares by position, so the order of the list is tested along with its content. The size
// assertion comes first because the loop indexes both lists with the same k.
TEST_P(CorpusListing, ListsEveryBitmapWithDataAndDecodesItsPixels) {
    const FileCase& c = GetParam();
    CorpusFile file(c.path);
    if (!file.Present()) GTEST_SKIP() << "corpus absent";
    ASSERT_NO_FATAL_FAILURE(file.Load());
    ASSERT_EQ(file.members().size(), c.members.size());
    for (std::size_t k = 0; k < c.members.size(); ++k) {
        const Expected& e = c.members[k];
        const BitmapMember& m = file.members()[k];
        SCOPED_TRACE("member " + std::to_string(e.cast) + "-" + std::to_string(e.member));
        EXPECT_EQ(std::make_tuple(m.m_nCastIndex, m.m_nMemberNumber), std::make_tuple(e.cast, e.member));
        EXPECT_EQ(std::make_tuple(m.m_nWidth, m.m_nHeight, m.m_nBitsPerPixel),
                  std::make_tuple(e.width, e.height, e.depth));
        EXPECT_EQ(std::make_tuple(m.m_nPaletteLib, m.m_nPaletteId), std::make_tuple(e.paletteLib, e.paletteId));
        EXPECT_STREQ(m.m_szName, e.name);
        EXPECT_EQ(m.m_nClutPos != 0, e.sameFilePalette);
        const auto picture = file.Decode(m);
        // Fatal, because the lines below dereference the picture.
        ASSERT_TRUE(picture);
        ASSERT_EQ(std::make_tuple(picture->width, picture->height), std::make_tuple(e.width, e.height));
        if (e.hash) {
            EXPECT_EQ(PixelHash(*picture, e.depth), e.hash);
        }
    }
}

// GoogleTest allows only letters, digits and underscores in these names and requires them to be
// unique, so the label is used and not the path, which has slashes and dots.
INSTANTIATE_TEST_SUITE_P(Corpus, CorpusListing, ::testing::ValuesIn(FileCases()),
                         [](const auto& info) { return std::string(info.param.label); });

// Decodes the three members of each save, keeps the pictures, and then compares the later saves
// with the first one, palette and pixels separately.
TEST(FilmLoopSaves, GiveTheSamePicturesWithTheSamePalette) {
    const std::array<const char*, 3> saves = {"director-tests/saving/filmloop_d4_mac.dir",
                                              "director-tests/saving/filmloop_d4_win.dir",
                                              "director-tests/saving/filmloop_d5_win.dir"};
    std::vector<std::vector<testing::RgbPicture>> pictures;
    for (const char* save : saves) {
        SCOPED_TRACE(save);
        CorpusFile file(save);
        if (!file.Present()) GTEST_SKIP() << "corpus absent";
        ASSERT_NO_FATAL_FAILURE(file.Load());
        // Guarantees three pictures per save, on which the fixed bound of the comparison loop
        // below relies.
        ASSERT_EQ(file.members().size(), 3u);
        auto& decoded = pictures.emplace_back();
        for (const BitmapMember& member : file.members()) {
            std::string label;
            auto picture = file.Decode(member, &label);
            ASSERT_TRUE(picture);
            // Only members with a palette in the file are expected to carry its name as label; by
            // the table these are members 3 and 4, not 5.
            if (member.m_nClutPos != 0) {
                EXPECT_EQ(label, "Palette 9");  // member 2's name
            }
            decoded.push_back(std::move(*picture));
        }
    }
    for (std::size_t save = 1; save < pictures.size(); ++save) {
        for (std::size_t k = 0; k < 3; ++k) {
            // The bitmaps are members 3, 4 and 5, so index k is reported as k + 3.
            SCOPED_TRACE(std::string(saves[save]) + " member " + std::to_string(k + 3));
            EXPECT_EQ(pictures[save][k].palette, pictures[0][k].palette);
            EXPECT_EQ(pictures[save][k].pixels, pictures[0][k].pixels);
        }
    }
}

// Looks up names of members that are not bitmaps and so never appear in members(). Only the name
// in slot 0 differs between the saves; the other slots must agree.
TEST(FilmLoopSaves, NameOtherMembersByItemOne) {
    struct Save {
        const char* path;
        const char* filmLoop;
    };
    for (const Save& save : {Save{"director-tests/saving/filmloop_d4_mac.dir", "10PLAN_M.DIR"},
                             Save{"director-tests/saving/filmloop_d4_win.dir", "10PLAN_M.DIR"},
                             Save{"director-tests/saving/filmloop_d5_win.dir", "10plan_m"}}) {
        SCOPED_TRACE(save.path);
        CorpusFile file(save.path);
        if (!file.Present()) GTEST_SKIP() << "corpus absent";
        ASSERT_NO_FATAL_FAILURE(file.Load());
        EXPECT_EQ(file.NameInSlot(0, 0), save.filmLoop);
        EXPECT_EQ(file.NameInSlot(0, 1), "Palette 9");
        EXPECT_EQ(file.NameInSlot(0, 5), "loop");
        EXPECT_EQ(file.NameInSlot(0, 7), "initmovie");
        EXPECT_EQ(file.NameInSlot(0, 9), "new init");
        // Scripts 7 and 9 have an empty item 1: no name, not a character of the next item.
        EXPECT_EQ(file.NameInSlot(0, 6), "-");
        EXPECT_EQ(file.NameInSlot(0, 8), "-");
    }
}

// Compares with the source picture itself instead of a hash, since the colours are close but not
// identical. A channel of 0x33 against 0x30 differs by 3 and passes; against 0x2F it differs by 4
// and fails.
TEST(Ink8Col, MemberOneShowsItsSourceImageWithinThreePerChannel) {
    CorpusFile file("director-tests/D4-win/INK8COL.DIR");
    if (!file.Present()) GTEST_SKIP() << "corpus absent";
    ASSERT_NO_FATAL_FAILURE(file.Load());
    const BitmapMember* member = file.Find(0, 1);
    ASSERT_TRUE(member);
    const auto decoded = file.Decode(*member);
    const auto source = testing::ReadBmpFile(kCorpus + "director-tests/D4-win/PAL.BMP");
    ASSERT_TRUE(decoded && source);
    ASSERT_EQ(std::make_tuple(decoded->width, decoded->height), std::make_tuple(source->width, source->height));
    // Keeps the largest difference over all pixels and channels, so a mismatch yields one failure
    // showing its size and not one per pixel.
    int worst = 0;
    for (std::size_t k = 0; k < source->pixels.size(); ++k) {
        for (int shift : {16, 8, 0}) {
            const int a = static_cast<int>((decoded->pixels[k] >> shift) & 0xFF);
            const int b = static_cast<int>((source->pixels[k] >> shift) & 0xFF);
            worst = std::max(worst, std::abs(a - b));
        }
    }
    EXPECT_LE(worst, 3);
}

TEST(Ink8Col, MemberWhoseBitmapDataIsEmptyIsSkipped) {
    CorpusFile file("director-tests/D4-win/INK8COL.DIR");
    if (!file.Present()) GTEST_SKIP() << "corpus absent";
    ASSERT_NO_FATAL_FAILURE(file.Load());
    ASSERT_EQ(file.skipped().size(), 1u);
    const SkippedMember& s = file.skipped()[0];
    EXPECT_EQ(std::make_tuple(s.m_nCastIndex, s.m_nMemberNumber, s.m_Reason),
              std::make_tuple(0, 4, SkipReason::kNoBitmapData));
    // The rectangle and depth are still reported for a member without pixel data.
    EXPECT_EQ(std::make_tuple(s.m_nWidth, s.m_nHeight, s.m_nBitsPerPixel), std::make_tuple(131, 131, 16));
    EXPECT_EQ(s.m_strName, "PAL.BMP");
}

TEST(PuppetSprite, ShowsThreeColoursOfTheMacintoshCube) {
    CorpusFile file("director-tests/D4-mac/puppetSprite-test");
    if (!file.Present()) GTEST_SKIP() << "corpus absent";
    ASSERT_NO_FATAL_FAILURE(file.Load());
    ASSERT_EQ(file.members().size(), 1u);
    const auto picture = file.Decode(file.members()[0]);
    ASSERT_TRUE(picture);
    // Comparing sets makes both a missing and an additional colour fail, while position and
    // frequency do not matter. Values are 0xRRGGBB. The extra parentheses keep the commas in the
    // braces from splitting the macro argument.
    EXPECT_EQ(std::set<std::uint32_t>(picture->pixels.begin(), picture->pixels.end()),
              (std::set<std::uint32_t>{0xCC3366, 0xFFFFFF, 0x3300CC}));
}

// Both libraries start at member 1, so a member number alone is ambiguous and each lookup must
// also say which library it means. The owners 1024 and 1025 tell the two apart.
TEST(MultipleCasts, EachLibraryNumbersFromItsCastListEntry) {
    CorpusFile file("director-tests/saving/multiple_casts_test_d5.dir");
    if (!file.Present()) GTEST_SKIP() << "corpus absent";
    ASSERT_NO_FATAL_FAILURE(file.Load());
    RifxMap map;
    static constexpr std::array<std::uint32_t, 1> kMovie{kTagMV93};
    // Opens the map a second time on the file that Load left open, because CorpusFile does not
    // keep the map.
    ASSERT_EQ(OpenRifx(file.file(), kMovie, "zero", map), 0);
    ASSERT_EQ(map.m_CastLibraries.size(), 2u);
    EXPECT_EQ(std::make_tuple(map.m_CastLibraries[0].m_nOwner, map.m_CastLibraries[0].m_nFirstMember),
              std::make_tuple(1024u, 1));
    EXPECT_EQ(std::make_tuple(map.m_CastLibraries[1].m_nOwner, map.m_CastLibraries[1].m_nFirstMember),
              std::make_tuple(1025u, 1));
    // Palette member 2 of the second library.
    std::optional<MemberChunk> palette;
    // The last argument is the zero-based library index, so 1 selects the second library. Success
    // with no match is possible, hence the separate check that palette holds a value.
    ASSERT_EQ(map.FindMemberChunk(file.file(), 2, kTagCLUT, palette, 1), 0);
    ASSERT_TRUE(palette);
    char name[kNameSize] = {};
    // The palette's name belongs to the member's own section, so that section is located and not
    // the palette chunk.
    ReadMemberName(file.file(), file.byteOrder(), map.ChunkPosition(palette->m_nMemberSection), name);
    EXPECT_STREQ(name, "Original Palette");
    EXPECT_EQ(file.NameInSlot(1, 0), "palette_duplication_test_d5");
    EXPECT_EQ(file.NameInSlot(0, 0), "bitmap_16bpp_d5_mac.dir");
}

// Checks the listed and the skipped members of one movie together: 33 bitmaps are listed and 12
// are reported with a number and a reason.
TEST(ImagesMovie, ReportsTheMembersItCannotShow) {
    CorpusFile file("tonguetwister/images.dir");
    if (!file.Present()) GTEST_SKIP() << "corpus absent";
    ASSERT_NO_FATAL_FAILURE(file.Load());
    EXPECT_EQ(file.members().size(), 33u);
    std::vector<std::tuple<int, SkipReason>> reasons;
    for (const SkippedMember& s : file.skipped()) reasons.emplace_back(s.m_nMemberNumber, s.m_Reason);
    const auto linked = SkipReason::kLinked, empty = SkipReason::kEmptyRectangle;
    // A vector comparison, so the skipped members must also come in ascending member order, with
    // none missing or repeated.
    EXPECT_EQ(reasons, (std::vector<std::tuple<int, SkipReason>>{{9, linked}, {10, linked}, {11, linked},
                                                                 {12, linked}, {22, empty}, {32, linked},
                                                                 {41, empty}, {42, empty}, {43, empty},
                                                                 {44, empty}, {45, empty}, {46, empty}}));
    // Entry 0 is member 9, the first linked one. Its full path is kept apart from its name, which
    // here equals the file name without folder and extension.
    EXPECT_EQ(file.skipped()[0].m_strLinkedFile, "C:\\My Documents\\65x85_smile_2colors.bmp");
    EXPECT_EQ(file.skipped()[0].m_strName, "65x85_smile_2colors");
}

}  // namespace
}  // namespace mivo
