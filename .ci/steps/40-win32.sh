#!/usr/bin/env bash
# The 32-bit Windows executables, cross-built with mingw-w64, and their tests run under Wine
# (window tests on a virtual X display) in a fresh Wine prefix.
set -euo pipefail
cd "$(dirname "$0")/../.."
scripts/install-deps.sh core win32
rm -rf build/win32/wine
scripts/wine-prefix.sh build/win32/wine >/dev/null
cmake --preset win32 >/dev/null
cmake --build --preset win32 -j"$(nproc)" | scripts/check-build-log.sh
xvfb-run -a ctest --preset win32 -j"$(nproc)"
