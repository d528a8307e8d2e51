// The run-length unpacker against a plain value-by-value one:
// every run length of both kinds, placed so that it ends before, at and past the line
// end, the store limit and the data end, and lines of random bytes. Nothing may be
// stored at or past the limit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "director/run_length.h"
#include "support/run_length_reference.h"

namespace mivo {
namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::uint8_t kUntouched = 0xEE;
constexpr std::int64_t kBeyondLimit = 256;  // bytes after the limit that must stay untouched

struct Unpacked {
    LineEnd end;
    Bytes out;  // the columns reached below the limit, then what lies past the limit
};

// The columns reached below the limit and the bytes past it: what the caller may rely on.
Bytes Defined(const Bytes& out, const LineEnd& end, std::int64_t limit) {
    Bytes defined(out.begin(), out.begin() + std::min(end.column, limit));
    defined.insert(defined.end(), out.begin() + limit, out.end());
    return defined;
}

Unpacked Unpack(const Bytes& data, std::int64_t length, std::int64_t limit) {
    Bytes out(static_cast<std::size_t>(limit + kBeyondLimit), kUntouched);
    // A block of its own, so that a read past the data is one past the allocation.
    const std::vector<std::uint8_t> block(data);
    const LineEnd end = UnpackLine(BlockReader(block), 0, out.data(), length, limit);
    return {end, Defined(out, end, limit)};
}

Unpacked Reference(const Bytes& data, std::int64_t length, std::int64_t limit) {
    Bytes out(static_cast<std::size_t>(limit + kBeyondLimit), kUntouched);
    const LineEnd end = testing::ReferenceUnpack(data, 0, out.data(), length, limit);
    return {end, Defined(out, end, limit)};
}

struct LineCase {
    std::string name;
    Bytes data;
    std::int64_t length, limit;
};

Bytes Literal(int count, std::uint8_t first) {
    Bytes run{static_cast<std::uint8_t>(count - 1)};
    for (int j = 0; j < count; ++j) run.push_back(static_cast<std::uint8_t>(first + j));
    return run;
}

Bytes Repeat(int count, std::uint8_t value) { return {static_cast<std::uint8_t>(1 - count), value}; }

// Every run of both kinds after a lead-in of 0, 5 or 61 columns, followed by one more
// literal: with the line ending past, at and inside it, the limit inside it, the data
// cut inside it, the limit 0 of a line that is only passed over, and a limit past the
// line end.
std::vector<LineCase> EveryRunPlaced() {
    std::vector<LineCase> cases;
    for (const bool literal : {true, false}) {
        for (int count = literal ? 1 : 2; count <= (literal ? 128 : 129); ++count) {
            for (const int lead : {0, 5, 61}) {
                Bytes data = lead == 0 ? Bytes{} : lead == 5 ? Literal(5, 0x10) : Repeat(61, 0x20);
                const Bytes run = literal ? Literal(count, 0x40) : Repeat(count, 0x7B);
                data.insert(data.end(), run.begin(), run.end());
                const std::size_t runEnd = data.size();
                const Bytes after = Literal(3, 0xA0);
                data.insert(data.end(), after.begin(), after.end());
                const std::string name = std::string(literal ? "Literal" : "Repeat") + std::to_string(count) +
                                         "After" + std::to_string(lead);
                const std::int64_t end = lead + count;
                const std::int64_t inside = lead + (count + 1) / 2;
                cases.push_back({name + "LineLonger", data, end + 3 + 40, end + 3 + 40});
                cases.push_back({name + "LineEndsWithIt", data, end, end});
                cases.push_back({name + "LineEndsInside", data, inside, inside});
                cases.push_back({name + "LimitInside", data, end + 3, inside});
                cases.push_back({name + "LimitZero", data, end + 3, 0});
                cases.push_back({name + "LimitPastLineEndInside", data, inside, end + 3 + 40});
                const std::size_t cut = literal ? runEnd - static_cast<std::size_t>(count / 2) : runEnd - 1;
                const Bytes cutData(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(cut));
                cases.push_back({name + "DataCutInside", cutData, end + 3, end + 3});
            }
        }
    }
    return cases;
}

// Random bytes taken as runs: malformed runs, lines cut anywhere. Half of the lines
// are mostly short runs with a long one now and then, as in noisy pictures.
std::vector<LineCase> RandomLines() {
    std::vector<LineCase> cases;
    std::mt19937 random(20261220);
    for (int n = 0; n < 3000; ++n) {
        Bytes data(random() % 700);
        for (std::uint8_t& byte : data) byte = static_cast<std::uint8_t>(random());
        if (n % 2 == 1) {
            for (std::size_t at = 0; at < data.size();) {
                const bool longRun = random() % 16 == 0;
                const int control = static_cast<int>(random() % (longRun ? 128 : 8));
                const bool literal = random() % 2 == 0;
                data[at] = static_cast<std::uint8_t>(literal ? control : -1 - control);
                at += literal ? 2 + static_cast<std::size_t>(control) : 2;
            }
        }
        const std::int64_t length = 1 + static_cast<std::int64_t>(random() % 1200);
        // The limit passes the line end where the row is wider than the line (4-bit rows).
        const std::int64_t limit = static_cast<std::int64_t>(random() % (length + 65));
        cases.push_back({"Random" + std::to_string(n), data, length, limit});
    }
    return cases;
}

void ExpectLikeReference(const std::vector<LineCase>& cases) {
    for (const LineCase& c : cases) {
        const Unpacked expected = Reference(c.data, c.length, c.limit);
        const Unpacked actual = Unpack(c.data, c.length, c.limit);
        ASSERT_EQ(actual.end.column, expected.end.column) << c.name;
        ASSERT_EQ(actual.end.position, expected.end.position) << c.name;
        ASSERT_EQ(actual.out, expected.out) << c.name;
    }
}

TEST(UnpackLine, EveryRunLengthWhereverItEnds) { ExpectLikeReference(EveryRunPlaced()); }

TEST(UnpackLine, RandomBytesAsRuns) { ExpectLikeReference(RandomLines()); }

// A line that starts part-way through the data, as every line but the first does.
TEST(UnpackLine, LineFromAPositionInsideTheData) {
    Bytes data = Repeat(9, 0x01);
    const Bytes second = Literal(4, 0x30);
    data.insert(data.end(), second.begin(), second.end());
    Bytes out(4 + kBeyondLimit, kUntouched);
    const LineEnd end = UnpackLine(BlockReader(data), 2, out.data(), 4, 4);
    EXPECT_EQ(end.column, 4);
    EXPECT_EQ(end.position, std::ssize(data));
    EXPECT_EQ(Bytes(out.begin(), out.begin() + 5), (Bytes{0x30, 0x31, 0x32, 0x33, kUntouched}));
}

}  // namespace
}  // namespace mivo
