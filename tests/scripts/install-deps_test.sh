#!/usr/bin/env bash
# Runs scripts/install-deps.sh on machines made of fake commands: a PATH that holds only small
# scripts standing for apt-get, dpkg-query, sudo, id, cmake, ninja and the compilers, and the few
# real tools the script needs. Each case checks the exit status, the install commands run (apt-get
# and sudo, in order, with their arguments) and what the script said. Nothing real is installed
# or asked for, and the result is the same as root and as any user, on any machine.
# Usage: install-deps_test.sh <install-deps.sh>
# The fakes' bodies are in single quotes: they expand when a fake runs.
# shellcheck disable=SC2016
set -euo pipefail

script=$(realpath "$1")
bash=$(command -v bash)
root=$(mktemp -d "${TMPDIR:-/tmp}/valmera-install-deps.XXXXXX")
trap 'rm -rf "$root"' EXIT

# fake NAME BODY: a command that logs how it was called to $FAKE_LOG, then runs BODY.
mkdir "$root/fakes"
fake() {
  printf '#!%s\necho "${0##*/} $*" >> "$FAKE_LOG"\n%s\n' "$bash" "$2" > "$root/fakes/$1"
  chmod +x "$root/fakes/$1"
}
# The install commands also log to $FAKE_CALLS, which each case compares whole.
fake apt-get 'echo "apt-get $* ($DEBIAN_FRONTEND)" >> "$FAKE_CALLS"; exit "${FAKE_APT_STATUS:-0}"'
fake sudo '
echo "sudo $*" >> "$FAKE_CALLS"
if [ "$1" != -n ] || [ "$FAKE_SUDO" = refuses ]; then
  echo "sudo: a password is required" >&2
  exit 1
fi
shift
exec "$@"'
fake dpkg-query '
for package; do :; done
case " $FAKE_LISTED " in
  *" $package "*) printf "install ok installed" ;;
  *) echo "dpkg-query: no packages found matching $package" >&2; exit 1 ;;
esac'
fake id 'echo "$FAKE_UID"'
fake cmake '
if [ "$1" = --version ]; then
  printf "cmake version %s\n\nCMake suite maintained and supported by Kitware.\n" "$FAKE_CMAKE"
  exit 0
fi
while [ $# -gt 0 ]; do [ "$1" = -S ] && source=$2; shift; done
while read -r line; do
  case $line in find_package*) package=${line#find_package(}; package=${package%% *} ;; esac
done < "$source/CMakeLists.txt"
case " $FAKE_FINDS " in *" $package "*) exit 0 ;; esac
echo "Could not find a package configuration file provided by $package" >&2
exit 1'
fake ninja ''
for compiler in c++ g++; do fake "$compiler" ''; done
fake ccache 'exec "$@"'

all_packages="cmake ninja-build g++ libgtest-dev libgmock-dev"
passed=0
failed=0

# check NAME [--path "COMMANDS"] [--uid N] [--listed "PACKAGES"] [--sudo works|refuses]
#       [--cmake VERSION] [--finds "CMAKE PACKAGES"] [--apt-status N] [--cxx "CXX"]
#       --status N --calls "CALL; CALL" [--says TEXT]... [--ran TEXT] [--quiet]
# Runs the script on a machine with those commands on PATH (the fakes above) and compares.
check() {
  local name=$1 path="apt-get dpkg-query sudo id cmake ninja c++" uid=1000 listed="" sudo=works
  local cmake=3.25.1 finds=GTest apt_status=0 cxx="" status="" calls="" ran="" quiet=0
  local says=()
  shift
  while [ $# -gt 0 ]; do
    case $1 in
      --path) path=$2 ;;
      --uid) uid=$2 ;;
      --listed) listed=$2 ;;
      --sudo) sudo=$2 ;;
      --cmake) cmake=$2 ;;
      --finds) finds=$2 ;;
      --apt-status) apt_status=$2 ;;
      --cxx) cxx=$2 ;;
      --status) status=$2 ;;
      --calls) calls=$2 ;;
      --says) says+=("$2") ;;
      --ran) ran=$2 ;;
      --quiet) quiet=1; shift; continue ;;
      *) echo "check: unknown option $1" >&2; exit 2 ;;
    esac
    shift 2
  done

  local machine
  machine=$(mktemp -d "$root/case.XXXXXX")
  mkdir "$machine/bin" "$machine/tmp"
  for command in $path; do ln -s "$root/fakes/$command" "$machine/bin/$command"; done
  for tool in env mkdir mktemp rm true; do ln -s "$(type -P "$tool")" "$machine/bin/$tool"; done
  : > "$machine/calls"
  : > "$machine/log"

  local actual=0 compiler=()
  [ -z "$cxx" ] || compiler=(CXX="$cxx")
  env -i PATH="$machine/bin" TMPDIR="$machine/tmp" ${compiler[@]+"${compiler[@]}"} \
    FAKE_LOG="$machine/log" \
    FAKE_CALLS="$machine/calls" FAKE_UID="$uid" FAKE_LISTED="$listed" FAKE_SUDO="$sudo" \
    FAKE_CMAKE="$cmake" FAKE_FINDS="$finds" FAKE_APT_STATUS="$apt_status" \
    "$bash" "$script" > "$machine/out" 2>&1 || actual=$?

  local problems=() said
  said=$(< "$machine/out")
  local made_calls
  made_calls=$(sed -e ':a' -e 'N' -e '$!ba' -e 's/\n/; /g' "$machine/calls")
  [ "$actual" = "$status" ] || problems+=("exit status $actual, expected $status")
  [ "$made_calls" = "$calls" ] || problems+=("install calls: \"$made_calls\", expected \"$calls\"")
  for text in ${says[@]+"${says[@]}"}; do
    [[ $said == *"$text"* ]] || problems+=("does not say: $text")
  done
  if [ -n "$ran" ] && ! grep -qF -- "$ran" "$machine/log"; then
    problems+=("did not run: $ran")
  fi
  [ $quiet -eq 0 ] || [ -z "$said" ] || problems+=("said something")
  if [ -n "$(ls -A "$machine/tmp")" ]; then problems+=("left files in TMPDIR"); fi

  if [ ${#problems[@]} -eq 0 ]; then
    echo "ok      $name"
    passed=$((passed + 1))
  else
    echo "FAILED  $name"
    printf '        %s\n' "${problems[@]}"
    echo "        output:"
    sed 's/^/          /' "$machine/out"
    failed=$((failed + 1))
  fi
}

install_ninja="apt-get update -qq (noninteractive); apt-get install -y -qq ninja-build (noninteractive)"
without_ninja="apt-get dpkg-query sudo id cmake c++"
all_but_ninja="cmake g++ libgtest-dev libgmock-dev"

check "Debian, root, every package listed: runs nothing" \
  --uid 0 --listed "$all_packages" --finds "" --status 0 --calls "" --quiet
check "Debian, no package listed but every tool found: installs nothing, asks nobody" \
  --status 0 --calls "" --quiet --ran "cmake -S"
check "Debian, root, Ninja missing: apt-get as root, never sudo" \
  --uid 0 --path "$without_ninja" --listed "$all_but_ninja" \
  --status 0 --calls "$install_ninja"
check "Debian, a user whose sudo -n works: apt-get through sudo -n" \
  --path "$without_ninja" --listed "$all_but_ninja" --status 0 \
  --calls "sudo -n true; sudo -n env DEBIAN_FRONTEND=noninteractive apt-get update -qq; \
apt-get update -qq (noninteractive); \
sudo -n env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq ninja-build; \
apt-get install -y -qq ninja-build (noninteractive)"
check "Debian, a user whose sudo refuses: no prompt, names what is missing" \
  --path "$without_ninja" --listed "$all_but_ninja" --sudo refuses --status 1 --calls "sudo -n true" \
  --says "Ninja (Debian: ninja-build)" --says "sudo -n refuses" \
  --says "sudo apt-get install ninja-build)"
check "Debian, a user without sudo: names what is missing" \
  --path "apt-get dpkg-query id cmake c++" --listed "$all_but_ninja" --status 1 --calls "" \
  --says "not root, and no sudo" --says "Ninja (Debian: ninja-build)"
check "Debian, root, apt-get fails: names what is missing" \
  --uid 0 --path "$without_ninja" --listed "$all_but_ninja" --apt-status 100 --status 1 \
  --calls "apt-get update -qq (noninteractive)" --says "apt-get failed" \
  --says "Ninja (Debian: ninja-build)"
check "no apt-get, every tool found: goes on quietly" \
  --path "id cmake ninja c++" --status 0 --calls "" --quiet
check "no apt-get or dpkg-query, as root: names what is missing" \
  --uid 0 --path "apt-get id cmake ninja c++" --finds "" --status 1 --calls "" \
  --says "no apt-get here" --says "GoogleTest for find_package(GTest) (Debian: libgtest-dev)" \
  --says "GoogleMock for find_package(GTest) (Debian: libgmock-dev)"
check "no apt-get: old CMake, no Ninja, no compiler, all in one message" \
  --path "id cmake" --cmake 3.18.4 --status 1 --calls "" \
  --says "CMake 3.21 or later, found 3.18.4 (Debian: cmake)" \
  --says "Ninja (Debian: ninja-build)" \
  --says "a C++17 compiler (c++, g++ or clang++; set CXX to choose one) (Debian: g++)" \
  --says "GoogleTest (not looked for before CMake, Ninja and the compiler are there)" \
  --says "sudo apt-get install cmake ninja-build g++ libgtest-dev libgmock-dev)"
check "CXX with a launcher (ccache g++) is a compiler" \
  --path "id cmake ninja ccache g++" --cxx "ccache g++" --status 0 --calls "" --quiet \
  --ran "ccache g++ -std=c++17"

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
