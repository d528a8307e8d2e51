// Inflating the chunks of compressed casts: the inflater the reader uses (libdeflate,
// which inflates into a buffer of the size stated in advance) against zlib's one-call
// inflate on the same streams. Both are printed; the reader keeps the faster.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include <zlib.h>

#include "director/inflate.h"
#include "fixture/afterburner_builder.h"
#include "fixture/rifx_builder.h"

namespace {

using mivo::fixture::Bytes;

struct Stream {
    Bytes compressed;
    std::size_t size;
};

// Bitmap data like a web cast's: packed 8-bit sprites of many sizes, drawn with runs.
const std::vector<Stream>& Streams() {
    static const std::vector<Stream> streams = [] {
        std::mt19937 rng(7);
        std::uniform_int_distribution<int> side(8, 160), byte(0, 255), run(1, 24);
        std::vector<Stream> made;
        for (int k = 0; k < 200; ++k) {
            const auto width = static_cast<std::size_t>(side(rng)), height = static_cast<std::size_t>(side(rng));
            Bytes rows;
            while (rows.size() < width * height) rows.insert(rows.end(), static_cast<std::size_t>(run(rng)), static_cast<std::uint8_t>(byte(rng) & 0xF0));
            rows.resize(width * height);
            const Bytes data = mivo::fixture::PackRows(rows, width);
            made.push_back({mivo::fixture::Zlib(data), data.size()});
        }
        return made;
    }();
    return streams;
}

std::int64_t TotalSize() {
    std::int64_t total = 0;
    for (const Stream& s : Streams()) total += static_cast<std::int64_t>(s.size);
    return total;
}

void BM_Inflate_libdeflate(benchmark::State& state) {
    mivo::Inflater inflater;
    std::vector<std::uint8_t> out;
    for (auto _ : state) {
        for (const Stream& s : Streams()) {
            out.resize(s.size);
            if (inflater.Inflate(s.compressed, out) != mivo::InflateResult::kDone) state.SkipWithError("not inflated");
            benchmark::DoNotOptimize(out.data());
        }
    }
    state.SetBytesProcessed(state.iterations() * TotalSize());
}

void BM_Inflate_zlib(benchmark::State& state) {
    std::vector<std::uint8_t> out;
    for (auto _ : state) {
        for (const Stream& s : Streams()) {
            out.resize(s.size);
            uLongf length = static_cast<uLongf>(s.size);
            if (uncompress(out.data(), &length, s.compressed.data(), static_cast<uLong>(s.compressed.size())) != Z_OK ||
                length != s.size) {
                state.SkipWithError("not inflated");
            }
            benchmark::DoNotOptimize(out.data());
        }
    }
    state.SetBytesProcessed(state.iterations() * TotalSize());
}

BENCHMARK(BM_Inflate_libdeflate)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Inflate_zlib)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
