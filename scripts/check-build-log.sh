#!/usr/bin/env bash
# Passes a build's output through and fails when one step appears twice in it: under the
# Makefile generator, a command whose output several targets use runs once per target, side by
# side, and the copies race to write the same file.
#   cmake --build --preset release | scripts/check-build-log.sh
set -euo pipefail
log=$(mktemp)
trap 'rm -f "$log"' EXIT
tee "$log"
repeated=$(sed -e 's/\x1b\[[0-9;]*m//g' "$log" | sed -n 's/^\[ *[0-9]*%\] //p' | sort | uniq -d)
if [[ -n $repeated ]]; then
  echo "check-build-log: these steps ran more than once:" >&2
  sed 's/^/  /' <<<"$repeated" >&2
  exit 1
fi
