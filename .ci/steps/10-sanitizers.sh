#!/usr/bin/env bash
# The tests again, built with the address and undefined-behaviour sanitizers.
set -euo pipefail
cmake --preset asan >/dev/null
cmake --build --preset asan -j"$(nproc)"
ctest --preset asan -j"$(nproc)"
