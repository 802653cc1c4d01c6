#!/usr/bin/env bash
# Builds Vorlith (release build) and starts the window. Open the sample DLL of forms whose path
# is printed with File > Open, then double-click a name in the list to see that form as text.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh core gui fixtures
cmake --preset release >/dev/null
cmake --build --preset release -j"$(nproc)" --target vorlith pe_fixture_sample-forms
sample=$PWD/build/release/fixtures/sample-forms.dll
echo "Sample DLL of forms to open with File > Open: $sample"
if [[ -z ${DISPLAY:-} && -z ${WAYLAND_DISPLAY:-} ]]; then
  echo "run-window: no display to show the window on; scripts/screenshot.sh takes a picture of it" \
    "on a virtual one" >&2
  exit 1
fi
exec build/release/src/vorlith/vorlith
