#!/usr/bin/env bash
# The libFuzzer options that a fuzz target runs with, whoever runs it (CI's fuzz step, the
# campaign): the limits of an input's time and of the memory; its dictionary; inputs that grow
# by degrees, as libFuzzer grows them without a custom mutator (with one it lets them take the
# largest size at once, and small inputs run many times faster); and, for the preview, no check
# for leaks after each input, since Qt keeps its caches between inputs and the check would scan
# the heap after most of them (LeakSanitizer still checks at exit).
#   fuzz/target-options.sh TARGET
set -euo pipefail
dir=$(cd "$(dirname "$0")" && pwd)
limits="-timeout=10 -rss_limit_mb=2048"
grow=-len_control=100
case ${1:?usage: target-options.sh TARGET} in
FuzzResourceModule) echo "$limits -dict=$dir/resource-module.dict $grow" ;;
FuzzFormTextToStream) echo "$limits -dict=$dir/form-text.dict $grow" ;;
FuzzPreview) echo "$limits -dict=$dir/form-stream.dict $grow -detect_leaks=0" ;;
*) echo "$limits -dict=$dir/form-stream.dict $grow" ;;
esac
