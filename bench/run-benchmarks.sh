#!/usr/bin/env bash
# Runs the benchmarks and prints their three figures:
#   1. auto trim of a large 24-bit image with a small visible area, against decoding it;
#   2. a batch conversion of generated casts by mivo-cli, against a baseline that reads
#      the same input bytes and writes the same output files (target: at most 2);
#   3. the growth from a cast of 2,000 members to one of 20,000 (target: at most 15).
# None of them is a pass/fail test: the figures are printed, the targets beside them.
#
# usage: bench/run-benchmarks.sh [BUILD_DIR]        (default: build)
# environment:
#   BENCH_CASTS   casts in the batch set (default 240, at least 200)
#   BENCH_ROUNDS  rounds of each batch and growth timing; the median is taken (default 5)
#   BENCH_WORK    folder for the generated casts and the output (default: a new
#                 temporary folder, removed at the end)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath -m "${1:-$root/build}")
casts=${BENCH_CASTS:-240}
rounds=${BENCH_ROUNDS:-5}

if [[ ! -f $build/CMakeCache.txt ]]; then
    cmake -S "$root" -B "$build" -DMIVO_BENCH=ON -DMIVO_GUI=OFF >/dev/null
fi
cmake --build "$build" -j8 --target mivo-cli auto_trim_bench make_bench_casts copy_baseline >/dev/null

cli=$build/src/cli/mivo-cli
generate=$build/bench/make_bench_casts
baseline=$build/bench/copy_baseline

if [[ -n ${BENCH_WORK:-} ]]; then
    work=$BENCH_WORK
    mkdir -p "$work"
else
    work=$(mktemp -d "${TMPDIR:-/tmp}/mivo-bench.XXXXXX")
    trap 'rm -rf "$work"' EXIT
fi

now() { date +%s.%N; }
elapsed() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", b - a }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
# Files and bytes in a folder.
tally() { find "$1" -type f -printf '%s\n' | awk '{ n++; s += $1 } END { printf "%d files, %d bytes", n, s }'; }

# A fresh empty output folder for every run, so that no run overwrites an earlier one.
fresh() {
    rm -rf "$1"
    mkdir -p "$1"
}

# Seconds taken by a command, its output to a log.
timed() {
    local log=$1 start end
    shift
    start=$(now)
    if ! "$@" >"$log" 2>&1; then
        echo "failed: $1 $2 ... ($# arguments); its last output:" >&2
        tail -n 5 "$log" | sed 's/^/    /' >&2
        return 1
    fi
    end=$(now)
    elapsed "$start" "$end"
}

echo "== Auto trim against decoding (Google Benchmark)"
"$build/bench/auto_trim_bench" --benchmark_repetitions=3 --benchmark_report_aggregates_only=true \
    --benchmark_color=false | tee "$work/trim.txt"
trim_figure=$(sed -n 's/.*24-bit, small visible area.*trim \/ DecodeBitmap = \([0-9.]*\).*/\1/p' "$work/trim.txt")

echo
echo "== Batch conversion against a copying baseline"
mkdir -p "$work/casts"
"$generate" mixed "$work/casts" "$casts"
inputs=("$work"/casts/*)
cat "${inputs[@]}" >/dev/null  # both sides start from the page cache
echo "input: ${#inputs[@]} casts, $(du -sb "$work/casts" | cut -f1) bytes"

# One conversion with the given options against the baseline, `rounds` times each,
# alternating; prints the medians and sets `batch_ratio`.
batch_ratio=
measure_batch() {
    local label=$1 conv base r times_conv=() times_base=()
    shift
    for ((r = 1; r <= rounds; r++)); do
        fresh "$work/out-convert"
        times_conv+=("$(timed "$work/convert.log" "$cli" convert -o "$work/out-convert" "$@" "${inputs[@]}")") || return 1
        find "$work/out-convert" -type f -printf '%f %s\n' >"$work/sizes.txt"
        fresh "$work/out-baseline"
        times_base+=("$(timed "$work/baseline.log" "$baseline" "$work/out-baseline" "$work/sizes.txt" "${inputs[@]}")") || return 1
    done
    conv=$(median "${times_conv[@]}")
    base=$(median "${times_base[@]}")
    batch_ratio=$(ratio "$conv" "$base")
    echo "$label: conversion $(tally "$work/out-convert") in ${conv} s (rounds: ${times_conv[*]})"
    echo "$label: baseline   $(tally "$work/out-baseline") in ${base} s (rounds: ${times_base[*]})"
    echo "$label: conversion / baseline = $batch_ratio"
}

batch_figure=
trimmed_figure=
if measure_batch "plain"; then
    batch_figure=$batch_ratio
    if measure_batch "--auto-trim" --auto-trim; then trimmed_figure=$batch_ratio; fi
fi

echo
echo "== Growth: one cast of 20,000 members against one of 2,000"
growth_figure=
mkdir -p "$work/growth"
"$generate" members "$work/growth/small.cst" 2000
"$generate" members "$work/growth/large.cst" 20000
measure_growth() {
    local small=() large=() r
    for ((r = 1; r <= rounds; r++)); do
        fresh "$work/out-small"
        small+=("$(timed "$work/small.log" "$cli" convert -o "$work/out-small" "$work/growth/small.cst")") || return 1
        fresh "$work/out-large"
        large+=("$(timed "$work/large.log" "$cli" convert -o "$work/out-large" "$work/growth/large.cst")") || return 1
    done
    local s l
    s=$(median "${small[@]}")
    l=$(median "${large[@]}")
    growth_figure=$(ratio "$l" "$s")
    echo "2,000 members:  $(tally "$work/out-small") in ${s} s (rounds: ${small[*]})"
    echo "20,000 members: $(tally "$work/out-large") in ${l} s (rounds: ${large[*]})"
    echo "20,000 / 2,000 = $growth_figure"
}
measure_growth || true

echo
echo "== Figures"
echo "auto trim, 24-bit 2000 x 2000 with a small visible area: trim / decode = ${trim_figure:-not measured}"
echo "batch conversion of ${#inputs[@]} casts: conversion / baseline = ${batch_figure:-not measured} (target: at most 2)"
[[ -n $trimmed_figure ]] && echo "  the same with --auto-trim: conversion / baseline = $trimmed_figure"
echo "growth, 20,000 members against 2,000: ${growth_figure:-not measured} (target: at most 15)"
[[ -n $batch_figure && -n $growth_figure ]]
