// Why the cast reader turned a file down, in words: damaged and foreign files in both
// byte orders, each read as the command line reads it.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "director/cast.h"
#include "director/rejection.h"
#include "fixture/rifx_builder.h"
#include "support/cast_files.h"
#include "support/fixture_file.h"

namespace mivo {
namespace {

using fixture::Bytes;
using fixture::CastBuilder;

// Sound file that the rows other than the plain text and the empty one start from. Only the movie
// and 'APPL' rows pass another `form`; the rest damage or cut a real cast.
CastBuilder OneBitmap(int order, std::uint32_t form = kTagMC95) {
    CastBuilder cast(order, form);
    cast.AddBitmap(0, 0, testing::PlainBitmap(8, Bytes(8, 1)));
    return cast;
}

// Keeps the first `size` bytes. The length stated in the header stays that of the whole file, so
// the reader meets a file that ends early. A `size` above the present length would add zeros
// instead.
Bytes Cut(Bytes bytes, std::size_t size) {
    bytes.resize(size);
    return bytes;
}

struct RejectionRow {
    const char* name;
    const char* fileName;  // the extension decides whether movies are read
    std::function<Bytes(int order)> build;
    // One code can stand for several texts: 12 covers a foreign file, a movie and an unread form,
    // so each row checks both.
    int code;
    std::string text;
    RejectionHint hint = RejectionHint::kNone;
};

// gtest finds this by argument-dependent lookup and shows the row's name in a failure.
void PrintTo(const RejectionRow& row, std::ostream* out) { *out << row.name; }

class Rejections : public ::testing::TestWithParam<std::tuple<RejectionRow, int>> {};

TEST_P(Rejections, SayWhatWentWrong) {
    const auto& [row, order] = GetParam();
    testing::FixtureFile fixture(row.build(order), row.fileName);
    Container container;
    ASSERT_EQ(OpenContainer(fixture.file(), container), 0);
    std::vector<BitmapMember> members;
    int byteOrder = 0;
    const int code = ReadCast(container, 0, "zero", members, byteOrder, CastFormPolicy::ForPath(fixture.path(), false));
    // Stops here on a wrong code, because the text and hint below are derived from it and would
    // only repeat the failure.
    ASSERT_EQ(code, row.code);
    // Takes the container as well as the code, since the code alone does not settle the wording:
    // 18 gives "truncated" for a cut file and "not where the file says" for a shifted one.
    const Rejection rejection = DescribeRejection(container, code);
    EXPECT_EQ(rejection.text, row.text);
    EXPECT_EQ(rejection.hint, row.hint);
}

const Bytes kText(std::begin("A plain text file, nothing like a container."),
                  std::end("A plain text file, nothing like a container."));

INSTANTIATE_TEST_SUITE_P(
    Rows, Rejections,
    ::testing::Combine(
        ::testing::Values(
            RejectionRow{"NotDirector", "notes.cst", [](int) { return kText; }, 12, "not a Director file"},
            RejectionRow{"Empty", "empty.cst", [](int) { return Bytes{}; }, 11, "not a Director file"},
            RejectionRow{"CutInTheHeader", "cut.cst", [](int order) { return Cut(OneBitmap(order).Build(), 16); }, 11,
                         "truncated: shorter than a Director file header"},
            RejectionRow{"Movie", "game.dir", [](int order) { return OneBitmap(order, kTagMV93).Build(); }, 12,
                         "a movie", RejectionHint::kAcceptMovies},
            RejectionRow{"OtherForm", "odd.dir", [](int order) { return OneBitmap(order, MakeTag("APPL")).Build(); },
                         12, "a Director file of a kind that is not read (form 'APPL')"},
            RejectionRow{"CutBeforeTheMap", "cut.cst", [](int order) { return Cut(OneBitmap(order).Build(), 48); }, 14,
                         "truncated: the memory map lies past the end of the file"},
            RejectionRow{"MapBeyondTheEnd", "cut.cst",
                         [](int order) {
                             // Built twice: the first build only gives the size, so that the
                             // recorded map position can be put 100 bytes past the stated length.
                             // That yields 18, where the row above, with its position untouched,
                             // yields 14; both must read as the same truncation.
                             CastBuilder cast = OneBitmap(order);
                             const Bytes whole = cast.Build();
                             cast.container().SetRecordedMapPosition(static_cast<std::uint32_t>(whole.size() + 100));
                             return Cut(cast.Build(), 48);
                         },
                         18, "truncated: the memory map lies past the end of the file"},
            RejectionRow{"Shifted", "shifted.cst",
                         [](int order) {
                             // The file is whole and only its recorded positions are off, by 768
                             // bytes, so the answer carries the hint that a search for the map can
                             // help.
                             CastBuilder cast = OneBitmap(order);
                             cast.container().SetShift(0x300);
                             return cast.Build();
                         },
                         18, "the memory map is not where the file says", RejectionHint::kSearchMap},
            RejectionRow{"NoInitialMap", "broken.cst",
                         [](int order) {
                             CastBuilder cast = OneBitmap(order);
                             cast.container().SetImapTag(MakeTag("junk"));
                             return cast.Build();
                         },
                         13, "damaged: the header has no initial map"},
            RejectionRow{"KeyTableElsewhere", "broken.cst",
                         [](int order) {
                             // Map entry 3 is where the reader expects the key table; with another
                             // tag there it stops with 21.
                             CastBuilder cast = OneBitmap(order);
                             cast.container().SetMapEntryTag(3, MakeTag("junk"));
                             return cast.Build();
                         },
                         21, "damaged: the key table is not where the memory map says"}),
        ::testing::Values(kBigEndian, kLittleEndian)),
    [](const auto& info) {
        // Joins row name and byte order, as in "MovieBig", because gtest needs a distinct name for
        // each instance.
        return std::string(std::get<0>(info.param).name) + (std::get<1>(info.param) == kBigEndian ? "Big" : "Little");
    });

}  // namespace
}  // namespace mivo
