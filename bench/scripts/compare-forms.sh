#!/usr/bin/env bash
# Whole-process timing of `vorlith-dump --forms FILE`, which reads the first bytes of every
# resource to tell forms from the rest, beside the plain listing `vorlith-dump FILE`, which reads
# the directory alone, in the same run, on a generated PE whose type 10 holds 131,070 forms.
#   bench/scripts/compare-forms.sh [BUILD_DIR]      (default: build/release)
# Needs vorlith-dump and make-many-forms built in BUILD_DIR, and scripts/install-deps.sh bench.
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build/release}
dump=$build/tools/vorlith-dump/vorlith-dump
generator=$build/bench/make-many-forms
for tool in "$dump" "$generator"; do
  [[ -x $tool ]] || { echo "compare-forms: build $tool first" >&2; exit 1; }
done
command -v hyperfine >/dev/null || { echo "compare-forms: hyperfine missing: scripts/install-deps.sh bench" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$generator" "$work/many-forms.dll" 131070
file=$work/many-forms.dll
echo "## many-forms.dll: $(stat -c %s "$file") bytes, $("$dump" "$file" | wc -l) names, $("$dump" --forms "$file" | wc -l) forms"
# The first command is the baseline: hyperfine gives the others as multiples of it.
hyperfine -N --warmup 3 --min-runs 20 --style basic --export-markdown "$work/times.md" \
  "$dump $file" "$dump --forms $file" "$dump --json $file" >/dev/null
cat "$work/times.md"
