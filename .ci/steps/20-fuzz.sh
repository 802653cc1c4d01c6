#!/usr/bin/env bash
# A short run of every fuzz target from its seed corpus; any crash, leak, timeout or
# out-of-memory fails the run.
set -euo pipefail
cd "$(dirname "$0")/../.."
seconds=${FUZZ_SECONDS:-60}
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j"$(nproc)" | scripts/check-build-log.sh
# The corpus grows in a scratch folder; the crash, leak and timeout inputs go to a folder of
# their own, which is kept and named when a target fails.
work=$(mktemp -d)
trap 'rm -rf "$work/corpus"' EXIT
for target in build/fuzz/fuzz/Fuzz*; do
  [[ -x "$target" && ! -d "$target" ]] || continue
  name=$(basename "$target")
  corpus=$work/corpus/$name artifacts=$work/artifacts/$name
  mkdir -p "$corpus" "$artifacts"
  # The built seeds, and those kept from campaigns.
  for seeds in build/fuzz/fuzz/corpus/$name fuzz/seeds/$name; do
    [[ -d $seeds ]] && cp -r "$seeds"/. "$corpus"/
  done
  # Inputs may grow to twice the largest seed (libFuzzer's default is 4 KiB), so that large
  # directories are reached.
  largest=$(find "$corpus" -type f -printf '%s\n' | sort -n | tail -n 1)
  max_len=$(( 2 * ${largest:-0} > 4096 ? 2 * ${largest:-0} : 4096 ))
  echo "-- $name for ${seconds}s, inputs up to $max_len bytes"
  status=0
  # shellcheck disable=SC2046
  "$target" -max_total_time="$seconds" -max_len="$max_len" $(fuzz/target-options.sh "$name") \
    -print_final_stats=1 -artifact_prefix="$artifacts/" \
    "$corpus" >"$work/$name.log" 2>&1 ||
    status=$?
  if [[ $status -ne 0 ]]; then
    tail -n 80 "$work/$name.log"
    echo "$name failed with status $status; its inputs are in $artifacts:" >&2
    ls -l "$artifacts" >&2
    exit 1
  fi
  tail -n 12 "$work/$name.log"
done
rm -rf "$work"
