#include "director/run_length_wide.h"

#ifdef MIVO_X86_FORMS
#include "director/vector_bytes.h"

#include <algorithm>

namespace mivo {
namespace {

constexpr std::int64_t kVector = 64;

// A run covers at most three vectors (129 columns); a long one as whole-vector stores
// that overlap rather than a loop over its length.
MIVO_AVX512_TARGET void Fill(std::uint8_t* out, std::uint8_t value, std::int64_t count) {
    const __m512i v = _mm512_set1_epi8(static_cast<char>(value));
    if (count <= kVector) return _mm512_mask_storeu_epi8(out, FirstBytes(count), v);
    _mm512_storeu_si512(out, v);
    _mm512_storeu_si512(out + count - kVector, v);
    if (count > 2 * kVector) _mm512_storeu_si512(out + kVector, v);
}

// At most 128 values.
MIVO_AVX512_TARGET void Copy(std::uint8_t* out, const std::uint8_t* values, std::int64_t count) {
    if (count <= kVector) {
        const __mmask64 first = FirstBytes(count);
        return _mm512_mask_storeu_epi8(out, first, _mm512_maskz_loadu_epi8(first, values));
    }
    const __m512i head = _mm512_loadu_si512(values);
    const __m512i tail = _mm512_loadu_si512(values + count - kVector);
    _mm512_storeu_si512(out, head);
    _mm512_storeu_si512(out + count - kVector, tail);
}

// ---- Windows of runs ---------------------------------------------------------------
//
// Walking the control bytes one by one waits for each before the next can be found.
// Lines of short runs are instead taken 64 data bytes (a window) at a time, and the
// runs starting in a window found all at once: each byte is taken as if it were a
// control byte, giving where the run after it would start, and these jumps are
// composed by doubling, so that six permutes give every run start from the window's
// entry. The output columns are then filled 64 at a time, each column finding its run
// by a binary search over where the runs end. Columns are counted in bytes, so a
// window stores at most 254 of them.

constexpr int kWindow = 64;
constexpr int kMostWindowColumns = 254;
// The bytes a window's runs can reach: a literal of 128 values starting at byte 63.
constexpr std::int64_t kWindowReach = 3 * kWindow;

struct WindowTables {
    std::uint8_t lanes[kWindow];  // 0, 1, ..., 63
    std::uint64_t withBit[6];     // the lanes whose number has bit k
};

constexpr WindowTables MakeWindowTables() {
    WindowTables t{};
    for (int j = 0; j < kWindow; ++j) {
        t.lanes[j] = static_cast<std::uint8_t>(j);
        for (int k = 0; k < 6; ++k) {
            if (j & (1 << k)) t.withBit[k] |= std::uint64_t{1} << j;
        }
    }
    return t;
}

constexpr WindowTables kTables = MakeWindowTables();

MIVO_AVX512_TARGET __m512i Load(const std::uint8_t* at) { return _mm512_loadu_si512(at); }

// table[index[j]] in lane j. The unmasked intrinsic starts from an undefined vector,
// which GCC 12 warns about.
MIVO_AVX512_TARGET __m512i Permute(__m512i index, __m512i table) {
    return _mm512_maskz_permutexvar_epi8(~__mmask64{0}, index, table);
}

MIVO_AVX512_TARGET __m512i Bytes(int value) { return _mm512_set1_epi8(static_cast<char>(value)); }

// Lane `lane` of `v`.
MIVO_AVX512_TARGET int LaneOf(__m512i v, int lane) {
    return _mm512_cvtsi512_si32(Permute(Bytes(lane), v)) & 0xFF;
}

// The columns of the run whose control byte is `control`.
constexpr int RunColumns(std::uint8_t control) {
    const int c = static_cast<std::int8_t>(control);
    return c >= 0 ? c + 1 : 1 - c;
}

// Lines that start with a run this long or longer are stored run by run.
constexpr int kShortRun = 32;

// A window's runs, found before any of them is stored: what they store, and where the
// runs go on: in the next window at `next` (64 or more: a later window) when all of
// them fitted, else at byte `stop` of this one.
struct WindowRuns {
    int stored;
    bool whole;
    int stop;
    int nextByte;  // lane 0 of `next`
    __m512i next;
    __m512i ends;         // the column after each run
    __m512i source;       // the window byte of each run's first value, less its first column if a literal
    __m512i literalRuns;  // all ones for the literals
};

// The runs of the window from its byte `entry` (in every lane, below 64) on, as far as
// they fit wholly into `room` (1 to 254) columns.
MIVO_AVX512_TARGET __attribute__((always_inline)) inline WindowRuns FindRuns(const std::uint8_t* window,
                                                                             __m512i entry, std::int64_t room) {
    const __m512i low = Load(window);
    const __m512i lanes = Load(kTables.lanes), outside = Bytes(kWindow);
    const __mmask64 literal = _mm512_cmpge_epi8_mask(low, _mm512_setzero_si512());
    // Taking each byte as a control byte c: the bytes of its run (c + 2, or 2), its
    // columns (c + 1, or 1 - c), and where the next run starts (up to 192).
    const __m512i step = _mm512_mask_add_epi8(Bytes(2), literal, low, Bytes(2));
    const __m512i columns = _mm512_mask_add_epi8(_mm512_sub_epi8(Bytes(1), low), literal, low, Bytes(1));
    const __m512i after = _mm512_add_epi8(lanes, step);

    // Where the runs from each byte go on past the window, whatever the entry: the next
    // window's entry then waits for one permute of this one's, not for its run starts.
    // last: the last run from each byte that starts inside, by doubling (at most 32 runs).
    __m512i last = _mm512_mask_mov_epi8(lanes, _mm512_cmplt_epu8_mask(after, outside), after);
    for (int k = 0; k < 5; ++k) last = Permute(last, last);
    const __m512i exits = Permute(last, after);

    // starts[m]: where the m-th run from the entry starts, 64 past the window.
    // jump: where the run 2^k runs on starts.
    __m512i jump = _mm512_min_epu8(after, outside);
    __m512i starts = entry;
    for (int k = 0; k < 6; ++k) {
        starts = _mm512_mask2_permutex2var_epi8(jump, starts, kTables.withBit[k], outside);
        if (k < 5) jump = _mm512_permutex2var_epi8(jump, jump, outside);
    }
    const __mmask64 inside = _mm512_cmplt_epu8_mask(starts, outside);

    // ends[m]: the column after the m-th run, 255 from the first run past the window on.
    // At most 32 runs start in 64 bytes: sums within each 16 lanes by shifts, then the
    // first 16 lanes' total added to the next 16.
    const __m512i runColumns = Permute(starts, columns);
    __m512i ends = _mm512_mask_mov_epi8(Bytes(255), inside, runColumns);
    ends = _mm512_adds_epu8(ends, _mm512_bslli_epi128(ends, 1));
    ends = _mm512_adds_epu8(ends, _mm512_bslli_epi128(ends, 2));
    ends = _mm512_adds_epu8(ends, _mm512_bslli_epi128(ends, 4));
    ends = _mm512_adds_epu8(ends, _mm512_bslli_epi128(ends, 8));
    constexpr __mmask64 kSecondSixteen = 0xFFFF0000;
    ends = _mm512_mask_adds_epu8(ends, kSecondSixteen, ends, Permute(Bytes(15), ends));
    // All the runs, unless they do not fit (near the end of a line): then the ones
    // that do, and where the first that does not starts.
    const int found = static_cast<int>(_mm_popcnt_u64(inside));
    const __m512i next = _mm512_sub_epi8(Permute(entry, exits), outside);
    // Column j of run m takes byte source[m] + (j & literal[m]) of the window.
    const __m512i literalRuns = Permute(starts, _mm512_movm_epi8(literal));
    const __m512i firstColumn = _mm512_sub_epi8(ends, runColumns);
    const __m512i source =
        _mm512_sub_epi8(_mm512_add_epi8(starts, Bytes(1)), _mm512_and_si512(firstColumn, literalRuns));
    WindowRuns runs{LaneOf(ends, found - 1), true, 0, LaneOf(next, 0), next, ends, source, literalRuns};
    if (runs.stored > room) {
        const __mmask64 fit = _mm512_cmple_epu8_mask(ends, Bytes(static_cast<int>(room)));
        const int fitting = static_cast<int>(_mm_popcnt_u64(fit));
        runs.stored = fitting > 0 ? LaneOf(ends, fitting - 1) : 0;
        runs.whole = false;
        runs.stop = LaneOf(starts, fitting);
    }
    return runs;
}

// The runs found in `window` stored at `out`, 64 columns at a time. `far`: some values
// lie past the window's first 128 bytes (a literal that starts late and is long).
template <bool far>
MIVO_AVX512_TARGET __attribute__((always_inline)) inline void StoreColumns(const std::uint8_t* window,
                                                                           const WindowRuns& runs, std::uint8_t* out) {
    const __m512i low = Load(window), middle = Load(window + kWindow);
    const __m512i lanes = Load(kTables.lanes);
    const __m512i ends = runs.ends;
    // The first two steps of the search below probe the same runs in every column.
    const __m512i end15 = Permute(Bytes(15), ends), end7 = Permute(Bytes(7), ends), end23 = Permute(Bytes(23), ends);
    for (int first = 0; first < runs.stored; first += kWindow) {
        const __m512i column = _mm512_add_epi8(lanes, Bytes(first));
        // The run of each column: the number of runs that end at or before it, by a
        // binary search over the (at most 32) runs.
        const __mmask64 past16 = _mm512_cmple_epu8_mask(end15, column);
        __m512i run = _mm512_maskz_mov_epi8(past16, Bytes(16));
        const __mmask64 past8 = _mm512_cmple_epu8_mask(_mm512_mask_mov_epi8(end7, past16, end23), column);
        run = _mm512_mask_add_epi8(run, past8, run, Bytes(8));
        const auto step = [&](int half) MIVO_AVX512_TARGET {
            const __m512i probe = Permute(_mm512_add_epi8(run, Bytes(half - 1)), ends);
            run = _mm512_mask_add_epi8(run, _mm512_cmple_epu8_mask(probe, column), run, Bytes(half));
        };
        step(4);
        step(2);
        step(1);
        const __m512i from =
            _mm512_add_epi8(Permute(run, runs.source), _mm512_and_si512(column, Permute(run, runs.literalRuns)));
        __m512i values = _mm512_permutex2var_epi8(low, from, middle);
        if constexpr (far) {
            values = _mm512_mask_permutexvar_epi8(values, _mm512_cmpge_epu8_mask(from, Bytes(2 * kWindow)), from,
                                                  Load(window + 2 * kWindow));
        }
        _mm512_mask_storeu_epi8(out + first, FirstBytes(runs.stored - first), values);
    }
}

MIVO_AVX512_TARGET __attribute__((always_inline)) inline void StoreRuns(const std::uint8_t* window,
                                                                        const WindowRuns& runs, std::uint8_t* out) {
    // The runs end where the next starts: past byte 128 only when it does.
    if (runs.nextByte > kWindow) return StoreColumns<true>(window, runs, out);
    StoreColumns<false>(window, runs, out);
}

// Each run stored exactly, cut at `limit`: one bounds check of its bytes, no store
// past its columns. Returns the columns the run covers (0: the data ended before its
// value) and moves `position` past it.
MIVO_AVX512_TARGET __attribute__((always_inline)) inline std::int64_t UnpackRun(const BlockReader& data,
                                                                               std::int64_t& position,
                                                                               std::uint8_t* out, std::int64_t room) {
    const std::uint8_t* run = data.Window(position, std::min<std::int64_t>(2, data.size() - position));
    const int control = static_cast<std::int8_t>(run[0]);
    if (control >= 0) {
        // A literal cut by the end of the data keeps the values there are.
        const std::int64_t count = std::min<std::int64_t>(control + 1, data.size() - position - 1);
        Copy(out, data.Window(position + 1, count), std::min(count, room));
        position += 1 + count;
        return count;
    }
    ++position;
    if (position == data.size()) return 0;  // no value after the control byte
    const std::int64_t count = 1 - control;
    Fill(out, run[1], std::min(count, room));
    ++position;
    return count;
}

// Lines of long runs: one run after another.
MIVO_AVX512_TARGET LineEnd UnpackRunByRun(BlockReader data, std::int64_t position, std::uint8_t* out,
                                          std::int64_t length, std::int64_t limit) {
    std::int64_t column = 0;
    while (column < length && position < data.size()) {
        const std::int64_t count = UnpackRun(data, position, out + column, std::max<std::int64_t>(limit - column, 0));
        if (count == 0) break;
        column += count;
    }
    return {column, position};
}

// Lines of short runs: windows of them at steps of 64 bytes while every run of a
// window fits; a run that does not, the end of the line and the end of the data one
// run at a time.
MIVO_AVX512_TARGET __attribute__((noinline)) LineEnd UnpackByWindows(BlockReader data, std::int64_t position,
                                                                     std::uint8_t* out, std::int64_t length,
                                                                     std::int64_t limit) {
    // Windows store only runs that end inside the line: the one that passes its end is
    // cut at the limit.
    const std::int64_t end = std::min(limit, length);
    const auto room = [end](std::int64_t column) { return std::min(end - column, std::int64_t{kMostWindowColumns}); };
    std::int64_t column = 0;
    while (column < length && position < data.size()) {
        std::int64_t base = position;
        const std::uint8_t* window = column < end ? data.Window(base, kWindowReach) : nullptr;
        if (window) {
            // Each window's runs are found before the previous window's are stored, so
            // the loop over its columns does not wait for them.
            WindowRuns runs = FindRuns(window, _mm512_setzero_si512(), room(column));
            for (;;) {
                const std::int64_t nextColumn = column + runs.stored;
                const std::uint8_t* following = nullptr;
                std::int64_t nextBase = base;
                __m512i entry = runs.next;
                if (runs.whole) {
                    int next = runs.nextByte;
                    nextBase += kWindow;
                    if (next >= kWindow) {  // a literal passed over whole windows
                        nextBase += next / kWindow * kWindow;
                        next %= kWindow;
                        entry = Bytes(next);
                    }
                    position = nextBase + next;
                    if (nextColumn < end) following = data.Window(nextBase, kWindowReach);
                } else {
                    position = base + runs.stop;
                }
                const WindowRuns later = following ? FindRuns(following, entry, room(nextColumn)) : runs;
                StoreRuns(window, runs, out + column);
                column = nextColumn;
                if (!following) break;
                window = following;
                base = nextBase;
                runs = later;
            }
        }
        if (column >= length || position >= data.size()) break;
        const std::int64_t count = UnpackRun(data, position, out + column, std::max<std::int64_t>(limit - column, 0));
        if (count == 0) break;
        column += count;
    }
    return {column, position};
}

}  // namespace

// Chosen by the line's first run: a picture's lines are mostly alike.
MIVO_AVX512_TARGET LineEnd UnpackLineWide(BlockReader data, std::int64_t position, std::uint8_t* out,
                                          std::int64_t length, std::int64_t limit) {
    const std::uint8_t* first = data.Window(position, 1);
    if (first && RunColumns(*first) < kShortRun && limit > 0) {
        return UnpackByWindows(data, position, out, length, limit);
    }
    return UnpackRunByRun(data, position, out, length, limit);
}

}  // namespace mivo
#endif
