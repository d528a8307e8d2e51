#!/usr/bin/env bash
# Installs the dependencies, builds Mivo (the viewer, the dialog and mivo-cli), and converts the bundled example casts
# into out/examples, then lists what it wrote.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build/release -j"$(nproc)" --target mivo-cli mivo mivo-autoconv
build/release/src/cli/mivo-cli list examples/*
rm -rf out/examples
build/release/src/cli/mivo-cli convert -o out/examples -v examples/*
ls -l out/examples
