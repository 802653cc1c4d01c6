#!/usr/bin/env bash
# Builds Vorlith's command-line companion (release build) and shows the form text of the
# sample form stream that the build writes.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh core
cmake --preset release >/dev/null
# Build progress goes to standard error, so that standard output holds the form text alone.
cmake --build --preset release -j"$(nproc)" --target vorlith-dump sample-stream >&2
build/release/tools/vorlith-dump/vorlith-dump --stream build/release/tools/sample-stream/sample.form
