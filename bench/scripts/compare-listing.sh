#!/usr/bin/env bash
# Whole-process timing and peak memory of listing a file's forms: `vorlith-dump FILE` beside
# `wrestool -l FILE` and a pefile listing, on the same files: the largest DLL that Wine ships
# and a generated PE whose type 10 holds 50,000 forms.
#   bench/scripts/compare-listing.sh [BUILD_DIR]      (default: build/release)
# Needs vorlith-dump and make-many-forms built in BUILD_DIR, and scripts/install-deps.sh bench.
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build/release}
dump=$build/tools/vorlith-dump/vorlith-dump
generator=$build/bench/make-many-forms
for tool in "$dump" "$generator"; do
  [[ -x $tool ]] || { echo "compare-listing: build $tool first" >&2; exit 1; }
done
for tool in hyperfine wrestool /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "compare-listing: $tool missing: scripts/install-deps.sh bench" >&2; exit 1; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

largest=$(find /usr/lib/x86_64-linux-gnu/wine/x86_64-windows -type f -name '*.dll' -printf '%s %p\n' |
          sort -n | tail -n 1 | cut -d' ' -f2-)
"$generator" "$work/many-forms.dll" 50000

for file in "$largest" "$work/many-forms.dll"; do
  echo
  echo "## $(basename "$file"): $(stat -c %s "$file") bytes"
  commands=("$dump $file" "wrestool -l $file" "/usr/bin/python3 bench/scripts/pefile-list-forms.py $file")
  hyperfine -N --warmup 3 --min-runs 20 --style basic --export-markdown "$work/times.md" "${commands[@]}" >/dev/null
  cat "$work/times.md"
  echo
  # The line count shows whether a tool did the whole job: pefile gives up on a table of more
  # than 4096 entries and lists nothing of it.
  echo "| Command | Peak RSS [KiB] | Lines written |"
  echo "|:---|---:|---:|"
  for command in "${commands[@]}"; do
    # shellcheck disable=SC2086
    rss=$(/usr/bin/time -f %M $command 2>&1 >/dev/null | tail -n 1)
    # shellcheck disable=SC2086
    echo "| \`$command\` | $rss | $($command 2>/dev/null | wc -l) |"
  done
done
