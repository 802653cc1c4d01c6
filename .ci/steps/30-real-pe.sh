#!/usr/bin/env bash
# The resource reader against pefile over every Windows DLL and program that Debian's Wine
# ships: types, names, order, lookups, sizes and bytes must agree for every file.
set -euo pipefail
cd "$(dirname "$0")/../.."
scripts/install-deps.sh realpe
cmake --preset release >/dev/null
cmake --build --preset release -j"$(nproc)" --target resource-lister

list=$(mktemp)
trap 'rm -f "$list"' EXIT
for dir in /usr/lib/x86_64-linux-gnu/wine/x86_64-windows /usr/lib/x86_64-linux-gnu/wine/i386-windows \
           /usr/lib/i386-linux-gnu/wine/i386-windows; do
  [[ -d $dir ]] || continue
  find "$dir" -type f -print0 | sort -z | while IFS= read -r -d '' file; do
    [[ $(head -c 2 "$file") == MZ ]] && printf '%s\n' "$file"
  done >>"$list"
done
count=$(wc -l <"$list")
# wine64 alone installs some 700 of them; far fewer means the set has moved.
if (( count < 500 )); then
  echo "30-real-pe: only $count PE files found under Wine's folders" >&2
  exit 1
fi
bash tests/resources/compare-listings.sh build/release/tests/fixtures/resource-lister --from "$list"
