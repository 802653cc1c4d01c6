#!/usr/bin/env bash
# Every C++ file keeps the checked-in clang-format style.
set -euo pipefail
cd "$(dirname "$0")/../.."
scripts/install-deps.sh core
git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror
echo "format: $(git ls-files '*.cpp' '*.h' | wc -l) files as the style has them"
