#!/usr/bin/env bash
# Builds the library and runs the example program.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake -S . -B build-example -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVALMERA_BUILD_TESTS=OFF -DVALMERA_BUILD_EXAMPLES=ON
cmake --build build-example --target valmera_example
./build-example/examples/valmera_example
