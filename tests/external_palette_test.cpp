// Palettes that live beside the opened cast: which file the lookup picks, every result
// code, the cache, and the palette choice that the document and the batch run share.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "director/cast.h"
#include "director/external_palette.h"
#include "director/member_image.h"
#include "director/palette.h"
#include "fixture/afterburner_builder.h"
#include "fixture/rifx_builder.h"
#include "platform/paths.h"
#include "support/bmp_reader.h"
#include "support/temp_folder.h"

namespace mivo {
namespace {

namespace fs = std::filesystem;
using fixture::BitmapDescription;
using fixture::Bytes;
using fixture::CastBuilder;

// The colours differ from each other, so a wrong index shows up. Every fixture pixel is index 1,
// which is why the row "Beside" expects 0x405060, the second entry.
const std::vector<std::uint32_t> kOcean = {0x102030, 0x405060, 0x708090, 0xA0B0C0};
constexpr int kPaletteMember = 3;  // slot 2 with the first member number 1

// A palette file: palette member `member` named "Ocean"; `firstMember` via a Sord.
Bytes PaletteCast(int order, std::uint32_t form = kTagMC95, int member = kPaletteMember, int firstMember = 1,
                  const std::vector<std::uint32_t>& colours = kOcean, const std::string& name = "Ocean") {
    // The slot is the member number minus the first member number: 3 - 1 gives slot 2, and 6 - 5
    // gives slot 1. A Sord is written only when the first number isn't 1, so the default files
    // also test that the reader counts from 1 without one.
    CastBuilder cast(order, form);
    cast.AddPalette(0, member - firstMember, colours, name);
    if (firstMember != 1) cast.SetSord({static_cast<std::uint32_t>(firstMember)}, 2);
    return cast.Build();
}

// Creates the parent folders first, because rows place files in sub-folders and the length test
// nests folders deeply. Calling it again with the same path gives the file new contents, which the
// failed-read cache test relies on.
void WritePaletteFile(const std::string& path, int order, std::uint32_t form = kTagMC95,
                      int member = kPaletteMember, int firstMember = 1,
                      const std::vector<std::uint32_t>& colours = kOcean, const std::string& name = "Ocean") {
    fs::create_directories(fs::path(path).parent_path());
    fixture::WriteFile(path, PaletteCast(order, form, member, firstMember, colours, name));
}

// The data holds one byte per pixel, 4 x 2 = 8 bytes. Change the size and the byte count together.
BitmapDescription EightBit(int paletteLib, int paletteId) {
    BitmapDescription bitmapDescription;
    bitmapDescription.width = 4;
    bitmapDescription.height = 2;
    bitmapDescription.depth = 8;
    bitmapDescription.paletteLib = paletteLib;
    bitmapDescription.paletteId = paletteId;
    bitmapDescription.bitmapData = Bytes(8, 1);  // unpacked: pixel value 1 everywhere
    return bitmapDescription;
}

// A cast open for reading, with its one bitmap member's record.
struct OpenedCast {
    // The file stays open as long as this struct lives. The lookup needs the open file, and one
    // test depends on it blocking a second open.
    std::unique_ptr<CFile> file;
    BitmapMember member;
    int order = 0;
};

// Uses EXPECT because gtest's ASSERT macros can't be used in a function that returns a value.
// Execution therefore goes on after a failure, and the test for an empty list keeps front() from
// being called on one.
OpenedCast OpenCast(const std::string& path) {
    OpenedCast cast;
    cast.file = std::make_unique<CFile>(path, CFile::modeRead);
    std::vector<BitmapMember> members;
    EXPECT_EQ(ReadCast(*cast.file, 0, "zero", members, cast.order), 0);
    EXPECT_EQ(members.size(), 1u);
    if (!members.empty()) cast.member = members.front();
    return cast;
}

// Without `names` no name table is written at all, while a list holding one empty string still
// writes a table with one entry. The lookup answers these two cases differently: the first tries
// the shared files, the second returns kPaletteNoLibraryName.
OpenedCast WriteAndOpenCast(const std::string& path, int order, const std::optional<std::vector<std::string>>& names,
                            int paletteLib, int paletteId = kPaletteMember) {
    CastBuilder cast(order);
    cast.AddBitmap(0, 0, EightBit(paletteLib, paletteId));
    if (names) cast.SetNameTable(0, fixture::NameTableData(*names));
    fs::create_directories(fs::path(path).parent_path());
    cast.WriteTo(path);
    return OpenCast(path);
}

// The empty state has library -1, because 0 is a valid library number. Tests use this after each
// failed lookup to show that nothing from an earlier palette is left to be matched.
bool CacheIsEmpty(const ExternalPaletteCache& cache) {
    return cache.m_szPaletteFilePath.empty() && cache.m_nPaletteCastLib == -1 && cache.m_nPaletteMember == 0 &&
           cache.m_szPaletteName[0] == '\0';
}

// ---- Which file, and the result codes --------------------------------------------

enum class Kind {
    // kOtherMemberOnly and kFirstMemberFive are readable palette files that lack member 3, so they
    // get past opening and fail at the member search.
    kPalette, kMoviePalette, kCompressedPalette, kFolder, kNotRifx, kOtherMemberOnly, kFirstMemberFive,
    kLinkOut,     // a link to a palette file outside the cast's folder
    kLinkInside,  // a link to a palette file in a sub-folder of the cast's folder
    kFifo,
};

// The path may contain ".." or a sub-folder; Place creates whatever parent folders it needs.
struct Placed {
    const char* path;  // relative to the cast's folder
    Kind kind;
};

// `name` becomes part of the gtest test name, so it must be unique and hold only letters, digits
// and underscores. `expectedFile` is read only when `expected` is 0.
struct LookupRow {
    const char* name;
    std::optional<std::vector<std::string>> names;  // the "ccl " entries; none: no name table
    int paletteLib;
    std::vector<Placed> files;
    int expected;
    const char* expectedFile;  // for 0: the file the palette came from
};

// Lets gtest print the row's name in failure messages instead of the raw bytes of the struct.
void PrintTo(const LookupRow& row, std::ostream* out) { *out << row.name; }

// Puts one neighbour in place, with `order` as the byte order of the palette file. The ASSERT for
// the fifo is allowed since this returns void, but its failure leaves only this function, not the
// calling test.
void Place(const fs::path& folder, const Placed& placed, int order) {
    const std::string path = (folder / placed.path).string();
    fs::create_directories(fs::path(path).parent_path());
    switch (placed.kind) {
    case Kind::kPalette: WritePaletteFile(path, order); break;
    case Kind::kMoviePalette: WritePaletteFile(path, order, kTagMV93); break;
    case Kind::kCompressedPalette: fixture::WriteFile(path, fixture::CompressedLikeRealFiles(PaletteCast(order))); break;
    case Kind::kFolder: fs::create_directories(path); break;
    case Kind::kNotRifx: fixture::WriteFile(path, Bytes(64, 'x')); break;
    // Holds member 2 only, while the lookup asks for 3.
    case Kind::kOtherMemberOnly: WritePaletteFile(path, order, kTagMC95, kPaletteMember - 1); break;
    // The file starts at member 5 and holds 6 in slot 1. A request for 3 would give slot 3 - 5 =
    // -2, so it has to be refused before a slot is used.
    case Kind::kFirstMemberFive: WritePaletteFile(path, order, kTagMC95, 6, 5); break;
    case Kind::kLinkOut: {
        // The target is a valid palette with the wanted member. If the link were followed the
        // lookup would return 0, so the expected "missing" can only come from refusing the link.
        const fs::path outside = folder.parent_path() / "outside" / placed.path;
        WritePaletteFile(outside.string(), order);
        fs::create_symlink(outside, path);
        break;
    }
    case Kind::kLinkInside:
        WritePaletteFile((folder / "sub/real.cst").string(), order);
        // A relative link target is resolved from the folder that holds the link, so this works
        // only for links placed directly in the cast's folder.
        fs::create_symlink("sub/real.cst", path);
        break;
    // Opening a fifo for reading normally waits until a writer appears. A lookup that opened it
    // would hang the test rather than fail it.
    case Kind::kFifo: ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); break;
    }
}

// The parameters are the row, the byte order of the opened cast and that of the palette file. The
// two orders vary independently, since the files need not agree.
class Lookup : public ::testing::TestWithParam<std::tuple<LookupRow, int, int>> {};

TEST_P(Lookup, FindsTheFileOrSaysWhyNot) {
    const auto& [row, castOrder, paletteOrder] = GetParam();
    testing::TempFolder temp;
    // The cast sits one level below the temporary folder, so "../Pal.cst", "../casts.dir" and the
    // "outside" folder lead out of the cast's folder but stay within the temporary one.
    const fs::path folder = temp.path() / "casts";
    for (const Placed& placed : row.files) Place(folder, placed, paletteOrder);
    OpenedCast cast = WriteAndOpenCast((folder / "Art.cst").string(), castOrder, row.names, row.paletteLib);
    // Precondition: the bitmap has no palette in its own file, so a palette found below must have
    // come from a neighbour.
    ASSERT_EQ(cast.member.m_nClutPos, 0);

    ExternalPaletteCache cache;
    const int code = FindExternalPalette(*cast.file, "zero", cast.order, cast.member, (folder / "Art.cst").string(),
                                         cache);
    // The row's code must match before anything else is checked, since the rest depends on whether
    // the lookup succeeded.
    ASSERT_EQ(code, row.expected);
    if (code != 0) {
        EXPECT_TRUE(CacheIsEmpty(cache));
        return;
    }
    // The stored path keeps the spelling found on disk: a file named "SHARED.DIR" is reported in
    // capitals, whatever spelling was tried. A match through a link reports the link's path, not
    // its target's.
    EXPECT_EQ(cache.m_szPaletteFilePath, (folder / row.expectedFile).string());
    EXPECT_EQ(cache.m_nPaletteCastLib, row.paletteLib);
    EXPECT_EQ(cache.m_nPaletteMember, kPaletteMember);
    EXPECT_STREQ(cache.m_szPaletteName, "Ocean");
    const Bytes clut = fixture::ClutData(kOcean);
    // Must be an ASSERT: the std::equal below takes its length from `clut` alone and relies on the
    // cache holding as many bytes.
    ASSERT_EQ(cache.m_ExternalPalette.m_nDataRead, clut.size());
    EXPECT_TRUE(std::equal(clut.begin(), clut.end(), cache.m_ExternalPalette.Entries().begin()));
    // The buffer keeps the chunk's tag as it lay in the palette file: "CLUT" in a big-endian file,
    // other bytes in a little-endian one. The order belongs to the palette file, not to the opened
    // cast.
    EXPECT_EQ(std::memcmp(cache.m_ExternalPalette.m_bytes.data(), "CLUT", 4) == 0, paletteOrder == kBigEndian);
}

using Names = std::vector<std::string>;
// When the named file is absent, trials replace the last four characters with other extensions:
// "Pal.cst" leads to "Pal.dir" before "Pal.cxt". The cut ignores whether there is an extension, so
// "Palett" becomes "Pa" and finds "Pa.cst" but not "Palett.cst". Library numbers count from 0, so
// library 1 with a single name is already beyond the table. Rows expecting a failure often place a
// usable file nearby, to show that it is passed over.
const std::vector<LookupRow> kLookupRows = {
    {"WithoutNameTable_SharedDir", std::nullopt, 0, {{"shared.dir", Kind::kPalette}}, 0, "shared.dir"},
    {"SharedDirInCapitals", std::nullopt, 0, {{"SHARED.DIR", Kind::kPalette}}, 0, "SHARED.DIR"},
    {"SharedTriesDxrBeforeCst", std::nullopt, 0,
     {{"shared.cst", Kind::kPalette}, {"shared.dxr", Kind::kPalette}}, 0, "shared.dxr"},
    {"SharedCxtLast", std::nullopt, 0, {{"Shared.CXT", Kind::kPalette}}, 0, "Shared.CXT"},
    {"SharedTriesDcrBeforeCst", std::nullopt, 0,
     {{"shared.cst", Kind::kPalette}, {"shared.dcr", Kind::kPalette}}, 0, "shared.dcr"},
    {"CompressedCastByItsExtension", Names{"HD:Casts:Pal.cst"}, 0, {{"Pal.cct", Kind::kCompressedPalette}}, 0,
     "Pal.cct"},
    {"NoSharedFile", std::nullopt, 0, {}, kPaletteFileMissing, ""},
    {"ColonPathTakesItsLastPart", Names{"Mac HD:Casts:Pal.cst"}, 0, {{"Pal.cst", Kind::kPalette}}, 0, "Pal.cst"},
    {"MissingNameTriesDirFirst", Names{"HD:Casts:Pal.cst"}, 0,
     {{"Pal.cxt", Kind::kPalette}, {"Pal.dir", Kind::kPalette}}, 0, "Pal.dir"},
    {"NameMatchedWithoutCase", Names{"pal.CST"}, 0, {{"Pal.cst", Kind::kPalette}}, 0, "Pal.cst"},
    {"SixLettersKeepTwo", Names{"Palett"}, 0, {{"Pa.cst", Kind::kPalette}}, 0, "Pa.cst"},
    {"SixLettersNothingThere", Names{"Palett"}, 0, {{"Palett.cst", Kind::kPalette}}, kPaletteFileMissing, ""},
    {"SecondLibrary", Names{"Other.cst", "Pal.cst"}, 1,
     {{"Other.cst", Kind::kNotRifx}, {"Pal.cst", Kind::kPalette}}, 0, "Pal.cst"},
    {"UnknownInCapitals", Names{"UNKNOWN cast"}, 0, {{"UNKNOWN cast", Kind::kPalette}}, kPaletteLibraryUnknown, ""},
    {"LibraryEqualToCount", Names{"Pal.cst"}, 1, {{"Pal.cst", Kind::kPalette}}, kPaletteLibraryBeyondTable, ""},
    {"EmptyName", Names{""}, 0, {{"shared.dir", Kind::kPalette}}, kPaletteNoLibraryName, ""},
    // A name inside a file never leads out of the cast's folder.
    {"ParentFolderNameStaysInFolder", Names{"../Pal.cst"}, 0, {{"../Pal.cst", Kind::kPalette}},
     kPaletteFileMissing, ""},
    {"SlashPathTakesItsLastPart", Names{"sub/Pal.cst"}, 0,
     {{"sub/Pal.cst", Kind::kNotRifx}, {"Pal.cst", Kind::kPalette}}, 0, "Pal.cst"},
    {"BackslashPathTakesItsLastPart", Names{"C:\\Casts\\Pal.cst"}, 0, {{"Pal.cst", Kind::kPalette}}, 0, "Pal.cst"},
    // Replacing the last four characters of the whole path would reach "../casts.dir".
    {"ShortNameGetsNoTrials", Names{"abc"}, 0, {{"../casts.dir", Kind::kPalette}}, kPaletteFileMissing, ""},
    {"FolderDoesNotCount", Names{"Pal.cst"}, 0, {{"Pal.cst", Kind::kFolder}, {"Pal.cxt", Kind::kPalette}}, 0,
     "Pal.cxt"},
    {"OnlyAFolder", Names{"Pal.cst"}, 0, {{"Pal.cst", Kind::kFolder}}, kPaletteFileMissing, ""},
    // Hostile neighbours: nothing outside the cast's folder is read, and nothing blocks.
    {"LinkLeadingOutWasFollowed", std::nullopt, 0, {{"shared.dir", Kind::kLinkOut}}, kPaletteFileMissing, ""},
    {"LinkLeadingOutIsPassedForTheNextTrial", std::nullopt, 0,
     {{"shared.dir", Kind::kLinkOut}, {"shared.cst", Kind::kPalette}}, 0, "shared.cst"},
    {"LinkInsideTheFolderCounts", Names{"Pal.cst"}, 0, {{"Pal.cst", Kind::kLinkInside}}, 0, "Pal.cst"},
    {"FifoSharedDirBlockedTheLookup", std::nullopt, 0, {{"shared.dir", Kind::kFifo}}, kPaletteFileMissing, ""},
    {"MovieIsReadLikeACast", std::nullopt, 0, {{"shared.dir", Kind::kMoviePalette}}, 0, "shared.dir"},
    {"NotAContainer", Names{"Pal.cst"}, 0, {{"Pal.cst", Kind::kNotRifx}}, 12, ""},
    {"NoSuchPaletteMember", Names{"Pal.cst"}, 0, {{"Pal.cst", Kind::kOtherMemberOnly}}, kPaletteMemberNotFound, ""},
    {"BelowFirstMember", Names{"Pal.cst"}, 0, {{"Pal.cst", Kind::kFirstMemberFive}}, kPaletteMemberBelowFirst, ""},
};

// Returns plain words because the result goes into gtest test names.
std::string OrderName(int order) { return order == kBigEndian ? "Big" : "Little"; }

// Each row runs four times, once for each pair of byte orders.
INSTANTIATE_TEST_SUITE_P(Rows, Lookup,
                         ::testing::Combine(::testing::ValuesIn(kLookupRows), ::testing::Values(kBigEndian, kLittleEndian),
                                            ::testing::Values(kBigEndian, kLittleEndian)),
                         [](const auto& info) {
                             // Gives names such as "SharedCxtLast_CastBig_PaletteLittle", so a
                             // failure shows the row and both orders.
                             return std::string(std::get<0>(info.param).name) + "_Cast" +
                                    OrderName(std::get<1>(info.param)) + "_Palette" + OrderName(std::get<2>(info.param));
                         });

// The parameter is a byte order, used for the cast and, where a test writes one, for the palette
// file too.
class LookupLimits : public ::testing::TestWithParam<int> {};

// The name table names the cast itself, so the lookup finds an existing file that it can't open a
// second time. This must be reported as unreadable, not as missing.
TEST_P(LookupLimits, TheOpenedCastItselfCannotBeOpenedAgain) {
    testing::TempFolder temp;
    OpenedCast cast = WriteAndOpenCast(temp.Path("Art.cst"), GetParam(), Names{"Art.cst"}, 0);
    ExternalPaletteCache cache;
    EXPECT_EQ(FindExternalPalette(*cast.file, "zero", cast.order, cast.member, temp.Path("Art.cst"), cache),
              kPaletteFileUnreadable);
    EXPECT_TRUE(CacheIsEmpty(cache));
}

TEST_P(LookupLimits, APathOverTheLimitDoesNotExist) {
    testing::TempFolder temp;
    // Adds folders of 40 letters until the folder's length plus the 11 characters of "/shared.dir"
    // reaches kMaxPath. Short steps keep each folder name within usual file system limits while
    // the whole path grows too long.
    fs::path folder = temp.path();
    while (folder.string().size() + std::strlen("/shared.dir") < kMaxPath) folder /= std::string(40, 'f');
    // The file really exists and is valid, so only the length of its path can make the lookup call
    // it missing.
    WritePaletteFile((folder / "shared.dir").string(), GetParam());
    OpenedCast cast = WriteAndOpenCast((folder / "Art.cst").string(), GetParam(), std::nullopt, 0);
    ExternalPaletteCache cache;
    EXPECT_EQ(FindExternalPalette(*cast.file, "zero", cast.order, cast.member, (folder / "Art.cst").string(), cache),
              kPaletteFileMissing);
}

TEST_P(LookupLimits, AnUnreadableNameTable) {
    testing::TempFolder temp;
    OpenedCast cast = WriteAndOpenCast(temp.Path("Art.cst"), GetParam(), Names{"Pal.cst"}, 0);
    // Moves the table position to 1 GiB, far past the end of this small file. Only the record in
    // memory changes; the table on disk stays intact.
    cast.member.m_nNameTablePos = 1 << 30;
    ExternalPaletteCache cache;
    EXPECT_EQ(FindExternalPalette(*cast.file, "zero", cast.order, cast.member, temp.Path("Art.cst"), cache),
              kPaletteNameTableUnreadable);
}

TEST_P(LookupLimits, ALongPaletteAndALongName) {
    testing::TempFolder temp;
    // 300 entries are more than the buffer takes. The test compares only the number of bytes kept,
    // not the colours.
    std::vector<std::uint32_t> many(300);
    for (std::size_t k = 0; k < many.size(); ++k) many[k] = static_cast<std::uint32_t>(k * 0x010203);
    const std::string longName(40, 'n');
    WritePaletteFile(temp.Path("shared.dir"), GetParam(), kTagMC95, kPaletteMember, 1, many, longName);
    OpenedCast cast = WriteAndOpenCast(temp.Path("Art.cst"), GetParam(), std::nullopt, 0);
    ExternalPaletteCache cache;
    ASSERT_EQ(FindExternalPalette(*cast.file, "zero", cast.order, cast.member, temp.Path("Art.cst"), cache), 0);
    // Too much data is no error: the lookup returns 0 and the palette is cut to kMaxClutData
    // bytes.
    EXPECT_EQ(cache.m_ExternalPalette.m_nDataRead, kMaxClutData);
    // Of the 40 letters 32 are kept. Building a std::string reads up to the terminator, so this
    // also proves that one follows the 32nd letter.
    EXPECT_EQ(std::string(cache.m_szPaletteName), longName.substr(0, 32));
}

INSTANTIATE_TEST_SUITE_P(ByteOrders, LookupLimits, ::testing::Values(kBigEndian, kLittleEndian));

// ---- The cache -------------------------------------------------------------------

TEST(ExternalPaletteCache, AnswersRepeatsWithoutOpeningTheFileAndMissesOnAnotherLibrary) {
    testing::TempFolder temp;
    WritePaletteFile(temp.Path("Pal.cst"), kLittleEndian);
    // Both names end in "Pal.cst", so libraries 0 and 1 lead to the same file. That lets the test
    // tell a cache keyed by library and member from one keyed by path.
    OpenedCast cast = WriteAndOpenCast(temp.Path("Art.cst"), kBigEndian, Names{"Pal.cst", "HD:Pal.cst"}, 0);
    ExternalPaletteCache cache;
    ASSERT_EQ(FindExternalPalette(*cast.file, "zero", cast.order, cast.member, temp.Path("Art.cst"), cache), 0);
    // A copy to compare with, because the next lookup gets the same cache object and could
    // overwrite it.
    const ExternalPaletteCache first = cache;

    // Held open elsewhere, the palette file could not be opened: only the cache can answer.
    CFile holder(temp.Path("Pal.cst"), CFile::modeRead);
    ASSERT_EQ(FindExternalPalette(*cast.file, "zero", cast.order, cast.member, temp.Path("Art.cst"), cache), 0);
    EXPECT_EQ(cache.m_ExternalPalette.m_bytes, first.m_ExternalPalette.m_bytes);
    EXPECT_STREQ(cache.m_szPaletteName, "Ocean");

    // The same member number in another library that names the same file: read again.
    BitmapMember other = cast.member;
    // Only the library changes. The file is still held open, so the attempt to read it again
    // fails, and that failure proves the cache did not answer.
    other.m_nPaletteLib = 1;
    EXPECT_EQ(FindExternalPalette(*cast.file, "zero", cast.order, other, temp.Path("Art.cst"), cache),
              kPaletteFileUnreadable);
    // The miss also drops the good entry for library 0, so returning to that library would need
    // the file again.
    EXPECT_TRUE(CacheIsEmpty(cache));
}

TEST(ExternalPaletteCache, AFailedReadEmptiesItAndTheNextLookupReadsAgain) {
    testing::TempFolder temp;
    // The first version of the file holds member 2 only, so the lookup opens it and then fails to
    // find member 3.
    WritePaletteFile(temp.Path("shared.dir"), kBigEndian, kTagMC95, kPaletteMember - 1);
    OpenedCast cast = WriteAndOpenCast(temp.Path("Art.cst"), kBigEndian, std::nullopt, 0);
    ExternalPaletteCache cache;
    // Library 4 and member 9 differ from the 0 and 3 being looked up, so this entry can't answer.
    // It stands for a leftover that a failed read must clear.
    cache.m_szPaletteFilePath = temp.Path("elsewhere.cst");
    cache.m_nPaletteCastLib = 4;
    cache.m_nPaletteMember = 9;
    std::strcpy(cache.m_szPaletteName, "stale");
    EXPECT_EQ(FindExternalPalette(*cast.file, "zero", cast.order, cast.member, temp.Path("Art.cst"), cache),
              kPaletteMemberNotFound);
    EXPECT_TRUE(CacheIsEmpty(cache));

    // The same path now holds member 3. Success here shows that a failure is not remembered.
    WritePaletteFile(temp.Path("shared.dir"), kBigEndian);
    EXPECT_EQ(FindExternalPalette(*cast.file, "zero", cast.order, cast.member, temp.Path("Art.cst"), cache), 0);
    EXPECT_STREQ(cache.m_szPaletteName, "Ocean");
}

// ---- The palette choice of both callers -------------------------------------------

TEST(BuiltInPaletteLabel, WritesZeroWithAMinusSign) {
    // Each number carries its sign, and zero counts as negative: library 0 and palette -1 give
    // "-0" and "-1", hence "S-0-1". Only numbers above zero get a plus.
    EXPECT_EQ(BuiltInPaletteLabel(0, -1), "S-0-1");
    EXPECT_EQ(BuiltInPaletteLabel(0, 0), "S-0-0");
    EXPECT_EQ(BuiltInPaletteLabel(2, 14), "S+2+14");
    EXPECT_EQ(BuiltInPaletteLabel(-1, -101), "S-1-101");
    EXPECT_EQ(BuiltInPaletteLabel(-3, 5), "S-3+5");
}

// Describes one bitmap's palette reference, the palettes available to it and the choice expected
// from them. With `localPalette` set, `paletteId` must be above 1, because the bitmap takes slot
// 0, which is member 1.
struct SourceRow {
    const char* name;
    int paletteLib, paletteId;
    bool localPalette;   // a palette member with that number in the cast itself
    bool besidePalette;  // shared.dir beside the cast
    PaletteSource source;
    const char* label;
    std::uint32_t colourOfPixel;  // the pixels are all index 1; a built-in one is looked up
};

void PrintTo(const SourceRow& row, std::ostream* out) { *out << row.name; }

// The second parameter is the byte order of the cast; the palette beside it gets the opposite one.
class Sources : public ::testing::TestWithParam<std::tuple<SourceRow, int>> {};

// Runs the choice alone and then the full rendering on the same member, and expects both to agree
// on source and label.
TEST_P(Sources, GiveTheLabelAndTheColours) {
    const auto& [row, order] = GetParam();
    testing::TempFolder temp;
    // Picks the opposite byte order, so colours are right only if each file is read in its own
    // order. The subtraction works only while the two order constants are 0 and 1.
    if (row.besidePalette) WritePaletteFile(temp.Path("shared.dir"), 1 - order);
    CastBuilder builder(order);
    builder.AddBitmap(0, 0, EightBit(row.paletteLib, row.paletteId));
    // No Sord is written, so member 3 belongs in slot 2. Pixel index 1 then takes the second
    // colour, 0x00AA00.
    if (row.localPalette) builder.AddPalette(0, row.paletteId - 1, {0xFFFFFF, 0x00AA00}, "Local");
    const std::string path = temp.Path("Art.cst");
    builder.WriteTo(path);
    OpenedCast cast = OpenCast(path);

    MemberRenderState chosen;
    char label[kNameSize];
    PaletteBuffer unset;
    // Starts as a non-null pointer, so finding nullptr afterwards proves that the call set it for
    // a built-in palette.
    PaletteBuffer* buffer = &unset;
    EXPECT_EQ(ChoosePalette(*cast.file, "zero", cast.order, cast.member, path, chosen, label, buffer), row.source);
    EXPECT_STREQ(label, row.label);
    // The chosen buffer lies inside `chosen`, so the pointer is good only as long as that object
    // lives.
    EXPECT_EQ(buffer, row.source == PaletteSource::kSameFile   ? &chosen.m_LocalPalette
                      : row.source == PaletteSource::kExternal ? &chosen.m_Cache.m_ExternalPalette
                                                               : nullptr);

    // A fresh state, so the rendering must find the palette itself and can't use what the first
    // call cached.
    MemberRenderState state;
    BmpImage image;
    PaletteSource source{};
    // An old text in the label shows that rendering replaces it, as would be needed when one
    // buffer serves several members.
    std::strcpy(label, "previous");
    ASSERT_EQ(RenderMemberImage(*cast.file, "zero", cast.order, cast.member, path, state, label, image, &source), 0);
    EXPECT_EQ(source, row.source);
    EXPECT_STREQ(label, row.label);
    const auto picture = testing::ReadBmp(std::span<const std::uint8_t>(image.data(), image.m_nSize));
    ASSERT_TRUE(picture);
    std::uint32_t expected = row.colourOfPixel;
    // The expected colour is computed because the row holds only a 0 here. Table entries take four
    // bytes in the order blue, green, red, unused, so index 1 starts at byte 4 and its red is byte
    // 6.
    if (row.source == PaletteSource::kBuiltIn) {
        std::uint8_t table[256 * 4];
        FillColorTable(nullptr, row.paletteId, 8, table);
        expected = (std::uint32_t{table[6]} << 16) | (std::uint32_t{table[5]} << 8) | table[4];
    }
    // One pixel is enough, since the whole picture has the same index.
    EXPECT_EQ(picture->At(0, 0), expected) << std::hex << picture->At(0, 0);
}

// "SameFile" has both palettes and shows that the local one wins. "BuiltIn" and
// "BuiltInOwnLibraryNoLocalPalette" have a palette file beside them that must be left alone,
// because the palette number is negative or the library is -1. In "BesideNotFound" the number 14
// is positive, but no file exists, so the choice falls back to a built-in palette instead of
// failing.
const std::vector<SourceRow> kSourceRows = {
    {"SameFile", 0, 3, true, true, PaletteSource::kSameFile, "Local", 0x00AA00},
    {"SameFileOwnLibrary", -1, 3, true, false, PaletteSource::kSameFile, "Local", 0x00AA00},
    {"Beside", 0, 3, false, true, PaletteSource::kExternal, "Ocean", 0x405060},
    {"BesideNotFound", 2, 14, false, false, PaletteSource::kBuiltIn, "S+2+14", 0},
    {"BuiltIn", 0, -1, false, true, PaletteSource::kBuiltIn, "S-0-1", 0},
    {"BuiltInOwnLibraryNoLocalPalette", -1, 3, false, true, PaletteSource::kBuiltIn, "S-1+3", 0},
};

// Only the cast's order is varied, as the test derives the palette file's order from it.
INSTANTIATE_TEST_SUITE_P(Rows, Sources,
                         ::testing::Combine(::testing::ValuesIn(kSourceRows), ::testing::Values(kBigEndian, kLittleEndian)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_" + OrderName(std::get<1>(info.param));
                         });

}  // namespace
}  // namespace mivo
