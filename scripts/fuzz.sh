#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for the given number of
# seconds (default 60), from a seed corpus written by the fixture builder. Fails on
# any finding.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
jobs=$(nproc)
CC=clang-14 CXX=clang++-14 cmake -S . -B build/fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DMIVO_FUZZ=ON -DMIVO_WERROR=ON -DMIVO_GUI=OFF -DMIVO_TESTS=OFF -DMIVO_BENCH=OFF
cmake --build build/fuzz -j"$jobs"
shopt -s nullglob
targets=(build/fuzz/fuzz/*_fuzz)
if ((${#targets[@]} == 0)); then
  echo "no fuzz targets were built" >&2
  exit 1
fi
for target in "${targets[@]}"; do
  name=$(basename "$target")
  seeds=build/fuzz/seeds/$name
  rm -rf "$seeds" && mkdir -p "$seeds"
  build/fuzz/fuzz/make_fuzz_seeds "$seeds"
  work=build/fuzz/work/$name
  mkdir -p "$work"
  "$target" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 \
    -artifact_prefix="$work/" "$work" "$seeds"
done
