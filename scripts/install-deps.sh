#!/usr/bin/env bash
# Makes sure that the build tools and test libraries are there. Looks first: on Debian a package
# that dpkg lists is there, and anything else counts as there when the build finds it (CMake 3.21
# or later, Ninja, a C++17 compiler, GoogleTest through CMake, ...). When all of it is there,
# installs nothing and asks nobody. Otherwise installs what is missing with apt-get, as root or
# through `sudo -n` (which never waits for a password); when neither can be used (no apt-get, no
# sudo, or a sudo that refuses without a password), names what is missing in one message, with
# the Debian packages, and exits 1.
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

debian=0
if have apt-get && have dpkg-query; then debian=1; fi

unlisted=()
for package in "${packages[@]}"; do
  if [ $debian -eq 1 ]; then
    status=$(dpkg-query -W -f='${Status}' "$package" 2> /dev/null) || status=""
    [ "$status" = "install ok installed" ] && continue
  fi
  unlisted+=("$package")
done
[ ${#unlisted[@]} -ne 0 ] || exit 0

# Look for the rest as the build finds it.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
missing=()   # Debian packages
problems=()  # what each of them stands for, for the message
notes=()
# miss PACKAGE WHAT: PACKAGE is missing; WHAT says what the build lacks without it.
miss() {
  missing+=("$1")
  problems+=("$2 (Debian: $1)")
}

cmake_ok=0
cmake_problem="CMake 3.21 or later"
if have cmake; then
  version=$(cmake --version)
  version=${version%%$'\n'*}
  version=${version##* }
  IFS=. read -r major minor _ <<< "$version"
  case "$major.$minor" in
    *[!0-9.]* | .* | *.) cmake_problem+=", found \"$version\"" ;;
    *) if [ "$major" -gt 3 ] || { [ "$major" -eq 3 ] && [ "$minor" -ge 21 ]; }; then
         cmake_ok=1
       else
         cmake_problem+=", found $version"
       fi ;;
  esac
fi

# The compiler CMake takes: $CXX, a program that may come with arguments ("ccache g++",
# "g++ -m32"), or else the first of c++, g++ and clang++.
read -r -a cxx <<< "${CXX:-}"
if [ ${#cxx[@]} -eq 0 ]; then
  for candidate in c++ g++ clang++; do
    if have "$candidate"; then
      cxx=("$candidate")
      break
    fi
  done
fi
compiler_ok=0
printf '#include <optional>\nint main() { return std::optional<int>(0).value(); }\n' \
  > "$scratch/check.cpp"
if [ ${#cxx[@]} -ne 0 ] && have "${cxx[0]}" &&
  "${cxx[@]}" -std=c++17 "$scratch/check.cpp" -o "$scratch/check" > /dev/null 2>&1; then
  compiler_ok=1
fi

# cmake_finds PACKAGE: whether find_package(PACKAGE) succeeds in a throwaway project, with the
# compiler that CMake takes as the build does.
cmake_finds() {
  mkdir -p "$scratch/$1"
  printf 'cmake_minimum_required(VERSION 3.21)\nproject(Check LANGUAGES CXX)\n%s\n' \
    "find_package($1 REQUIRED)" > "$scratch/$1/CMakeLists.txt"
  cmake -S "$scratch/$1" -B "$scratch/$1/build" -G Ninja > /dev/null 2>&1
}
# found_by_cmake PACKAGE CMAKE-NAME WHAT: looks for a CMake package when CMake can look.
found_by_cmake() {
  if [ $cmake_ok -eq 1 ] && [ $compiler_ok -eq 1 ] && have ninja; then
    cmake_finds "$2" || miss "$1" "$3 for find_package($2)"
  else
    miss "$1" "$3 (not looked for before CMake, Ninja and the compiler are there)"
  fi
}
# links PACKAGE WHAT FLAGS...: whether clang++ compiles and links the check program with FLAGS.
links() {
  local package=$1 what=$2
  shift 2
  if ! { have clang++ &&
    clang++ -std=c++17 "$@" "$scratch/check.cpp" -o "$scratch/check" > /dev/null 2>&1; }; then
    miss "$package" "$what"
  fi
}

for package in "${unlisted[@]}"; do
  case $package in
    cmake) [ $cmake_ok -eq 1 ] || miss cmake "$cmake_problem" ;;
    ninja-build) have ninja || miss ninja-build "Ninja" ;;
    g++)
      [ $compiler_ok -eq 1 ] ||
        miss g++ "a C++17 compiler (${CXX:-c++, g++ or clang++}; set CXX to choose one)" ;;
    libgtest-dev) found_by_cmake "$package" GTest GoogleTest ;;
    libgmock-dev) found_by_cmake "$package" GTest GoogleMock ;;
    libbenchmark-dev) found_by_cmake "$package" benchmark "Google Benchmark" ;;
    googletest)
      [ -f /usr/src/googletest/CMakeLists.txt ] ||
        miss googletest "GoogleTest's sources in /usr/src/googletest" ;;
    clang) have clang++ || miss clang clang++ ;;
    clang-format | pkg-config) have "$package" || miss "$package" "$package" ;;
    libc++-*-dev | libc++abi-*-dev) links "$package" "libc++ for clang++" -stdlib=libc++ ;;
    libclang-rt-*-dev)
      links "$package" "clang++'s sanitizer runtimes" -fsanitize=address,undefined ;;
    *)
      if [ $debian -eq 1 ]; then
        miss "$package" "$package"
      else
        notes+=("$package: not checked (a Debian package name)")
      fi ;;
  esac
done

for note in ${notes[@]+"${notes[@]}"}; do echo "$0: $note" >&2; done
[ ${#missing[@]} -ne 0 ] || exit 0

# Install what is missing, where that needs no password.
as_root=()
if [ $debian -eq 0 ]; then
  reason="no apt-get here"
elif [ "$(id -u)" -eq 0 ]; then
  reason=""
elif ! have sudo; then
  reason="not root, and no sudo"
elif sudo -n true > /dev/null 2>&1; then
  reason=""
  as_root=(sudo -n)
else
  reason="not root, and sudo -n refuses: it wants a password, or this user may not use it"
fi
if [ -z "$reason" ]; then
  # sudo starts from a clean environment: the variable goes in through env.
  if ${as_root[@]+"${as_root[@]}"} env DEBIAN_FRONTEND=noninteractive apt-get update -qq &&
    ${as_root[@]+"${as_root[@]}"} env DEBIAN_FRONTEND=noninteractive \
      apt-get install -y -qq "${missing[@]}"; then
    exit 0
  fi
  reason="apt-get failed"
fi

{
  echo "$0: missing, and not installed ($reason):"
  printf '  - %s\n' "${problems[@]}"
  echo "Install them (on Debian: sudo apt-get install ${missing[*]}), then run this again."
} >&2
exit 1
