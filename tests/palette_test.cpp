// Colour tables of the BMP image: from CLUT entries, and the built-in tables by depth
// and palette id (checked against the colours Director itself shows, when present).
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "director/palette.h"
#include "fixture/rifx_builder.h"

namespace mivo {
namespace {

using Colours = std::vector<std::uint32_t>;

// The colour table FillColorTable writes, as 0xRRGGBB; `entries` entries of room.
Colours Fill(int depth, int paletteId, const std::span<const std::uint8_t>* clut = nullptr,
             std::size_t entries = 256) {
    // The filler makes untouched entries recognisable: a written entry has 0 as its fourth byte,
    // an untouched one still has 0xCC.
    std::vector<std::uint8_t> table(entries * 4, 0xCC);
    // A null clut asks for the built-in table of the id. A pointer to an empty span is something
    // else: a palette without entries, which gives black.
    FillColorTable(clut, paletteId, depth, table);
    Colours colours;
    for (std::size_t k = 0; k < entries; ++k) {
        const std::uint8_t* e = &table[4 * k];
        // Entries are stored as blue, green, red, 0, so bytes 00 80 FF 00 read as 0xFF8000. An
        // entry whose fourth byte is not 0 was not written and becomes the marker 0xDEAD.
        colours.push_back(e[3] == 0 ? (std::uint32_t{e[2]} << 16) | (std::uint32_t{e[1]} << 8) | e[0] : 0xDEAD);
    }
    return colours;
}

// Any depth other than 1, 2 or 4 counts as 8 bits here.
std::size_t EntriesOf(int depth) { return depth == 1 ? 2 : depth == 2 ? 4 : depth == 4 ? 16 : 256; }

// ---- Built-in tables -------------------------------------------------------------

// Rows of the built-in tables that are known exactly; every other entry of these
// tables is checked against Director's own colours below.
struct KnownRow {
    // Becomes the test's name, so it must be unique and hold only letters, digits and underscores.
    const char* name;
    // firstEntry is the index in the table at which colours begins; it is 0 where a row starts the
    // table or covers all of it.
    int depth, paletteId, firstEntry;
    Colours colours;
};

// Multiplying by 0x010101 copies one value into red, green and blue: 0xF0 gives 0xF0F0F0. The
// arithmetic is unsigned, so the count must not step below zero; 0xF0 less 15 times 0x10 is
// exactly 0.
Colours Grays(std::uint32_t from, std::uint32_t step, int count) {
    Colours c;
    for (int i = 0; i < count; ++i) c.push_back((from - step * static_cast<std::uint32_t>(i)) * 0x010101);
    return c;
}

class BuiltInRows : public ::testing::TestWithParam<KnownRow> {};

// Fills a table with room for 256 entries whatever the depth, compares the known stretch, then
// checks that the entries past the depth's own count still carry the marker.
TEST_P(BuiltInRows, HoldTheKnownColours) {
    const KnownRow& row = GetParam();
    const Colours table = Fill(row.depth, row.paletteId);
    for (std::size_t i = 0; i < row.colours.size(); ++i) {
        EXPECT_EQ(table[static_cast<std::size_t>(row.firstEntry) + i], row.colours[i])
            << std::hex << "entry " << std::dec << row.firstEntry + static_cast<int>(i);
    }
    // Beyond its entries the table area is left alone.
    const std::size_t n = EntriesOf(row.depth);
    // For 8 bits n is 256, so the loop does not run. An ASSERT reports the first bad entry instead
    // of up to 254 of them.
    for (std::size_t k = n; k < table.size(); ++k) ASSERT_EQ(table[k], 0xDEADu) << k;
}

// Shared by four ids at 4 bits: -6, -7, -100 and -101.
const Colours kSystemWin16 = {0xFFFFFF, 0x00FFFF, 0xFF00FF, 0x0000FF, 0xFFFF00, 0x00FF00, 0xFF0000, 0x808080,
                              0xA0A0A4, 0x008080, 0x800080, 0x000080, 0x808000, 0x008000, 0x800000, 0x000000};
// What 4 bits falls back to, both for id 0 and for an id that has no table of its own.
const Colours kDefault16 = {0xFFFFFF, 0xBEBEBE, 0xFFE600, 0x808080, 0x9FD8FF, 0x7C601B, 0x009E00, 0x8ED200,
                            0xDE00BF, 0x8D00A3, 0xFA0039, 0xFF8C32, 0x0000EA, 0x00F0DB, 0x646464, 0x000000};

// The rows pin the choice of table and its joints. At 1 and 2 bits the id does not matter. At 8
// bits id 0 is a colour cube without its black in entries 0 to 214, then ramps of ten for red,
// green, blue and gray from 215, 225, 235 and 245, and black at 255. An unknown positive id gives
// the gray ramp, where entry k is 255 - k: entry 200 is 55, or 0x37.
INSTANTIATE_TEST_SUITE_P(
    Tables, BuiltInRows,
    ::testing::Values(
        KnownRow{"TwoColoursWhateverTheId", 1, -101, 0, {0xFFFFFF, 0x000000}},
        KnownRow{"TwoColoursForAPositiveId", 1, 7, 0, {0xFFFFFF, 0x000000}},
        KnownRow{"FourColoursWhateverTheId", 2, -3, 0, {0xFFFFFF, 0xACACAC, 0x555555, 0x000000}},
        KnownRow{"Sixteen_Id0TakesTheDefault", 4, 0, 0, kDefault16},
        KnownRow{"Sixteen_UnknownIdTakesTheDefault", 4, 12, 0, kDefault16},
        KnownRow{"Sixteen_Metallic", 4, -6, 0, kSystemWin16},
        KnownRow{"Sixteen_SystemWinDir4", 4, -100, 0, kSystemWin16},
        KnownRow{"Sixteen_SystemWin", 4, -101, 0, kSystemWin16},
        KnownRow{"Sixteen_Vga", 4, -7, 0, kSystemWin16},
        KnownRow{"Sixteen_Ntsc", 4, -5, 0,
                 {0xFFFFFF, 0xBEBEBE, 0xFFE600, 0x808080, 0x562C05, 0x7C601B, 0x009E00, 0x006411, 0xDE00BF,
                  0x4600A5, 0xFA0039, 0xFF8C32, 0x0000EA, 0x02ABEA, 0x646464, 0x000000}},
        KnownRow{"Cube_Start", 8, 0, 0, {0xFFFFFF, 0xFFFFCC, 0xFFFF99, 0xFFFF66, 0xFFFF33, 0xFFFF00, 0xFFCCFF}},
        KnownRow{"Cube_Ramps", 8, 0, 213, {0x000066, 0x000033, 0xEE0000, 0xDD0000}},
        KnownRow{"Cube_GreenRamp", 8, 0, 224, {0x110000, 0x00EE00}},
        KnownRow{"Cube_BlueAndGray", 8, 0, 243, {0x000022, 0x000011, 0xEEEEEE, 0xDDDDDD}},
        KnownRow{"Cube_End", 8, 0, 253, {0x222222, 0x111111, 0x000000}},
        KnownRow{"Ramp_Grayscale", 8, -2, 0, {0xFFFFFF, 0xFEFEFE, 0xFDFDFD}},
        KnownRow{"Ramp_UnknownPositiveId", 8, 40, 0, {0xFFFFFF, 0xFEFEFE}},
        KnownRow{"Ramp_Vga", 8, -7, 200, {0x373737}},
        KnownRow{"Ramp_End", 8, -2, 254, {0x010101, 0x000000}},
        KnownRow{"Rainbow_Start", 8, -1, 0,
                 {0xFFFFFF, 0x0069FF, 0x0063FF, 0x005DFF, 0x0056FF, 0x0050FF, 0x004AFF, 0x0043FF}},
        KnownRow{"Rainbow_128", 8, -1, 128, {0xFFC500}},
        KnownRow{"Rainbow_Grays", 8, -1, 240, Grays(0xF0, 0x10, 16)},
        KnownRow{"Pastels_Start", 8, -3, 0,
                 {0xFFFFFF, 0xFEFEF2, 0xFEFDE6, 0xFEFDDA, 0xFEFCCE, 0xFEFBC2, 0xFEFBB6, 0xFEFAAA}},
        KnownRow{"Pastels_128", 8, -3, 128, {0x52C69C}},
        KnownRow{"Pastels_Grays", 8, -3, 240, Grays(0xF0, 0x10, 16)},
        KnownRow{"Vivid_Start", 8, -4, 0,
                 {0xFFFFFF, 0xFEFEEE, 0xFEFDDD, 0xFEFCCC, 0xFEFBBC, 0xFDFAAB, 0xFDFA9A, 0xFDF98A}},
        KnownRow{"Vivid_128", 8, -4, 128, {0x11B177}},
        KnownRow{"Vivid_Grays", 8, -4, 240, Grays(0xF0, 0x10, 16)},
        KnownRow{"Ntsc_Start", 8, -5, 0,
                 {0xFFFFFF, 0x592B85, 0x5D215F, 0x7B2852, 0x9A3044, 0xA13D42, 0xA54341, 0xA9473E}},
        KnownRow{"Ntsc_128", 8, -5, 128, {0xD94A1B}},
        KnownRow{"Ntsc_Grays", 8, -5, 240, Grays(0xF0, 0x10, 16)},
        KnownRow{"Metallic_Start", 8, -6, 0,
                 {0xFFFFFF, 0x664C80, 0x5F426C, 0x583759, 0x75475E, 0x945863, 0x9B6669, 0x9F6C6A}},
        KnownRow{"Metallic_128", 8, -6, 128, {0x765512}},
        KnownRow{"Metallic_Grays", 8, -6, 240, Grays(0xFF, 0x11, 16)},
        KnownRow{"SystemWinDir4_Start", 8, -100, 0,
                 {0xFFFFFF, 0x00FFFF, 0xFF00FF, 0x0000FF, 0xFFFF00, 0x00FF00, 0xFF0000, 0x808080, 0xA0A0A4,
                  0xFFFBF0}},
        KnownRow{"SystemWinDir4_128", 8, -100, 128, {0x666699}},
        KnownRow{"SystemWinDir4_End", 8, -100, 245,
                 {0xF0F0F0, 0xA4C8F0, 0xC0DCC0, 0xC0C0C0, 0x00BFBF, 0xBF00BF, 0x0000BF, 0xBFBF00, 0x00BF00,
                  0xBF0000, 0x000000}},
        KnownRow{"SystemWin_Start", 8, -101, 0,
                 {0xFFFFFF, 0x00FFFF, 0xFF00FF, 0x0000FF, 0xFFFF00, 0x00FF00, 0xFF0000, 0x808080, 0xA0A0A4,
                  0xFFFBF0}},
        KnownRow{"SystemWin_128", 8, -101, 128, {0x666699}},
        KnownRow{"SystemWin_End", 8, -101, 245,
                 {0xF0F0F0, 0xA6C8F0, 0xC0DCC0, 0xC0C0C0, 0x008080, 0x800080, 0x000080, 0x808000, 0x008000,
                  0x800000, 0x000000}}),
    [](const ::testing::TestParamInfo<KnownRow>& info) { return std::string(info.param.name); });

// Every table the program carries for an id that real files use, against the colours
// Director showed for it (its 32-bit copies of members painted with every value).
struct ObservedTable {
    // The id is the one stored in the file, passed to FillColorTable as it is.
    int depth = 0, paletteId = 0;
    Colours colours;
};

// Reads the "palettes" list of the observed-colours file: depth, stored id, colours.
std::vector<ObservedTable> ReadObservedTables(const std::string& path) {
    // A small text search, not a JSON parser: it depends on the layout of this one file. A file
    // that cannot be opened gives empty text and so no tables.
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    const std::string s = text.str();
    // Finds the key at or after the given position and reads the number behind its colon. stoi
    // skips blanks, takes a minus sign and stops at the comma.
    auto number = [&](std::size_t from, const char* key) {
        const std::size_t at = s.find(key, from);
        return std::stoi(s.substr(s.find(':', at) + 1));
    };
    std::vector<ObservedTable> tables;
    // Every "depth" key starts a new table. The other keys are searched forward from it, so depth
    // must come first in each record.
    for (std::size_t at = s.find("\"depth\""); at != std::string::npos; at = s.find("\"depth\"", at + 1)) {
        ObservedTable table;
        table.depth = number(at, "\"depth\"");
        table.paletteId = number(at, "\"stored_palette_id\"");
        // The colours run from the first '[' after the key to the next ']', so the list must not
        // contain nested brackets.
        const std::size_t open = s.find('[', s.find("\"colors\"", at)), close = s.find(']', open);
        // q stands on an opening quote, the six digits follow and the closing quote is at q + 7,
        // so searching from q + 8 finds the next opening quote. After the last colour the next
        // quote lies beyond the list, or is not found, and ends the loop.
        for (std::size_t q = s.find('"', open); q < close; q = s.find('"', q + 8)) {
            table.colours.push_back(static_cast<std::uint32_t>(std::stoul(s.substr(q + 1, 6), nullptr, 16)));
        }
        tables.push_back(std::move(table));
    }
    return tables;
}

TEST(BuiltInTables, AreTheColoursDirectorShows) {
    const std::string path = std::string(MIVO_CORPUS_DIR) + "/palettes/builtin-palettes.json";
    // The observed colours are optional data, so without them the test is skipped, not failed.
    if (!std::filesystem::exists(path)) GTEST_SKIP() << "no observed palettes at " << path;
    const std::vector<ObservedTable> tables = ReadObservedTables(path);
    // Guards the simple reader above: if the file's layout changed and tables were missed, the
    // loop below would pass without comparing them.
    ASSERT_EQ(tables.size(), 21u);
    for (const ObservedTable& observed : tables) {
        SCOPED_TRACE("depth " + std::to_string(observed.depth) + " id " + std::to_string(observed.paletteId));
        ASSERT_EQ(observed.colours.size(), EntriesOf(observed.depth));
        Colours table = Fill(observed.depth, observed.paletteId);
        // Fill returns 256 entries at every depth; those past the depth's own are only markers and
        // are cut off before the comparison.
        table.resize(observed.colours.size());
        EXPECT_EQ(table, observed.colours);
    }
}

// ---- CLUT entries -----------------------------------------------------------------

Colours Distinct(std::size_t count) {
    Colours c;
    // Red counts up, green counts down and blue goes in steps of 7, so entry 2 is 0x02FD0E. Each
    // entry differs and no two components can be swapped unnoticed. Meant for up to 256 entries,
    // as 255 - k would wrap beyond that.
    for (std::uint32_t k = 0; k < count; ++k) c.push_back((k << 16) | ((255 - k) << 8) | ((k * 7) & 0xFF));
    return c;
}

// The parameter is the depth in bits.
class ClutByDepth : public ::testing::TestWithParam<int> {};

TEST_P(ClutByDepth, TakesTheFirstEntriesWhateverTheId) {
    const int depth = GetParam();
    const Colours palette = Distinct(256);
    const fixture::Bytes data = fixture::ClutData(palette);
    // Only a view: data must stay alive and unchanged for as long as clut is used.
    const std::span<const std::uint8_t> clut(data);
    // Id -2 has a gray ramp of its own at 8 bits, starting with white, whereas the palette starts
    // with 0x00FF00. Using the id in spite of the CLUT would therefore show at once.
    const Colours table = Fill(depth, -2, &clut);
    const std::size_t n = EntriesOf(depth);
    EXPECT_EQ(Colours(table.begin(), table.begin() + static_cast<std::ptrdiff_t>(n)),
              Colours(palette.begin(), palette.begin() + static_cast<std::ptrdiff_t>(n)));
    // The palette offers 256 entries at each depth, yet no more than the depth can index may be
    // written.
    for (std::size_t k = n; k < table.size(); ++k) ASSERT_EQ(table[k], 0xDEADu) << k;
}

INSTANTIATE_TEST_SUITE_P(Depths, ClutByDepth, ::testing::Values(1, 2, 4, 8));

TEST(ClutEntries, UseTheHighByteOfEachComponent) {
    // Red FFFF, green 8000, blue 0012.
    const std::vector<std::uint8_t> clut = {0xFF, 0xFF, 0x80, 0x00, 0x00, 0x12};
    const std::span<const std::uint8_t> entries(clut);
    // Room for exactly the two entries of a 1-bit table; the CLUT covers only the first of them.
    std::vector<std::uint8_t> table(8, 0xCC);
    FillColorTable(&entries, 0, 1, table);
    // In table order blue comes first: 0x0012 gives 00 because its low byte is dropped, 0x8000
    // gives 80 and 0xFFFF gives FF.
    EXPECT_EQ(std::vector<std::uint8_t>(table.begin(), table.begin() + 4), (std::vector<std::uint8_t>{0x00, 0x80, 0xFF, 0x00}));
}

TEST(ClutEntries, NotCoveredAreBlack) {
    // Three whole entries and five bytes of a fourth.
    fixture::Bytes data = fixture::ClutData({0x112233, 0x445566, 0x778899, 0xAABBCC});
    // An entry takes 6 bytes, two for each component, so 24 bytes become 23 and the fourth entry
    // is incomplete.
    data.resize(data.size() - 1);
    const std::span<const std::uint8_t> clut(data);
    const Colours table = Fill(4, -1, &clut, 16);
    // The incomplete entry is black as a whole; the red and green that are still there must not be
    // used. The other twelve are black too, not taken from the built-in table of id -1.
    EXPECT_EQ(table, (Colours{0x112233, 0x445566, 0x778899, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));

    // Empty but passed by address, so it counts as a palette that is present; the built-in table
    // of id 0, which starts with white, must not step in.
    const std::span<const std::uint8_t> none;
    EXPECT_EQ(Fill(8, 0, &none), Colours(256, 0));
}

TEST(ClutEntries, ComeFromThePaletteBufferAsFarAsItWasRead) {
    PaletteBuffer buffer;
    // Stands for a reused buffer: anything read past the new data would show as 0x777777.
    buffer.m_bytes.fill(0x77);  // left over from an earlier palette
    const fixture::Bytes data = fixture::ClutData({0xFF0000, 0x00FF00});
    // The entries lie behind a header of kClutHeaderSize bytes, which is left as filler because
    // only the entries are looked at here.
    std::copy(data.begin(), data.end(), buffer.m_bytes.begin() + kClutHeaderSize);
    // Counts the bytes of the entries alone, without the header: 12 for two colours.
    buffer.m_nDataRead = data.size();
    const std::span<const std::uint8_t> clut = buffer.Entries();
    const Colours table = Fill(2, 0, &clut, 4);
    // The third and fourth entries lie beyond the 12 bytes read, so they are black although the
    // buffer has bytes there.
    EXPECT_EQ(table, (Colours{0xFF0000, 0x00FF00, 0, 0}));
}

}  // namespace
}  // namespace mivo
