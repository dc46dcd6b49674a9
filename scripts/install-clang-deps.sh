#!/usr/bin/env bash
# Installs clang, then the packages that must match its major version, named without it:
#   scripts/install-clang-deps.sh libclang-rt libc++ libc++abi
# installs libclang-rt-<major>-dev, libc++-<major>-dev and libc++abi-<major>-dev, where <major>
# is the major version of the installed clang++ (clang++ -dumpversion: 14.0.6 gives 14).
set -euo pipefail
here=$(dirname "$0")

bash "$here/install-deps.sh" clang
major=$(clang++ -dumpversion)
major=${major%%.*}
packages=()
for name in "$@"; do
  packages+=("$name-$major-dev")
done
bash "$here/install-deps.sh" "${packages[@]}"
