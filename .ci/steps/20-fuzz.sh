#!/usr/bin/env bash
# A short run of every fuzz target from its seed corpus; any crash, leak, timeout or
# out-of-memory fails the run.
set -euo pipefail
seconds=${FUZZ_SECONDS:-60}
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j"$(nproc)"
for target in build/fuzz/fuzz/Fuzz*; do
  [[ -x "$target" && ! -d "$target" ]] || continue
  name=$(basename "$target")
  corpus=$(mktemp -d)
  seeds=build/fuzz/fuzz/corpus/$name
  [[ -d $seeds ]] && cp -r "$seeds"/. "$corpus"/
  echo "-- $name for ${seconds}s"
  "$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    "$corpus" 2>&1 | tail -n 12
  rm -rf "$corpus"
done
