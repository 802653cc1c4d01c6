#!/usr/bin/env bash
# The toolkit-free core and the companion built as WebAssembly with Debian's emscripten, and
# their tests run under node; then the page built from it, tested in headless chromium.
set -euo pipefail
cd "$(dirname "$0")/../.."
scripts/install-deps.sh core fixtures web
cmake --preset wasm >/dev/null
cmake --build --preset wasm -j"$(nproc)" | scripts/check-build-log.sh
ctest --preset wasm -j"$(nproc)"
picture=$(mktemp -d)
trap 'rm -rf "$picture"' EXIT
scripts/web-test.sh "$picture/page.png"
