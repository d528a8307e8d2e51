// What real files hold beyond the plain later layout: Director 4 CASt data, names from
// item 1 of any info list, first member numbers per cast library, and the bitmap
// members a cast lists but cannot show.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <tuple>

#include "director/cast.h"
#include "director/decoder.h"
#include "director/member_name.h"
#include "director/rifx.h"
#include "fixture/rifx_builder.h"
#include "support/temp_folder.h"

namespace mivo {
namespace {

using fixture::BigEndianWriter;
using fixture::BitmapDescription;
using fixture::Bytes;
using fixture::CastBuilder;
using fixture::CastListLibrary;
using fixture::InfoList;


// A length byte and then the characters: "abc" takes four bytes, 3 'a' 'b' 'c'. The item offsets
// worked out in the name cases below count that length byte.
Bytes Pascal(const std::string& text) { return BigEndianWriter().PascalString(text).take(); }

// Packed 8-bit rows of one repeated value each.
Bytes PackedRows(int width, int height, std::uint8_t value) {
    BigEndianWriter w;
    // In PackBits a control byte of 257 - n repeats the next byte n times, so width 6 gives 251
    // and the value. One run per row limits the width to 2 through 128: 1 would need 256, which is
    // no byte, and 129 would give 128, which is no run.
    for (int k = 0; k < height; ++k) w.U8(static_cast<std::uint32_t>(257 - width)).U8(value);
    return w.take();
}

// What one ReadCast call gives back. The order is kept because reading names and building images
// from the same file need it, and both numbers start at -1 so that a call that sets nothing is
// noticed.
struct Listing {
    int result = -1;
    int order = -1;
    std::vector<BitmapMember> members;
    std::vector<SkippedMember> skipped;
};

// Files of the movie form kTagMV93 are listed with movies set to true. The file is closed again on
// return, which matters because a thread that holds a file open is refused a second open of it:
// the tests call this and the two helpers below before they open a CFile of their own.
Listing List(const std::string& path, bool movies = false) {
    CFile file(path, CFile::modeRead);
    Listing listing;
    listing.result = ReadCast(file, 0, "zero", listing.members, listing.order, CastFormPolicy{movies}, &listing.skipped);
    return listing;
}

// File positions of sections, through the container reader itself.
std::int64_t PositionOf(const std::string& path, std::uint32_t section) {
    CFile file(path, CFile::modeRead);
    RifxMap map;
    // Both forms are accepted, so the same helper serves cast files and movies. A file that does
    // not open gives -1, which is no position in a file.
    static constexpr std::array<std::uint32_t, 2> kForms{kTagMC95, kTagMV93};
    if (OpenRifx(file, kForms, "zero", map) != 0) return -1;
    return map.ChunkPosition(section);
}

std::string MemberName(const std::string& path, int order, std::int64_t castPosition) {
    CFile file(path, CFile::modeRead);
    // The preset text separates a member without a name, where the buffer is left alone, from one
    // whose name is read as empty.
    char name[kNameSize] = "untouched";
    ReadMemberName(file, order, castPosition, name);
    return name;
}

// ---- Director 4 members ----------------------------------------------------------

class Director4Members : public ::testing::TestWithParam<int> {};

// Slots 0 to 4 are members 1 to 5, with bitmaps at 1, 3 and 5, a palette at 2 and a script at 4.
// The listing has to hold the three bitmaps under their own numbers, so the members between them
// still count.
TEST_P(Director4Members, AreListedLikeLaterOnes) {
    testing::TempFolder folder;
    CastBuilder cast(GetParam(), kTagMV93);
    BitmapDescription picture;
    picture.d4Layout = true;
    picture.width = 6;
    picture.height = 3;
    picture.top = -3;
    picture.left = -5;
    picture.paletteId = 2;  // member 2; Director 4 stores no library
    picture.paletteLib = 7; // not written in this layout
    picture.name = "10PLAN.PIC";
    picture.bitmapData = PackedRows(6, 3, 1);
    cast.AddBitmap(0, 0, picture);
    const std::uint32_t palette =
        cast.AddMember(0, 1, fixture::Director4CastData(4, fixture::NameInfo("Palette 9")));
    const std::uint32_t clut = cast.AddOwnedChunk(palette, kTagCLUT, fixture::ClutData({0xFFFFFF, 0x123456}));
    BitmapDescription line;
    line.d4Layout = true;
    // Without the long form the member is listed as 1 bit deep with palette id 0 and no CLUT
    // position. Its rows of 14 pixels take 2 bytes each, so 15 rows make the 30 bytes below.
    line.longForm = false;
    line.width = 14;
    line.height = 15;
    line.bitmapData = Bytes(30, 0xAA);
    cast.AddBitmap(0, 2, line);
    cast.AddMember(0, 3, fixture::Director4CastData(11, fixture::NameInfo("loop")));
    BitmapDescription deep;
    deep.d4Layout = true;
    deep.depth = 32;
    deep.paletteId = -100;
    deep.width = 2;
    deep.height = 2;
    deep.bitmapData = Bytes(16, 0);
    cast.AddBitmap(0, 4, deep);
    cast.SetSord({1, 2, 3, 4, 5}, 2);
    const std::string path = folder.Path("d4.dir");
    cast.WriteTo(path);

    const Listing listing = List(path, true);
    ASSERT_EQ(listing.result, 0);
    ASSERT_EQ(listing.members.size(), 3u);
    const BitmapMember& a = listing.members[0];
    EXPECT_EQ(a.m_nMemberNumber, 1);
    EXPECT_EQ(std::tie(a.m_nWidth, a.m_nHeight, a.m_nBitsPerPixel), std::make_tuple(6, 3, 8));
    // The library is reported as -1 although the description asked for 7, and palette id 2 still
    // leads to the CLUT and CASt positions of member 2 in the same cast.
    EXPECT_EQ(std::tie(a.m_nPaletteLib, a.m_nPaletteId), std::make_tuple(-1, 2));
    EXPECT_STREQ(a.m_szName, "10PLAN.PIC");
    EXPECT_EQ(a.m_nClutPos, PositionOf(path, clut));
    EXPECT_EQ(a.m_nPaletteCastPos, PositionOf(path, palette));
    EXPECT_EQ(MemberName(path, listing.order, a.m_nPaletteCastPos), "Palette 9");

    const BitmapMember& b = listing.members[1];
    EXPECT_EQ(b.m_nMemberNumber, 3);
    EXPECT_EQ(std::tie(b.m_nWidth, b.m_nHeight, b.m_nBitsPerPixel), std::make_tuple(14, 15, 1));
    EXPECT_EQ(std::tie(b.m_nPaletteLib, b.m_nPaletteId, b.m_nClutPos), std::make_tuple(-1, 0, 0));
    EXPECT_STREQ(b.m_szName, "");

    const BitmapMember& c = listing.members[2];
    EXPECT_EQ(c.m_nMemberNumber, 5);
    EXPECT_EQ(std::tie(c.m_nBitsPerPixel, c.m_nPaletteLib, c.m_nPaletteId), std::make_tuple(32, -1, -100));
    EXPECT_TRUE(listing.skipped.empty());  // the palette and the script are no bitmaps

    // The palette member's name is the image's palette label, and its colours are used.
    CFile file(path, CFile::modeRead);
    char label[kNameSize] = {};
    BmpImage image;
    ASSERT_EQ(BuildMemberImage(file, listing.order, a, nullptr, label, image), 0);
    EXPECT_STREQ(label, "Palette 9");
    // The 54 bytes of BMP headers come before the colour table, whose entries take 4 bytes each in
    // the order blue, green, red, so entry 1 starts at 58. Colour 0x123456 is stored there as
    // 0x56, 0x34, 0x12, which is why the comparison reads the bytes backwards.
    const std::uint8_t* entry1 = image.data() + 54 + 4;
    EXPECT_EQ(std::make_tuple(entry1[2], entry1[1], entry1[0]), std::make_tuple(0x12, 0x34, 0x56));
    // 1078 is 54 header bytes plus 256 colours of 4 bytes, the first byte of the pixel area.
    EXPECT_EQ(image.data()[1078], 1);  // every pixel is index 1
}

INSTANTIATE_TEST_SUITE_P(ByteOrders, Director4Members, ::testing::Values(kBigEndian, kLittleEndian),
                         [](const auto& info) { return info.param == kBigEndian ? "RIFX" : "XFIR"; });

TEST(CastLayouts, AChunkOfNeitherLayoutIsReadAsTheLaterOne) {
    // Later-layout data with two stray bytes behind it: its lengths add up to neither
    // layout, and it is read as before.
    BitmapDescription bitmapDescription;
    bitmapDescription.width = 3;
    bitmapDescription.height = 2;
    bitmapDescription.depth = 4;
    bitmapDescription.paletteLib = 0;
    bitmapDescription.paletteId = -3;
    bitmapDescription.name = "kept";
    bitmapDescription.bitmapData = Bytes(8, 0);
    Bytes data = fixture::BitmapCastData(bitmapDescription);
    data.push_back(0xEE);
    data.push_back(0xEE);
    testing::TempFolder folder;
    CastBuilder cast;
    // AddMember stores the CASt chunk by itself, so the bitmapData set above does not reach the
    // file.
    cast.AddMember(0, 0, data);
    const std::string path = folder.Path("odd.cst");
    cast.WriteTo(path);
    const Listing plain = List(path);
    ASSERT_EQ(plain.members.size(), 0u);  // no BITD: the member is skipped, with its fields read
    ASSERT_EQ(plain.skipped.size(), 1u);
    EXPECT_EQ(plain.skipped[0].m_Reason, SkipReason::kNoBitmapData);
    // Width 3, depth 4 and the name come back as written, which shows that the fields were taken
    // from the places the later layout gives them.
    EXPECT_EQ(std::tie(plain.skipped[0].m_nWidth, plain.skipped[0].m_nBitsPerPixel), std::make_tuple(3, 4));
    EXPECT_EQ(plain.skipped[0].m_strName, "kept");
}

// ---- Names -----------------------------------------------------------------------

struct NameCase {
    const char* label;
    Bytes info;
    const char* expected;  // nullptr: no name
};

// An info list of `count` items, all empty but one. `nameItem` has to be below `count`, as the
// index is not checked.
Bytes Items(int count, int nameItem, const std::string& name) {
    std::vector<Bytes> items(static_cast<std::size_t>(count));
    items[static_cast<std::size_t>(nameItem)] = Pascal(name);
    return InfoList(items);
}

// Works on its own copy, so the list passed in stays whole. An offset past the end throws instead
// of writing outside the bytes.
Bytes WithByte(Bytes bytes, std::size_t at, std::uint8_t value) {
    bytes.at(at) = value;
    return bytes;
}

std::vector<NameCase> NameCases() {
    // The length byte still says 3 while the item is now 5 bytes long, so the name has to end by
    // its length and not by the item's end.
    Bytes nul = Pascal("abc");
    nul.push_back(0);
    const std::string forty(40, 'n');
    // In LengthBeyondTheItem the 9 claimed characters would just fit in the area, 2 in the item
    // and 7 in the next one, so the length has to be held against the item. The offsets start at
    // 22 and are 4 bytes each, high byte first, so + 3 is the low byte. ItemOutsideTheArea turns
    // offsets 0, 0, 4 into 0, 0, 64, and ItemsDescending turns 0, 3, 7 into 0, 9, 7, where item 1
    // ends before it starts.
    return {
        {"ItemOneAfterScriptText", InfoList({Bytes{'o', 'n', ' ', 'x'}, Pascal("abc")}), "abc"},
        {"EmptyItemOneHasNoName", InfoList({Bytes{}, Bytes{}, Pascal("Fx")}), nullptr},
        {"HeaderOf32Bytes", fixture::NameInfo("name", 32), "name"},
        {"FourteenItems", Items(14, 1, "Original Bitmap"), "Original Bitmap"},
        {"TwentyTwoItems", Items(22, 1, "mouse0000"), "mouse0000"},
        {"OnlyItemZero", InfoList({Pascal("abc")}), nullptr},
        {"NulAfterTheCharacters", InfoList({Bytes{}, nul}), "abc"},
        {"LengthByteZero", InfoList({Bytes{}, Bytes{0, 'a'}}), nullptr},
        {"FortyCharactersKeepThirtyTwo", fixture::NameInfo(forty), "nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn"},
        {"LengthBeyondTheItem", InfoList({Bytes{}, Bytes{9, 'a', 'b'}, Pascal("cdefgh")}), nullptr},
        // Item 1's end offset (the third offset, at 22 + 8) points past the area.
        {"ItemOutsideTheArea", WithByte(InfoList({Bytes{}, Pascal("abc")}), 22 + 8 + 3, 0x40), nullptr},
        {"ItemsDescending", WithByte(InfoList({Pascal("xy"), Pascal("abc")}), 22 + 4 + 3, 0x09), nullptr},
        {"NoInfoArea", Bytes{}, nullptr},
    };
}

class NameRule : public ::testing::TestWithParam<NameCase> {};

// Each list is tried in both CASt layouts and read in two ways, by the cast listing and by
// ReadMemberName at the chunk's position. Where there is no name, the listing gives an empty one
// and ReadMemberName leaves its buffer as it was.
TEST_P(NameRule, IsItemOneOfTheInfoList) {
    const NameCase& row = GetParam();
    for (bool d4 : {false, true}) {
        SCOPED_TRACE(d4 ? "Director 4 layout" : "later layout");
        testing::TempFolder folder;
        CastBuilder cast(kLittleEndian);
        BitmapDescription bitmapDescription;
        bitmapDescription.d4Layout = d4;
        bitmapDescription.info = row.info;
        bitmapDescription.bitmapData = Bytes(8, 0);
        const std::uint32_t section = cast.AddBitmap(0, 0, bitmapDescription);
        const std::string path = folder.Path("names.cst");
        cast.WriteTo(path);
        const Listing listing = List(path);
        ASSERT_EQ(listing.members.size(), 1u);
        EXPECT_EQ(ShortName(listing.members[0].m_szName), row.expected ? row.expected : "");
        EXPECT_EQ(MemberName(path, listing.order, PositionOf(path, section)), row.expected ? row.expected : "untouched");
    }
}

INSTANTIATE_TEST_SUITE_P(InfoLists, NameRule, ::testing::ValuesIn(NameCases()),
                         [](const auto& info) { return std::string(info.param.label); });

// ---- First member numbers -------------------------------------------------------

struct PaletteChunks {
    std::uint32_t cast, clut;
};

PaletteChunks AddPaletteMember(CastBuilder& cast, int library, int slot, std::uint32_t colour) {
    const std::uint32_t section = cast.AddMember(library, slot, fixture::OtherCastData(4, "pal"));
    return {section, cast.AddOwnedChunk(section, kTagCLUT, fixture::ClutData({colour}))};
}

// With library -1 the bitmap names no library, so the reader has to find the one that holds the
// palette member. The 8 bytes fill the default picture of 4 by 2 pixels at 8 bits.
BitmapDescription PaletteUser(int paletteId) {
    BitmapDescription bitmapDescription;
    bitmapDescription.paletteLib = -1;
    bitmapDescription.paletteId = paletteId;
    bitmapDescription.bitmapData = Bytes(8, 0);
    return bitmapDescription;
}

// A member's number is its slot plus the first number of its library. The first library starts at
// 1 and has members 1 and 2; the second starts at 5, so its slots 0, 1 and 2 are members 5, 6 and
// 7.
TEST(CastLibraries, NumberTheirMembersFromTheirOwnFirstMember) {
    testing::TempFolder folder;
    CastBuilder cast(kBigEndian, kTagMV93);
    const int second = cast.AddLibrary(1025);
    cast.AddBitmap(0, 0, PaletteUser(2));                    // 1: its palette is member 2 here
    const PaletteChunks first = AddPaletteMember(cast, 0, 1, 0xFF0000);
    cast.AddBitmap(second, 0, PaletteUser(6));               // 5: its palette is member 6 here
    const PaletteChunks own = AddPaletteMember(cast, second, 1, 0x00FF00);
    cast.AddBitmap(second, 2, PaletteUser(2));               // 7: no member 2 here: library 1's
    // The cast list names the libraries in the other order: they match by library id.
    cast.AddOwnedChunk(1024, kTagMCsL,
                       fixture::CastListData({{"Second Cast", 5, 7, 1025}, {"Internal", 1, 2, 1024}}));
    // Entries of 4 bytes carry the library, counted from 1, in the high half and the member number
    // in the low half: 0x00020005 is member 5 of the second library. In the listing the cast index
    // counts from 0, so that library is 1 there.
    cast.SetSord({0x00010001, 0x00010002, 0x00020005, 0x00020006, 0x00020007}, 4);
    const std::string path = folder.Path("two.dir");
    cast.WriteTo(path);

    const Listing listing = List(path, true);
    ASSERT_EQ(listing.result, 0);
    ASSERT_EQ(listing.members.size(), 3u);
    const auto number = [](const BitmapMember& m) { return std::make_tuple(m.m_nCastIndex, m.m_nMemberNumber); };
    EXPECT_EQ(number(listing.members[0]), std::make_tuple(0, 1));
    EXPECT_EQ(number(listing.members[1]), std::make_tuple(1, 5));
    EXPECT_EQ(number(listing.members[2]), std::make_tuple(1, 7));
    EXPECT_EQ(listing.members[0].m_nClutPos, PositionOf(path, first.clut));
    EXPECT_EQ(listing.members[1].m_nClutPos, PositionOf(path, own.clut));
    EXPECT_EQ(listing.members[1].m_nPaletteCastPos, PositionOf(path, own.cast));
    // Id 2 lies below the second library's first number, 5, so the search goes on to the first
    // library and finds its palette.
    EXPECT_EQ(listing.members[2].m_nClutPos, PositionOf(path, first.clut));

    CFile file(path, CFile::modeRead);
    RifxMap map;
    static constexpr std::array<std::uint32_t, 1> kMovie{kTagMV93};
    ASSERT_EQ(OpenRifx(file, kMovie, "zero", map), 0);
    ASSERT_EQ(map.m_CastLibraries.size(), 2u);
    EXPECT_EQ(map.m_CastLibraries[0].m_nFirstMember, 1);
    EXPECT_EQ(map.m_CastLibraries[1].m_nFirstMember, 5);
    std::optional<MemberChunk> found;
    // The call is given the number 6 and no library. The first library ends at 2, so the CLUT has
    // to be the one in slot 1 of the second.
    ASSERT_EQ(map.FindMemberChunk(file, 6, kTagCLUT, found), 0);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->m_nChunkSection, own.clut);
}

// Both libraries number from 1, so id 2 is a palette in each of them. The bitmap is in the second,
// whose green palette has to win over the red one that comes earlier in the file.
TEST(CastLibraries, APaletteIdNamesAMemberOfTheBitmapsOwnLibraryFirst) {
    testing::TempFolder folder;
    CastBuilder cast(kLittleEndian, kTagMV93);
    const int second = cast.AddLibrary(1025);
    AddPaletteMember(cast, 0, 1, 0xFF0000);
    cast.AddBitmap(second, 0, PaletteUser(2));
    const PaletteChunks own = AddPaletteMember(cast, second, 1, 0x00FF00);
    cast.AddOwnedChunk(1024, kTagMCsL,
                       fixture::CastListData({{"Internal", 1, 2, 1024}, {"Second Cast", 1, 2, 1025}}));
    cast.SetSord({0x00010002, 0x00020001, 0x00020002}, 4);
    const std::string path = folder.Path("both.dir");
    cast.WriteTo(path);

    const Listing listing = List(path, true);
    ASSERT_EQ(listing.members.size(), 1u);
    EXPECT_EQ(listing.members[0].m_nClutPos, PositionOf(path, own.clut));
}

// The places a first member number can come from, each left out when empty. The rows give every
// source present a different number, so the result tells which one was used.
struct FirstMemberCase {
    const char* label;
    std::uint32_t form;
    std::optional<int> config;          // first member in the configuration chunk
    std::vector<std::uint32_t> sord;    // width 2; none when empty
    std::optional<int> castList;        // first member in MCsL
    int expected;
};

class LibraryFirstMember : public ::testing::TestWithParam<FirstMemberCase> {};

TEST_P(LibraryFirstMember, ComesFromTheFile) {
    const FirstMemberCase& row = GetParam();
    testing::TempFolder folder;
    CastBuilder cast(kLittleEndian, row.form);
    // The palette goes into slot 1, so its number is one above the first: with 4 expected the
    // bitmap asks for 5. If the reader took another first number, that id would point to another
    // slot and the CLUT check would fail as well.
    cast.AddBitmap(0, 0, PaletteUser(row.expected + 1));
    const PaletteChunks palette = AddPaletteMember(cast, 0, 1, 0x0000FF);
    if (row.config) cast.AddOwnedChunk(1024, kTagVWCF, fixture::ConfigData(0x744, *row.config, *row.config + 1));
    if (row.castList) {
        cast.AddOwnedChunk(1024, kTagMCsL, fixture::CastListData({{"Internal", *row.castList, *row.castList + 1, 1024}}));
    }
    if (!row.sord.empty()) cast.SetSord(row.sord, 2);
    const std::string path = folder.Path("first.cst");
    cast.WriteTo(path);

    const Listing listing = List(path, true);
    ASSERT_EQ(listing.members.size(), 1u);
    EXPECT_EQ(listing.members[0].m_nMemberNumber, row.expected);
    // The palette member is found in the slot that number gives.
    EXPECT_EQ(listing.members[0].m_nClutPos, PositionOf(path, palette.clut));
}

// The cast list goes before SORD, SORD before the configuration, and 1 is used when none is there.
// From SORD the lowest number counts and not the first entry: {4, 3} gives 3.
INSTANTIATE_TEST_SUITE_P(
    Sources, LibraryFirstMember,
    ::testing::Values(FirstMemberCase{"CastWithoutSordTakesTheConfig", kTagMV93, 2, {}, std::nullopt, 2},
                      FirstMemberCase{"CastFormWithoutSordTakesTheConfig", kTagMC95, 3, {}, std::nullopt, 3},
                      FirstMemberCase{"NothingGivesOne", kTagMC95, std::nullopt, {}, std::nullopt, 1},
                      FirstMemberCase{"SordBeforeTheConfig", kTagMV93, 2, {4, 3}, std::nullopt, 3},
                      FirstMemberCase{"CastListBeforeSord", kTagMV93, 2, {9, 8}, 4, 4}),
    [](const auto& info) { return std::string(info.param.label); });

// ---- Members that cannot be shown --------------------------------------------------

TEST(SkippedMembers, AreReportedWithTheirReasonAndLeaveTheListingAsItIs) {
    // No chunk here gives a first number, so slots 0 to 7 are members 1 to 8. Member 7 is of
    // another type than a bitmap and has to be missing from both lists.
    testing::TempFolder folder;
    CastBuilder cast(kBigEndian);
    BitmapDescription shown;
    shown.name = "shown";
    shown.bitmapData = Bytes(8, 0);
    cast.AddBitmap(0, 0, shown);
    // The descriptions are copies of one that can be shown, or of one another, with little
    // changed, so that each member has a single reason to be skipped.
    BitmapDescription flat = shown;
    flat.name = "flat";
    flat.width = 0;
    cast.AddBitmap(0, 1, flat);
    BitmapDescription odd = shown;
    odd.name = "odd";
    odd.depth = 3;
    cast.AddBitmap(0, 2, odd);
    BitmapDescription missing = shown;  // its BITD entry has length 0; only the thumbnail has data
    missing.name = "missing";
    missing.bitmapData.clear();
    missing.emptyBitd = true;
    const std::uint32_t missingSection = cast.AddBitmap(0, 3, missing);
    cast.AddOwnedChunk(missingSection, kTagTHUM, Bytes(20, 0));
    BitmapDescription linked = missing;  // no BITD at all, a thumbnail, and the source file named
    linked.emptyBitd = false;
    linked.name.reset();
    // Item 1 is the member's name, item 2 the folder and item 3 the file. The report joins the
    // last two with a backslash, and finding them there makes the reason kLinked instead of
    // kNoBitmapData.
    linked.info = InfoList({Bytes{}, Pascal("smile"), Pascal("C:\\My Documents"), Pascal("smile.bmp")});
    const std::uint32_t linkedSection = cast.AddBitmap(0, 4, linked);
    cast.AddOwnedChunk(linkedSection, kTagTHUM, Bytes(20, 0));
    BitmapDescription bare = missing;  // no BITD and no thumbnail
    bare.emptyBitd = false;
    bare.name = "bare";
    cast.AddBitmap(0, 5, bare);
    cast.AddMember(0, 6, fixture::OtherCastData(11, "script"));
    // Type 1 is the bitmap type, so the member counts as a bitmap, but its fields would lie past
    // the end of the data. The name is still read and reported.
    cast.AddMember(0, 7, fixture::Director4CastData(1, fixture::NameInfo("cut")));  // the type byte only
    const std::string path = folder.Path("skips.cst");
    cast.WriteTo(path);

    const Listing listing = List(path);
    ASSERT_EQ(listing.result, 0);
    ASSERT_EQ(listing.members.size(), 1u);
    EXPECT_STREQ(listing.members[0].m_szName, "shown");

    struct Expected {
        int member;
        const char* name;
        SkipReason reason;
        const char* linkedFile;
    };
    // The report is in member order. Type 1 is expected in each record, including the one whose
    // data stops after the type byte.
    const std::vector<Expected> expected = {
        {2, "flat", SkipReason::kEmptyRectangle, ""},
        {3, "odd", SkipReason::kUnsupportedDepth, ""},
        {4, "missing", SkipReason::kNoBitmapData, ""},
        {5, "smile", SkipReason::kLinked, "C:\\My Documents\\smile.bmp"},
        {6, "bare", SkipReason::kNoBitmapData, ""},
        {8, "cut", SkipReason::kOutsideChunk, ""},
    };
    ASSERT_EQ(listing.skipped.size(), expected.size());
    for (std::size_t k = 0; k < expected.size(); ++k) {
        const SkippedMember& s = listing.skipped[k];
        SCOPED_TRACE(expected[k].name);
        EXPECT_EQ(std::tie(s.m_nCastIndex, s.m_nMemberNumber, s.m_nType), std::make_tuple(0, expected[k].member, 1));
        EXPECT_EQ(s.m_strName, expected[k].name);
        EXPECT_EQ(s.m_Reason, expected[k].reason);
        EXPECT_EQ(s.m_strLinkedFile, expected[k].linkedFile);
    }
    // The fields that were read are reported even when they are the reason for skipping, such as
    // depth 3 here, and the linked member keeps its size of 4 by 2.
    EXPECT_EQ(listing.skipped[1].m_nBitsPerPixel, 3);
    EXPECT_EQ(std::tie(listing.skipped[3].m_nWidth, listing.skipped[3].m_nHeight), std::make_tuple(4, 2));

    // Without the report the records are byte for byte the same.
    CFile file(path, CFile::modeRead);
    std::vector<BitmapMember> plain;
    int order = -1;
    ASSERT_EQ(ReadCast(file, 0, "zero", plain, order), 0);
    ASSERT_EQ(plain.size(), 1u);
    // memcmp also covers padding and the bytes behind the end of the name, so a record has to be
    // filled the same way on each read, unused bytes included.
    EXPECT_EQ(std::memcmp(&plain[0], &listing.members[0], sizeof(BitmapMember)), 0);
}

}  // namespace
}  // namespace mivo
