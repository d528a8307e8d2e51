#!/usr/bin/env bash
# Builds every build type (Debug, Release, RelWithDebInfo, MinSizeRel) with GCC 12 and
# with clang-14, GUI, tests and benchmarks included, warnings as errors; then a plain
# Release build of the programs as a packager makes it, with the test and benchmark
# libraries hidden. Too long for the test command, so run on its own:
#
#   scripts/build-all.sh          (JOBS=N to choose the parallel jobs, default nproc)
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${JOBS:-$(nproc)}
root=build/all

build() {
  local dir=$1
  shift
  echo "== $dir"
  cmake -S . -B "$dir" "$@" >/dev/null
  cmake --build "$dir" -j"$jobs" >"$dir.log" 2>&1 || {
    grep -E "error|warning" "$dir.log" | head -40 >&2
    echo "build-all: $dir failed; the whole log is $dir.log" >&2
    exit 1
  }
}

mkdir -p "$root"
for compiler in g++-12 clang++-14; do
  for type in Debug Release RelWithDebInfo MinSizeRel; do
    build "$root/$compiler-$type" -DCMAKE_CXX_COMPILER="$compiler" -DCMAKE_BUILD_TYPE="$type" \
      -DMIVO_WERROR=ON -DMIVO_GUI=ON -DMIVO_TESTS=ON -DMIVO_BENCH=ON
  done
done
build "$root/plain-Release" -DCMAKE_BUILD_TYPE=Release -DMIVO_WERROR=ON \
  -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON
echo "build-all: every build type built warning-free with GCC 12 and clang-14"
