// The cast reader: which members are listed with which fields, the name rule, the
// reader's own result codes, and the member table it fills and reuses.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "director/cast.h"
#include "fixture/rifx_builder.h"
#include "support/case_names.h"
#include "support/fixture_file.h"

namespace mivo {
namespace {

using fixture::BitmapDescription;
using fixture::Bytes;
using fixture::CastBuilder;
using testing::FixtureFile;

using testing::CaseAndOrderName;
using testing::OrderName;

// A small bitmap member for the tables. The eight data bytes stay the same for every size and
// depth, because the cast reader is only expected to find bitmap data that is not empty. The
// palette is left at the builder's defaults, which the expected rows show as library -1 and member
// -1.
BitmapDescription Bitmap(int width = 4, int height = 2, int depth = 8) {
    BitmapDescription bitmapDescription;
    bitmapDescription.width = width;
    bitmapDescription.height = height;
    bitmapDescription.depth = depth;
    bitmapDescription.bitmapData = Bytes(8, 1);
    return bitmapDescription;
}

// Takes the description by value, so it can wrap a temporary, as in Named(WithPalette(0, 1),
// "shifted"). The name's bytes go in unchanged, those above 0x7F included.
BitmapDescription Named(BitmapDescription bitmapDescription, std::string name) {
    bitmapDescription.name = std::move(name);
    return bitmapDescription;
}

BitmapDescription WithPalette(int lib, int id) {
    BitmapDescription bitmapDescription = Bitmap();
    bitmapDescription.paletteLib = lib;
    bitmapDescription.paletteId = id;
    return bitmapDescription;
}

// A member given as raw CASt data, with bitmap data of its own.
std::uint32_t AddRawBitmap(CastBuilder& cast, int library, int slot, Bytes castData) {
    // The section number ties the two chunks together: the key entry names the BITD chunk first
    // and the CASt section that owns it second. As the bitmap data is present, a member missing
    // from the list was turned down for its CASt data alone.
    const std::uint32_t section = cast.AddMember(library, slot, std::move(castData));
    cast.container().AddKey(cast.container().AddChunk(kTagBITD, Bytes(8, 1)), section, kTagBITD);
    return section;
}

// The fixture file lives only for this call. A test that follows the positions in the records has
// to keep a FixtureFile of its own and call ReadCast directly.
int Read(const Bytes& bytes, std::vector<BitmapMember>& members, int& order, CastFormPolicy policy = {},
         const std::string& offset = "zero") {
    FixtureFile fixture(bytes);
    return ReadCast(fixture.file(), 0, offset, members, order, policy);
}

// ---- Which members are listed ----

struct Listed {
    // The values are those of the record, in the order the test compares them; cast is the
    // zero-based library index. The palette pair lib and id is expected as stored, even where it
    // leads to no palette.
    int member, cast, width, height, depth, lib, id;
    const char* name;
    bool clut;  // the palette was found in the same file
};

// The setup runs on an empty builder made for one byte order, so the same case serves both. The
// records are in the order the reader must deliver them.
struct ListCase {
    const char* name;
    std::function<void(CastBuilder&)> setup;
    std::vector<Listed> records;
};

// Makes a failing case show its name instead of a dump of the struct's bytes.
void PrintTo(const ListCase& c, std::ostream* os) { *os << c.name; }

// Slots count from 0 and member numbers from the library's first number, which is 1 unless SetSord
// changes it: slot 3 is member 4.
const ListCase kListCases[] = {
    {"OnlyScriptsSoundsAndText",
     [](CastBuilder& c) {
         // None of these has the bitmap type 1. An empty list is still a success: the test expects
         // code 0 with no records.
         c.AddMember(0, 0, fixture::OtherCastData(11, "script"));
         c.AddMember(0, 1, fixture::OtherCastData(6));
         c.AddMember(0, 2, fixture::OtherCastData(3, "text"));
     },
     {}},
    {"SlotsHolding0_5_0_7",
     [](CastBuilder& c) {
         // Slots 0 and 2 are never filled but keep their numbers, so the bitmaps are members 2 and
         // 4, not 1 and 2.
         c.AddBitmap(0, 1, Bitmap());
         c.AddBitmap(0, 3, Bitmap(6, 3, 4));
     },
     {{2, 0, 4, 2, 8, -1, -1, "", false}, {4, 0, 6, 3, 4, -1, -1, "", false}}},
    {"FirstMemberFromSord",
     [](CastBuilder& c) {
         // The first number is the smallest entry, not the first one: with 12 and 10 it is 10, so
         // slot 0 is member 10 and slot 2 is member 12.
         c.SetSord({12, 10}, 2);
         c.AddBitmap(0, 0, Bitmap());
         c.AddBitmap(0, 2, Bitmap());
     },
     {{10, 0, 4, 2, 8, -1, -1, "", false}, {12, 0, 4, 2, 8, -1, -1, "", false}}},
    {"EmptyRectangles",
     [](CastBuilder& c) {
         // A width of 0 and a negative height both drop the member. The third rectangle starts at
         // a negative top and far to the right, and is kept with its plain 3 by 5 size: only the
         // distance between the edges counts.
         c.AddBitmap(0, 0, Bitmap(0, 2));
         c.AddBitmap(0, 1, Bitmap(4, -2));
         BitmapDescription offset = Bitmap(3, 5);
         offset.top = -20;
         offset.left = 100;
         c.AddBitmap(0, 2, offset);
     },
     {{3, 0, 3, 5, 8, -1, -1, "", false}}},
    {"ShortFormWhateverFollowsTheRectangle",
     [](CastBuilder& c) {
         // The description still asks for depth 8, but the short form is listed as depth 1 with
         // palette library -1 and member 0.
         BitmapDescription plain = Bitmap(16, 3);
         plain.longForm = false;
         c.AddBitmap(0, 0, plain);
         // 25 bytes of bitmap fields, with a depth byte that the long form would reject.
         Bytes fields = fixture::BitmapFieldsData(plain);
         // At 25 bytes the fields still count as the short form. One byte more, as in the 26-byte
         // row of CastChunksTooShort, and they are taken as a long form whose palette id is cut
         // off, which drops the member.
         fields.insert(fields.end(), {0, 3, 0});
         AddRawBitmap(c, 0, 1, fixture::CastData(1, {}, fields));
     },
     {{1, 0, 16, 3, 1, -1, 0, "", false}, {2, 0, 16, 3, 1, -1, 0, "", false}}},
    {"EveryDepthOfTheLongForm",
     [](CastBuilder& c) {
         int slot = 0;
         // The slot advances for rejected depths too, which leaves gaps in the expected numbers:
         // depth 3 would be member 3, depth 0 member 6 and depth 64 member 10.
         for (int depth : {1, 2, 3, 4, 8, 0, 16, 24, 32, 64}) c.AddBitmap(0, slot++, Bitmap(2, 2, depth));
     },
     {{1, 0, 2, 2, 1, -1, -1, "", false},
      {2, 0, 2, 2, 2, -1, -1, "", false},
      {4, 0, 2, 2, 4, -1, -1, "", false},
      {5, 0, 2, 2, 8, -1, -1, "", false},
      {7, 0, 2, 2, 16, -1, -1, "", false},
      {8, 0, 2, 2, 24, -1, -1, "", false},
      {9, 0, 2, 2, 32, -1, -1, "", false}}},
    {"BitmapData",
     [](CastBuilder& c) {
         // The reader must go on past an empty BITD entry to a later one. The other two members,
         // one with nothing but an empty entry and one with no entry at all, are left out.
         BitmapDescription emptyFirst = Bitmap();
         emptyFirst.emptyBitd = true;  // a first BITD entry of length 0, then one with data
         c.AddBitmap(0, 0, emptyFirst);
         BitmapDescription onlyEmpty = Bitmap();
         onlyEmpty.emptyBitd = true;
         onlyEmpty.bitmapData.clear();
         c.AddBitmap(0, 1, onlyEmpty);
         BitmapDescription none = Bitmap();
         none.bitmapData.clear();
         c.AddBitmap(0, 2, none);
     },
     {{1, 0, 4, 2, 8, -1, -1, "", false}}},
    {"PaletteReferences",
     [](CastBuilder& c) {
         // With 2 as the first number, palette id 2 is slot 0. A lookup that assumed a first
         // number of 1 would land on slot 1, a bitmap, and find no palette.
         c.SetSord({2}, 2);
         c.AddPalette(0, 0, {0xFF0000}, "red");  // member 2
         c.AddBitmap(0, 1, WithPalette(0, 2));
         c.AddBitmap(0, 2, WithPalette(-3, 2));   // any library 0 or below is this file
         c.AddBitmap(0, 3, WithPalette(1, 2));    // another library's palette
         c.AddBitmap(0, 4, WithPalette(0, -1));   // built-in
         c.AddBitmap(0, 5, WithPalette(0, 1));    // below the first member number
         c.AddBitmap(0, 6, WithPalette(0, 40));   // no such member
         BitmapDescription shortForm = Bitmap();
         // Palette library -1 means this file, but member 0 lies below the first number, so no
         // palette is found here either.
         shortForm.longForm = false;
         c.AddBitmap(0, 7, shortForm);
     },
     {{3, 0, 4, 2, 8, 0, 2, "", true},
      {4, 0, 4, 2, 8, -3, 2, "", true},
      {5, 0, 4, 2, 8, 1, 2, "", false},
      {6, 0, 4, 2, 8, 0, -1, "", false},
      {7, 0, 4, 2, 8, 0, 1, "", false},
      {8, 0, 4, 2, 8, 0, 40, "", false},
      {9, 0, 4, 2, 1, -1, 0, "", false}}},
    {"Names",
     [](CastBuilder& c) {
         // The 40 letters are more than a record's name holds, so the expected name is a shorter
         // run. The third name has bytes above 0x7F, which must come through without any character
         // conversion. An empty name is listed as an empty string.
         c.AddBitmap(0, 0, Named(Bitmap(), "Logo"));
         c.AddBitmap(0, 1, Named(Bitmap(), std::string(40, 'n')));
         c.AddBitmap(0, 2, Named(Bitmap(), "caf\xE9 \x80\xFF"));
         c.AddBitmap(0, 3, Named(Bitmap(), ""));
     },
     {{1, 0, 4, 2, 8, -1, -1, "Logo", false},
      {2, 0, 4, 2, 8, -1, -1, "nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn", false},
      {3, 0, 4, 2, 8, -1, -1, "caf\xE9 \x80\xFF", false},
      {4, 0, 4, 2, 8, -1, -1, "", false}}},
    {"TwoLibraries",
     [](CastBuilder& c) {
         c.AddBitmap(0, 1, Named(Bitmap(), "first"));
         // Member numbers start again at 1 in the second library, so only the cast index tells its
         // member 2 from the first library's member 2.
         const int second = c.AddLibrary(2000);
         c.AddBitmap(second, 0, Named(Bitmap(), "second"));
         c.AddBitmap(second, 1, Named(Bitmap(), "third"));
     },
     {{2, 0, 4, 2, 8, -1, -1, "first", false},
      {1, 1, 4, 2, 8, -1, -1, "second", false},
      {2, 1, 4, 2, 8, -1, -1, "third", false}}},
    {"SlotsNamingNoMember",
     [](CastBuilder& c) {
         // The builder puts the BITD chunk in the section right after its CASt, so bitmap + 1
         // names a chunk that exists but has the wrong tag.
         const std::uint32_t bitmap = c.AddBitmap(0, 0, Bitmap());
         c.SetSlot(0, 1, 9999);                       // beyond the map
         c.SetSlot(0, 2, 0xFFFFFFFF);
         c.SetSlot(0, 3, bitmap + 1);                 // the member's BITD chunk, not a CASt
         c.SetSlot(0, 4, 2);                          // the map itself
         // Gives the owner 9999 a bitmap of its own. Without it, slot 1 would be dropped for
         // having no bitmap data, and the check against the map's size would go untested.
         c.container().AddKey(bitmap + 1, 9999, kTagBITD);
     },
     {{1, 0, 4, 2, 8, -1, -1, "", false}}},
    {"OneMemberInTwoSlots",
     [](CastBuilder& c) {
         // Records follow slots, not chunks: one CASt section in slots 0 and 2 gives two records
         // that differ in member number, 1 and 3.
         const std::uint32_t bitmap = c.AddBitmap(0, 0, Named(Bitmap(), "twice"));
         c.SetSlot(0, 2, bitmap);
     },
     {{1, 0, 4, 2, 8, -1, -1, "twice", false}, {3, 0, 4, 2, 8, -1, -1, "twice", false}}},
    {"CastChunksTooShort",
     [](CastBuilder& c) {
         // Each broken member has bitmap data, so only its CASt chunk can rule it out. The good
         // member in slot 5 shows that such chunks are skipped and do not end the reading with an
         // error.
         AddRawBitmap(c, 0, 0, Bytes{0, 0, 0, 1});                                   // type only
         Bytes cut = fixture::BitmapFieldsData(Bitmap());
         AddRawBitmap(c, 0, 1, fixture::CastData(1, {}, Bytes(cut.begin(), cut.begin() + 8)));  // rectangle cut
         AddRawBitmap(c, 0, 2, fixture::CastData(1, {}, Bytes(cut.begin(), cut.begin() + 26)));  // palette id cut
         Bytes longInfo = fixture::CastData(1, {}, cut);
         longInfo[6] = 0x7F;  // an info length far past the chunk
         AddRawBitmap(c, 0, 3, longInfo);
         Bytes negative = fixture::CastData(1, {}, cut);
         negative[6] = 0x80;  // a negative info length
         AddRawBitmap(c, 0, 4, negative);
         c.AddBitmap(0, 5, Bitmap());
     },
     {{6, 0, 4, 2, 8, -1, -1, "", false}}},
};

// The second parameter is the byte order of the container.
class ListedMembers : public ::testing::TestWithParam<std::tuple<ListCase, int>> {};

TEST_P(ListedMembers, AreTheBitmapsWithData) {
    const auto& [test, order] = GetParam();
    CastBuilder cast(order);
    test.setup(cast);
    // Stays open for the whole test, since the positions in the records are followed back into the
    // file below.
    FixtureFile fixture(cast.Build());
    std::vector<BitmapMember> members;
    // A start value that must be gone afterwards: the reader reports the order it found in the
    // file.
    int byteOrder = -1;
    ASSERT_EQ(ReadCast(fixture.file(), 0, "zero", members, byteOrder), 0);
    EXPECT_EQ(byteOrder, order);
    ASSERT_EQ(members.size(), test.records.size());
    // The map is opened a second time, without the cast reader, to learn where each library's name
    // table lies. The records are then compared with that.
    RifxMap map;
    static constexpr std::uint32_t kCast[] = {kTagMC95};
    ASSERT_EQ(OpenRifx(fixture.file(), kCast, "zero", map), 0);
    for (std::size_t i = 0; i < members.size(); ++i) {
        SCOPED_TRACE("record " + std::to_string(i + 1));
        const BitmapMember& got = members[i];
        const Listed& want = test.records[i];
        EXPECT_EQ(got.m_nMemberNumber, want.member);
        EXPECT_EQ(got.m_nCastIndex, want.cast);
        EXPECT_EQ(got.m_nWidth, want.width);
        EXPECT_EQ(got.m_nHeight, want.height);
        EXPECT_EQ(got.m_nBitsPerPixel, want.depth);
        EXPECT_EQ(got.m_nPaletteLib, want.lib);
        EXPECT_EQ(got.m_nPaletteId, want.id);
        EXPECT_EQ(ShortName(got.m_szName), want.name);
        EXPECT_EQ(got.m_nType, 1);
        EXPECT_EQ(got.m_nNameTablePos, map.m_CastLibraries[got.m_nCastIndex].m_nNameTablePos);
        // The bitmap position is that of a BITD chunk with data.
        Block bitd;
        std::int64_t length = 0;
        // The position is that of the chunk's header, so the tag is the first word of the block,
        // read in the container's byte order.
        ASSERT_EQ(ReadChunk(fixture.file(), got.m_nBitmapPos, order, bitd, length), 0);
        EXPECT_EQ(BlockReader(bitd, order).Ordered32(0), kTagBITD);
        EXPECT_GT(length, 0);
        if (want.clut) {
            Block clut, palette;
            ASSERT_EQ(ReadChunk(fixture.file(), got.m_nClutPos, order, clut, length), 0);
            EXPECT_EQ(BlockReader(clut, order).Ordered32(0), kTagCLUT);
            ASSERT_EQ(ReadChunk(fixture.file(), got.m_nPaletteCastPos, order, palette, length), 0);
            EXPECT_EQ(BlockReader(palette, order).Ordered32(0), kTagCASt);
            // Offset 8 is past the tag and the length, where the member data starts with its type.
            // The reader is made without an order because member data is big-endian even in a
            // little-endian container.
            EXPECT_EQ(BlockReader(palette).Big32(8), 4u);  // a palette member
        } else {
            // Zero in both positions stands for no palette, whether the reference is to another
            // library, built-in or to no member.
            EXPECT_EQ(got.m_nClutPos, 0);
            EXPECT_EQ(got.m_nPaletteCastPos, 0);
        }
    }
}

// Runs every case in both byte orders and names each test after the case and the order.
INSTANTIATE_TEST_SUITE_P(Table, ListedMembers,
                         ::testing::Combine(::testing::ValuesIn(kListCases),
                                            ::testing::Values(kBigEndian, kLittleEndian)),
                         CaseAndOrderName());

TEST(ListedMembers, ShiftedContainerListsTheSameRecordsWithData) {
    for (int order : {kBigEndian, kLittleEndian}) {
        auto build = [order](std::int64_t shift) {
            CastBuilder cast(order);
            cast.AddPalette(0, 0, {0x00FF00}, "green");
            cast.AddBitmap(0, 1, Named(WithPalette(0, 1), "shifted"));
            // A chunk ahead of the map moves the map away from its usual place, so the reader has
            // to follow its position.
            cast.container().AddChunkBeforeMap(MakeTag("free"), Bytes(30));
            cast.container().SetShift(shift);
            return cast.Build();
        };
        std::vector<BitmapMember> plain, shifted;
        int byteOrder = 0;
        ASSERT_EQ(Read(build(0), plain, byteOrder), 0);
        ASSERT_EQ(Read(build(0x1000), shifted, byteOrder, {}, "Data"), 0);
        // The same shifted file read with offset "zero" finds nothing where the positions point
        // and gives code 18. The read is then repeated with "Data", so that the comparison does
        // not rest on what the failed call left behind.
        EXPECT_EQ(Read(build(0x1000), shifted, byteOrder), 18);
        ASSERT_EQ(Read(build(0x1000), shifted, byteOrder, {}, "Data"), 0);
        ASSERT_EQ(shifted.size(), 1u);
        ASSERT_EQ(plain.size(), 1u);
        // Compares whole records, padding and the bytes behind the name's end included, so the
        // reader must leave no stray bytes in them. The positions match because the shift is taken
        // off before they are stored.
        EXPECT_EQ(std::memcmp(&plain[0], &shifted[0], sizeof(BitmapMember)), 0);
        // Without this, two records that both failed to find the palette would compare equal and
        // pass.
        EXPECT_NE(shifted[0].m_nClutPos, 0);
    }
}

// ---- The member table ----

TEST(MemberTable, GrowsPastItsRoomSoNoMemberIsLost) {
    CastBuilder cast;
    const std::uint32_t bitmap = cast.AddBitmap(0, 0, Bitmap());  // one BITD entry: room for 11
    // All 30 slots name the same member, so the number of records outgrows a room reckoned from
    // the BITD entries: 1 + 10 = 11.
    for (int slot = 1; slot < 30; ++slot) cast.SetSlot(0, slot, bitmap);
    std::vector<BitmapMember> members;
    int order = 0;
    ASSERT_EQ(Read(cast.Build(), members, order), 0);
    ASSERT_EQ(members.size(), 30u);
    EXPECT_EQ(members.back().m_nMemberNumber, 30);
}

// One BITD entry per bitmap, so the count also sets the room the reader asks for.
Bytes CastOfBitmaps(int count) {
    CastBuilder cast;
    for (int slot = 0; slot < count; ++slot) cast.AddBitmap(0, slot, Bitmap());
    return cast.Build();
}

TEST(MemberTable, IsReusedWhenLargeEnoughAndReplacedWhenNot) {
    std::vector<BitmapMember> members;
    int order = 0;
    // 40 entries and 10 spare give the 50 checked next.
    ASSERT_EQ(Read(CastOfBitmaps(40), members, order), 0);
    EXPECT_GE(members.capacity(), 50u);  // the BITD entries and 10
    // Kept only for comparing addresses after the smaller read; the larger read may free this
    // storage.
    const BitmapMember* table = members.data();
    const std::size_t capacity = members.capacity();

    // The smaller cast must replace the 40 old records, not add to them, and do so in the same
    // storage.
    ASSERT_EQ(Read(CastOfBitmaps(3), members, order), 0);
    EXPECT_EQ(members.size(), 3u);
    EXPECT_EQ(members.data(), table);
    EXPECT_EQ(members.capacity(), capacity);

    ASSERT_EQ(Read(CastOfBitmaps(200), members, order), 0);
    EXPECT_EQ(members.size(), 200u);
    EXPECT_GE(members.capacity(), 210u);
    EXPECT_EQ(members[199].m_nMemberNumber, 200);
}

// ---- Result codes of the cast reader ----

TEST(ReadCastCodes, UnreadableCastTableAndMember) {
    for (int order : {kBigEndian, kLittleEndian}) {
        SCOPED_TRACE(OrderName(order));
        std::vector<BitmapMember> members;
        int byteOrder = 0;
        {
            CastBuilder cast(order);
            cast.AddBitmap(0, 0, Bitmap());
            // This first Build comes before the cast table's section is asked for; the second,
            // below, writes the file with the changed map entry.
            cast.Build();
            cast.container().SetMapEntryPosition(cast.CastTableSection(0), 0x7FFFFF00);
            EXPECT_EQ(Read(cast.Build(), members, byteOrder), 26);
        }
        {
            CastBuilder cast(order);
            cast.AddBitmap(0, 0, Bitmap());
            const std::uint32_t broken = cast.AddBitmap(0, 1, Bitmap());
            cast.AddBitmap(0, 2, Bitmap());
            cast.container().SetChunkLength(broken, 0x00FFFFFF);  // longer than the file
            EXPECT_EQ(Read(cast.Build(), members, byteOrder), 27);
            // Bitmap 1 was already listed when member 2 failed, and member 3 is not tried after
            // it.
            EXPECT_EQ(members.size(), 1u);  // the records before the failure stay
        }
        {
            // A member position that is negative once the shift is taken off.
            CastBuilder cast(order);
            const std::uint32_t broken = cast.AddBitmap(0, 0, Bitmap());
            cast.container().SetShift(500);
            // 100 less the shift of 500 is -400, which must give the member code and not be used
            // as a file position.
            cast.container().SetMapEntryPosition(broken, 100);
            EXPECT_EQ(Read(cast.Build(), members, byteOrder, {}, "data"), 27);
        }
        {
            // A second library's table past the end of the file.
            CastBuilder cast(order);
            cast.AddBitmap(0, 0, Bitmap());
            cast.AddBitmap(cast.AddLibrary(2000), 0, Bitmap());
            cast.Build();
            cast.container().SetMapEntryPosition(cast.CastTableSection(1), 0xFFFFFFF0);
            EXPECT_EQ(Read(cast.Build(), members, byteOrder), 26);
            // The first library's member is listed before the second library's table is read, so
            // its record survives the failure.
            EXPECT_EQ(members.size(), 1u);
        }
    }
}

TEST(ReadCastCodes, MoviesOnlyWhenAsked) {
    CastBuilder movie(kLittleEndian, kTagMV93);
    movie.AddBitmap(0, 0, Bitmap());
    const Bytes bytes = movie.Build();
    std::vector<BitmapMember> members;
    int order = 0;
    // Code 12 is for a movie that was not asked for. The same bytes read well once the policy
    // accepts movies, so nothing else is wrong with them.
    EXPECT_EQ(Read(bytes, members, order), 12);
    EXPECT_EQ(Read(bytes, members, order, CastFormPolicy{true}), 0);
    EXPECT_EQ(members.size(), 1u);

    // The three cast extensions count in any letter case. A bare "cst" is a file name without an
    // extension, and a second argument of true accepts movies whatever the extension.
    EXPECT_TRUE(CastFormPolicy::ForPath("/a/Intro.CST", false).acceptMovies);
    EXPECT_TRUE(CastFormPolicy::ForPath("logo.cxt", false).acceptMovies);
    EXPECT_TRUE(CastFormPolicy::ForPath("web.CCT", false).acceptMovies);
    EXPECT_FALSE(CastFormPolicy::ForPath("Main.dcr", false).acceptMovies);
    EXPECT_FALSE(CastFormPolicy::ForPath("Main.dir", false).acceptMovies);
    EXPECT_FALSE(CastFormPolicy::ForPath("cst", false).acceptMovies);
    EXPECT_TRUE(CastFormPolicy::ForPath("Main.dxr", true).acceptMovies);
}

#if defined(__SANITIZE_ADDRESS__)
#define MIVO_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// This test is nested because a compiler without __has_feature could not parse the call if it
// stood in the same condition.
#define MIVO_UNDER_ASAN 1
#endif
#endif

TEST(ReadCastCodes, MemoryExhaustionGives28) {
#ifdef MIVO_UNDER_ASAN
    // The sanitizer reserves a huge range of addresses for its shadow memory, far more than the
    // limit set below.
    GTEST_SKIP() << "an address-space limit and the address sanitizer do not mix";
#else
    // A member chunk of 1 GB in a sparse file, read in a child whose address space
    // is limited well below that.
    testing::TempFolder folder;
    const std::string path = folder.Path("huge.cst");
    CastBuilder cast;
    const std::uint32_t huge = cast.AddBitmap(0, 0, Bitmap());
    cast.AddBitmap(0, 1, Bitmap());
    constexpr std::uint32_t kHuge = 1u << 30;
    cast.container().SetChunkLength(huge, kHuge);
    fixture::WriteFile(path, cast.Build());
    // Extends the file to 2 GB without writing data, so the 1 GB chunk lies within it. In a
    // shorter file the read would fail with the unreadable member code 27 before memory mattered.
    ASSERT_EQ(::truncate(path.c_str(), 2 * static_cast<off_t>(kHuge)), 0);

    // The limit applies to the whole process, so it is set in a child and the other tests keep
    // their memory.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        rlimit limit{};
        ::getrlimit(RLIMIT_AS, &limit);
        // 512 MB, half of what the chunk needs. The child leaves through _exit with the reader's
        // code as its status, so it runs none of the test program's own clean-up.
        limit.rlim_cur = 512u << 20;
        ::setrlimit(RLIMIT_AS, &limit);
        CFile file(path, CFile::modeRead);
        std::vector<BitmapMember> members;
        int order = 0;
        ::_exit(ReadCast(file, 0, "zero", members, order));
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // An exception that escaped the reader would end the child by a signal and fail here, not at
    // the code below.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 28);
#endif
}

// ---- Member names ----

TEST(ReadMemberName, WritesOnlyWhenTheChunkHasAName) {
    for (int order : {kBigEndian, kLittleEndian}) {
        CastBuilder cast(order);
        // The palettes are members 1 and 2, with and without a name. The bitmaps refer to them in
        // that order, so the two records lead to the two palette chunks.
        cast.AddPalette(0, 0, {0xFF}, "Warm colours");
        cast.AddPalette(0, 1, {0xFF});
        cast.AddBitmap(0, 2, WithPalette(0, 1));
        cast.AddBitmap(0, 3, WithPalette(0, 2));
        FixtureFile fixture(cast.Build());
        std::vector<BitmapMember> members;
        int byteOrder = 0;
        ASSERT_EQ(ReadCast(fixture.file(), 0, "zero", members, byteOrder), 0);
        ASSERT_EQ(members.size(), 2u);

        // The old content is the test: a call that finds no name, or cannot read the chunk, must
        // leave the buffer as it was and not clear it.
        char name[kNameSize] = "previous";
        ReadMemberName(fixture.file(), byteOrder, members[0].m_nPaletteCastPos, name);
        EXPECT_STREQ(name, "Warm colours");
        std::strcpy(name, "previous");
        ReadMemberName(fixture.file(), byteOrder, members[1].m_nPaletteCastPos, name);  // no name
        EXPECT_STREQ(name, "previous");
        // Past the end of the file, then before its start: neither may touch the buffer, and there
        // is no result code to tell of it.
        ReadMemberName(fixture.file(), byteOrder, 0x7FFFFFF0, name);  // unreadable
        EXPECT_STREQ(name, "previous");
        ReadMemberName(fixture.file(), byteOrder, -8, name);
        EXPECT_STREQ(name, "previous");
    }
}

}  // namespace
}  // namespace mivo
