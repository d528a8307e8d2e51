#!/usr/bin/env bash
# Runs the benchmarks and prints their figures:
#   0. decoding of 8-bit and 32-bit packed members against a copy of the output bytes
#      (targets: at most 12 for 8-bit and 4 for 32-bit with 16 % noise, at most 2 for
#      long runs);
#   1. auto trim of a large 24-bit image with a small visible area, against decoding it;
#   2. a batch conversion of generated casts by mivo-cli, against a baseline that reads
#      the same input bytes and writes the same output files (target: at most 2);
#   2a. writing small outputs whole, an unnamed file linked into place (as the writer
#      does) and a hidden name renamed, against creating them in place;
#   3. the growth from a cast of 2,000 members to one of 20,000 (target: at most 15);
#   4. a run of the Auto Conversion dialog under a virtual display over the casts of
#      figure 2, from OK to "Conversion End", against mivo-cli convert -j 1 on the same
#      files (target: at most 1.3; needs a build with the GUI and xvfb-run);
#   5. inflating compressed chunks: the reader's inflater (libdeflate) against zlib;
#   6. the batch conversion of figure 2 with --format png, against the same run to BMP
#      (target: at most 2.1), and its files against libspng's at its default level
#      (target: at most 1.2); the same for the compressed casts of figure 7 (targets:
#      at most 1.3 and 1.2); the writer's PNG encoding against libspng's at level 1;
#   7. a batch conversion of 200 generated compressed casts, against a baseline that
#      reads them, inflates every chunk with the same library and writes the same
#      output files (target: at most 1.5);
#   7a. the compressed casts of figure 7 converted with --members all, against
#      --members bitmap (target: at most 1.2);
#   8. the viewer started on a cast of 20,000 members, to its first member drawn,
#      against one of 3 members (target: at most 1.5; needs the GUI and xvfb-run), and
#      on a cast of one bitmap and 20,000 texts, scripts and palettes (the same target);
#   8a. a folder of 3,000 casts listed in the viewer's folder panel, against mivo-cli
#      list of the same folder (target: at most 1.5; needs the GUI and xvfb-run);
#   9. the parallel batch: 2,000 generated casts and 2,000 compressed ones, each set
#      converted with -j N for N = 1, 2, 4, 8 against the baseline of figures 2 and 7
#      on N threads, into a folder of the work disk and, when /dev/shm is writable, one
#      on tmpfs (targets: at most 1.5 at -j 1, and at most 1.05 x that at every N);
#      -j 8 / -j 1 beside the baseline's own; the peak memory of -j 8
#      against 8 x (largest image + largest chunk) + the footprint of converting one
#      small cast (both the median of BENCH_ROUNDS runs).
# Figures 2 to 7 convert with -j 1, on one thread as their baselines and the dialog.
# None of them is a pass/fail test: the figures are printed, the targets beside them.
#
# usage: bench/run-benchmarks.sh [BUILD_DIR]        (default: build)
# environment:
#   BENCH_CASTS   casts in the batch set (default 240, at least 200)
#   BENCH_ROUNDS  rounds of each batch and growth timing; the median is taken (default 5;
#                 the parallel batch takes at least 9)
#   BENCH_ONLY    the figures to measure, by name (default: all): decode trim batch write
#                 png growth dialog inflate compressed kinds viewer folder parallel
#   BENCH_WORK    folder for the generated casts and the output (default: a new
#                 temporary folder, removed at the end)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath -m "${1:-$root/build}")
casts=${BENCH_CASTS:-240}
rounds=${BENCH_ROUNDS:-5}
only=${BENCH_ONLY:-}
# Whether the figure named is measured in this run.
wants() { [[ -z $only || " $only " == *" $1 "* ]]; }
# Every figure is printed at the end, "not measured" when not asked for.
decode_figures= walk_figures= trim_figure= batch_figure= trimmed_figure= write_linked= write_renamed=
png_library_8="not measured" png_library_24="not measured" growth_figure= dialog_figure= inflate_figure=
compressed_figure= kinds_figure= open_figure= open_kinds_figure= folder_figure=

if [[ ! -f $build/CMakeCache.txt ]]; then
    cmake -S "$root" -B "$build" -DMIVO_BENCH=ON >/dev/null
fi
cmake --build "$build" -j8 --target mivo-cli decode_bench auto_trim_bench inflate_bench png_encode_bench make_bench_casts \
    copy_baseline output_write >/dev/null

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

# A Google Benchmark program of bench/, the aggregates of REPETITIONS runs only, its
# output also kept in $work/NAME.txt: google_bench PROGRAM REPETITIONS NAME [ARG...]
google_bench() {
    local program=$1 repetitions=$2 name=$3
    shift 3
    "$build/bench/$program" "$@" --benchmark_repetitions="$repetitions" --benchmark_report_aggregates_only=true \
        --benchmark_color=false | tee "$work/$name.txt"
}

if wants decode; then
echo "== Decoding against a copy of the output (Google Benchmark)"
google_bench decode_bench 5 decode '--benchmark_filter=DecodeBitmap|ControlByteWalk'
# "depth long_runs vs_memcpy target" per case, from the medians; the same for the walk.
walk_figures=$(sed -n 's/^BM_ControlByteWalk\/depth:\([0-9]*\)\/long_runs:\([01]\)\/manual_time_median .*vs_memcpy=\([0-9.]*\).*/\1 \2 \3/p' "$work/decode.txt")
decode_figures=$(sed -n 's/^BM_DecodeBitmap\/depth:\([0-9]*\)\/long_runs:\([01]\)\/manual_time_median .*target=\([0-9]*\) vs_memcpy=\([0-9.]*\).*/\1 \2 \4 \3/p' "$work/decode.txt")

fi  # decode
echo
if wants trim; then
echo "== Auto trim against decoding (Google Benchmark)"
google_bench auto_trim_bench 3 trim
trim_figure=$(sed -n 's/.*24-bit, small visible area.*trim \/ DecodeBitmap = \([0-9.]*\).*/\1/p' "$work/trim.txt")

fi  # trim
echo
echo "== Batch conversion against a copying baseline"
mkdir -p "$work/casts"
"$generate" mixed "$work/casts" "$casts"
inputs=("$work"/casts/*)
cat "${inputs[@]}" >/dev/null  # both sides start from the page cache
echo "input: ${#inputs[@]} casts, $(du -sb "$work/casts" | cut -f1) bytes"

# Runs two sides `rounds` times, alternating, each into a fresh folder (a side is a
# command that takes the folder); an optional hook runs on the first side's folder
# outside the timing. Prints the medians and sets `compared` to the median of the
# ratios first / second of each round's pair, which holds when the machine's speed
# drifts between rounds (others' work on a shared machine); their spread is printed.
# The output folders lie in $out_root (default: $work); the medians are kept in
# median_first and median_second, the pairs' lowest and highest in `spread`.
compared=
spread=
out_root=
median_first=
median_second=
compare() {
    local label_a=$1 side_a=$2 label_b=$3 side_b=$4 hook=${5:-} r a=() b=() pairs=() median_a median_b
    local out_a=${out_root:-$work}/out-a out_b=${out_root:-$work}/out-b
    for ((r = 1; r <= rounds; r++)); do
        fresh "$out_a"
        a+=("$(timed "$work/a.log" "$side_a" "$out_a")") || return 1
        [[ -z $hook ]] || "$hook" "$out_a"
        fresh "$out_b"
        b+=("$(timed "$work/b.log" "$side_b" "$out_b")") || return 1
        pairs+=("$(ratio "${a[-1]}" "${b[-1]}")")
    done
    median_a=$(median "${a[@]}")
    median_b=$(median "${b[@]}")
    compared=$(median "${pairs[@]}" | awk '{ printf "%.2f", $1 }')
    median_first=$median_a
    median_second=$median_b
    echo "$label_a: $(tally "$out_a") in ${median_a} s (rounds: ${a[*]})"
    echo "$label_b: $(tally "$out_b") in ${median_b} s (rounds: ${b[*]})"
    spread=$(printf '%s\n' "${pairs[@]}" | sort -g | awk '{ v[NR] = $1 } END { printf "%s to %s", v[1], v[NR] }')
    echo "pairs: $spread (${pairs[*]}), median $compared"
}

trim_options=()
# The figures against a baseline, the growth and the parallel run are of BMP output, as
# their targets were set: each such run names the format, whatever the default.
bmp=(--format bmp)
convert_set() { "$cli" convert -j 1 -o "$1" "${bmp[@]}" "${trim_options[@]}" "${inputs[@]}"; }
note_sizes() { find "$1" -type f -printf '%f %s\n' >"$work/sizes.txt"; }
copy_set() { "$baseline" "$1" "$work/sizes.txt" "${inputs[@]}"; }

# PNG against BMP from the same casts, and the PNG files' size against libspng's at its
# default level (zlib's 6, filters of its choice: --png-level 6); the figures are kept
# in png_lines. png_set LABEL TIME_TARGET CASTS...
png_lines=()
png_set() {
    local label=$1 target=$2 time_figure= size_figure= fast small
    shift 2
    png_casts=("$@")
    convert_png() { "$cli" convert -j 1 -o "$1" --format png "${png_casts[@]}"; }
    convert_bmp() { "$cli" convert -j 1 -o "$1" --format bmp "${png_casts[@]}"; }
    convert_default() { "$cli" convert -j 1 -o "$1" --format png --png-level 6 "${png_casts[@]}"; }
    if compare "--format png" convert_png "--format bmp" convert_bmp; then
        time_figure="$compared (pairs $spread)"
        echo "PNG / BMP = $time_figure"
    fi
    fresh "$work/out-a"
    fresh "$work/out-b"
    if convert_png "$work/out-a" >"$work/a.log" 2>&1 && convert_default "$work/out-b" >"$work/b.log" 2>&1; then
        fast=$(du -sb --apparent-size "$work/out-a" | cut -f1)
        small=$(du -sb --apparent-size "$work/out-b" | cut -f1)
        size_figure=$(ratio "$fast" "$small")
        echo "PNG bytes: $fast at the default level, $small at libspng's default; ratio $size_figure"
    fi
    png_lines+=("batch conversion of $label to PNG: PNG / BMP = ${time_figure:-not measured} (target: at most $target); files / libspng's default level = ${size_figure:-not measured} (target: at most 1.2)")
}

if wants batch; then
batch_figure=
trimmed_figure=
if compare "conversion" convert_set "baseline  " copy_set note_sizes; then
    batch_figure="$compared (pairs $spread)"
    echo "conversion / baseline = $batch_figure"
    trim_options=(--auto-trim)
    if compare "conversion --auto-trim" convert_set "baseline              " copy_set note_sizes; then
        trimmed_figure=$compared
        echo "conversion --auto-trim / baseline = $trimmed_figure"
    fi
fi
fi  # batch

echo
if wants write; then
echo "== Writing an output whole: an unnamed file linked into place, a hidden name renamed, against creating in place"
"$build/bench/output_write" "$work/output-write" | tee "$work/output-write.txt"
write_figure() { sed -n "s/^$1: .*, \([0-9.]*\) x creating in place/\1/p" "$work/output-write.txt"; }
write_linked=$(write_figure "unnamed file linked into place (the writer)")
write_renamed=$(write_figure "hidden name renamed into place")

fi  # write
echo
if wants png; then
echo "== Batch conversion to PNG against the same run to BMP, on the batch's casts"
trim_options=()
png_set "${#inputs[@]} casts" 2.1 "${inputs[@]}"
fi  # png

echo
if wants png; then
echo "== PNG encoding: the writer's default level against libspng at that level, unfiltered (Google Benchmark)"
google_bench png_encode_bench 5 png
png_time() { sed -n "s/^BM_EncodePng\/bits:$1\/libspng:$2_median *\([0-9.]*\) ms.*/\1/p" "$work/png.txt"; }
png_library_8=$(ratio "$(png_time 8 1)" "$(png_time 8 0)")
png_library_24=$(ratio "$(png_time 24 1)" "$(png_time 24 0)")

fi  # png
echo
if wants growth; then
echo "== Growth: one cast of 20,000 members against one of 2,000"
growth_figure=
mkdir -p "$work/growth"
"$generate" members "$work/growth/small.cst" 2000
"$generate" members "$work/growth/large.cst" 20000
convert_large() { "$cli" convert -j 1 -o "$1" "${bmp[@]}" "$work/growth/large.cst"; }
convert_small() { "$cli" convert -j 1 -o "$1" "${bmp[@]}" "$work/growth/small.cst"; }
if compare "20,000 members" convert_large "2,000 members " convert_small; then
    growth_figure=$compared
    echo "20,000 / 2,000 = $growth_figure"
fi

fi  # growth
echo
if wants dialog; then
echo "== The Auto Conversion dialog against mivo-cli convert, on the batch's casts"
# The dialog under a virtual display, driven by mivo-autoconv: the folders chosen in
# its trees, ALL and OK pressed; it prints the seconds from OK to "Conversion End".
dialog_figure=
autoconv=$build/src/mivo-autoconv
# The dialog's run keeps to the one thread of the user interface: the command line
# with one job does the same work.
trim_options=(-j 1)
dialog_side() {
    local line
    line=$(MIVO_PROFILE=$work/MIVO.INI xvfb-run -a -s "-screen 0 1280x1024x24" \
        "$autoconv" --source "$work/casts" --dest "$1" --all --run 2>"$work/dialog.log") || return 1
    [[ $line =~ ^run:\ ([0-9.]+)\ s$ ]] || return 1
    echo "${BASH_REMATCH[1]}"
}
if ! grep -q '^MIVO_GUI:BOOL=ON' "$build/CMakeCache.txt"; then
    echo "not measured: $build is built without the GUI (MIVO_GUI=OFF)"
elif ! command -v xvfb-run >/dev/null; then
    echo "not measured: no xvfb-run"
elif cmake --build "$build" -j8 --target mivo-autoconv >/dev/null; then
    # The dialog writes the profile's format: BMP, as the command line beside it.
    printf '[Option]\nformat=bmp\n' >"$work/MIVO.INI"
    dialog_runs=()
    cli_runs=()
    for ((r = 1; r <= rounds; r++)); do
        fresh "$work/out-a"
        if ! dialog_runs+=("$(dialog_side "$work/out-a")"); then
            echo "failed: mivo-autoconv; its last output:" >&2
            tail -n 5 "$work/dialog.log" | sed 's/^/    /' >&2
            dialog_runs=()
            break
        fi
        fresh "$work/out-b"
        cli_runs+=("$(MIVO_PROFILE=$work/MIVO.INI timed "$work/b.log" convert_set "$work/out-b")") || break
    done
    if ((${#dialog_runs[@]} == rounds && ${#cli_runs[@]} == rounds)); then
        median_dialog=$(median "${dialog_runs[@]}")
        median_cli=$(median "${cli_runs[@]}")
        dialog_figure=$(ratio "$median_dialog" "$median_cli")
        echo "dialog, OK to Conversion End: $(tally "$work/out-a") in ${median_dialog} s (rounds: ${dialog_runs[*]})"
        echo "mivo-cli convert -j 1:        $(tally "$work/out-b") in ${median_cli} s (rounds: ${cli_runs[*]})"
        echo "dialog / mivo-cli -j 1 = $dialog_figure"
    fi
fi

fi  # dialog
echo
if wants inflate; then
echo "== Inflating: libdeflate against zlib (Google Benchmark)"
google_bench inflate_bench 5 inflate
inflate_time() { sed -n "s/^BM_Inflate_$1_median *\([0-9.]*\) us.*/\1/p" "$work/inflate.txt"; }
inflate_figure=$(ratio "$(inflate_time zlib)" "$(inflate_time libdeflate)")

fi  # inflate
echo
echo "== Batch conversion of compressed casts against an inflating baseline"
mkdir -p "$work/compressed"
"$generate" compressed "$work/compressed" 200
compressed=("$work"/compressed/*)
cat "${compressed[@]}" >/dev/null
echo "input: ${#compressed[@]} compressed casts, $(du -sb "$work/compressed" | cut -f1) bytes"
convert_compressed() { "$cli" convert -j 1 -o "$1" "${bmp[@]}" "${compressed[@]}"; }
inflate_set() { "$baseline" --inflate "$1" "$work/sizes.txt" "${compressed[@]}"; }
if wants compressed; then
compressed_figure=
if compare "conversion" convert_compressed "baseline  " inflate_set note_sizes; then
    compressed_figure="$compared (pairs $spread)"
    echo "conversion / baseline = $compressed_figure"
fi
fi  # compressed

echo
if wants png; then
echo "== Batch conversion to PNG against the same run to BMP, on the compressed casts"
# Shaped like real web casts: most members 8-bit and under 4 KiB.
png_set "${#compressed[@]} compressed casts" 1.3 "${compressed[@]}"
fi  # png

echo
if wants kinds; then
echo "== Every member kind against bitmaps only, on the compressed casts"
# --members all lists every member and writes the palettes beside the images.
convert_all_kinds() { "$cli" convert -j 1 -o "$1" --members all "${compressed[@]}"; }
convert_bitmaps() { "$cli" convert -j 1 -o "$1" --members bitmap "${compressed[@]}"; }
kinds_figure=
if compare "--members all   " convert_all_kinds "--members bitmap" convert_bitmaps; then
    kinds_figure=$compared
    echo "--members all / --members bitmap = $kinds_figure"
fi

fi  # kinds
if wants viewer; then
echo "== The viewer started on a cast of 20,000 members against one of 3"
# From start-up to the first member drawn; the member list is made lazily, so the
# large cast should open as fast as the small one.
open_figure=
open_kinds_figure=
viewer_open=$build/bench/viewer_open
if ! command -v xvfb-run >/dev/null; then
    echo "not measured: no xvfb-run"
elif cmake --build "$build" -j8 --target viewer_open >/dev/null 2>&1 && [[ -x $viewer_open ]]; then
    "$generate" members "$work/open-large.cst" 20000
    "$generate" members "$work/open-small.cst" 3
    "$generate" kinds "$work/open-kinds.cst" 20000
    open_once() {
        MIVO_PROFILE=$work/open.ini HOME=$work xvfb-run -a -s "-screen 0 1280x1024x24" "$viewer_open" "$1"
    }
    large_runs=()
    small_runs=()
    kinds_runs=()
    for ((r = 0; r < rounds; r++)); do
        large_runs+=("$(open_once "$work/open-large.cst")")
        small_runs+=("$(open_once "$work/open-small.cst")")
        kinds_runs+=("$(open_once "$work/open-kinds.cst")")
    done
    median_large=$(median "${large_runs[@]}")
    median_small=$(median "${small_runs[@]}")
    median_kinds=$(median "${kinds_runs[@]}")
    open_figure=$(ratio "$median_large" "$median_small")
    open_kinds_figure=$(ratio "$median_kinds" "$median_small")
    echo "20,000 members: ${median_large} s (rounds: ${large_runs[*]}); 3 members: ${median_small} s (rounds: ${small_runs[*]})"
    echo "20,000 members of other kinds: ${median_kinds} s (rounds: ${kinds_runs[*]})"
    echo "large / small = $open_figure; other kinds / small = $open_kinds_figure"
else
    echo "not measured: no viewer in this build"
fi

fi  # viewer
echo
if wants folder; then
echo "== A folder of 3,000 casts in the viewer's folder panel against mivo-cli list"
# From asking for the folder to its last file listed, while the window goes on; the
# command line lists the same files (and reads each one).
folder_figure=
folder_list=$build/bench/folder_panel_list
if ! command -v xvfb-run >/dev/null; then
    echo "not measured: no xvfb-run"
elif cmake --build "$build" -j8 --target folder_panel_list >/dev/null 2>&1 && [[ -x $folder_list ]]; then
    mkdir -p "$work/folder"
    "$generate" mixed "$work/folder" 3000 >/dev/null
    panel_runs=()
    cli_runs=()
    for ((r = 0; r < rounds; r++)); do
        listed=$(MIVO_PROFILE=$work/folder.ini HOME=$work xvfb-run -a -s "-screen 0 1280x1024x24" "$folder_list" "$work/folder")
        panel_runs+=("${listed%% *}")
        start=$(now)
        "$cli" list "$work/folder" >/dev/null
        cli_runs+=("$(elapsed "$start" "$(now)")")
    done
    median_panel=$(median "${panel_runs[@]}")
    median_cli=$(median "${cli_runs[@]}")
    folder_figure=$(ratio "$median_panel" "$median_cli")
    echo "panel: ${median_panel} s for ${listed##* } files (rounds: ${panel_runs[*]}); mivo-cli list: ${median_cli} s (rounds: ${cli_runs[*]})"
    echo "panel / mivo-cli list = $folder_figure"
else
    echo "not measured: no viewer in this build"
fi

fi  # folder
echo
if wants parallel; then
echo "== Parallel batch: the conversion against the baseline on as many threads, peak memory"
parallel_jobs=8
parallel_counts=(1 2 4 8)
parallel_casts=2000
parallel_lines=()
# With fewer processors than jobs, -j 8 / -j 1 cannot go below one over the processors.
processors=$(nproc)
lowest_ratio=$(awk -v p="$processors" -v j="$parallel_jobs" 'BEGIN { printf "%.2f", 1 / (p < j ? p : j) }')
echo "processors: $processors; -j $parallel_jobs / -j 1 can be no lower than $lowest_ratio here"
# Peak resident memory in bytes of a command that writes into FOLDER, the median of
# `rounds` runs, FOLDER made empty before each (its output to the log): the peak of
# one run moves with how the threads happen to meet. peak_memory LOG FOLDER COMMAND...
peak_memory() {
    local log=$1 folder=$2 r peaks=()
    shift 2
    for ((r = 1; r <= rounds; r++)); do
        fresh "$folder"
        /usr/bin/time -f '%M' -o "$work/peak.txt" "$@" >"$log" 2>&1 || return 1
        peaks+=($(($(tail -n 1 "$work/peak.txt") * 1024)))
    done
    median "${peaks[@]}" | awk '{ printf "%d\n", $1 }'
}
largest_file() { find "$1" -type f -printf '%s\n' | sort -n | tail -n 1; }
mib() { awk -v b="$1" 'BEGIN { printf "%.1f MiB", b / 1048576 }'; }
# Each of these figures sets one run against another at the same N, whose spread on a
# shared machine is wider: more rounds.
parallel_rounds=$((rounds > 9 ? rounds : 9))
parallel_set() {
    local kind=$1 label=$2 baseline_flags=$3 rounds=$parallel_rounds
    local folder="$work/parallel-$kind"
    mkdir -p "$folder"
    "$generate" "$kind" "$folder" "$parallel_casts"
    parallel_inputs=("$folder"/*)
    cat "${parallel_inputs[@]}" >/dev/null
    echo "input: ${#parallel_inputs[@]} $label, $(du -sb "$folder" | cut -f1) bytes"
    convert_jobs() { "$cli" convert -q -j "$jobs" -o "$1" "${bmp[@]}" "${parallel_inputs[@]}"; }
    baseline_jobs() { "$baseline" -j "$jobs" $baseline_flags "$1" "$work/sizes.txt" "${parallel_inputs[@]}"; }
    local place jobs at_one at_jobs i
    # The same files created on many threads can only be as fast as the file system
    # lets them, so each -j N is set against the baseline on N threads into the same
    # kind of folder: what the program adds is that ratio, and it should not grow
    # with N. On ext4 the creations in one folder wait for each other; tmpfs shows
    # the program.
    for place in "$work" /dev/shm; do
        local where="on $(df --output=fstype "$place" | tail -n 1)"
        if [[ $place != "$work" ]]; then
            [[ -d $place && -w $place ]] || continue
            out_root=$(mktemp -d "$place/mivo-bench.XXXXXX") || continue
        fi
        local ratios=() spreads=() mivo_one= mivo_most= base_one= base_most=
        for jobs in "${parallel_counts[@]}"; do
            if compare "-j $jobs $where" convert_jobs "baseline -j $jobs $where" baseline_jobs note_sizes; then
                ratios+=("$compared")
                spreads+=("pairs $spread")
                echo "-j $jobs / baseline -j $jobs $where = $compared"
                if ((jobs == 1)); then
                    mivo_one=$median_first base_one=$median_second
                elif ((jobs == parallel_jobs)); then
                    mivo_most=$median_first base_most=$median_second
                fi
            else
                ratios+=("not measured")
                spreads+=("")
            fi
        done
        at_one=${ratios[0]}
        parallel_lines+=("parallel batch of ${#parallel_inputs[@]} $label $where, on $processors processors: conversion / baseline at the same -j N")
        for ((i = 0; i < ${#parallel_counts[@]}; i++)); do
            at_jobs=${ratios[i]}
            local bound=
            [[ $at_one != "not measured" ]] && bound=$(awk -v r="$at_one" 'BEGIN { printf "%.2f", 1.05 * r }')
            if ((parallel_counts[i] == 1)); then
                parallel_lines+=("  -j 1: $at_jobs (target: at most 1.5; ${spreads[i]})")
            else
                parallel_lines+=("  -j ${parallel_counts[i]}: $at_jobs (target: at most 1.05 x the -j 1 figure = ${bound:-not measured}; ${spreads[i]})")
            fi
        done
        if [[ -n $mivo_one && -n $mivo_most ]]; then
            parallel_lines+=("  -j $parallel_jobs / -j 1 = $(ratio "$mivo_most" "$mivo_one") (on $processors processors at best $lowest_ratio; the baseline's own: $(ratio "$base_most" "$base_one"))")
        fi
        [[ $place == "$work" ]] || rm -rf "$out_root"
        out_root=
    done
    # The bound: per job the largest image (the largest BMP written) and the largest
    # chunk (at most its file, or, inflated, about its image), and what the program
    # needs to convert one small cast.
    local peak image chunk footprint bound
    peak=$(peak_memory "$work/a.log" "$work/out-a" "$cli" convert -q -j "$parallel_jobs" -o "$work/out-a" "${bmp[@]}" "${parallel_inputs[@]}") || peak=
    image=$(largest_file "$work/out-a")
    chunk=$(largest_file "$folder")
    ((chunk > image)) || chunk=$image
    footprint=$(peak_memory "$work/b.log" "$work/out-b" "$cli" convert -q -j 1 -o "$work/out-b" "${bmp[@]}" "$(ls -S "${parallel_inputs[@]}" | tail -n 1)") || footprint=
    if [[ -n $peak && -n $footprint ]]; then
        bound=$((parallel_jobs * (image + chunk) + footprint))
        echo "peak memory of -j $parallel_jobs: $(mib "$peak")"
        parallel_lines+=("  peak memory of -j $parallel_jobs = $(mib "$peak") (bound: $parallel_jobs x ($(mib "$image") + $(mib "$chunk")) + $(mib "$footprint") = $(mib "$bound"))")
    else
        parallel_lines+=("  peak memory: not measured")
    fi
}
parallel_set mixed "casts" ""
parallel_set compressed "compressed casts" "--inflate"
fi  # parallel

echo
echo "== Figures"
while read -r depth long value target; do
    [[ -n $depth ]] || continue
    kind="16 % noise"
    ((long)) && kind="long runs"
    walk=$(awk -v d="$depth" -v l="$long" '$1 == d && $2 == l { print $3 }' <<<"$walk_figures")
    echo "decoding, ${depth}-bit with $kind: decode / memcpy = $value (target: at most $target;" \
        "the control-byte walk alone: ${walk:-not measured})"
done <<<"$decode_figures"
echo "auto trim, 24-bit 2000 x 2000 with a small visible area: trim / decode = ${trim_figure:-not measured}"
echo "batch conversion of ${#inputs[@]} casts: conversion / baseline = ${batch_figure:-not measured} (target: at most 2)"
[[ -n $trimmed_figure ]] && echo "  the same with --auto-trim: conversion / baseline = $trimmed_figure"
echo "writing a small output whole / creating it in place: unnamed file linked ${write_linked:-not measured}, hidden name renamed ${write_renamed:-not measured} (the writer links)"
printf '%s\n' "${png_lines[@]}"
echo "PNG encoding, libspng at level 1 unfiltered / the writer's default level: 8-bit $png_library_8, 24-bit with alpha $png_library_24"
echo "growth, 20,000 members against 2,000: ${growth_figure:-not measured} (target: at most 15)"
echo "Auto Conversion dialog over the ${#inputs[@]} casts: dialog run / mivo-cli convert -j 1 = ${dialog_figure:-not measured} (target: at most 1.3)"
echo "inflating compressed chunks: zlib / libdeflate = ${inflate_figure:-not measured} (the reader uses libdeflate)"
echo "batch conversion of ${#compressed[@]} compressed casts: conversion / baseline = ${compressed_figure:-not measured} (target: at most 1.5)"
echo "every member kind on the ${#compressed[@]} compressed casts: --members all / --members bitmap = ${kinds_figure:-not measured} (target: at most 1.2)"
echo "viewer start-up on 20,000 members against 3: ${open_figure:-not measured} (target: at most 1.5)"
echo "viewer start-up on 20,000 members of other kinds against 3: ${open_kinds_figure:-not measured} (target: at most 1.5)"
echo "folder panel listing 3,000 casts against mivo-cli list: ${folder_figure:-not measured} (target: at most 1.5)"
printf '%s\n' "${parallel_lines[@]}"
{ ! wants batch || [[ -n $batch_figure ]]; } && { ! wants growth || [[ -n $growth_figure ]]; } &&
    { ! wants compressed || [[ -n $compressed_figure ]]; }
