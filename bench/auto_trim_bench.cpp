// What auto trim adds to the work of one large member: trimming a 2000 x 2000 24-bit
// picture with a small visible area, against decoding the same member. Prints the
// ratios trim / decode after the table.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "batch/auto_trim.h"
#include "director/cast.h"
#include "director/decoder.h"
#include "fixture/rifx_builder.h"
#include "support/temp_folder.h"

namespace {

// Builds a synthetic picture once per benchmark, then times three operations on it: decoding from
// memory, building the image from a cast file, and trimming a decoded copy. Cases registers the
// same depth and content pairs for all three, so that their times can be matched. RatioReporter
// collects seconds under each run's full name while the library reports, and main calls
// PrintRatios after the runs have finished. The name strings are the sole link between the
// registered cases and the ratio table, so both sides must change together.
constexpr int kSide = 2000;
constexpr int kHeader24 = 54;
constexpr int kHeader8 = 1078;

// The values serve as benchmark arguments, as part of the run names and as indexes into contents[]
// in PrintRatios, so renumbering them means reordering that array.
enum Content { kWhite = 0, kSmallArea = 1, kLargeArea = 2 };

// A white picture with a visible block of colour in its middle: 100 x 80 pixels for a
// small area, 1200 x 1000 for a large one, none for a white picture.
bool InBlock(Content content, int x, int y) {
    // The bounds are half-open: a small area covers x 950 to 1049 and y 960 to 1039. With a width
    // of 0 the test becomes x >= 1000 && x < 1000, which no pixel passes.
    const int w = content == kSmallArea ? 100 : content == kLargeArea ? 1200 : 0;
    const int h = content == kSmallArea ? 80 : content == kLargeArea ? 1000 : 0;
    return x >= (kSide - w) / 2 && x < (kSide + w) / 2 && y >= (kSide - h) / 2 && y < (kSide + h) / 2;
}

// BITD data of the member, packed: 24 bits a row of red, green and blue planes, 8 bits
// a row of indices (entry 0 of the built-in tables is white).
std::vector<std::uint8_t> MemberData(int depth, Content content) {
    const int planes = depth == 24 ? 3 : 1;
    // An 8-bit row is padded to an even length: 2000 stays 2000, while a side of 1999 would also
    // give 2000.
    const std::size_t planeLength = depth == 24 ? kSide : 2 * ((kSide + 1) / 2);
    std::vector<std::uint8_t> rows;
    rows.reserve(planeLength * planes * kSide);
    for (int y = 0; y < kSide; ++y) {
        for (int p = 0; p < planes; ++p) {
            for (std::size_t x = 0; x < planeLength; ++x) {
                const int column = int(x);
                // The low three bits of x make neighbouring bytes differ, so the block does not
                // collapse into runs of equal values. The results, 40 to 47, 100 to 107 and 160 to
                // 167 by plane or 20 to 27 as indices, never equal the background value 0xFF or 0.
                const std::uint8_t colour = depth == 24 ? std::uint8_t(40 + 60 * p + (x & 7)) : std::uint8_t(20 + (x & 7));
                // The column test keeps a padding byte at background when the side is odd.
                rows.push_back(column < kSide && InBlock(content, column, y) ? colour : depth == 24 ? 0xFF : 0);
            }
        }
    }
    return mivo::fixture::PackRows(rows, planeLength);
}

// Rounds a row up to a multiple of 4 bytes: 6000 for 24 bits and 2000 for 8 bits at this side. The
// 64-bit result also makes the image size products 64-bit.
std::int64_t StrideFor(int depth) { return depth == 24 ? ((3 * kSide + 3) / 4) * 4 : ((kSide + 3) / 4) * 4; }
int HeaderFor(int depth) { return depth == 24 ? kHeader24 : kHeader8; }

std::vector<std::uint8_t> Decoded(int depth, const std::vector<std::uint8_t>& data) {
    std::vector<std::uint8_t> image(std::size_t(HeaderFor(depth) + kSide * StrideFor(depth)));
    mivo::DecodeBitmap(nullptr, -1, data, image, HeaderFor(depth), depth, kSide, kSide, int(StrideFor(depth)));
    return image;
}

void BM_DecodeBitmap(benchmark::State& state) {
    const int depth = int(state.range(0));
    const auto data = MemberData(depth, Content(state.range(1)));
    // Allocated once, ahead of the loop, so that the timing covers decoding without the
    // allocation. For 24 bits this is 54 + 2000 * 6000 = 12,000,054 bytes.
    std::vector<std::uint8_t> image(std::size_t(HeaderFor(depth) + kSide * StrideFor(depth)));
    for (auto _ : state) {
        mivo::DecodeBitmap(nullptr, -1, data, image, HeaderFor(depth), depth, kSide, kSide, int(StrideFor(depth)));
        benchmark::DoNotOptimize(image.data());
        benchmark::ClobberMemory();
    }
}

// The whole road from the file: the BITD chunk read, then decoded.
void BM_BuildMemberImage(benchmark::State& state) {
    const int depth = int(state.range(0));
    mivo::testing::TempFolder folder;
    const std::string path = folder.Path("large.cst");
    mivo::fixture::CastBuilder cast;
    mivo::fixture::BitmapDescription bitmapDescription;
    bitmapDescription.width = kSide;
    bitmapDescription.height = kSide;
    bitmapDescription.depth = depth;
    bitmapDescription.bitmapData = MemberData(depth, Content(state.range(1)));
    cast.AddBitmap(0, 0, bitmapDescription);
    cast.WriteTo(path);

    // Opening the file and listing its member happen before the loop, so neither counts towards
    // the measured time.
    mivo::CFile file(path, mivo::CFile::modeRead);
    std::vector<mivo::BitmapMember> members;
    int order = 0;
    if (mivo::ReadCast(file, 0, "zero", members, order) != 0 || members.size() != 1) {
        state.SkipWithError("the cast could not be read");
        return;
    }
    mivo::BmpImage image;
    char label[mivo::kNameSize] = {};
    for (auto _ : state) {
        if (mivo::BuildMemberImage(file, order, members[0], nullptr, label, image) != 0) {
            state.SkipWithError("the image was not built");
            return;
        }
        benchmark::DoNotOptimize(image.m_block.data());
        benchmark::ClobberMemory();
    }
}

// The decoded image is restored before every trim, outside the timing.
void BM_AutoTrim(benchmark::State& state) {
    const int depth = int(state.range(0));
    const Content content = Content(state.range(1));
    const std::vector<std::uint8_t> decoded = Decoded(depth, MemberData(depth, content));
    std::vector<std::uint8_t> image(decoded.size());
    int result = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::memcpy(image.data(), decoded.data(), decoded.size());
        // AutoTrim takes the size by a name it may change, so it is set afresh from the full
        // buffer along with the pixels.
        std::uint32_t size = std::uint32_t(image.size());
        state.ResumeTiming();
        result = mivo::AutoTrim(image.data(), size, 8);
        benchmark::DoNotOptimize(size);
        benchmark::ClobberMemory();
    }
    // Checked after the loop, on the last trim; each iteration starts from the same bytes. A white
    // picture must give 0, the other two 1.
    if (result != (content == kWhite ? 0 : 1)) state.SkipWithError("unexpected trim result");
}

void Cases(benchmark::internal::Benchmark* b) {
    // These names become part of the run name, as in "BM_AutoTrim/depth:24/content:1", which
    // PrintRatios rebuilds letter by letter.
    b->ArgNames({"depth", "content"});
    for (int depth : {24, 8}) {
        for (int content : {kSmallArea, kLargeArea, kWhite}) b->Args({depth, content});
    }
    b->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_DecodeBitmap)->Apply(Cases);
BENCHMARK(BM_BuildMemberImage)->Apply(Cases);
BENCHMARK(BM_AutoTrim)->Apply(Cases);

// Keeps the time of each run by name, for the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        // The median when repetitions are asked for, else the one run.
        for (const Run& run : runs) {
            if (run.error_occurred || run.iterations == 0) continue;
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            // A single run is stored unless its name already has a median, and an aggregate is
            // stored only if it is the median. With repetitions, each run overwrites the one
            // before and the median then replaces the last.
            if (run.run_type == Run::RT_Iteration ? m_medians.count(run.run_name.str()) != 0 : !median) continue;
            if (median) m_medians.insert(run.run_name.str());
            // The adjusted time is in the run's own unit, so 4.2 ms divided by 1000 is kept as
            // 0.0042 s.
            m_seconds[run.run_name.str()] = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
        }
    }

    void PrintRatios() const {
        const char* contents[] = {"nothing visible", "small visible area", "large visible area"};  // by Content
        const int order[] = {kSmallArea, kLargeArea, kWhite};
        std::printf("\nAuto trim against decoding, %d x %d:\n", kSide, kSide);
        for (int depth : {24, 8}) {
            for (int content : order) {
                const std::string args = "/depth:" + std::to_string(depth) + "/content:" + std::to_string(content);
                const double trim = Get("BM_AutoTrim" + args), decode = Get("BM_DecodeBitmap" + args),
                             build = Get("BM_BuildMemberImage" + args);
                // Get returns 0 for a name without a time, so a case that was filtered out or
                // failed in one of the three benchmarks is left out, and no ratio divides by zero.
                if (trim <= 0 || decode <= 0 || build <= 0) continue;
                std::printf("  %2d-bit, %-18s trim %.3f ms: trim / DecodeBitmap = %.3f, trim / BuildMemberImage = %.3f\n",
                            depth, contents[content], trim * 1e3, trim / decode, trim / build);
            }
        }
    }

private:
    double Get(const std::string& name) const {
        const auto it = m_seconds.find(name);
        return it == m_seconds.end() ? 0 : it->second;
    }
    std::map<std::string, double> m_seconds;
    std::set<std::string> m_medians;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // Initialize has removed the flags it knows by now; anything left over ends the program before
    // a benchmark runs.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    benchmark::Shutdown();
    return 0;
}
