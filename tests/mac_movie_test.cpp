// Director 2 and 3 movies from the Macintosh: every form of the same cast (MacBinary
// I-III, AppleDouble, a bare resource fork) lists the same members and gives the same
// pixels as its RIFX form; packed data is one stream across row ends; damaged forks
// get their own result codes; files are recognised by their first 128 bytes.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "director/container.h"
#include "director/file_kind.h"
#include "director/mac_movie.h"
#include "director/member_image.h"
#include "director/rejection.h"
#include "director/resource_fork.h"
#include "fixture/mac_builder.h"
#include "support/fixture_file.h"
#include "support/listing.h"
#include "support/cast_files.h"
#include "support/run_program.h"
#include "support/temp_folder.h"

namespace mivo {
namespace {

using fixture::BitmapDescription;
using fixture::Bytes;
using fixture::ForkResource;
using fixture::MacMovieBuilder;
using testing::ListAndRender;
using testing::Listing;

constexpr std::uint32_t kTagVWCR = MakeTag("VWCR");
constexpr std::uint32_t kTagSTXT = MakeTag("STXT");
constexpr std::uint32_t kTagSCVW = MakeTag("SCVW");

// Builds the description that AddBitmap takes next to the rows. Without a name the description
// keeps its own default, so a member can be made that stores none.
BitmapDescription Bitmap(int depth, int width, int height, int paletteId = 0, const char* name = nullptr) {
    BitmapDescription description;
    description.depth = depth;
    description.width = width;
    description.height = height;
    description.paletteId = paletteId;
    if (name) description.name = name;
    return description;
}

// Rows end on a whole 16-bit word, except at 32 bits, where a pixel takes four bytes. A row of 37
// pixels at 1 bit gives (37 + 15) / 16 = 3 words, so 6 bytes; 13 pixels at 8 bits give 7 words, so
// 14 bytes.
int RowBytes(int depth, int width) { return depth == 32 ? 4 * width : 2 * ((width * depth + 15) / 16); }

// Rows of long runs of one value that carry on over the ends of rows, so that a
// stream packed over the whole picture has runs that cross them.
Bytes Rows(int depth, int width, int height, int seed = 1) {
    // The size must match what the builder expects for this depth and width, so it comes from
    // RowBytes and not from the width alone.
    const int rowBytes = RowBytes(depth, width);
    Bytes rows(static_cast<std::size_t>(rowBytes * height));
    // The value changes every 23 bytes and wraps at 256. With 30-byte rows the second run covers
    // bytes 23 to 45 and so crosses the first row end at 30. The seed shifts the start value,
    // which keeps the pictures of one movie apart.
    for (std::size_t k = 0; k < rows.size(); ++k) rows[k] = static_cast<std::uint8_t>(seed * 37 + (k / 23) * 11);
    return rows;
}

// One movie to build: fill adds the members, and the other fields go to the builder's constructor.
// A row that states no more than a name and fill gets member numbers from 1, table id 1024 and
// version 0x405.
struct FormsCase {
    const char* name;
    // Works on a builder made fresh for each test, so a row can be run once for every Macintosh
    // form without carrying anything over.
    std::function<void(MacMovieBuilder&)> fill;
    int first = 1;
    std::int16_t castTableId = 1024;
    int version = 0x405;
};

// GoogleTest finds this by the argument's namespace and prints the name for a failing parameter;
// without it the message would show the raw bytes of the struct.
void PrintTo(const FormsCase& c, std::ostream* os) { *os << c.name; }

// Each row is paired with each entry of kMacForms, so a new row here adds one test for every form.
const FormsCase kFormsCases[] = {
    {"EightBitPackedAcrossRowEnds",
     [](MacMovieBuilder& m) { m.AddBitmap(1, Bitmap(8, 30, 7, 0, "picture"), Rows(8, 30, 7)); }},
    {"RawAndPackedOfEveryDepth",
     [](MacMovieBuilder& m) {
         BitmapDescription shortForm = Bitmap(1, 20, 6);
         shortForm.longForm = false;
         m.AddBitmap(1, shortForm, Rows(1, 20, 6));
         // The last argument false stores the rows as they are, without packing. Nine pixels at 2
         // bits take 18 bits, which round up to two words, so rows of 4 bytes.
         m.AddBitmap(2, Bitmap(2, 9, 3, -2), Rows(2, 9, 3, 2), false);
         m.AddBitmap(3, Bitmap(4, 9, 5, -2), Rows(4, 9, 5, 3));
         m.AddBitmap(4, Bitmap(8, 13, 4), Rows(8, 13, 4, 4), false);
         m.AddBitmap(5, Bitmap(16, 11, 6, 0), Rows(16, 11, 6, 5));
         m.AddBitmap(6, Bitmap(32, 7, 5, 0), Rows(32, 7, 5, 6));
         // Raw rows of 4 * 163 = 652 bytes, far wider than those of the packed 32-bit member
         // above.
         m.AddBitmap(7, Bitmap(32, 163, 4, 0), Rows(32, 163, 4, 7), false);
     }},
    {"PaletteMemberNamedInVwci",
     [](MacMovieBuilder& m) {
         m.AddMember(1, 3, Bytes(28, 0), std::nullopt, {{kTagSTXT, Bytes(40, 1)}});
         // Palette id 4 is the number of the palette member added last, so a bitmap refers to a
         // member that comes after it in the cast. Both bitmaps share that one palette.
         m.AddBitmap(2, Bitmap(8, 40, 9, 4), Rows(8, 40, 9));
         m.AddBitmap(3, Bitmap(8, 17, 3, 4), Rows(8, 17, 3, 2));
         m.AddPalette(4, {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF}, "NewPal");
     }},
    {"IdsFrom32500WithFilmLoopsAndEmptySlots",
     [](MacMovieBuilder& m) {
         m.AddBitmap(1, Bitmap(8, 12, 12, 0, "one"), Rows(8, 12, 12));
         // A member of type 2 that owns a SCVW chunk sits between the bitmaps, and numbers 3 and 5
         // are not filled. The bitmaps must keep the numbers 1, 4 and 6 in spite of these gaps.
         m.AddMember(2, 2, Bytes(14, 0), std::nullopt, {{kTagSCVW, Bytes(30, 2)}});
         m.AddBitmap(4, Bitmap(8, 10, 3), Rows(8, 10, 3, 5));
         BitmapDescription oneBit = Bitmap(1, 37, 42);
         oneBit.longForm = false;
         m.AddBitmap(6, oneBit, Rows(1, 37, 42, 6));
     },
     1, 32500},
    {"SharedCastFromMember321",
     [](MacMovieBuilder& m) {
         // The cast starts at member 321, the builder's first number, and 322 stays empty. Numbers
         // counted from 1, or closed up over the gap, would differ from those of the RIFX form.
         m.AddBitmap(321, Bitmap(8, 16, 2, 0, "first"), Rows(8, 16, 2));
         m.AddBitmap(323, Bitmap(8, 16, 2, 0, "third"), Rows(8, 16, 2, 3));
     },
     321},
    // A version whose 32-bit members carry alpha in their first plane.
    {"ThirtyTwoBitWithAlpha",
     [](MacMovieBuilder& m) {
         m.AddBitmap(1, Bitmap(32, 21, 6, 0), Rows(32, 21, 6, 8));
         m.AddBitmap(2, Bitmap(32, 9, 3, 0), Rows(32, 9, 3, 9), false);
     },
     1, 1024, kFirstAlphaVersion},
    {"DirectorTwoConfig",
     [](MacMovieBuilder& m) {
         m.AddBitmap(1, Bitmap(8, 206, 21, 0), Rows(8, 206, 21));
         BitmapDescription oneBit = Bitmap(1, 22, 136);
         oneBit.longForm = false;
         m.AddBitmap(2, oneBit, Rows(1, 22, 136, 2));
     },
     1, 1024, 0},
};

struct MacForm {
    const char* name;
    const char* file;
    std::function<Bytes(const MacMovieBuilder&)> write;
};

// Shared by the bitmap comparison and by the listing of every member below, so a form added here
// is checked in both.
const MacForm kMacForms[] = {
    {"MacBinaryOne", "Movie", [](const MacMovieBuilder& m) { return m.MacBinary(1); }},
    {"MacBinaryTwo", "movie.bin", [](const MacMovieBuilder& m) { return m.MacBinary(2); }},
    {"MacBinaryThree", "D3.1-Movie", [](const MacMovieBuilder& m) { return m.MacBinary(3); }},
    {"AppleDouble", "._Movie", [](const MacMovieBuilder& m) { return m.AppleDouble(); }},
    {"BareFork", "Movie.rsrc", [](const MacMovieBuilder& m) { return m.Fork(); }},
};

// Holds no state of its own. The parameter is one row of each table, and 7 movies in 5 forms make
// 35 tests.
class MacForms : public ::testing::TestWithParam<std::tuple<FormsCase, MacForm>> {};

TEST_P(MacForms, ListTheSameMembersAndPixelsAsTheRifxForm) {
    const auto& [c, form] = GetParam();
    MacMovieBuilder builder(c.first, c.castTableId, c.version);
    // Both files compared below come from this one builder, so a difference between them lies in
    // how they are stored or read, not in the members.
    c.fill(builder);
    const Listing rifx = ListAndRender(builder.Rifx(), "movie.dir");
    // The cast-only policy: a Director 2 or 3 movie is always read.
    const Listing mac = ListAndRender(form.write(builder), form.file, CastFormPolicy{false});
    // These checks stop the test, because the loop reads the members, labels, images and alphas of
    // both listings by the same index.
    ASSERT_EQ(rifx.code, 0);
    ASSERT_EQ(mac.code, 0) << mac.rejection;
    EXPECT_EQ(mac.form, ContainerForm::kResourceFork);
    ASSERT_EQ(mac.members.size(), rifx.members.size());
    // Two empty listings would agree with each other and let the loop pass without comparing
    // anything.
    ASSERT_FALSE(mac.members.empty());
    for (std::size_t k = 0; k < mac.members.size(); ++k) {
        // Adds the index to the message of any check that fails in this round of the loop.
        SCOPED_TRACE("member " + std::to_string(k));
        const BitmapMember &a = mac.members[k], &b = rifx.members[k];
        EXPECT_STREQ(a.m_szName, b.m_szName);
        EXPECT_EQ(a.m_nMemberNumber, b.m_nMemberNumber);
        EXPECT_EQ(a.m_nCastIndex, b.m_nCastIndex);
        EXPECT_EQ(a.m_nWidth, b.m_nWidth);
        EXPECT_EQ(a.m_nHeight, b.m_nHeight);
        EXPECT_EQ(a.m_nBitsPerPixel, b.m_nBitsPerPixel);
        EXPECT_EQ(a.m_nPaletteId, b.m_nPaletteId);
        EXPECT_EQ(a.m_nPaletteLib, b.m_nPaletteLib);
        EXPECT_EQ(a.m_nTop, b.m_nTop);
        EXPECT_EQ(a.m_nLeft, b.m_nLeft);
        EXPECT_EQ(a.m_nRegX, b.m_nRegX);
        EXPECT_EQ(a.m_nRegY, b.m_nRegY);
        EXPECT_EQ(a.m_nFileVersion, b.m_nFileVersion);
        // The position of a palette depends on the layout of its container, so the two numbers may
        // differ. What must agree is whether the member has a palette in the file at all, which a
        // position other than 0 tells.
        EXPECT_EQ(a.m_nClutPos != 0, b.m_nClutPos != 0);
        // The one field that has to differ: the Macintosh form holds its data as one stream, the
        // RIFX form row by row. The equal images below show that both ways lead to the same
        // pixels.
        EXPECT_TRUE(a.m_bOneStream);
        EXPECT_FALSE(b.m_bOneStream);
        EXPECT_EQ(mac.labels[k], rifx.labels[k]);
        EXPECT_EQ(mac.images[k], rifx.images[k]);
        EXPECT_EQ(mac.alphas[k], rifx.alphas[k]);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, MacForms, ::testing::Combine(::testing::ValuesIn(kFormsCases), ::testing::ValuesIn(kMacForms)),
                         [](const ::testing::TestParamInfo<MacForms::ParamType>& info) {
                             // Joins both names, as in EightBitPackedAcrossRowEnds_MacBinaryOne.
                             // GoogleTest needs a unique name for each pair, made of letters,
                             // digits and underscores.
                             return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
                         });

TEST(MacStream, PackedDataIsOneStreamWhoseRunsCrossRowEnds) {
    // 8 rows of 10 bytes all one value: one stream is 6 repeat runs of 129 or fewer
    // bytes that cover several rows each; row by row the same bytes would shear.
    const Bytes rows(80, 0x2A);
    MacMovieBuilder builder;
    builder.AddBitmap(1, Bitmap(8, 10, 8), rows);
    // The packed data is checked in the builder's own resource list first, so that the picture
    // read afterwards is known to come from a run that crosses rows.
    const std::vector<ForkResource> resources = builder.Resources();
    const auto bitmap = std::find_if(resources.begin(), resources.end(), [](const ForkResource& r) { return r.type == kTagBITD; });
    // Stops here if there is no bitmap resource, since the next check reads through the iterator.
    ASSERT_NE(bitmap, resources.end());
    // The whole picture packs into two bytes. The count byte is 1 - 80 = -79, stored as 177, and
    // PackBits reads that as 257 - 177 = 80 repeats of the byte that follows: all eight rows in a
    // single run.
    EXPECT_EQ(bitmap->data, (Bytes{static_cast<std::uint8_t>(1 - 80), 0x2A}));
    const Listing mac = ListAndRender(builder.MacBinary(), "Movie");
    ASSERT_EQ(mac.code, 0) << mac.rejection;
    ASSERT_EQ(mac.images.size(), 1u);
    // Every pixel is index 0x2A: 8 rows of 12 bytes (10 pixels and BMP padding).
    const Bytes& image = mac.images[0];
    // Pixels of an 8-bit BMP start at 14 + 40 + 256 * 4 = 1078, after both headers and the colour
    // table. Rows of 10 pixels are padded to 12 bytes, so the file has 1078 + 96 = 1174 bytes.
    ASSERT_EQ(image.size(), 1078u + 8 * 12);
    for (int y = 0; y < 8; ++y) {
        // Looks at the 10 pixels of each row and leaves the two padding bytes out. The order of
        // the rows does not matter here, as they are all alike.
        for (int x = 0; x < 10; ++x) EXPECT_EQ(image[1078 + static_cast<std::size_t>(y * 12 + x)], 0x2A) << x << "," << y;
    }
}

// ---- Every member kind --------------------------------------------------------------

struct ListedMember {
    // The type number as stored in the cast, not the name of a kind; 1 is a bitmap.
    std::uint32_t type;
    int number;
    std::string name;
    std::vector<std::pair<std::uint32_t, Bytes>> chunks;  // tag and data of each owned chunk with data
    bool operator==(const ListedMember&) const = default;
};

// Reads a file's cast and then the data of each chunk its members own, giving plain values that
// can be compared after the file is closed. The cast has to be read first, as it supplies the
// chunk positions.
std::vector<ListedMember> EveryMember(const Bytes& bytes, const std::string& name) {
    // Lives until the function returns, because the chunks are still read through the container in
    // the loop below.
    testing::FixtureFile fixture(bytes, name);
    Container container;
    // EXPECT and not ASSERT here and below: GoogleTest's ASSERT macros return without a value,
    // which a function that returns a list does not allow. A failure is noted and the function
    // goes on.
    EXPECT_EQ(OpenContainer(fixture.file(), container), 0);
    std::vector<BitmapMember> bitmaps;
    std::vector<CastMember> every;
    int order = 0;
    EXPECT_EQ(ReadCast(container, 0, "zero", bitmaps, order, CastFormPolicy{true}, nullptr, &every), 0);
    std::vector<ListedMember> listed;
    for (const CastMember& member : every) {
        // The reference stays valid while the chunks are added, since listed itself does not grow
        // before the next member.
        ListedMember& m = listed.emplace_back(ListedMember{member.m_nType, member.m_nMemberNumber, member.m_strName, {}});
        for (const OwnedChunk& chunk : member.m_Chunks) {
            // A chunk without data is left out of the comparison, so it makes no difference if one
            // form has such an entry and the other has none.
            if (chunk.m_nLength == 0) continue;
            Block block;
            std::int64_t length = 0;
            EXPECT_EQ(ReadChunk(container, chunk.m_nPosition, order, block, length), 0);
            // The block starts with the chunk's header, which is dropped so that only the data is
            // compared.
            m.chunks.emplace_back(chunk.m_nTag, Bytes(block.begin() + kChunkHeaderSize, block.end()));
        }
    }
    return listed;
}

TEST(MacMembers, EveryMemberListsWithItsChunksAsInTheRifxForm) {
    // With table id 32500 the resource ids lie close to the top of the signed 16-bit range, which
    // ends at 32767.
    MacMovieBuilder builder(1, 32500);
    builder.AddMember(1, 3, Bytes(28, 0), "field", {{kTagSTXT, Bytes{0, 0, 0, 12, 0, 0, 0, 2, 0, 0, 0, 2, 'h', 'i', 0, 0}}});
    builder.AddBitmap(2, Bitmap(8, 12, 3, 4, "picture"), Rows(8, 12, 3));
    builder.AddMember(3, 2, Bytes(14, 1), "loop", {{kTagSCVW, Bytes(40, 3)}});
    builder.AddPalette(4, {0x102030, 0x405060}, "NewPal");
    // Number 5 is skipped to leave an empty slot. The list must pass over it and still give this
    // member the number 6.
    builder.AddMember(6, 7, Bytes(30, 0), std::nullopt, {{kTagSTXT, Bytes{0, 0, 0, 12, 0, 0, 0, 2, 0, 0, 0, 2, 'o', 'k', 0, 0}}});
    builder.AddMember(7, 8, Bytes(17, 0), "Square");
    const std::vector<ListedMember> rifx = EveryMember(builder.Rifx(), "movie.dir");
    // Six members were added, so the empty slot 5 is not listed. The fixed count also keeps the
    // comparisons below from running on an empty list.
    ASSERT_EQ(rifx.size(), 6u);
    for (const MacForm& form : kMacForms) {
        SCOPED_TRACE(form.name);
        const std::vector<ListedMember> mac = EveryMember(form.write(builder), form.file);
        ASSERT_EQ(mac.size(), rifx.size());
        for (std::size_t k = 0; k < mac.size(); ++k) {
            EXPECT_EQ(mac[k].type, rifx[k].type) << k;
            EXPECT_EQ(mac[k].number, rifx[k].number) << k;
            EXPECT_EQ(mac[k].name, rifx[k].name) << k;
            // Bitmap data is stored otherwise (one stream against rows): its pixels are compared above.
            if (mac[k].type != 1) {
                EXPECT_EQ(mac[k].chunks, rifx[k].chunks) << k;
            }
        }
    }
}

TEST(MacMembers, PalettesConvertThroughTheMemberKindsAsFromTheRifxForm) {
    testing::TempFolder folder;
    MacMovieBuilder builder;
    // The bitmap uses palette member 2, yet only palettes are asked for below, so the picture
    // itself is not among the kinds chosen.
    builder.AddBitmap(1, Bitmap(8, 12, 3, 2), Rows(8, 12, 3));
    builder.AddPalette(2, {0xFF0000, 0x00FF00, 0x0000FF}, "NewPal");
    fixture::WriteFile(folder.Path("Movie"), builder.MacBinary());
    fixture::WriteFile(folder.Path("Movie.dir"), builder.Rifx());
    // Runs the real program once for each source, each with its own output folder, so that neither
    // run can overwrite the other's file. The profile path lies in the temporary folder and keeps
    // the user's own settings out.
    const auto convert = [&](const std::string& file, const std::string& out) {
        return testing::RunProgram(MIVO_CLI_PATH, {"convert", "-o", folder.Path(out), "--movies", "--members", "palette", "-q", folder.Path(file)},
                                   {{"MIVO_PROFILE", folder.Path("MIVO.INI")}});
    };
    const testing::ProgramResult mac = convert("Movie", "mac"), rifx = convert("Movie.dir", "rifx");
    EXPECT_EQ(mac.status, 0) << mac.err;
    EXPECT_EQ(rifx.status, 0) << rifx.err;
    const std::string written = testing::ReadFileText(folder.Path("mac/Movie_palette.gpl"));
    // Shows that the palette was really written, name included, before the two texts are compared;
    // two empty texts would be equal as well.
    EXPECT_NE(written.find("NewPal"), std::string::npos) << written;
    // The output for Movie.dir keeps the extension in its name, so the two names differ while the
    // contents must be the same.
    EXPECT_EQ(written, testing::ReadFileText(folder.Path("rifx/Movie.dir_palette.gpl")));
}

// Director 2 and 3 film loops: updates in words of one byte each, 16-byte records.
TEST(MacMembers, FilmLoopsListTheirFramesThroughTheirKind) {
    using fixture::ScoreUpdate;
    // After the first argument come ink, member, x, y, width and height, as the expected metadata
    // below shows: ink 8, member 1 at 30, 40 with size 12 by 3.
    const Bytes first = fixture::Director3Sprite(1, 8, 1, 30, 40, 12, 3);
    Bytes second = fixture::Director3Sprite(1, 8, 3, 31, 41, 5, 5);
    // Each inner list is one frame, and each pair is a byte offset and the bytes written there.
    // Channel 1 starts at 32 and takes 16 bytes, so 38 is its seventh byte and 48 the start of
    // channel 2. What a frame does not write stays as the frame before left it.
    const Bytes score = fixture::Director3FilmLoopScore({
        {{32, first}},                                      // channel 1 whole
        {{38, Bytes(second.begin() + 6, second.end())}},    // then its member, place and size
        {{48, fixture::Director3Sprite(1, 0, 1, 1, 2, 12, 3)}},  // and channel 2 beside it
    });
    // Puts the score into a movie between the two bitmaps it shows, members 1 and 3, and converts
    // only film loops. The metadata is read before returning because the folder is local to this
    // function.
    const auto run = [](const Bytes& loopScore, const std::string& name) {
        testing::TempFolder folder;
        MacMovieBuilder builder;
        builder.AddBitmap(1, Bitmap(8, 12, 3, 0), Rows(8, 12, 3));
        builder.AddMember(2, 2, Bytes(14, 0), "loop", {{kTagSCVW, loopScore}});
        builder.AddBitmap(3, Bitmap(8, 5, 5, 0), Rows(8, 5, 5, 3));
        fixture::WriteFile(folder.Path(name), builder.MacBinary());
        const testing::ProgramResult result = testing::RunProgram(
            MIVO_CLI_PATH, {"convert", "-o", folder.Path("out"), "--members", "filmloop", "--metadata", folder.Path(name)},
            {{"MIVO_PROFILE", folder.Path("MIVO.INI")}});
        return std::make_pair(result, testing::ReadFileText(folder.Path("out/" + name + ".json")));
    };
    const auto [result, metadata] = run(score, "Loop");
    EXPECT_EQ(result.status, 0) << result.err;
    // Frame by frame: channel, member, x, y, width, height.
    EXPECT_THAT(metadata, ::testing::HasSubstr("\"frame_count\": 3"));
    // These texts include the line breaks and indentation of the metadata, so a change to how the
    // JSON is laid out fails here even if the values stay right.
    for (const char* sprite : {"\"channel\": 1,\n                \"cast_library\": -1,\n                \"member\": 1,\n                \"x\": 30,\n                \"y\": 40,\n                \"width\": 12,\n                \"height\": 3,\n                \"ink\": 8",
                               "\"member\": 3,\n                \"x\": 31,\n                \"y\": 41,\n                \"width\": 5",
                               "\"channel\": 2,\n                \"cast_library\": -1,\n                \"member\": 1,\n                \"x\": 1"}) {
        EXPECT_THAT(metadata, ::testing::HasSubstr(sprite)) << metadata;
    }
    // A used length past the chunk passes the loop over with its reason.
    Bytes cut = score;
    // Byte 3 is the lowest byte of the big-endian used length at the start of the score. One more
    // than before claims one byte that the chunk does not have.
    cut[3] = static_cast<std::uint8_t>(cut[3] + 1);
    const auto [damaged, damagedMetadata] = run(cut, "Damaged");
    // The status reports the loop that was passed over, while the metadata is still written and
    // carries the reason.
    EXPECT_EQ(damaged.status, 1);
    EXPECT_THAT(damagedMetadata, ::testing::HasSubstr("the film loop's frames run outside its chunk"));
}

// ---- Damaged files ---------------------------------------------------------------

Bytes PatchedFork(const std::function<void(Bytes&)>& patch) {
    // Before the patch this is a sound fork with one small bitmap, so the result code can be put
    // down to the patch. The callers add the wrapper afterwards, and so a patch does not upset the
    // wrapper's own fields.
    MacMovieBuilder builder;
    builder.AddBitmap(1, Bitmap(8, 8, 4, 0, "a"), Rows(8, 8, 4));
    Bytes fork = builder.Fork();
    patch(fork);
    return fork;
}

// Writes the highest byte first, the order of a resource fork, over four bytes that must already
// exist; the vector does not grow. The value 0x10000 becomes 00 01 00 00.
void Put32(Bytes& bytes, std::size_t at, std::uint32_t v) {
    for (int k = 0; k < 4; ++k) bytes[at + static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(v >> (24 - 8 * k));
}
std::uint32_t Get32(const Bytes& bytes, std::size_t at) {
    // The upper bytes are widened to 32 unsigned bits before the shift; as a plain int, a top byte
    // of 0x80 or more would be shifted into the sign.
    return std::uint32_t{bytes[at]} << 24 | std::uint32_t{bytes[at + 1]} << 16 | std::uint32_t{bytes[at + 2]} << 8 | bytes[at + 3];
}

// The file is a function, so its bytes are built when its test runs and not while the table is set
// up. That matters for the cases with thousands of resources.
struct DamageCase {
    const char* name;
    std::function<Bytes()> file;
    int code;
};

void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.name; }

const DamageCase kDamageCases[] = {
    {"MacBinaryCutShort",
     [] {
         MacMovieBuilder builder;
         builder.AddBitmap(1, Bitmap(8, 8, 4), Rows(8, 8, 4));
         Bytes file = builder.MacBinary();
         // Keeps the 128-byte header and 72 bytes after it. The header is whole and is recognised,
         // but the fork it promises does not fit in what remains.
         file.resize(200);
         return file;
     },
     kForkWrapperBad},
    {"AppleDoubleForkPastTheEnd",
     [] {
         Bytes file = fixture::AppleDoubleFile(PatchedFork([](Bytes&) {}));
         file.resize(file.size() - 10);
         return file;
     },
     kForkWrapperBad},
    {"MapLengthPastTheFork", [] { return fixture::MacBinaryFile(PatchedFork([](Bytes& f) { Put32(f, 12, 0x10000); })); },
     kForkHeaderBad},
    {"TypeCountPastTheMap",
     [] {
         return fixture::MacBinaryFile(PatchedFork([](Bytes& f) {
             // The second 32-bit number of a fork's header is the offset of its map. The other
             // patches find the map the same way, since it comes after the data.
             const std::size_t map = Get32(f, 4);
             // The type list starts 28 bytes into the map with the number of types less one.
             // 0x0FFF therefore means 4096 entries of 8 bytes, 32768 bytes in a map that is far
             // smaller.
             f[map + 28] = 0x0F;  // the type count
             f[map + 29] = 0xFF;
         }));
     },
     kForkMapBad},
    {"ReferenceCountPastTheMap",
     [] {
         return fixture::MacBinaryFile(PatchedFork([](Bytes& f) {
             const std::size_t map = Get32(f, 4);
             // The first type entry starts at map + 30, and its count follows the 4-byte tag. A
             // high byte of 0x7F asks for at least 32513 references of 12 bytes each.
             f[map + 30 + 4] = 0x7F;  // the first type's reference count
         }));
     },
     kForkMapBad},
    {"ReferenceListsSharedByTypes",
     [] {
         // 2000 types that all list the first type's 2000 references: 4 million resources.
         constexpr std::size_t kTypes = 2000, kIds = 2000;
         std::vector<fixture::ForkResource> resources;
         for (std::size_t id = 0; id < kIds; ++id) {
             resources.push_back({MakeTag("ICON"), static_cast<std::int16_t>(id), {}, std::nullopt, 0});
         }
         // Every further type gets a tag of its own and one resource, so the fork really holds
         // 2000 + 1999 = 3999 resources before the entries are changed.
         for (std::size_t t = 1; t < kTypes; ++t) {
             resources.push_back({MakeTag("ICON") + static_cast<std::uint32_t>(t), 0, {}, std::nullopt, 0});
         }
         Bytes fork = fixture::ResourceFork(resources);
         const std::size_t firstType = Get32(fork, 4) + 30;
         for (std::size_t t = 1; t < kTypes; ++t) {
             // Copies the count and the list offset, the last four bytes of the first type's
             // entry, into each other entry. Every list then lies inside the map, so a range check
             // on one list finds nothing; only the total gives it away.
             std::copy_n(fork.begin() + static_cast<std::ptrdiff_t>(firstType + 4), 4,
                         fork.begin() + static_cast<std::ptrdiff_t>(firstType + 8 * t + 4));
         }
         return fixture::MacBinaryFile(fork);
     },
     kForkMapBad},
    {"InfoDataSharedByMembers",
     [] {
         // 2000 members whose info resources all point at the first one's 100000 bytes.
         constexpr int kMembers = 2000;
         MacMovieBuilder builder;
         for (int number = 1; number <= kMembers; ++number) {
             // The data really stored is small: one block of 100000 bytes and 4 bytes for each
             // other member. Once shared, 2000 readings of the large block would come to 200
             // million bytes.
             builder.AddMember(number, 3, Bytes(28, 0), std::nullopt, {{MakeTag("VWCI"), Bytes(number == 1 ? 100000 : 4, 0)}});
         }
         Bytes fork = builder.Fork();
         const std::size_t map = Get32(fork, 4), typeList = map + 28;
         // Counts in a fork are stored less one, so one is added here and for the references
         // below.
         const std::size_t types = (std::size_t{fork[typeList]} << 8 | fork[typeList + 1]) + 1;
         for (std::size_t t = 0; t < types; ++t) {
             const std::size_t entry = typeList + 2 + 8 * t;
             if (Get32(fork, entry) != MakeTag("VWCI")) continue;
             const std::size_t count = (std::size_t{fork[entry + 4]} << 8 | fork[entry + 5]) + 1;
             // The offset of a reference list counts from the start of the type list, not from the
             // start of the map.
             const std::size_t references = typeList + (std::size_t{fork[entry + 6]} << 8 | fork[entry + 7]);
             // Starts at the second reference and gives each the first one's attribute byte and
             // data offset, the four bytes at 4 within its 12. Each reference is in range when
             // looked at alone.
             for (std::size_t r = 1; r < count; ++r) Put32(fork, references + 12 * r + 4, Get32(fork, references + 4));
         }
         return fixture::MacBinaryFile(fork);
     },
     kForkTooLarge},
    {"ResourceDataPastTheDataArea",
     [] {
         return fixture::MacBinaryFile(PatchedFork([](Bytes& f) {
             const std::size_t map = Get32(f, 4);
             const std::size_t types = (std::size_t{f[map + 28]} << 8 | f[map + 29]) + 1;
             // The reference lists follow straight after the type entries, so this is the first
             // reference of the first type. The value written below is an attribute byte of 0 and
             // a data offset of 0xFFFF00.
             const std::size_t reference = map + 28 + 2 + 8 * types;
             Put32(f, reference + 4, 0x00FFFF00);
         }));
     },
     kForkResourceBad},
    {"ResourceLengthPastTheDataArea",
     [] { return fixture::MacBinaryFile(PatchedFork([](Bytes& f) { Put32(f, 256, 0x7FFFFFFF); })); }, kForkResourceBad},
    {"DuplicateIds",
     [] {
         MacMovieBuilder builder;
         builder.AddBitmap(1, Bitmap(8, 8, 4), Rows(8, 8, 4));
         // Member 1's bitmap data already has id 1025, the table id 1024 plus its number, so the
         // fork now holds two resources of the same type and id.
         builder.AddResource({kTagBITD, 1025, Bytes(32, 1), std::nullopt, 0});
         return builder.MacBinary();
     },
     kForkDuplicateId},
    {"NoCastTable",
     [] {
         // A config without a cast table is no movie at all, which is a different code from a cast
         // table that is present but damaged.
         return fixture::MacBinaryFile(fixture::ResourceFork({{kTagVWCF, 1024, Bytes(48, 0), std::nullopt, 0}}));
     },
     kForkNoMovie},
    {"CastTableEntryPastTheResource",
     [] {
         MacMovieBuilder builder;
         builder.AddBitmap(1, Bitmap(8, 8, 4), Rows(8, 8, 4));
         // The entry opens with 28, but only three bytes follow it in the resource.
         builder.SetCastTable(Bytes{28, 1, 0, 0x80});
         return builder.MacBinary();
     },
     kForkCastBad},
    {"ConfigCutShort",
     [] {
         // Both resources of a movie are there, so it counts as one; the config has 10 bytes where
         // the readable cases use 48.
         return fixture::MacBinaryFile(fixture::ResourceFork(
             {{kTagVWCF, 1024, Bytes(10, 0), std::nullopt, 0}, {kTagVWCR, 1024, Bytes{}, std::nullopt, 0}}));
     },
     kForkCastBad},
    {"MacBinaryWithoutAResourceFork", [] { return fixture::MacBinaryFile(Bytes{}); }, kForkNoMovie},
    {"AppleDoubleWithoutAResourceFork",
     [] {
         Bytes file = fixture::AppleDoubleFile(Bytes{});
         // The number of entries is the 16-bit value at offset 24, and this is its low byte. With
         // a count of 1 the resource fork's entry is no longer listed.
         file[24 + 1] = 1;  // the Finder info entry only
         return file;
     },
     kForkNoMovie},
    {"BareForkWithoutAMovie",
     [] { return fixture::ResourceFork({{MakeTag("ICON"), 128, Bytes(128, 0), std::string("icon"), 0}}); }, kForkNoMovie},
};

// The plain tests below use the same suite name. The prefix of the instantiation makes this one
// Cases/MacDamage, so they do not clash.
class MacDamage : public ::testing::TestWithParam<DamageCase> {};

TEST_P(MacDamage, GetsItsResultCodeAndAnExplanation) {
    const Listing listing = ListAndRender(GetParam().file(), "Damaged");
    EXPECT_EQ(listing.code, GetParam().code);
    // The general message with a bare code would mean that the result code has no text of its own.
    EXPECT_THAT(listing.rejection, ::testing::Not(::testing::HasSubstr("cannot be read (code")));
    EXPECT_FALSE(listing.rejection.empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, MacDamage, ::testing::ValuesIn(kDamageCases),
                         [](const ::testing::TestParamInfo<DamageCase>& info) { return std::string(info.param.name); });

TEST(MacDamage, EveryCutOfAMovieIsReadOrRefusedWithoutACrash) {
    MacMovieBuilder builder;
    builder.AddBitmap(1, Bitmap(8, 30, 7, 0, "picture"), Rows(8, 30, 7));
    builder.AddPalette(2, {0xFF0000, 0x00FF00}, "pal");
    builder.AddBitmap(3, Bitmap(8, 5, 5, 2), Rows(8, 5, 5, 2));
    // A bare fork has no wrapper whose lengths could catch the cut early, so it is cut as well as
    // the MacBinary file.
    for (const Bytes& whole : {builder.MacBinary(), builder.Fork()}) {
        // Starts with an empty file and goes on in steps of three bytes, which lands inside the
        // fields of headers, map and data alike.
        for (std::size_t length = 0; length <= whole.size(); length += 3) {
            const Bytes cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(length));
            const Listing listing = ListAndRender(cut, "Cut");
            // A cut may still leave a readable movie, so success is accepted; a refusal has to
            // come with an explanation.
            if (listing.code != 0) {
                EXPECT_FALSE(listing.rejection.empty()) << length;
            }
        }
    }
}

TEST(MacDamage, AnEmptyCastTableIsAnEmptyCast) {
    // The cast table exists but has no bytes. That is a cast without members and no error, unlike
    // the NoCastTable case, where the resource is absent.
    const Listing listing = ListAndRender(fixture::MacBinaryFile(fixture::ResourceFork(
                                              {{kTagVWCF, 1024, Bytes(48, 0), std::nullopt, 0},
                                               {kTagVWCR, 1024, Bytes{}, std::nullopt, 0}})),
                                          "eventsd3.bin");
    EXPECT_EQ(listing.code, 0);
    EXPECT_TRUE(listing.members.empty());
}

// ---- Recognition ------------------------------------------------------------------

TEST(MacRecognition, TheFirst128BytesTellAMacDirectorMovie) {
    MacMovieBuilder builder;
    builder.AddBitmap(1, Bitmap(8, 8, 4), Rows(8, 8, 4));
    const Bytes fork = builder.Fork();
    for (int version : {1, 2, 3}) {
        const Bytes file = builder.MacBinary(version);
        // Passes exactly the first bytes and no more, so recognition cannot depend on anything
        // after them.
        EXPECT_TRUE(IsMacDirectorStart(std::span(file).first(kSniffBytes))) << version;
    }
    EXPECT_TRUE(IsMacDirectorStart(fixture::MacBinaryFile(fork, "D2", 2, fixture::kMacMovieTypeD2)));
    const Bytes appleDouble = fixture::AppleDoubleFile(fork);
    EXPECT_TRUE(IsMacDirectorStart(std::span(appleDouble).first(kSniffBytes)));
    // Another program's file, a damaged CRC, a bare fork (told by its name), other files.
    EXPECT_FALSE(IsMacDirectorStart(fixture::MacBinaryFile(fork, "Text", 2, MakeTag("TEXT"), MakeTag("ttxt"))));
    Bytes badCrc = builder.MacBinary(2);
    // Byte 125 is the low byte of the CRC in a MacBinary II header. Flipping one bit leaves every
    // other field right, so it is the checksum that decides.
    badCrc[125] ^= 1;
    EXPECT_FALSE(IsMacDirectorStart(badCrc));
    // A bare fork can be read as a movie, but its start is not taken as proof; it has to be found
    // by its .rsrc name instead.
    EXPECT_FALSE(IsMacDirectorStart(fork));
    EXPECT_FALSE(IsMacDirectorStart(Bytes(128, 0)));
    EXPECT_FALSE(IsMacDirectorStart(Bytes{}));
    EXPECT_FALSE(IsMacDirectorStart(builder.Rifx()));
}

TEST(MacRecognition, NamesWithoutAnExtensionOrEndingInBinAreChosenByContent) {
    // The ending counts in either case and only in the last part of a path, and the dot that
    // starts .hidden does not begin an extension.
    for (const char* name : {"Movie", "Transitions A-P", "D3.1-BITD-Test", "dir/eventsd3.bin", "X.BIN", ".hidden",
                             "text-colour madness"}) {
        EXPECT_TRUE(IsNameChosenByContent(name)) << name;
    }
    for (const char* name : {"a.cst", "movie.dir", "picture.png", "Movie.rsrc", "notes.txt"}) {
        EXPECT_FALSE(IsNameChosenByContent(name)) << name;
    }
    EXPECT_TRUE(IsResourceForkName("Shared Cast.rsrc"));
    EXPECT_TRUE(IsResourceForkName("A.RSRC"));
    EXPECT_FALSE(IsResourceForkName("A.finf"));
}

TEST(MacRecognition, AFolderOperandTakesMacMoviesByContentAndForksByName) {
    testing::TempFolder folder;
    MacMovieBuilder builder;
    builder.AddBitmap(1, Bitmap(8, 8, 4), Rows(8, 8, 4));
    fixture::WriteFile(folder.Path("Movie"), builder.MacBinary());
    fixture::WriteFile(folder.Path("movie.bin"), builder.MacBinary(3));
    fixture::WriteFile(folder.Path("Movie.rsrc"), builder.Fork());
    fixture::WriteFile(folder.Path("Movie.finf"), Bytes(16, 0));
    // No extension and more than 128 bytes, so the file is opened and looked at, and then refused
    // for its content.
    fixture::WriteFile(folder.Path("notes"), Bytes(200, 'x'));
    // Holds the same readable fork as the others; only the file type in its header differs, and
    // that keeps it out.
    fixture::WriteFile(folder.Path("other.bin"), fixture::MacBinaryFile(builder.Fork(), "x", 2, MakeTag("TEXT")));
    EXPECT_TRUE(IsMacDirectorFile(folder.Path("Movie")));
    EXPECT_FALSE(IsMacDirectorFile(folder.Path("notes")));
    EXPECT_FALSE(IsMacDirectorFile(folder.Path("other.bin")));
    // A file that cannot be opened is simply not a movie, and the question does not fail.
    EXPECT_FALSE(IsMacDirectorFile(folder.Path("missing")));
    const testing::ProgramResult result =
        testing::RunProgram(MIVO_CLI_PATH, {"list", folder.path().string()}, {{"MIVO_PROFILE", folder.Path("MIVO.INI")}});
    EXPECT_EQ(result.status, 0) << result.out << result.err;
    // The slash before the name and the colon after it pin down the whole name, so the line for
    // Movie.rsrc cannot stand in for the one for Movie.
    EXPECT_THAT(result.out, ::testing::HasSubstr("/Movie: 1 member"));
    EXPECT_THAT(result.out, ::testing::HasSubstr("/movie.bin: 1 member"));
    EXPECT_THAT(result.out, ::testing::HasSubstr("/Movie.rsrc: 1 member"));
    // The files passed over leave no trace in the list, and the status above shows that they do
    // not count as errors either.
    EXPECT_THAT(result.out, ::testing::Not(::testing::HasSubstr("notes")));
    EXPECT_THAT(result.out, ::testing::Not(::testing::HasSubstr("other.bin")));
    EXPECT_THAT(result.out, ::testing::Not(::testing::HasSubstr("finf")));
}

}  // namespace
}  // namespace mivo
