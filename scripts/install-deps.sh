#!/usr/bin/env bash
# Makes sure that the build tools and test libraries are there. On Debian, installs the packages
# that are missing with apt-get: as root, or through sudo for an ordinary user. Without apt-get
# or sudo (macOS, Fedora, a user without sudo), checks for the tools themselves, goes on when
# they are there, and otherwise names in one message what to install and exits 1.
# Usage: scripts/install-deps.sh [--no-tests] [extra Debian packages...]
#   --no-tests: without GoogleTest, for the library and the example program alone.
set -euo pipefail

packages=(cmake ninja-build g++ libgtest-dev libgmock-dev)
if [ "${1-}" = --no-tests ]; then
  packages=(cmake ninja-build g++)
  shift
fi
packages+=("$@")

have() { command -v "$1" > /dev/null 2>&1; }

if have apt-get && have dpkg-query; then
  missing=()
  for package in "${packages[@]}"; do
    status=$(dpkg-query -W -f='${Status}' "$package" 2> /dev/null) || status=""
    [ "$status" = "install ok installed" ] || missing+=("$package")
  done
  [ ${#missing[@]} -ne 0 ] || exit 0
  if [ "$(id -u)" -eq 0 ]; then
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
    exit 0
  fi
  if have sudo; then
    # sudo starts from a clean environment: the variable goes in through env.
    sudo env DEBIAN_FRONTEND=noninteractive apt-get update -qq
    sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
    exit 0
  fi
  echo "$0: not installed, and no sudo to install them: ${missing[*]}" >&2
fi

# No way to install: look for what the build uses, as it finds it.
problems=()
notes=()
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

cmake_ok=0
if have cmake; then
  version=$(cmake --version)
  version=${version%%$'\n'*}
  version=${version##* }
  IFS=. read -r major minor _ <<< "$version"
  if [ "$major" -gt 3 ] || { [ "$major" -eq 3 ] && [ "$minor" -ge 21 ]; }; then
    cmake_ok=1
  else
    problems+=("CMake 3.21 or later (found $version; Debian: cmake)")
  fi
else
  problems+=("CMake 3.21 or later (Debian: cmake)")
fi
have ninja || problems+=("Ninja (Debian: ninja-build)")

# The compiler CMake would take: $CXX, or the first of c++, g++ and clang++.
cxx=${CXX:-}
if [ -z "$cxx" ]; then
  for candidate in c++ g++ clang++; do
    if have "$candidate"; then
      cxx=$candidate
      break
    fi
  done
fi
compiler_ok=0
printf '#include <optional>\nint main() { return std::optional<int>(0).value(); }\n' \
  > "$scratch/check.cpp"
if [ -n "$cxx" ] && have "$cxx" && "$cxx" -std=c++17 "$scratch/check.cpp" -o "$scratch/check" \
  > /dev/null 2>&1; then
  compiler_ok=1
else
  problems+=("a C++17 compiler (${cxx:-none found}; set CXX to choose one; Debian: g++)")
fi

# cmake_finds PACKAGE: whether find_package(PACKAGE) succeeds in a throwaway project.
cmake_finds() {
  mkdir -p "$scratch/$1"
  printf 'cmake_minimum_required(VERSION 3.21)\nproject(Check LANGUAGES CXX)\n%s\n' \
    "find_package($1 REQUIRED)" > "$scratch/$1/CMakeLists.txt"
  cmake -S "$scratch/$1" -B "$scratch/$1/build" -G Ninja -DCMAKE_CXX_COMPILER="$cxx" \
    > /dev/null 2>&1
}
# links FLAGS...: whether clang++ compiles and links the check program with these flags.
links() {
  have clang++ && clang++ -std=c++17 "$@" "$scratch/check.cpp" -o "$scratch/check" \
    > /dev/null 2>&1
}
# needs_cmake WHAT: notes a package that only CMake can look for, when it cannot yet.
needs_cmake() {
  if [ $cmake_ok -eq 1 ] && [ $compiler_ok -eq 1 ] && have ninja; then return 0; fi
  notes+=("$1: not checked until CMake, Ninja and the compiler are there")
  return 1
}

for package in "${packages[@]}"; do
  case $package in
    cmake | ninja-build | g++ | libgmock-dev) ;;  # above, or with GoogleTest
    libgtest-dev)
      if needs_cmake GoogleTest && ! cmake_finds GTest; then
        problems+=("GoogleTest for find_package(GTest) (Debian: libgtest-dev libgmock-dev)")
      fi ;;
    libbenchmark-dev)
      if needs_cmake "Google Benchmark" && ! cmake_finds benchmark; then
        problems+=("Google Benchmark for find_package(benchmark) (Debian: libbenchmark-dev)")
      fi ;;
    googletest)
      [ -f /usr/src/googletest/CMakeLists.txt ] ||
        problems+=("GoogleTest's sources in /usr/src/googletest (Debian: googletest)") ;;
    clang) have clang++ || problems+=("clang++ (Debian: clang)") ;;
    clang-format | pkg-config) have "$package" || problems+=("$package (Debian: $package)") ;;
    libc++-*-dev | libc++abi-*-dev)
      links -stdlib=libc++ || problems+=("libc++ for clang++ (Debian: $package)") ;;
    libclang-rt-*-dev)
      links -fsanitize=address,undefined ||
        problems+=("clang++'s sanitizer runtimes (Debian: $package)") ;;
    *) notes+=("$package: not checked (a Debian package name)") ;;
  esac
done

for note in ${notes[@]+"${notes[@]}"}; do echo "$0: $note" >&2; done
if [ ${#problems[@]} -ne 0 ]; then
  {
    echo "$0: cannot install packages here (no apt-get, or not root and no sudo). Missing:"
    printf '  - %s\n' "${problems[@]}"
    echo "Install them, then run this again."
  } >&2
  exit 1
fi
