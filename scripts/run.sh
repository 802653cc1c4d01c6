#!/usr/bin/env bash
# Builds Vorlith (release build) and starts the window on the sample DLL of forms: double-click a
# name in the list to see that form as text. Without a display, lists the sample's forms and
# shows the command that writes one of them as text.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh core gui fixtures
cmake --preset release >/dev/null
# Build progress goes to standard error, so that standard output holds what the tool writes.
cmake --build --preset release -j"$(nproc)" --target vorlith vorlith-dump pe_fixture_sample-forms >&2
sample=$PWD/build/release/fixtures/sample-forms.dll
if [[ -z ${DISPLAY:-} && -z ${WAYLAND_DISPLAY:-} ]]; then
  dump=$PWD/build/release/tools/vorlith-dump/vorlith-dump
  echo "run: no display to show the window on; the forms of $sample:" >&2
  "$dump" "$sample"
  echo "run: to write one of them as text:" >&2
  printf '  %q --utf8 %q TMAINFORM\n' "$dump" "$sample" >&2
  exit 0
fi
echo "Sample DLL of forms: $sample" >&2
exec build/release/src/vorlith/vorlith "$sample"
