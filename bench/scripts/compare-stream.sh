#!/usr/bin/env bash
# Whole-process timing of vorlith-dump's large reads and writes:
# - `vorlith-dump --stream` of a form stream beside `cat` of the text it writes, for the three
#   shapes that make-bench-streams writes (many properties, a long binary value, long strings,
#   strings dense in "#" codes, the later value kinds with --later-kinds);
# - `vorlith-dump --all` of 10,000 and of 131,070 forms, per form.
#   bench/scripts/compare-stream.sh [BUILD_DIR]      (default: build/release)
# Needs vorlith-dump, make-bench-streams and make-many-forms built in BUILD_DIR, and
# scripts/install-deps.sh bench.
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build/release}
dump=$build/tools/vorlith-dump/vorlith-dump
for tool in "$dump" "$build/bench/make-bench-streams" "$build/bench/make-many-forms"; do
  [[ -x $tool ]] || { echo "compare-stream: build $tool first" >&2; exit 1; }
done
command -v hyperfine >/dev/null || { echo "compare-stream: hyperfine missing: scripts/install-deps.sh bench" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$build/bench/make-bench-streams" "$work"
for shape in property binary string escape later; do
  verb=--stream
  [[ $shape == later ]] && verb="--later-kinds --stream"
  "$dump" $verb "$work/$shape.form" >"$work/$shape.txt"
  echo
  echo "## $shape: $(stat -c %s "$work/$shape.txt") bytes of text"
  # Both write into a pipe that a reader drains, as in a pipeline.
  hyperfine -N --warmup 2 --min-runs 15 --style basic --export-markdown "$work/times.md" \
    "sh -c '$dump $verb $work/$shape.form | cat >/dev/null'" \
    "sh -c 'cat $work/$shape.txt | cat >/dev/null'" >/dev/null
  cat "$work/times.md"
done

for count in 10000 131070; do
  "$build/bench/make-many-forms" "$work/many.dll" "$count"
  echo
  echo "## --all of $count forms"
  hyperfine -N --warmup 2 --min-runs 15 --style basic --export-json "$work/all.json" \
    "sh -c '$dump --all $work/many.dll >/dev/null'" >/dev/null
  /usr/bin/python3 -c "import json, sys; t = json.load(open(sys.argv[1]))['results'][0]['median']; \
print(f'median {t * 1e3:.1f} ms, {t * 1e6 / $count:.2f} us per form')" "$work/all.json"
done
