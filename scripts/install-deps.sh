#!/usr/bin/env bash
# Installs the build tools and test libraries that a fresh Debian machine lacks.
# Usage: scripts/install-deps.sh [extra Debian packages...]
set -euo pipefail

packages=(cmake ninja-build g++ libgtest-dev libgmock-dev "$@")
missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
    missing+=("$package")
done
if [ ${#missing[@]} -ne 0 ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
fi
