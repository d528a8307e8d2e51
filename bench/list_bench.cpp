// Listing a cast: synthetic casts of 2,000 and 20,000 bitmap members whose palettes
// are palette members of the same file, so every member also costs a palette search.
// Prints time(20000) / time(2000); listing must stay close to linear (at most 15).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <iostream>
#include <map>
#include <string>

#include "director/cast.h"
#include "fixture/rifx_builder.h"
#include "support/temp_folder.h"

namespace {

constexpr int kSmall = 2000;
constexpr int kLarge = 20000;
constexpr int kPaletteEvery = 50;  // one palette member ahead of every 49 bitmaps

mivo::testing::TempFolder& Folder() {
    static mivo::testing::TempFolder folder;
    return folder;
}

// The cast with `bitmaps` bitmap members, written once.
const std::string& CastPath(int bitmaps) {
    static std::map<int, std::string> paths;
    auto it = paths.find(bitmaps);
    if (it != paths.end()) return it->second;
    mivo::fixture::CastBuilder cast(mivo::kLittleEndian);
    int slot = 0, palette = 0;
    for (int listed = 0; listed < bitmaps; ++slot) {
        if (slot % kPaletteEvery == 0) {
            cast.AddPalette(0, slot, {0x102030, 0x405060, 0x708090}, "palette " + std::to_string(slot));
            palette = slot + 1;  // its member number
            continue;
        }
        mivo::fixture::BitmapDescription bitmapDescription;
        bitmapDescription.width = 16 + slot % 7;
        bitmapDescription.height = 8;
        bitmapDescription.depth = 8;
        bitmapDescription.paletteLib = 0;
        bitmapDescription.paletteId = palette;
        bitmapDescription.name = "bitmap " + std::to_string(slot);
        bitmapDescription.bitmapData = mivo::fixture::Bytes(32, static_cast<std::uint8_t>(slot));
        cast.AddBitmap(0, slot, bitmapDescription);
        ++listed;
    }
    const std::string path = Folder().Path("cast" + std::to_string(bitmaps) + ".cst");
    cast.WriteTo(path);
    return paths.emplace(bitmaps, path).first->second;
}

void ListCast(benchmark::State& state) {
    const int bitmaps = static_cast<int>(state.range(0));
    const std::string& path = CastPath(bitmaps);
    std::vector<mivo::BitmapMember> members;
    for (auto _ : state) {
        mivo::CFile file(path, mivo::CFile::modeRead);
        int order = 0;
        const int code = mivo::ReadCast(file, 0, "zero", members, order);
        if (code != 0 || members.size() != static_cast<std::size_t>(bitmaps) || members.back().m_nClutPos == 0) {
            state.SkipWithError("the cast did not list as built");
            break;
        }
        benchmark::DoNotOptimize(members.data());
    }
    state.SetItemsProcessed(state.iterations() * bitmaps);
}
// Medians of five repetitions, so that other work on the machine disturbs the ratio less.
BENCHMARK(ListCast)->Arg(kSmall)->Arg(kLarge)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// Keeps the median times per iteration of each size, for the ratio.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median" && !run.error_occurred) {
                const int size = std::stoi(run.run_name.args);
                real[size] = run.GetAdjustedRealTime();
                cpu[size] = run.GetAdjustedCPUTime();
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<int, double> real, cpu;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    if (!reporter.cpu.count(kSmall) || !reporter.cpu.count(kLarge)) return 0;  // filtered out
    // Judged on processor time (user and system), which other processes on the
    // machine do not inflate; the wall-clock ratio is shown beside it.
    const double ratio = reporter.cpu[kLarge] / reporter.cpu[kSmall];
    const double wall = reporter.real[kLarge] / reporter.real[kSmall];
    char line[160];
    std::snprintf(line, sizeof line, "list ratio time(%d) / time(%d) = %.2f (target at most 15; wall clock %.2f)",
                  kLarge, kSmall, ratio, wall);
    std::cout << line << std::endl;
    return ratio <= 15.0 ? 0 : 1;
}
