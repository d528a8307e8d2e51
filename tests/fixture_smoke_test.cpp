// The fixture builder and the cast reader agree on a plain cast in both byte orders.
#include <gtest/gtest.h>

#include "director/cast.h"
#include "fixture/rifx_builder.h"
#include "support/temp_folder.h"

namespace mivo {
namespace {

using fixture::BitmapDescription;
using fixture::CastBuilder;

// The parameter is the byte order the builder writes. The reader is not told it and has to find it
// in the file.
class FixtureSmoke : public ::testing::TestWithParam<int> {};

TEST_P(FixtureSmoke, ListsBitmapsWithNamesAndPalettes) {
    testing::TempFolder folder;
    CastBuilder cast(GetParam());
    BitmapDescription a;
    a.width = 3;
    a.height = 2;
    a.paletteLib = 0;
    // Member numbers are slots plus one, so 3 names the palette added in slot 2 below.
    a.paletteId = 3;
    a.name = "first";
    // Eight bytes for two rows make four bytes a row, one more than the width of 3.
    a.bitmapData = fixture::Bytes(8, 1);
    cast.AddBitmap(0, 0, a);
    cast.AddPalette(0, 2, {0xFF0000, 0x00FF00}, "pal");
    BitmapDescription b;
    b.longForm = false;
    b.width = 16;
    b.height = 1;
    b.bitmapData = fixture::Bytes(2, 0xFF);
    cast.AddBitmap(0, 3, b);
    const std::string path = folder.Path("a.cst");
    cast.WriteTo(path);

    CFile file(path, CFile::modeRead);
    std::vector<BitmapMember> members;
    // Starts at a value that is neither order, so the later check proves that ReadCast set it.
    int order = -1;
    ASSERT_EQ(ReadCast(file, 0, "zero", members, order), 0);
    EXPECT_EQ(order, GetParam());
    // The palette is no bitmap and slot 1 is empty, so slots 0 and 3 give members 1 and 4.
    ASSERT_EQ(members.size(), 2u);
    EXPECT_STREQ(members[0].m_szName, "first");
    EXPECT_EQ(members[0].m_nMemberNumber, 1);
    EXPECT_EQ(members[0].m_nWidth, 3);
    EXPECT_EQ(members[0].m_nBitsPerPixel, 8);
    EXPECT_NE(members[0].m_nClutPos, 0);
    EXPECT_NE(members[0].m_nPaletteCastPos, 0);
    EXPECT_EQ(members[1].m_nMemberNumber, 4);
    EXPECT_EQ(members[1].m_nBitsPerPixel, 1);
    EXPECT_EQ(members[1].m_nPaletteLib, -1);
    EXPECT_EQ(members[1].m_nPaletteId, 0);
}

INSTANTIATE_TEST_SUITE_P(ByteOrders, FixtureSmoke, ::testing::Values(kBigEndian, kLittleEndian));

}  // namespace
}  // namespace mivo
