#!/usr/bin/env bash
# Builds Vorlith and runs every test (release build).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh core gui fixtures
cmake --preset release >/dev/null
cmake --build --preset release -j"$(nproc)" | scripts/check-build-log.sh
ctest --preset release -j"$(nproc)"
