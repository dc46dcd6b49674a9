#!/usr/bin/env bash
# Builds GoogleTest and GoogleMock from Debian's sources (package googletest, /usr/src/googletest)
# with the given compiler and flags, and installs them into a prefix. For builds that Debian's
# libgtest-dev does not fit, such as clang++ with libc++: pass the prefix to the library's build
# as CMAKE_PREFIX_PATH. Nothing is downloaded.
# Usage: scripts/build-gtest.sh <prefix> [extra cmake arguments...]
set -euo pipefail

if [ $# -lt 1 ]; then
  echo "usage: $0 <prefix> [extra cmake arguments...]" >&2
  exit 2
fi
prefix=$(realpath -m "$1")
shift
bash "$(dirname "$0")/install-deps.sh" googletest

build="$prefix-build"
cmake -S /usr/src/googletest -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_INSTALL_PREFIX="$prefix" "$@"
cmake --build "$build"
cmake --install "$build" > /dev/null
