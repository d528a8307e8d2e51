// The container reader: every result code of OpenRifx in both byte orders, the map
// scan with its mends, Sord, the cast library list and the key-table searches.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <map>
#include <random>

#include "director/byte_reader.h"
#include "director/chunk_io.h"
#include "director/rifx.h"
#include "fixture/rifx_builder.h"
#include "support/case_names.h"
#include "support/fixture_file.h"

namespace mivo {
namespace {

using fixture::BitmapDescription;
using fixture::Bytes;
using fixture::CastBuilder;
using fixture::RifxBuilder;
using testing::FixtureFile;

// A tag the reader has no use for. Written over a real tag it makes that chunk unrecognisable, and
// on an added chunk it gives the scan something to step over.
constexpr std::uint32_t kTagJunk = MakeTag("junk");
// The forms a caller is willing to accept. The same movie file gives 12 with the first list and 0
// with the second.
constexpr std::uint32_t kCastOnly[] = {kTagMC95};
constexpr std::uint32_t kMovieOrCast[] = {kTagMV93, kTagMC95};

using testing::CaseAndOrderName;
using testing::OrderName;

// The default id of -1 is for tests in which the bitmap's palette does not matter; BaseCast passes
// the number of a real palette member.
BitmapDescription SmallBitmap(int paletteId = -1) {
    BitmapDescription bitmapDescription;
    bitmapDescription.paletteLib = 0;
    bitmapDescription.paletteId = paletteId;
    bitmapDescription.bitmapData = Bytes(8, 1);
    return bitmapDescription;
}

// A cast with a bitmap in slot 0 and a palette member in slot 1.
CastBuilder BaseCast(int order, std::uint32_t form = kTagMC95) {
    CastBuilder cast(order, form);
    // Without a Sord chunk members are numbered from 1, so palette id 2 names the palette put in
    // slot 1 on the next line.
    cast.AddBitmap(0, 0, SmallBitmap(2));
    cast.AddPalette(0, 1, {0xFF0000, 0x0000FF}, "pal");
    return cast;
}

// Building does not use the builder up: callers take the size here, change the cast and build it
// again.
std::uint32_t BuiltSize(CastBuilder& cast) { return static_cast<std::uint32_t>(cast.Build().size()); }

// The fixture file lives only for this call, so a test may use the filled map afterwards but
// cannot read chunks through it. Tests that go on reading keep a FixtureFile of their own.
int Open(const Bytes& bytes, const std::string& offset, RifxMap& map, bool movieForms = false) {
    FixtureFile fixture(bytes);
    return OpenRifx(fixture.file(), movieForms ? std::span<const std::uint32_t>(kMovieOrCast)
                                               : std::span<const std::uint32_t>(kCastOnly),
                    offset, map);
}

// ---- OpenRifx result codes ----

struct OpenCase {
    const char* name;
    std::function<Bytes(int order)> make;
    // The setting that says what to do with a misplaced map: "data" allows a scan for it, while
    // "zero" and the unknown "Zero!" end in 18.
    const char* offset;
    int expected;
    bool movieForms = false;
};

void PrintTo(const OpenCase& c, std::ostream* os) { *os << c.name; }

// Hands `damage` the size of the undamaged cast, so positions can be set relative to the end of
// the file. If the damage adds a chunk, the final file is longer than that `size`.
Bytes Damaged(int order, const std::function<void(CastBuilder&, std::uint32_t size)>& damage) {
    CastBuilder cast = BaseCast(order);
    const std::uint32_t size = BuiltSize(cast);
    damage(cast, size);
    return cast.Build();
}

// Each row breaks one step and leaves the earlier ones intact, since the reader returns the code
// of the first step that fails. A change that makes an earlier check stricter will show here as a
// lower code.
const OpenCase kOpenCases[] = {
    {"PlainCast", [](int o) { return BaseCast(o).Build(); }, "zero", 0},
    {"EmptyFile", [](int) { return Bytes{}; }, "zero", 11},
    {"HeaderShort", [](int o) { Bytes b = BaseCast(o).Build(); b.resize(27); return b; }, "zero", 11},
    {"NotRifx", [](int) { return Bytes(64, 'x'); }, "zero", 12},
    {"MovieGivenToCastReader", [](int o) { return BaseCast(o, kTagMV93).Build(); }, "zero", 12},
    {"MovieAcceptedByPaletteLookup", [](int o) { return BaseCast(o, kTagMV93).Build(); }, "zero", 0, true},
    {"CastAcceptedByPaletteLookup", [](int o) { return BaseCast(o).Build(); }, "zero", 0, true},
    {"FormInTheOtherByteOrder",
     [](int o) { Bytes b = BaseCast(o).Build(); std::reverse(b.begin() + 8, b.begin() + 12); return b; }, "zero", 12},
    {"NoImap", [](int o) { return Damaged(o, [](CastBuilder& c, std::uint32_t) { c.container().SetImapTag(kTagJunk); }); },
     "zero", 13},
    {"MapPositionPastTheFile",
     [](int o) {
         // The stated container length is raised too. A position at or past that length is refused
         // with 18, so without the second line the reader would not get as far as the failed read
         // that gives 14.
         return Damaged(o, [](CastBuilder& c, std::uint32_t size) {
             c.container().SetRecordedMapPosition(size + 100);
             c.container().SetContainerLength(size + 1000);
         });
     },
     "zero", 14},
    {"MapPositionAtTheLastBytes",
     [](int o) { return Damaged(o, [](CastBuilder& c, std::uint32_t size) { c.container().SetRecordedMapPosition(size - 4); }); },
     "zero", 14},
    {"ScanMeetsTheEndOfTheFile",
     [](int o) {
         // Position 0 cannot be the map, which sends the reader into the scan. The stated length
         // promises 1000 bytes more than exist, so the scan runs off the real end and gives 15;
         // with a true length it would end with 17.
         return Damaged(o, [](CastBuilder& c, std::uint32_t size) {
             c.container().SetRecordedMapPosition(0);
             c.container().SetContainerLength(size + 1000);
         });
     },
     "data", 15},
    {"ScanLengthPastTheFile",
     [](int o) {
         // The junk chunk sits at 44, so the next position is 44 + 8 + 0x7FFFFFF0 = 0x80000024.
         // That is still below the stated length 0xFFFFFFF0, so the scan goes on there and finds
         // no bytes.
         return Damaged(o, [](CastBuilder& c, std::uint32_t) {
             c.container().SetRecordedMapPosition(0);
             c.container().SetContainerLength(0xFFFFFFF0);
             c.container().AddChunkBeforeMap(kTagJunk, Bytes(2), 0x7FFFFFF0);
         });
     },
     "data", 15},
    {"ScanMeetsAShortMap",
     [](int o) {
         // With the recorded position at 0 the real map does not agree with its own entries and is
         // passed over, which lets the scan reach the tail added below.
         Bytes b = Damaged(o, [](CastBuilder& c, std::uint32_t size) {
             c.container().SetRecordedMapPosition(0);
             c.container().SetContainerLength(size + 1000);
         });
         // A chunk tagged as a map but with only 4 bytes of data, too few for a map. It lies
         // inside the stated length, so the scan does read it and reports 16.
         const Bytes tail = fixture::OrderedWords(o, {kTagMmap, 4, 0});
         b.insert(b.end(), tail.begin(), tail.end());
         return b;
     },
     "data", 16},
    {"ScanFindsNoConsistentMap",
     [](int o) { return Damaged(o, [](CastBuilder& c, std::uint32_t) { c.container().SetRecordedMapPosition(0); }); },
     "data", 17},
    {"ScanNeverStarts",
     [](int o) { return Damaged(o, [](CastBuilder& c, std::uint32_t) { c.container().SetContainerLength(36); }); },
     "data", 17},
    // In 32-bit arithmetic 44 + 8 + 0xFFFFFFF8 is 44 again: the scan would never end.
    {"ScanLengthThatWouldWrapRound",
     [](int o) {
         // Without wrapping, the next position is 0x10000002C, beyond the stated length
         // 0xFFFFFFF0. The scan therefore ends in the ordinary way with 17, not with the failed
         // read of 15.
         return Damaged(o, [](CastBuilder& c, std::uint32_t) {
             c.container().SetRecordedMapPosition(0);
             c.container().SetContainerLength(0xFFFFFFF0);
             c.container().AddChunkBeforeMap(kTagJunk, Bytes(2), 0xFFFFFFF8);
         });
     },
     "data", 17},
    {"MapPositionZero",
     [](int o) { return Damaged(o, [](CastBuilder& c, std::uint32_t) { c.container().SetRecordedMapPosition(0); }); },
     "zero", 18},
    {"MapPositionAtTheContainerSize",
     [](int o) { return Damaged(o, [](CastBuilder& c, std::uint32_t size) { c.container().SetRecordedMapPosition(size); }); },
     "zero", 18},
    {"MapPositionNegative",
     [](int o) { return Damaged(o, [](CastBuilder& c, std::uint32_t) { c.container().SetRecordedMapPosition(0xFFFFFFF0); }); },
     "zero", 18},
    {"MapPositionHoldsAnotherChunk",
     [](int o) { return Damaged(o, [](CastBuilder& c, std::uint32_t) { c.container().SetRecordedMapPosition(12); }); },
     "zero", 18},
    {"MapPositionHoldsAnotherChunkNotData",
     [](int o) { return Damaged(o, [](CastBuilder& c, std::uint32_t) { c.container().SetRecordedMapPosition(12); }); },
     "Zero!", 18},
    {"MapLongerThanTheFile",
     [](int o) { return Damaged(o, [](CastBuilder& c, std::uint32_t) { c.container().SetChunkLength(2, 0x7FFFFFFF); }); },
     "zero", 19},
    {"KeysPastTheFile",
     [](int o) { return Damaged(o, [](CastBuilder& c, std::uint32_t) { c.container().SetMapEntryPosition(3, 0x7FFFFF00); }); },
     "zero", 20},
    {"KeysBeyondAnyFileOffset",
     [](int o) { return Damaged(o, [](CastBuilder& c, std::uint32_t) { c.container().SetMapEntryPosition(3, 0xFFFFFFF0); }); },
     "zero", 20},
    {"KeysNegativeAfterTheShift",
     [](int o) {
         // Recorded positions are the real ones plus the shift, so a recorded 8 under a shift of
         // 1000 means -992. The scan finds the map first, and only the key table fails.
         return Damaged(o, [](CastBuilder& c, std::uint32_t) {
             c.container().SetShift(1000);
             c.container().SetMapEntryPosition(3, 8);
         });
     },
     "data", 20},
    {"KeysLongerThanTheFile",
     [](int o) { return Damaged(o, [](CastBuilder& c, std::uint32_t) { c.container().SetChunkLength(3, 0x7FFFFFFF); }); },
     "zero", 20},
    {"MapTooShortForEntry3",
     [](int o) { return Damaged(o, [](CastBuilder& c, std::uint32_t) { c.container().SetMapCount(3); }); }, "zero", 20},
    {"Entry3NotKeys",
     [](int o) { return Damaged(o, [](CastBuilder& c, std::uint32_t) { c.container().SetMapEntryTag(3, kTagJunk); }); },
     "zero", 21},
    {"Entry3PointsAtTheMap",
     [](int o) { return Damaged(o, [](CastBuilder& c, std::uint32_t) { c.container().SetMapEntryPosition(3, 44); }); },
     "zero", 21},
    {"NoCastTable",
     [](int o) {
         // A bare container with a valid map and key table, but no CAS* entry among the keys.
         RifxBuilder rifx(o);
         rifx.AddKey(rifx.AddChunk(kTagBITD, Bytes(4)), 5, kTagBITD);
         return rifx.Build();
     },
     "zero", 22},
    {"OnlyCastTablesOfLengthZero",
     [](int o) {
         // A cast table whose map entry has length 0 counts as absent, so this ends like the row
         // above.
         return Damaged(o, [](CastBuilder& c, std::uint32_t) { c.container().SetMapEntryLength(c.CastTableSection(0), 0); });
     },
     "zero", 22},
    {"SordPastTheFile",
     [](int o) {
         // The Sord chunk is found through the map alone; no key entry is added for it. Its
         // position is past the end of the file, and the failed read must be reported, not taken
         // as "no Sord".
         CastBuilder cast = BaseCast(o);
         cast.container().AddMapEntry(kTagSord, 30, 0x7FFFFF00);
         return cast.Build();
     },
     "zero", 24},
    {"SordNegativeAfterTheShift",
     [](int o) {
         // The same sum as for the key table above: 8 - 1000 = -992 is no position in a file.
         CastBuilder cast = BaseCast(o);
         cast.container().SetShift(1000);
         cast.container().AddMapEntry(kTagSord, 30, 8);
         return cast.Build();
     },
     "data", 24},
};

class OpenRifxCodes : public ::testing::TestWithParam<std::tuple<OpenCase, int>> {};

TEST_P(OpenRifxCodes, GivesTheStepsCode) {
    const auto& [test, order] = GetParam();
    RifxMap map;
    EXPECT_EQ(Open(test.make(order), test.offset, map, test.movieForms), test.expected);
    // Only rows that open say anything about the byte order; after a failure the contents of the
    // map are not checked.
    if (test.expected == 0) {
        EXPECT_EQ(map.m_nByteOrder, order);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, OpenRifxCodes,
                         ::testing::Combine(::testing::ValuesIn(kOpenCases),
                                            ::testing::Values(kBigEndian, kLittleEndian)),
                         CaseAndOrderName());

// Checks literal bytes, because the other tests build and read with matching conventions and would
// not notice if both sides had the same order wrong. The form at byte 8 is reversed as well:
// "MC95" becomes "59CM".
TEST(OpenRifx, LittleEndianFilesShowTheTagsReversed) {
    const Bytes little = BaseCast(kLittleEndian).Build();
    EXPECT_EQ(std::string(little.begin(), little.begin() + 4), "XFIR");
    EXPECT_EQ(std::string(little.begin() + 8, little.begin() + 12), "59CM");
    const Bytes big = BaseCast(kBigEndian).Build();
    EXPECT_EQ(std::string(big.begin(), big.begin() + 4), "RIFX");
}

// ---- The scan for a misplaced map ----

// The cast of BaseCast behind a junk chunk of odd length and a decoy map whose
// entry 1 does not fit, every recorded position off by `shift`.
Bytes MisplacedMapCast(int order, std::int64_t shift) {
    CastBuilder cast = BaseCast(order);
    // Five bytes of data need a pad byte, since chunks start at even positions. A scan that
    // forgets the pad lands one byte off and misses what follows.
    cast.container().AddChunkBeforeMap(kTagJunk, Bytes(5, 0xAA));
    // Fourteen words reach just as far as the position field of entry 1, word 13. The decoy has
    // the right tag and enough data, so only the check of that position can rule it out.
    std::vector<std::uint32_t> decoy(14, 0);
    // Entry 1 describes the chunk at 12, so a true map records 12 plus its shift there. The value
    // 1011 would fit a shift of 999 alone, and the tests use 100, -20 and 0.
    decoy[13] = 12 + 999;  // entry 1 of a map shifted by 999
    cast.container().AddChunkBeforeMap(kTagMmap, fixture::OrderedWords(order, decoy));
    cast.container().SetShift(shift);
    return cast.Build();
}

// Parameters are the byte order, the offset setting and the shift.
class MapScan : public ::testing::TestWithParam<std::tuple<int, const char*, std::int64_t>> {};

TEST_P(MapScan, FindsTheShiftedMapAndReadsEveryChunkThroughTheShift) {
    const auto& [order, setting, shift] = GetParam();
    RifxMap shifted;
    ASSERT_EQ(Open(MisplacedMapCast(order, shift), setting, shifted), 0);
    EXPECT_EQ(shifted.m_nShift, shift);

    // The same file unshifted, where the map is where the file says: the same chunks.
    RifxMap plain;
    ASSERT_EQ(Open(MisplacedMapCast(order, 0), "zero", plain), 0);
    ASSERT_EQ(shifted.MapEntryCount(), plain.MapEntryCount());
    // Starts at section 3, the key table, leaving out the container's own leading entries. The
    // positions agree only if the shift is taken off: a chunk at 500 is recorded as 600 under a
    // shift of 100, and both maps must give 500.
    for (std::uint32_t section = 3; section < plain.MapEntryCount(); ++section) {
        EXPECT_EQ(shifted.ChunkPosition(section), plain.ChunkPosition(section)) << section;
    }
    EXPECT_EQ(shifted.m_pKeys, plain.m_pKeys);
    ASSERT_EQ(shifted.m_CastLibraries.size(), 1u);
}

// The three spellings show that the setting is compared without regard to case. Shifts of both
// signs matter, since recorded positions can be too high or too low.
INSTANTIATE_TEST_SUITE_P(Settings, MapScan,
                         ::testing::Combine(::testing::Values(kBigEndian, kLittleEndian),
                                            ::testing::Values("data", "DATA", "dAtA"),
                                            ::testing::Values(100, -20)),
                         [](const auto& info) {
                             // The sign is written as a word because a minus is not allowed in a
                             // gtest name.
                             return OrderName(std::get<0>(info.param)) + "_" + std::get<1>(info.param) + "_" +
                                    (std::get<2>(info.param) < 0 ? "Negative" : "Positive");
                         });

// The second setting has a leading space: it is not trimmed, so it does not count as "data" and
// the scan stays off.
TEST(MapScan, IsNotTriedWithoutTheDataSetting) {
    RifxMap map;
    EXPECT_EQ(Open(MisplacedMapCast(kBigEndian, 100), "zero", map), 18);
    EXPECT_EQ(Open(MisplacedMapCast(kLittleEndian, 100), " data", map), 18);
}

// ---- First member number from Sord ----

Bytes SordWithCount(std::uint32_t count, int width, const std::vector<std::uint32_t>& entries) {
    // Writes Sord data with a count that need not match `entries`, which the count rows rely on.
    // It is big-endian in files of both byte orders; only the surrounding chunk headers follow the
    // file.
    fixture::BigEndianWriter w;
    // Twenty bytes come before the entries: the count is at 8 and the entry width at 18.
    w.U32(0).U32(0).U32(count).U32(0).U16(0).U16(static_cast<std::uint32_t>(width));
    for (std::uint32_t e : entries) width == 4 ? w.U32(e) : w.U16(e);
    return w.take();
}

struct SordCase {
    const char* name;
    std::function<void(CastBuilder&)> setup;
    // The member number that slot 0 should get, which is 1 when no Sord entry can be used.
    int first;
};

void PrintTo(const SordCase& c, std::ostream* os) { *os << c.name; }

// For data made by hand: it goes into the chunk as it is, so count, width and length may
// contradict each other.
void AddSordChunk(CastBuilder& cast, Bytes data) { cast.container().AddChunk(kTagSord, std::move(data)); }

// The smallest entry decides and its signed low 16 bits are the result. With width 4 whole values
// are compared: 0x00010007 is below 0x00020002, so the answer is 7 although 2 is the smaller low
// half. A count below 2 still reads the first entry, and a count of 50 over two entries stops at
// the end of the data.
const SordCase kSordCases[] = {
    {"NoSord", [](CastBuilder&) {}, 1},
    {"TwentyDataBytes", [](CastBuilder& c) { c.SetSord({}, 2); }, 1},
    {"Width2Smallest", [](CastBuilder& c) { c.SetSord({5, 3, 9}, 2); }, 3},
    {"Width2Signed", [](CastBuilder& c) { c.SetSord({4, 0xFFFE}, 2); }, -2},
    {"OtherWidthsMean2", [](CastBuilder& c) { c.SetSord({8, 6}, 3); }, 6},
    {"Width4WholeValueDecides", [](CastBuilder& c) { c.SetSord({0x00010007, 0x00020002}, 4); }, 7},
    {"Width4LowHalfSigned", [](CastBuilder& c) { c.SetSord({0x0003FFFF}, 4); }, -1},
    {"CountOneTakesTheFirst", [](CastBuilder& c) { AddSordChunk(c, SordWithCount(1, 2, {9, 2})); }, 9},
    {"CountZeroTakesTheFirst", [](CastBuilder& c) { AddSordChunk(c, SordWithCount(0, 2, {9, 2})); }, 9},
    {"NegativeCountTakesTheFirst", [](CastBuilder& c) { AddSordChunk(c, SordWithCount(0xFFFFFFFF, 2, {9, 2})); }, 9},
    {"CountBeyondTheData", [](CastBuilder& c) { AddSordChunk(c, SordWithCount(50, 2, {7, 4})); }, 4},
    {"NoWholeEntry",
     [](CastBuilder& c) {
         // The count promises one entry of four bytes but only two follow. Half an entry must not
         // be read as 5, so the default of 1 stays.
         Bytes data = SordWithCount(1, 4, {});
         data.insert(data.end(), {0, 5});
         AddSordChunk(c, data);
     },
     1},
    {"SordAtPositionZeroPassedOver",
     [](CastBuilder& c) {
         // This entry comes before the real Sord chunk in the map. Position 0 marks it as
         // unusable, and the search has to go on to the next one.
         c.container().AddMapEntry(kTagSord, 30, 0);
         c.SetSord({5}, 2);
     },
     5},
};

class FirstMember : public ::testing::TestWithParam<std::tuple<SordCase, int>> {};

TEST_P(FirstMember, ComesFromTheSmallestSordEntry) {
    const auto& [test, order] = GetParam();
    CastBuilder cast = BaseCast(order);
    test.setup(cast);
    RifxMap map;
    ASSERT_EQ(Open(cast.Build(), "zero", map), 0);
    EXPECT_EQ(map.m_nFirstMember, test.first);
}

INSTANTIATE_TEST_SUITE_P(Table, FirstMember,
                         ::testing::Combine(::testing::ValuesIn(kSordCases),
                                            ::testing::Values(kBigEndian, kLittleEndian)),
                         CaseAndOrderName());

// ---- Cast libraries and key-table searches ----

TEST(CastLibraries, ComeInKeyOrderWithTheirNameTables) {
    CastBuilder cast(kLittleEndian);
    cast.AddBitmap(0, 0, SmallBitmap());
    cast.SetNameTable(0, fixture::NameTableData({"Internal"}));
    const int second = cast.AddLibrary(2000);
    cast.AddBitmap(second, 0, SmallBitmap());
    const int third = cast.AddLibrary(3000);
    cast.AddBitmap(third, 0, SmallBitmap());
    cast.SetNameTable(third, fixture::NameTableData({"Third"}));
    // A CAS* entry without data adds no library.
    cast.container().AddKey(cast.container().AddMapEntry(kTagCastTable, 0, 0), 4000, kTagCastTable);
    // A first "ccl " entry without data leaves the library without a name table.
    cast.container().AddKey(cast.container().AddMapEntry(kTagNameTable, 0, 0), 2000, kTagNameTable);
    // This table has data, but its key entry comes after the empty one. For name tables the first
    // matching key decides even when it has no data, unlike FindOwnedChunk, which goes on to the
    // next.
    cast.SetNameTable(second, fixture::NameTableData({"Second"}));
    RifxMap map;
    ASSERT_EQ(Open(cast.Build(), "zero", map), 0);
    ASSERT_EQ(map.m_CastLibraries.size(), 3u);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(map.m_CastLibraries[i].m_nCastTable, static_cast<int>(cast.CastTableSection(i)));
    EXPECT_EQ(map.m_CastLibraries[0].m_nNameTablePos, map.ChunkPosition(cast.NameTableSection(0)));
    EXPECT_EQ(map.m_CastLibraries[1].m_nNameTablePos, 0);
    EXPECT_EQ(map.m_CastLibraries[2].m_nNameTablePos, map.ChunkPosition(cast.NameTableSection(third)));
    // The comparison above would also hold if both sides were 0, so this makes sure a table was
    // really found.
    EXPECT_NE(map.m_CastLibraries[2].m_nNameTablePos, 0);
}

TEST(FindOwnedChunk, TakesTheFirstKeyEntryWithData) {
    RifxBuilder rifx;
    const std::uint32_t empty = rifx.AddMapEntry(kTagBITD, 0, 0);
    const std::uint32_t first = rifx.AddChunk(kTagBITD, Bytes(4, 1));
    const std::uint32_t second = rifx.AddChunk(kTagBITD, Bytes(4, 2));
    // Owner 77 has four BITD keys: no data, no such section, `second`, `first`. The first two are
    // skipped and the third wins, so key order decides and not the order of the sections.
    rifx.AddKey(empty, 77, kTagBITD);
    rifx.AddKey(9999, 77, kTagBITD);  // a section beyond the map counts as no data
    rifx.AddKey(first, 78, kTagBITD);
    rifx.AddKey(second, 77, kTagBITD);
    rifx.AddKey(first, 77, kTagBITD);
    // OpenRifx gives 22 without a cast table, so one is added though the test does not use it.
    rifx.AddKey(rifx.AddChunk(kTagCastTable, Bytes(4)), 1024, kTagCastTable);
    RifxMap map;
    ASSERT_EQ(Open(rifx.Build(), "zero", map), 0);
    EXPECT_EQ(map.FindOwnedChunk(77, kTagBITD), second);
    EXPECT_EQ(map.FindOwnedChunk(78, kTagBITD), first);
    EXPECT_EQ(map.FindOwnedChunk(77, kTagCLUT), std::nullopt);
    EXPECT_EQ(map.FindOwnedChunk(79, kTagBITD), std::nullopt);
}

// The key index must give exactly what a walk of the key table in order gives.
TEST(FindOwnedChunk, AgreesWithAWalkOfTheKeyTable) {
    // The fixed seed gives the same tables on each run, so a failing round can be repeated.
    std::mt19937 random(20240601);
    for (int round = 0; round < 20; ++round) {
        RifxBuilder rifx(round % 2 ? kLittleEndian : kBigEndian);
        // Indexed by section number. Chunks and map entries take sections in the order they are
        // added, so each one added below must push its length here too.
        std::vector<std::uint32_t> lengths(4, 1);  // the fixed sections have data
        for (int i = 0; i < 40; ++i) {
            if (random() % 3 == 0) {
                rifx.AddMapEntry(kTagBITD, 0, 0);
                lengths.push_back(0);
            } else {
                rifx.AddChunk(kTagBITD, Bytes(2));
                lengths.push_back(2);
            }
        }
        struct Key {
            std::uint32_t section, owner, tag;
        };
        std::vector<Key> keys;
        const std::uint32_t tags[] = {kTagBITD, kTagCLUT, kTagCASt};
        for (int k = 0; k < 200; ++k) {
            // Sections 0 to 49 are drawn but the finished map has 45, so some keys point beyond
            // it. Braces fix the order of the three random calls from left to right, which
            // parentheses would not.
            Key key{static_cast<std::uint32_t>(random() % 50), static_cast<std::uint32_t>(random() % 8), tags[random() % 3]};
            keys.push_back(key);
            rifx.AddKey(key.section, key.owner, key.tag);
        }
        rifx.AddKey(rifx.AddChunk(kTagCastTable, Bytes(4)), 1024, kTagCastTable);
        // The cast table becomes section 44, which the keys above may already name, so its length
        // must be known to the walk.
        lengths.push_back(4);
        RifxMap map;
        ASSERT_EQ(Open(rifx.Build(), "zero", map), 0);
        // Owners 0 to 7 were drawn; 8 owns nothing and must give no result.
        for (std::uint32_t owner = 0; owner < 9; ++owner) {
            for (std::uint32_t tag : tags) {
                // The plain definition of the right answer: the first key in table order with this
                // owner and tag whose section exists and has data.
                std::optional<std::uint32_t> walked;
                for (const Key& key : keys) {
                    if (key.owner == owner && key.tag == tag && key.section < lengths.size() && lengths[key.section] != 0) {
                        walked = key.section;
                        break;
                    }
                }
                EXPECT_EQ(map.FindOwnedChunk(owner, tag), walked) << "round " << round << " owner " << owner;
            }
        }
    }
}

struct MemberSearchCase {
    const char* name;
    // Builds a cast whose member number 3 (slot 2) is looked for; returns the
    // library index whose palette should be found, or -1.
    std::function<int(CastBuilder&)> setup;
    int expectedCode = 0;
};

const MemberSearchCase kMemberSearchCases[] = {
    {"SlotBeyondTheFirstLibrarysTable",
     [](CastBuilder& c) {
         // The first library's table ends after slot 0, so slot 2 lies past its end. That must
         // move the search on to the next library, not fail it.
         c.AddBitmap(0, 0, SmallBitmap());
         c.AddPalette(c.AddLibrary(2000), 2, {0xFF});
         return 1;
     }},
    {"EmptySlotInTheFirstLibrary",
     [](CastBuilder& c) {
         // Filling slot 3 makes the table long enough to contain slot 2, which stays empty.
         c.AddBitmap(0, 3, SmallBitmap());
         c.AddPalette(c.AddLibrary(2000), 2, {0xFF});
         return 1;
     }},
    {"FirstLibrarysMemberHasNoPalette",
     [](CastBuilder& c) {
         // Slot 2 holds a member here, but one that owns no palette. Finding a member is not
         // enough to end the search.
         c.AddBitmap(0, 2, SmallBitmap());
         c.AddPalette(c.AddLibrary(2000), 2, {0xFF});
         return 1;
     }},
    {"FirstLibraryWins",
     [](CastBuilder& c) {
         c.AddPalette(0, 2, {0xFF});
         c.AddPalette(c.AddLibrary(2000), 2, {0xFF});
         return 0;
     }},
    {"SlotNamingNoSectionOfTheMap",
     [](CastBuilder& c) {
         const std::uint32_t palette = c.AddPalette(0, 0, {0xFF});
         // Map entry 9999 does not exist, yet a key entry gives it a palette.
         c.SetSlot(0, 2, 9999);
         c.container().AddKey(c.container().AddChunk(kTagCLUT, fixture::ClutData({0xFF})), 9999, kTagCLUT);
         (void)palette;
         return -1;
     }},
    {"EmptySlotIsNoOwner",
     [](CastBuilder& c) {
         c.AddBitmap(0, 0, SmallBitmap());
         c.SetSlot(0, 2, 0);
         // Key entries owned by 0 are not the chunks of an empty slot.
         c.container().AddKey(c.container().AddChunk(kTagCLUT, fixture::ClutData({0xFF})), 0, kTagCLUT);
         return -1;
     }},
    {"NothingFound", [](CastBuilder& c) { c.AddBitmap(0, 2, SmallBitmap()); return -1; }},
};

void PrintTo(const MemberSearchCase& c, std::ostream* os) { *os << c.name; }

class FindMemberChunk : public ::testing::TestWithParam<std::tuple<MemberSearchCase, int>> {};

TEST_P(FindMemberChunk, SearchesTheLibrariesInOrder) {
    const auto& [test, order] = GetParam();
    CastBuilder cast(order);
    const int library = test.setup(cast);
    // Kept open for the whole test, because FindMemberChunk reads the cast tables from the file
    // after OpenRifx is done.
    FixtureFile fixture(cast.Build());
    RifxMap map;
    ASSERT_EQ(OpenRifx(fixture.file(), kCastOnly, "zero", map), 0);
    std::optional<MemberChunk> found;
    ASSERT_EQ(map.FindMemberChunk(fixture.file(), 3, kTagCLUT, found), 0);
    if (library < 0) {
        // Finding nothing is a normal outcome: the call returned 0 and left `found` empty.
        EXPECT_FALSE(found);
        return;
    }
    ASSERT_TRUE(found);
    // The member section is the one in slot 2 of that library's cast table.
    Block table;
    std::int64_t length = 0;
    ASSERT_EQ(ReadChunk(fixture.file(), map.ChunkPosition(cast.CastTableSection(library)), order, table, length), 0);
    // The block starts with the 8-byte chunk header and slots are 4 bytes wide, so slot 2 is at 8
    // + 2 * 4 = 16. Slots are big-endian in files of both byte orders.
    EXPECT_EQ(found->m_nMemberSection, BlockReader(table).Big32(8 + 8));
    EXPECT_EQ(map.MapTag(found->m_nChunkSection), kTagCLUT);
}

INSTANTIATE_TEST_SUITE_P(Table, FindMemberChunk,
                         ::testing::Combine(::testing::ValuesIn(kMemberSearchCases),
                                            ::testing::Values(kBigEndian, kLittleEndian)),
                         CaseAndOrderName());

TEST(FindMemberChunkFailure, AnUnreadableCastTableGives18) {
    CastBuilder cast;
    cast.AddBitmap(0, 0, SmallBitmap());
    const int second = cast.AddLibrary(2000);
    cast.AddPalette(second, 2, {0xFF});
    cast.Build();
    // Only the second library's table is moved out of reach. OpenRifx still succeeds, as it does
    // not read the cast tables; the search fails once the first library has had no answer.
    cast.container().SetMapEntryPosition(cast.CastTableSection(second), 0x7FFFFF00);
    FixtureFile fixture(cast.Build());
    RifxMap map;
    ASSERT_EQ(OpenRifx(fixture.file(), kCastOnly, "zero", map), 0);
    std::optional<MemberChunk> found;
    // This 18 is FindMemberChunk's own code and has nothing to do with the 18 of OpenRifx for a
    // misplaced map.
    EXPECT_EQ(map.FindMemberChunk(fixture.file(), 3, kTagCLUT, found), 18);
    EXPECT_FALSE(found);
}

// ---- Read helpers ----

class ReadHelpers : public ::testing::Test {
protected:
    // Chunk is static, so it can be called here before any member of the fixture exists.
    ReadHelpers() : fixture(Chunk()) {}
    static Bytes Chunk() {
        Bytes b = fixture::OrderedWords(kLittleEndian, {kTagBITD, 6});
        for (int i = 0; i < 6; ++i) b.push_back(static_cast<std::uint8_t>(i));
        const Bytes liar = fixture::OrderedWords(kLittleEndian, {kTagBITD, 0xFFFFFFF0});
        b.insert(b.end(), liar.begin(), liar.end());
        b.insert(b.end(), {1, 2});
        return b;  // 14 bytes of a good chunk, then 8 of a header claiming 4 GB, then 2
    }
    FixtureFile fixture;
};

TEST_F(ReadHelpers, ReadAtReportsSeekAndShortReads) {
    std::uint8_t buffer[8];
    // The file is 24 bytes long. Reading 4 at 20 ends exactly at the end and works; 4 at 22 is
    // short and gives 13. Seeking to or past the end is no error in itself, so 24 and 1000 also
    // give 13, while positions that cannot be reached give 11.
    struct Row {
        std::int64_t position;
        std::size_t count;
        int code;
    } rows[] = {{0, 8, 0},   {16, 8, 0},  {20, 4, 0}, {22, 4, 13}, {24, 1, 13}, {1000, 1, 13},
                {-1, 1, 11}, {std::numeric_limits<std::int64_t>::min(), 1, 11},
                {std::numeric_limits<std::int64_t>::max(), 1, 11}};
    for (const Row& row : rows) EXPECT_EQ(ReadAt(fixture.file(), row.position, buffer, row.count), row.code) << row.position;
}

TEST_F(ReadHelpers, ReadChunkReadsHeaderAndDataAndReusesTheBlock) {
    Block block;
    // Starts at -1 so that the check for 6 proves the call wrote it.
    std::int64_t length = -1;
    ASSERT_EQ(ReadChunk(fixture.file(), 0, kLittleEndian, block, length), 0);
    EXPECT_EQ(length, 6);
    // The block keeps the header: 8 bytes plus 6 of data, so data byte 5 is at index 13.
    ASSERT_EQ(block.size(), 14u);
    EXPECT_EQ(block[8 + 5], 5);
    // A length read in the wrong byte order is far beyond the file: short, nothing allocated.
    Block fresh;
    // Read big-endian, the length bytes 06 00 00 00 mean 0x06000000, about 100 million. The length
    // has to be checked against the file before memory is reserved, which the capacity of 0 shows.
    EXPECT_EQ(ReadChunk(fixture.file(), 0, kBigEndian, fresh, length), 13);
    EXPECT_EQ(fresh.capacity(), 0u);
    EXPECT_EQ(ReadChunk(fixture.file(), 14, kLittleEndian, fresh, length), 13);
    EXPECT_EQ(fresh.capacity(), 0u);
    // Header short, seek failed.
    EXPECT_EQ(ReadChunk(fixture.file(), 18, kLittleEndian, block, length), 12);
    EXPECT_EQ(ReadChunk(fixture.file(), -8, kLittleEndian, block, length), 11);
}

TEST(BlockReader, ReadsOnlyInsideTheBlockAndLatchesFailures) {
    const std::uint8_t bytes[] = {0x12, 0x34, 0x56, 0x78, 0xFF, 0xFE};
    BlockReader reader(bytes, kLittleEndian);
    EXPECT_EQ(reader.Ordered32(0), 0x78563412u);
    EXPECT_EQ(reader.Big32(0), 0x12345678u);
    EXPECT_EQ(reader.BigS16(4), -2);
    EXPECT_EQ(reader.BigU16(4), 0xFFFEu);
    EXPECT_TRUE(reader.ok());
    EXPECT_EQ(reader.Big32(3), 0u);  // one byte short
    EXPECT_FALSE(reader.ok());
    // A new reader, because the first one has already failed and its ok() would prove nothing
    // about offset -1.
    BlockReader again(bytes);
    EXPECT_EQ(again.U8(-1), 0);
    EXPECT_FALSE(again.ok());
    // Offsets in a sub-reader count from its own start: 0 here is byte 2 of the block, and 4 is
    // already past its end.
    BlockReader sub = BlockReader(bytes).Sub(2, 4);
    EXPECT_EQ(sub.Big32(0), 0x5678FFFEu);
    EXPECT_EQ(sub.U8(4), 0);
    // Bytes 4 to 6 are asked for but the block ends at 5, so the sub-reader starts out failed.
    EXPECT_FALSE(BlockReader(bytes).Sub(4, 3).ok());
    // An empty range right at the end of the block is asked for here and must come back empty.
    EXPECT_TRUE(BlockReader(bytes).Bytes(6, 0).empty());
}

}  // namespace
}  // namespace mivo
