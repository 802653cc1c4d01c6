#!/usr/bin/env bash
# Memory and time of vorlith-dump FILE NAME beside --stream of the same bytes, for forms of 1, 16
# and 64 MB: the peak resident size of each (from /usr/bin/time -v) and their timing, in one run.
# With a second vorlith-dump given (an older build, say), its FILE NAME is measured beside them.
#   bench/scripts/compare-sized-forms.sh [BUILD_DIR [OTHER_DUMP]]   (default: build/release)
# Needs vorlith-dump and make-sized-forms built in BUILD_DIR, and scripts/install-deps.sh bench.
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build/release}
other=${2:-}
dump=$build/tools/vorlith-dump/vorlith-dump
for tool in "$dump" "$build/bench/make-sized-forms"; do
  [[ -x $tool ]] || { echo "compare-sized-forms: build $tool first" >&2; exit 1; }
done
command -v hyperfine >/dev/null || { echo "compare-sized-forms: hyperfine missing: scripts/install-deps.sh bench" >&2; exit 1; }
[[ -x /usr/bin/time ]] || { echo "compare-sized-forms: /usr/bin/time missing: scripts/install-deps.sh bench" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/bench/make-sized-forms" "$work"

peak() { # the peak resident size in kB of the command given
  /usr/bin/time -v "$@" 2>&1 >/dev/null | awk '/Maximum resident set size/ {print $NF}'
}
for size in 1 16 64; do
  dll=$work/form-$size.dll form=$work/form-$size.form
  echo
  echo "## $size MB form"
  echo "max RSS: FILE NAME $(peak "$dump" "$dll" TPICTURE) kB, --stream $(peak "$dump" --stream "$form") kB"
  commands=("$dump $dll TPICTURE" "$dump --stream $form")
  if [[ -n $other ]]; then
    echo "max RSS: $other FILE NAME $(peak "$other" "$dll" TPICTURE) kB"
    commands+=("$other $dll TPICTURE")
  fi
  hyperfine -N --warmup 2 --min-runs 10 --style basic --output=null --export-markdown "$work/times.md" \
    "${commands[@]}" >/dev/null
  cat "$work/times.md"
done
