#!/usr/bin/env bash
# Whole-process timing and peak memory of `vorlith-dump --replace` beside a plain copy of the
# same file (cp), in one run: on a 4 MB program (the sample DLL followed by 4 MB of payload, as
# an installer is) and on a generated PE whose type 10 holds 131,070 forms.
#   bench/scripts/compare-replace.sh [BUILD_DIR]      (default: build/release)
# Needs vorlith-dump and make-many-forms built in BUILD_DIR, and scripts/install-deps.sh bench.
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build/release}
dump=$build/tools/vorlith-dump/vorlith-dump
generator=$build/bench/make-many-forms
sample=$build/fixtures/sample-forms.dll
for tool in "$dump" "$generator" "$sample"; do
  [[ -e $tool ]] || { echo "compare-replace: build $tool first" >&2; exit 1; }
done
for tool in hyperfine /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "compare-replace: $tool missing: scripts/install-deps.sh bench" >&2; exit 1; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

{ cat "$sample"; head -c 4000000 /dev/urandom; } >"$work/program.exe"
"$dump" "$work/program.exe" TMAINFORM | sed 's/&File/\&Datei/' >"$work/program.txt"
"$generator" "$work/many-forms.dll" 131070
"$dump" "$work/many-forms.dll" TFORM00001 | sed 's/Tag = 1/Tag = 2/' >"$work/many-forms.txt"

for case in program:TMAINFORM many-forms:TFORM00001; do
  file=${case%%:*}
  name=${case#*:}
  input=$(ls "$work/$file".*[a-z] | grep -v '\.txt$')
  echo
  echo "## $(basename "$input"): $(stat -c %s "$input") bytes, --replace $name"
  commands=("cp $input $work/copy" "$dump --replace $input $name $work/$file.txt --output $work/new")
  hyperfine -N --warmup 3 --min-runs 20 --style basic --export-markdown "$work/times.md" "${commands[@]}" >/dev/null
  cat "$work/times.md"
  echo
  echo "| Command | Peak RSS [KiB] |"
  echo "|:---|---:|"
  for command in "${commands[@]}"; do
    # shellcheck disable=SC2086
    rss=$(/usr/bin/time -f %M $command 2>&1 >/dev/null | tail -n 1)
    echo "| \`$command\` | $rss |"
  done
done
