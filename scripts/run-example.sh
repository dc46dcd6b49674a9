#!/usr/bin/env bash
# Builds the library and runs the example program.
# Usage: scripts/run-example.sh [build folder] [extra cmake arguments...]
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build-example}
shift $(( $# > 0 ? 1 : 0 ))
bash scripts/install-deps.sh --no-tests

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVALMERA_BUILD_TESTS=OFF -DVALMERA_BUILD_EXAMPLES=ON "$@"
cmake --build "$build" --target valmera_example
"$build/examples/valmera_example"
