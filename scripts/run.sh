#!/usr/bin/env bash
# Builds Vorlith (release build) and starts the window. Open the sample DLL of forms whose path
# is printed with File > Open, then double-click a name in the list to see that form as text.
# Without a display, vorlith-dump writes the sample's forms as text instead.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh core gui fixtures
cmake --preset release >/dev/null
# Build progress goes to standard error, so that standard output holds what the tool writes.
cmake --build --preset release -j"$(nproc)" --target vorlith vorlith-dump pe_fixture_sample-forms >&2
sample=$PWD/build/release/fixtures/sample-forms.dll
if [[ -z ${DISPLAY:-} && -z ${WAYLAND_DISPLAY:-} ]]; then
  echo "run: no display to show the window on; the forms of $sample as text:" >&2
  exec build/release/tools/vorlith-dump/vorlith-dump --all "$sample"
fi
echo "Sample DLL of forms to open with File > Open: $sample" >&2
exec build/release/src/vorlith/vorlith
