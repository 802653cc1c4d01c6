#!/usr/bin/env bash
# The page's work in WebAssembly under node beside the native build, in one run: web-passes
# opens FILE and converts every form to text and to its scene PASSES times, timed as a whole
# process (best of five), less a run of no passes (the start of the process and of the module);
# then the sizes of the core's WebAssembly and of the page, gzipped as a server sends them.
#   bench/scripts/compare-web.sh [FILE [PASSES]]   # after scripts/web.sh and the release build
set -euo pipefail
cd "$(dirname "$0")/../.."
file=${1:-build/release/fixtures/sample-forms.dll}
passes=${2:-3000}
native=build/release/bench/web/web-passes
wasm=build/wasm/bench/web/web-passes.js
cmake --build --preset release -j"$(nproc)" --target web-passes >/dev/null
cmake --build --preset wasm -j"$(nproc)" --target web-passes >/dev/null
node=$(command -v node || command -v nodejs)

# The best of five runs of a command, in milliseconds.
best() {
  local best_ms=
  for _ in 1 2 3 4 5; do
    local start end
    start=$(date +%s%N)
    "$@" >/dev/null
    end=$(date +%s%N)
    local ms=$(((end - start) / 1000000))
    [[ -z $best_ms || $ms -lt $best_ms ]] && best_ms=$ms
  done
  echo "$best_ms"
}

n_all=$(best "$native" "$file" "$passes")
n_none=$(best "$native" "$file" 0)
w_all=$(best "$node" --no-experimental-fetch "$wasm" "$file" "$passes")
w_none=$(best "$node" --no-experimental-fetch "$wasm" "$file" 0)
"$native" "$file" "$passes"
echo "native:      $n_all ms ($n_none ms with no passes)"
echo "wasm (node): $w_all ms ($w_none ms with no passes)"
awk -v n=$((n_all - n_none)) -v w=$((w_all - w_none)) -v na="$n_all" -v wa="$w_all" 'BEGIN {
  if (n < 1) n = 1
  printf "text and scene: wasm takes %.2fx the native time (%.2fx as whole processes)\n", w / n, wa / na }'

gz() { gzip -9c "$@" | wc -c; }
site=build/web
[[ -e $site/vorlith-core.wasm ]] || scripts/web.sh >/dev/null
echo "vorlith-core.wasm: $(wc -c <"$site/vorlith-core.wasm") bytes, $(gz "$site/vorlith-core.wasm") gzipped"
total=0
for f in index.html page.js style.css vorlith-core.js vorlith-core.wasm; do
  total=$((total + $(gz "$site/$f")))
done
echo "the site, each file gzipped: $total bytes; vorlith.html gzipped: $(gz "$site/vorlith.html") bytes"
