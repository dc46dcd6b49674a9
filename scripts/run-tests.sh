#!/usr/bin/env bash
# Builds the library and its tests, then runs every test.
# Usage: scripts/run-tests.sh [build folder] [extra cmake arguments...]
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build}
shift $(( $# > 0 ? 1 : 0 ))
bash scripts/install-deps.sh

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVALMERA_BUILD_TESTS=ON "$@"
cmake --build "$build"
ctest --test-dir "$build" --output-on-failure -j "$(nproc)" --timeout 300
