// Compressed movies and casts: a cast lists the same members and gives the same
// images in both forms, and damaged compressed files get their own result codes.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "director/afterburner.h"
#include "director/container.h"
#include "director/member_image.h"
#include "director/rejection.h"
#include "fixture/afterburner_builder.h"
#include "fixture/rifx_builder.h"
#include "support/case_names.h"
#include "support/fixture_file.h"
#include "support/listing.h"

namespace mivo {
namespace {

using fixture::AfterburnerBuilder;
using fixture::BitmapDescription;
using fixture::Bytes;
using fixture::CastBuilder;
using testing::CaseAndOrderName;
using testing::FixtureFile;
using testing::Listing;

constexpr std::uint32_t kTagSnd = MakeTag("snd ");

// What the batch run and the document would read and render from the file.
Listing ListAndRender(const Bytes& bytes, const std::string& name = "cast.cct") {
    return testing::ListAndRender(bytes, name);
}

BitmapDescription Bitmap(int depth, int width, int height, Bytes data, int paletteId = -101) {
    BitmapDescription description;
    description.depth = depth;
    description.width = width;
    description.height = height;
    description.paletteId = paletteId;
    description.bitmapData = std::move(data);
    description.name = "member " + std::to_string(depth);
    return description;
}

// Rows of `rowLength` bytes with a pattern, packed when that is shorter.
Bytes Rows(int height, std::size_t rowLength, bool packed) {
    Bytes rows;
    for (int y = 0; y < height; ++y) {
        // The value changes after three bytes and shifts by one step a row, which gives packing
        // short runs to work on: row 0 starts 0, 0, 0, 7, 7, 7 and row 1 starts 7, 7, 7, 14. The
        // cast keeps the low byte once the product passes 255.
        for (std::size_t x = 0; x < rowLength; ++x) rows.push_back(static_cast<std::uint8_t>((x / 3 + y) * 7));
    }
    return packed ? fixture::PackRows(rows, rowLength) : rows;
}

// One row of the table: fill puts the members into an empty cast builder, and form is the tag that
// builder is made with, a cast unless the row says otherwise.
struct FormsCase {
    const char* name;
    std::function<void(CastBuilder&)> fill;
    std::uint32_t form = kTagMC95;
};

// GoogleTest finds this by argument lookup and prints the case's name in messages where it would
// otherwise dump the bytes of the struct.
void PrintTo(const FormsCase& c, std::ostream* os) { *os << c.name; }

const FormsCase kFormsCases[] = {
    {"EightBitOnCastPalette",
     [](CastBuilder& c) {
         c.AddPalette(0, 0, {0xFF0000, 0x00FF00, 0x0000FF, 0x123456}, "colours");
         // The returned id is kept because the two extra chunks below are attached to this member
         // as their owner.
         const std::uint32_t member = c.AddBitmap(0, 1, Bitmap(8, 30, 5, Rows(5, 30, true), 1));
         // Chunks of a real file beside the picture: a preview the map leaves out, an
         // original kept with the null compressor.
         c.AddOwnedChunk(member, kTagThum, Bytes(30, 9));
         c.AddOwnedChunk(member, kTagMedia, Bytes(40, 3));
     }},
    {"ThirtyTwoBitPacked", [](CastBuilder& c) { c.AddBitmap(0, 0, Bitmap(32, 9, 4, Rows(4, 36, true))); }},
    {"OtherDepths",
     [](CastBuilder& c) {
         // Row lengths in this case are width times depth over 8: 16 x 1 / 8 = 2 bytes here, then
         // 8 x 2 / 8 = 2, 8 x 4 / 8 = 4 and 5 x 16 / 8 = 10.
         BitmapDescription shortForm = Bitmap(1, 16, 3, Rows(3, 2, false));
         shortForm.longForm = false;
         shortForm.shortFormFlags = 0x60;  // the 23-byte short form of later files
         c.AddBitmap(0, 0, shortForm);
         c.AddBitmap(0, 1, Bitmap(2, 8, 3, Rows(3, 2, false), -2));
         c.AddBitmap(0, 2, Bitmap(4, 8, 3, Rows(3, 4, false), -2));
         c.AddBitmap(0, 3, Bitmap(16, 5, 3, Rows(3, 10, true)));
     }},
    {"RawRowsStoredAsLongAsTheyAre",
     [](CastBuilder& c) { c.AddBitmap(0, 0, Bitmap(8, 64, 4, fixture::DataOfEqualStreamSize(256))); }},
    {"PlaceholderBitmapDataAndSound",
     [](CastBuilder& c) {
         // This bitmap has no data at all while the next has its full 4 x 2 = 8 bytes, so both
         // forms have to agree on an empty picture beside a filled one.
         BitmapDescription empty = Bitmap(8, 4, 2, {});
         empty.emptyBitd = true;
         c.AddBitmap(0, 0, empty);
         c.AddBitmap(0, 1, Bitmap(8, 4, 2, Bytes(8, 5)));
         // The sound gives the test's kTagSnd compressor setting a chunk to act on; the other
         // cases add none.
         const std::uint32_t sound = c.AddMember(0, 2, fixture::OtherCastData(6, "sound"));
         c.AddOwnedChunk(sound, kTagSnd, Bytes(50, 1));
     }},
    {"FirstMemberFromTheConfig",
     [](CastBuilder& c) {
         // The config is attached to owner 1024, a fixed number and not an id returned for a
         // member, as in the test without a cast table further down.
         c.AddOwnedChunk(1024, kTagVWCF, fixture::ConfigData(0x744, 3, 4));
         c.AddBitmap(0, 0, Bitmap(8, 4, 2, Bytes(8, 5)));
         c.AddBitmap(0, 1, Bitmap(8, 4, 2, Bytes(8, 6)));
     }},
    {"Movie",
     [](CastBuilder& c) {
         c.SetSord({1, 2}, 2);
         c.AddBitmap(0, 0, Bitmap(8, 6, 2, Rows(2, 6, false)));
         c.AddBitmap(0, 1, Bitmap(32, 3, 3, Rows(3, 12, false)));
     },
     kTagMV93},
};

// Has no state of its own: a test's whole input is the pair of a table row and a byte order.
class BothForms : public ::testing::TestWithParam<std::tuple<FormsCase, int>> {};

// The compressed file is made from the finished bytes of the plain one, and the listing of the
// plain file serves as the expected result. A new case therefore needs only a fill function and no
// expected values.
TEST_P(BothForms, GiveTheSameMembersAndTheSameImages) {
    const auto& [test, order] = GetParam();
    CastBuilder cast(order, test.form);
    test.fill(cast);
    const Bytes plain = cast.Build();
    AfterburnerBuilder compressed(plain, test.form == kTagMV93);
    // The storage settings go by tag and are made for all cases, though they matter only where
    // fill added such a chunk. They have to come before Build, which writes the file.
    compressed.StoreWith(kTagMedia, fixture::kNullCompressor);
    compressed.StoreWith(kTagSnd, fixture::kSoundCompressor);
    compressed.DropTag(kTagThum);
    // Adds an entry that the plain file has no counterpart for, under an id one above that of the
    // last resource. The listing must come out the same in spite of it.
    compressed.AddPlaceholder(compressed.resources().back().id + 1);

    const Listing expected = ListAndRender(plain);
    const Listing got = ListAndRender(compressed.Build());
    // These checks stop the test on failure because the loop below indexes both listings by the
    // same number.
    ASSERT_EQ(expected.code, 0);
    ASSERT_EQ(got.code, 0);
    EXPECT_TRUE(got.inMemory);
    // Without this, two empty listings would agree and the loop would compare nothing.
    ASSERT_FALSE(expected.members.empty());
    ASSERT_EQ(got.members.size(), expected.members.size());
    for (std::size_t i = 0; i < got.members.size(); ++i) {
        const BitmapMember &a = expected.members[i], &b = got.members[i];
        EXPECT_EQ(b.m_nMemberNumber, a.m_nMemberNumber) << i;
        EXPECT_EQ(b.m_nCastIndex, a.m_nCastIndex) << i;
        EXPECT_EQ(b.m_nWidth, a.m_nWidth) << i;
        EXPECT_EQ(b.m_nHeight, a.m_nHeight) << i;
        EXPECT_EQ(b.m_nBitsPerPixel, a.m_nBitsPerPixel) << i;
        EXPECT_EQ(b.m_nPaletteLib, a.m_nPaletteLib) << i;
        EXPECT_EQ(b.m_nPaletteId, a.m_nPaletteId) << i;
        // Only whether the value is zero is compared: the two forms need not hold the same
        // position, but must agree on whether there is one.
        EXPECT_EQ(b.m_nClutPos != 0, a.m_nClutPos != 0) << i;
        // Compares the characters; EXPECT_EQ on two character arrays would compare their
        // addresses.
        EXPECT_STREQ(b.m_szName, a.m_szName) << i;
        EXPECT_EQ(got.images[i], expected.images[i]) << i;
        EXPECT_EQ(got.labels[i], expected.labels[i]) << i;
    }
}

// Seven cases in two byte orders make 14 tests, named from both parts of the pair.
INSTANTIATE_TEST_SUITE_P(Table, BothForms,
                         ::testing::Combine(::testing::ValuesIn(kFormsCases),
                                            ::testing::Values(kBigEndian, kLittleEndian)),
                         CaseAndOrderName());

// The same bytes are listed under a compressed cast's extension, an unrelated one and none, and
// must give the one member each time.
TEST(CompressedFiles, AreKnownByTheirFormWhateverTheirName) {
    CastBuilder cast(kLittleEndian);
    cast.AddBitmap(0, 0, Bitmap(8, 4, 2, Bytes(8, 5)));
    const Bytes compressed = fixture::CompressedLikeRealFiles(cast.Build());
    for (const char* name : {"cast.cct", "cast.bin", "cast"}) {
        const Listing listing = ListAndRender(compressed, name);
        EXPECT_EQ(listing.code, 0) << name;
        EXPECT_EQ(listing.members.size(), 1u) << name;
    }
    // In id order as well as out of it.
    AfterburnerBuilder inOrder(cast.Build());
    inOrder.SetReversed(false);
    EXPECT_EQ(ListAndRender(inOrder.Build()).members.size(), 1u);
}

// A file holding nothing but a config chunk is valid: the result is code 0 with no members, not a
// rejection, in plain and compressed form and in both byte orders.
TEST(CompressedFiles, WithoutACastTableAreEmptyCasts) {
    for (int order : {kBigEndian, kLittleEndian}) {
        fixture::RifxBuilder rifx(order, kTagMV93);
        // AddChunk runs first and its result becomes the key entry's first argument, which ties
        // the config chunk to its owner.
        rifx.AddKey(rifx.AddChunk(kTagVWCF, fixture::ConfigData(0x744, 1, 0)), 1024, kTagVWCF);
        const Bytes plain = rifx.Build();
        for (const Bytes& bytes : {plain, fixture::CompressedLikeRealFiles(plain)}) {
            const Listing listing = ListAndRender(bytes);
            EXPECT_EQ(listing.code, 0);
            EXPECT_TRUE(listing.members.empty());
        }
    }
}

// Reads that start or end inside stored chunks, from three places in turn (more
// chunks than are kept unpacked), give the bytes of one whole read.
class ReadInPieces : public ::testing::TestWithParam<std::size_t> {};

TEST_P(ReadInPieces, GiveTheBytesOfOneWholeRead) {
    CastBuilder cast(kLittleEndian);
    cast.AddPalette(0, 0, {0xFF0000, 0x00FF00});
    // Odd members hold raw rows and even ones packed rows, two of each, so the stored chunks
    // differ in length as well as in number.
    for (int k = 1; k <= 4; ++k) cast.AddBitmap(0, k, Bitmap(8, 30, 5, Rows(5, 30, k % 2 == 0), 1));
    // The variable may share the namespace's name: a name before :: is looked up only among
    // namespaces and types. It is declared before the container, so it is destroyed after it.
    FixtureFile fixture(fixture::CompressedLikeRealFiles(cast.Build()));
    Container opened;
    ASSERT_EQ(OpenContainer(fixture.file(), opened), 0);
    const auto length = static_cast<std::size_t>(opened.GetLength());
    Bytes whole(length);
    // This single read from start to end is what the piecewise reads are measured against.
    ASSERT_EQ(opened.ReadSome(0, whole.data(), length), static_cast<std::int64_t>(length));

    const Container reader = opened;  // a copy, with nothing unpacked yet
    const std::size_t piece = GetParam();
    Bytes pieces(length);
    // Each cursor walks its own third of the file, and the last third takes the remainder of the
    // division: a length of 10 gives the ranges 0 to 3, 3 to 6 and 6 to 10.
    std::size_t cursors[3] = {0, length / 3, 2 * length / 3};
    const std::size_t ends[3] = {length / 3, 2 * length / 3, length};
    // Goes round the three cursors until a whole round reads nothing. With a length of 10 and
    // pieces of 7, the first round reads 3, 3 and 4 bytes and the second ends the loop.
    for (bool more = true; more;) {
        more = false;
        for (int c = 0; c < 3; ++c) {
            // Cut to what is left of the third, so a cursor never runs into the next one's range
            // and a full count can be demanded of the read.
            const std::size_t count = std::min(piece, ends[c] - cursors[c]);
            if (count == 0) continue;
            ASSERT_EQ(reader.ReadSome(static_cast<std::int64_t>(cursors[c]), pieces.data() + cursors[c], count),
                      static_cast<std::int64_t>(count));
            cursors[c] += count;
            more = true;
        }
    }
    EXPECT_EQ(pieces, whole);
    // A read starting exactly at the end is an ordinary end of file and gives 0, while one
    // starting a byte later is an error and gives -1. The buffer has already been compared, so it
    // can be reused here.
    EXPECT_EQ(reader.ReadSome(static_cast<std::int64_t>(length), pieces.data(), 1), 0);
    EXPECT_EQ(reader.ReadSome(static_cast<std::int64_t>(length) + 1, pieces.data(), 1), -1);
}

INSTANTIATE_TEST_SUITE_P(Sizes, ReadInPieces, ::testing::Values(1, 7, 64, 1000));

// ---- Damaged files ----

struct DamageCase {
    const char* name;
    std::function<void(AfterburnerBuilder&)> damage;
    int expected;
};

void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.name; }

// Built afresh for each test, so one case's damage cannot reach another. It holds a palette and
// two bitmaps, which gives the cases below more than one resource to choose from.
AfterburnerBuilder BaseFile(int order) {
    CastBuilder cast(order);
    cast.AddPalette(0, 0, {0xFF0000, 0x00FF00});
    cast.AddBitmap(0, 1, Bitmap(8, 30, 5, Rows(5, 30, true), 1));
    cast.AddBitmap(0, 2, Bitmap(8, 4, 2, Bytes(8, 5)));
    return AfterburnerBuilder(cast.Build());
}

// Finds the first resource with the tag in the builder's order, and returns a reference so that a
// case's edits reach the file Build writes. A tag that is absent throws, which fails the test
// instead of leaving the file undamaged.
fixture::AfterburnerResource& First(AfterburnerBuilder& b, std::uint32_t tag) {
    for (fixture::AfterburnerResource& r : b.resources()) {
        if (r.tag == tag) return r;
    }
    throw std::logic_error("no such resource");
}

// The first row shows that the base file itself is accepted, so a refusal in the other rows comes
// from their damage. Those rows also pin which code is given, not merely that the file is refused.
const DamageCase kDamageCases[] = {
    {"Undamaged", [](AfterburnerBuilder&) {}, 0},
    {"HeaderChunkMissing", [](AfterburnerBuilder& b) { b.SetHeaderTag(1, MakeTag("junk")); }, kAfterburnerHeaderBad},
    {"DataAreaMarkerMissing", [](AfterburnerBuilder& b) { b.SetHeaderTag(3, MakeTag("junk")); }, kAfterburnerHeaderBad},
    {"NumberOfSixBytes",
     [](AfterburnerBuilder& b) { First(b, kTagBITD).rawId = Bytes{0x80, 0x80, 0x80, 0x80, 0x80, 0x01}; },
     kAfterburnerNumberBad},
    {"NumberBeyond32Bits",
     [](AfterburnerBuilder& b) { First(b, kTagBITD).rawId = Bytes{0x9F, 0xFF, 0xFF, 0xFF, 0x7F}; },
     kAfterburnerNumberBad},
    {"EntriesRunningOffTheMap", [](AfterburnerBuilder& b) { b.SetMapCount(1000); }, kAfterburnerNumberBad},
    {"CorruptStream", [](AfterburnerBuilder& b) { First(b, kTagBITD).stored = Bytes(20, 0x55); },
     kAfterburnerInflateFailed},
    {"StreamShorterThanStated",
     [](AfterburnerBuilder& b) {
         // One byte too many is the smallest mismatch; the next case is one byte too few, so the
         // size is held to from both sides.
         auto& r = First(b, kTagBITD);
         r.statedSize = static_cast<std::uint32_t>(r.data.size() + 1);
     },
     kAfterburnerInflateFailed},
    {"StreamLongerThanStated",
     [](AfterburnerBuilder& b) {
         auto& r = First(b, kTagBITD);
         r.statedSize = static_cast<std::uint32_t>(r.data.size() - 1);
     },
     kAfterburnerInflateFailed},
    {"NullCompressorSizesDiffer",
     [](AfterburnerBuilder& b) {
         // Under the null compressor no stream is inflated that could expose a wrong length, so
         // this case needs the two sizes themselves to be compared.
         auto& r = First(b, kTagBITD);
         r.compression = fixture::kNullCompressor;
         r.statedSize = static_cast<std::uint32_t>(r.data.size() + 1);
     },
     kAfterburnerInflateFailed},
    {"SizeBeyondWhatTheStoredBytesHold", [](AfterburnerBuilder& b) { First(b, kTagBITD).statedSize = 0x40000000; },
     kAfterburnerTooLarge},
    {"LoadSegmentCutShort", [](AfterburnerBuilder& b) { b.SetLoadSegmentCut(3); }, kAfterburnerLoadSegmentBad},
    // Streams that hold more than their counts allow, refused before they are inflated.
    {"CompressorListOfMoreThanAFewKiB", [](AfterburnerBuilder& b) { b.SetCompressorListPadding(20000); },
     kAfterburnerTooLarge},
    {"MapPaddedBehindItsEntries", [](AfterburnerBuilder& b) { b.SetMapPadding(300); }, kAfterburnerTooLarge},
    {"IdFarBeyondWhatTheFileHolds", [](AfterburnerBuilder& b) { First(b, kTagBITD).id = 10'000'000; },
     kAfterburnerTooLarge},
    {"LoadSegmentPaddedBehindItsRecords", [](AfterburnerBuilder& b) { b.SetLoadSegmentPadding(300); },
     kAfterburnerTooLarge},
    {"LoadSegmentRecordOfAnUnknownId", [](AfterburnerBuilder& b) { First(b, kTagCASt).recordId = 999; },
     kAfterburnerLoadSegmentBad},
    {"OffsetPastTheEnd", [](AfterburnerBuilder& b) { First(b, kTagBITD).statedOffset = 0x00FFFFFF; },
     kAfterburnerOffsetPastEnd},
    {"DuplicatedId", [](AfterburnerBuilder& b) { b.resources().push_back(First(b, kTagBITD)); },
     kAfterburnerDuplicateId},
    {"CompressorOutsideTheList", [](AfterburnerBuilder& b) { First(b, kTagBITD).compression = 3; },
     kAfterburnerNoCompressor},
};

class DamagedCompressedFile : public ::testing::TestWithParam<std::tuple<DamageCase, int>> {};

// The damage is done on the builder before Build, so the file is written with the fault in place
// and not patched afterwards.
TEST_P(DamagedCompressedFile, GetsItsCode) {
    const auto& [test, order] = GetParam();
    AfterburnerBuilder file = BaseFile(order);
    test.damage(file);
    const Listing listing = ListAndRender(file.Build());
    EXPECT_EQ(listing.code, test.expected);
    // A refused file must not leave a partial list behind, even when the fault lies in only one of
    // its chunks.
    if (test.expected != 0) {
        EXPECT_TRUE(listing.members.empty());
    }
}

// Twenty cases in two byte orders make 40 tests.
INSTANTIATE_TEST_SUITE_P(Table, DamagedCompressedFile,
                         ::testing::Combine(::testing::ValuesIn(kDamageCases),
                                            ::testing::Values(kBigEndian, kLittleEndian)),
                         CaseAndOrderName());

TEST(DamagedCompressedFile, IsDescribedInWords) {
    const Bytes whole = BaseFile(kBigEndian).Build();
    // Dropping the last four bytes leaves the header and map as they were, but the data they point
    // to now ends too early.
    FixtureFile fixture(Bytes(whole.begin(), whole.end() - 4));
    Container container;
    const int code = OpenContainer(fixture.file(), container);
    // Stops here on another code, since the sentence below belongs to this one.
    ASSERT_EQ(code, kAfterburnerOffsetPastEnd);
    EXPECT_EQ(DescribeRejection(container, code).text, "truncated: a compressed chunk lies past the end of the file");
}

TEST(DamagedCompressedFile, CutAnywhereNeverReadsOutsideTheFile) {
    const Bytes whole = BaseFile(kLittleEndian).Build();
    // Tries all lengths from 0 up to one byte short of the whole, so even the loss of a single
    // byte has to be noticed.
    for (std::size_t length = 0; length < whole.size(); ++length) {
        const Listing listing = ListAndRender(Bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(length)));
        // With less than a full header the file is not taken for a compressed one, so only that is
        // checked and the code is left open.
        if (length < kAfterburnerHeaderSize) {
            EXPECT_FALSE(listing.inMemory);
        } else {
            // Where the cut falls decides which code comes back, so a range is accepted. This
            // relies on kAfterburnerHeaderBad being the lowest of these codes and
            // kAfterburnerNoCompressor the highest; a code added outside them would need the
            // bounds moved.
            EXPECT_GE(listing.code, kAfterburnerHeaderBad) << length;
            EXPECT_LE(listing.code, kAfterburnerNoCompressor) << length;
        }
    }
}

}  // namespace
}  // namespace mivo
