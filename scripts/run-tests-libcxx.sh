#!/usr/bin/env bash
# Builds the library and its tests with clang++ and libc++ (LLVM's standard library) against a
# GoogleTest built from source with the same flags, then runs every test. Debian's libgtest-dev
# is built for libstdc++ and cannot be linked with libc++. Benchmarks stay off: Debian's Google
# Benchmark is built for libstdc++ too.
# Usage: scripts/run-tests-libcxx.sh [build folder] [extra cmake arguments...]
#   e.g. scripts/run-tests-libcxx.sh build-libcxx -DVALMERA_SANITIZE=address,undefined
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build-libcxx}
shift $(( $# > 0 ? 1 : 0 ))

# libc++ and the sanitizer runtimes of the installed clang's own version.
bash scripts/install-clang-deps.sh libc++ libc++abi libclang-rt

flags="-stdlib=libc++"
gtest_flags=$flags
# GoogleTest takes the build's sanitizers too: instrumented and uninstrumented code disagree
# about libc++'s container annotations.
for argument in "$@"; do
  case $argument in
    -DVALMERA_SANITIZE=?*)
      gtest_flags="$flags $(cmake "$argument" -P cmake/Sanitizers.cmake)" ;;
  esac
done

gtest=$(realpath -m "$build/googletest")
bash scripts/build-gtest.sh "$gtest" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  "-DCMAKE_CXX_FLAGS=$gtest_flags" "-DCMAKE_EXE_LINKER_FLAGS=$gtest_flags" \
  "-DCMAKE_SHARED_LINKER_FLAGS=$gtest_flags"
bash scripts/run-tests.sh "$build" -DCMAKE_CXX_COMPILER=clang++ "-DCMAKE_CXX_FLAGS=$flags" \
  "-DCMAKE_EXE_LINKER_FLAGS=$flags" "-DCMAKE_SHARED_LINKER_FLAGS=$flags" \
  "-DCMAKE_PREFIX_PATH=$gtest" -DVALMERA_BUILD_BENCHMARKS=OFF "$@"
