#!/usr/bin/env bash
# The tests again, built with the address and undefined-behaviour sanitizers.
set -euo pipefail
cd "$(dirname "$0")/../.."
cmake --preset asan >/dev/null
cmake --build --preset asan -j"$(nproc)" | scripts/check-build-log.sh
ctest --preset asan -j"$(nproc)"
