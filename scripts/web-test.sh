#!/usr/bin/env bash
# The page's test in headless chromium (Debian's, driven by puppeteer-core from npm; no
# browser is downloaded): builds the page (scripts/web.sh) and the sample, then holds every
# form's text on the page to vorlith-dump's bytes and its drawing to its scene.
#   scripts/web-test.sh [PICTURE.png]   # PICTURE: the sample's settings form on the page
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/web.sh
dump=build/release/tools/vorlith-dump/vorlith-dump
sample=build/release/fixtures/sample-forms.dll
if [[ ! -x $dump || ! -e $sample ]]; then
  scripts/install-deps.sh core gui fixtures
  [[ -e build/release/CMakeCache.txt ]] || cmake --preset release >/dev/null
  cmake --build --preset release -j"$(nproc)" --target vorlith-dump pe_fixture_sample-forms
fi
(cd tests/browser && npm ci --ignore-scripts --no-audit --no-fund --loglevel=error)
node tests/browser/page-test.mjs build/web "$sample" "$dump" "$@"
