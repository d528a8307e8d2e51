#!/usr/bin/env bash
# Installs the dependencies, builds, and runs every test: the normal build (core and
# GUI tests), the core tests under address and undefined-behaviour sanitizers, the
# tests of the parallel batch run under the thread sanitizer, and a bounded fuzzing run.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
jobs=$(nproc)

cmake -S . -B build/release -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMIVO_WERROR=ON -DMIVO_TESTS=ON
cmake --build build/release -j"$jobs"
ctest --test-dir build/release --output-on-failure --no-tests=error -j"$jobs"

cmake -S . -B build/sanitize -DCMAKE_BUILD_TYPE=Debug -DMIVO_WERROR=ON -DMIVO_TESTS=ON -DMIVO_SANITIZE=ON -DMIVO_GUI=OFF -DMIVO_BENCH=OFF
cmake --build build/sanitize -j"$jobs"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build/sanitize --output-on-failure --no-tests=error -L core -j"$jobs"

# Only what runs on several threads: the command-line tool (the parallel run) and the
# tests that drive it.
cmake -S . -B build/thread -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMIVO_WERROR=ON -DMIVO_TESTS=ON -DMIVO_SANITIZE_THREAD=ON -DMIVO_GUI=OFF -DMIVO_BENCH=OFF
cmake --build build/thread -j"$jobs" --target mivo_core_tests mivo-cli
TSAN_OPTIONS=halt_on_error=1 ctest --test-dir build/thread --output-on-failure --no-tests=error \
  -R 'ConvertJobs|ReadSharing' -j"$jobs"

./scripts/fuzz.sh 60
