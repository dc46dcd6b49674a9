#!/usr/bin/env bash
# Builds the libFuzzer targets with clang++ under AddressSanitizer and UndefinedBehaviorSanitizer,
# then runs each one for a bounded time from an empty corpus.
# Usage: scripts/run-fuzzers.sh [build folder] [seconds per target] [extra cmake arguments...]
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build-fuzz}
seconds=${2:-60}
shift $(( $# > 2 ? 2 : $# ))
bash scripts/install-clang-deps.sh libclang-rt

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DVALMERA_BUILD_FUZZERS=ON -DVALMERA_SANITIZE=address,undefined -DVALMERA_BUILD_TESTS=OFF \
  -DVALMERA_BUILD_EXAMPLES=OFF "$@"
cmake --build "$build"

corpus=""
trap 'rm -rf "$corpus"' EXIT
for fuzzer in "$build"/fuzz/*_fuzz; do
  echo "-- $(basename "$fuzzer")"
  corpus=$(mktemp -d)
  "$fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 -print_final_stats=1 \
    "$corpus"
  rm -rf "$corpus"
done
