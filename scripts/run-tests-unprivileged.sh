#!/usr/bin/env bash
# Run as root: builds and runs the test suite as an unprivileged user (nobody) on a copy of the
# checkout that the user owns, with a TMPDIR of its own. Fails when a test fails or when anything
# is left in that TMPDIR afterwards.
# Usage: scripts/run-tests-unprivileged.sh [extra cmake arguments...]
set -euo pipefail
cd "$(dirname "$0")/.."

if [ "$(id -u)" -ne 0 ]; then
  echo "$0: run as root; as an ordinary user, scripts/run-tests.sh already is this run" >&2
  exit 2
fi
user=65534  # nobody, group nogroup

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
chmod 755 "$scratch"
mkdir "$scratch/checkout" "$scratch/tmp" "$scratch/home"
# The checkout as it stands, tracked and new files, without build folders and other ignored ones.
git ls-files -z --cached --others --exclude-standard |
  tar --null --files-from=- --ignore-failed-read -cf - | tar -xf - -C "$scratch/checkout"
chown -R "$user:$user" "$scratch/checkout" "$scratch/tmp" "$scratch/home"

status=0
(cd "$scratch/checkout" &&
  setpriv --reuid="$user" --regid="$user" --clear-groups \
    env HOME="$scratch/home" TMPDIR="$scratch/tmp" USER=nobody LOGNAME=nobody \
    bash scripts/run-tests.sh build "$@") || status=$?

# The listing goes to a file first: head closing a pipe early would end the script with SIGPIPE.
find "$scratch/tmp" -mindepth 1 -printf '  %M %u %P\n' > "$scratch/left"
if [ -s "$scratch/left" ]; then
  echo "Left behind in TMPDIR by the unprivileged run ($(wc -l < "$scratch/left") entries):"
  head -n 50 "$scratch/left"
  status=1
fi
exit "$status"
