// Decoding throughput of 8-bit packed and 32-bit planar members, each against a plain
// copy of as many bytes as the decoded image has, timed in the same run. The counter
// "vs_memcpy" is decoding time / copy time, "target" its goal: at most 12 for 8-bit
// pictures with 16 % noise and 4 for 32-bit ones, at most 2 for long runs.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <vector>

#include "director/cast.h"
#include "director/decoder.h"
#include "fixture/rifx_builder.h"
#include "support/temp_folder.h"

namespace mivo {
namespace {

using fixture::Bytes;
using Clock = std::chrono::steady_clock;

constexpr int kWidth = 640, kHeight = 480;

// Director's run-length packing of one row or plane: runs of 3 or more equal values
// become repeats, everything else literals.
void PackRun(const std::uint8_t* values, std::size_t count, Bytes& out) {
    std::size_t i = 0;
    while (i < count) {
        std::size_t same = 1;
        while (i + same < count && same < 129 && values[i + same] == values[i]) ++same;
        if (same >= 3) {
            out.push_back(static_cast<std::uint8_t>(1 - static_cast<int>(same)));
            out.push_back(values[i]);
            i += same;
            continue;
        }
        const std::size_t start = i;
        while (i < count && i - start < 128) {
            if (i + 2 < count && values[i] == values[i + 1] && values[i] == values[i + 2]) break;
            ++i;
        }
        out.push_back(static_cast<std::uint8_t>(i - start - 1));
        out.insert(out.end(), values + start, values + i);
    }
}

// Pictures of flat areas: tiles with some noise, like a painted or dithered member, or
// wide bands without noise, whose rows pack into runs of the longest kind.
enum Picture { kNoisy = 0, kLongRuns = 1 };

std::uint8_t Sample(Picture picture, int x, int y, std::uint32_t& seed) {
    if (picture == kLongRuns) return static_cast<std::uint8_t>(((x / 200) ^ (y / 16)) * 37);
    seed = seed * 1664525u + 1013904223u;
    if ((seed >> 24) < 40) return static_cast<std::uint8_t>(seed >> 16);  // noise, about 16 %
    return static_cast<std::uint8_t>(((x / 24) ^ (y / 16)) * 37);
}

Bytes PackedEightBit(Picture picture) {
    const int rowLength = 2 * ((kWidth + 1) / 2);
    Bytes data, row(static_cast<std::size_t>(rowLength));
    std::uint32_t seed = 1;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < rowLength; ++x) {
            row[static_cast<std::size_t>(x)] = x < kWidth ? Sample(picture, x, y, seed) : 0;
        }
        PackRun(row.data(), row.size(), data);
    }
    return data;
}

Bytes PlanarThirtyTwoBit(Picture picture) {
    const int bandWidth = picture == kLongRuns ? 200 : 64;
    Bytes data, plane(kWidth);
    std::uint32_t seed = 7;
    for (int y = 0; y < kHeight; ++y) {
        for (int p = 0; p < 4; ++p) {
            for (int x = 0; x < kWidth; ++x) {
                const std::uint8_t v = Sample(picture, x, y, seed);
                plane[static_cast<std::size_t>(x)] = p == 0 ? 0 : p == 1 ? v : p == 2 ? static_cast<std::uint8_t>(y) : static_cast<std::uint8_t>(v + x / bandWidth);
            }
            PackRun(plane.data(), plane.size(), data);
        }
    }
    return data;
}

struct Member {
    int depth;
    Bytes data;
};

// The number of runs in packed data.
double CountRuns(const Bytes& data) {
    std::size_t runs = 0;
    for (std::size_t at = 0; at < data.size(); ++runs) {
        const auto control = static_cast<std::int8_t>(data[at]);
        at += control >= 0 ? 2 + static_cast<std::size_t>(control) : 2;
    }
    return static_cast<double>(runs);
}

Member MakeMember(const benchmark::State& state) {
    const auto picture = static_cast<Picture>(state.range(1));
    return state.range(0) == 8 ? Member{8, PackedEightBit(picture)} : Member{32, PlanarThirtyTwoBit(picture)};
}

// The BMP image of a member: its headers and rows.
struct ImageGeometry {
    int headerSize;
    int stride;

    std::size_t size() const { return static_cast<std::size_t>(headerSize + stride * kHeight); }
};

ImageGeometry GeometryOf(const Member& member) {
    return member.depth == 8 ? ImageGeometry{1078, 4 * ((kWidth + 3) / 4)} : ImageGeometry{54, 4 * ((3 * kWidth + 3) / 4)};
}

// Times `decode` and a copy of `bytes` bytes alternately; reports the decode time.
template <typename Decode>
void RunAgainstCopy(benchmark::State& state, std::size_t bytes, Decode decode) {
    Bytes from(bytes, 0x5A), to(bytes);
    Clock::duration decoding{}, copying{};
    for (auto _ : state) {
        const Clock::time_point t0 = Clock::now();
        decode();
        const Clock::time_point t1 = Clock::now();
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
        const Clock::time_point t2 = Clock::now();
        decoding += t1 - t0;
        copying += t2 - t1;
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
    state.counters["vs_memcpy"] = std::chrono::duration<double>(decoding).count() /
                                  std::chrono::duration<double>(copying).count();
    state.counters["image_bytes"] = static_cast<double>(bytes);
    state.counters["target"] = state.range(1) == kLongRuns ? 2 : state.range(0) == 8 ? 12 : 4;
}

// DecodeBitmap on bitmap data in memory.
void BM_DecodeBitmap(benchmark::State& state) {
    const Member member = MakeMember(state);
    const ImageGeometry geometry = GeometryOf(member);
    Bytes image(geometry.size());
    state.counters["data_bytes"] = static_cast<double>(member.data.size());
    state.counters["runs"] = CountRuns(member.data);
    RunAgainstCopy(state, image.size(), [&] {
        DecodeBitmap(nullptr, -101, member.data, image, geometry.headerSize, member.depth, kWidth, kHeight,
                     geometry.stride);
        benchmark::DoNotOptimize(image.data());
    });
}

// BuildMemberImage on a member of a cast file: reading the BITD chunk included.
void BM_BuildMemberImage(benchmark::State& state) {
    const Member member = MakeMember(state);
    testing::TempFolder folder;
    fixture::CastBuilder cast(kLittleEndian);
    fixture::BitmapDescription bitmapDescription;
    bitmapDescription.width = kWidth;
    bitmapDescription.height = kHeight;
    bitmapDescription.depth = member.depth;
    bitmapDescription.paletteId = -101;
    bitmapDescription.bitmapData = member.data;
    cast.AddBitmap(0, 0, bitmapDescription);
    const std::string path = folder.Path("bench.cst");
    cast.WriteTo(path);
    CFile file(path, CFile::modeRead);
    std::vector<BitmapMember> members;
    int order = 0;
    if (ReadCast(file, 0, "zero", members, order) != 0 || members.size() != 1) {
        state.SkipWithError("fixture cast not read");
        return;
    }
    BmpImage image;
    char label[kNameSize] = {};
    if (BuildMemberImage(file, order, members[0], nullptr, label, image) != 0) {
        state.SkipWithError("member not decoded");
        return;
    }
    RunAgainstCopy(state, image.m_nSize, [&] {
        BuildMemberImage(file, order, members[0], nullptr, label, image);
        benchmark::DoNotOptimize(image.data());
    });
}

// The walk over the control bytes alone, from run to run, storing nothing: the chain
// control byte -> next position that bounds any unpacker taking one run at a time.
void BM_ControlByteWalk(benchmark::State& state) {
    const Member member = MakeMember(state);
    RunAgainstCopy(state, GeometryOf(member).size(), [&] {
        benchmark::DoNotOptimize(CountRuns(member.data));
    });
}

// Arguments: depth, and picture (0 with 16 % noise, 1 long runs).
BENCHMARK(BM_DecodeBitmap)->ArgNames({"depth", "long_runs"})->ArgsProduct({{8, 32}, {kNoisy, kLongRuns}})->UseManualTime();
BENCHMARK(BM_ControlByteWalk)->ArgNames({"depth", "long_runs"})->ArgsProduct({{8, 32}, {kNoisy, kLongRuns}})->UseManualTime();
BENCHMARK(BM_BuildMemberImage)->ArgNames({"depth", "long_runs"})->ArgsProduct({{8, 32}, {kNoisy, kLongRuns}})->UseManualTime();

}  // namespace
}  // namespace mivo

BENCHMARK_MAIN();
