#!/usr/bin/env bash
# Lists PE files with the reader and with pefile and fails on any difference.
#   compare-listings.sh LISTER FILE...
#   compare-listings.sh LISTER --from LIST
# One process of each over all the files, then one diff.
set -euo pipefail
here=$(dirname "$0")
lister=$1
shift
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$lister" "$@" >"$work/reader.txt"
/usr/bin/python3 "$here/pefile-listing.py" "$@" >"$work/pefile.txt"
if ! diff -u "$work/pefile.txt" "$work/reader.txt" >"$work/diff.txt"; then
  head -n 200 "$work/diff.txt"
  echo "compare-listings: the reader and pefile differ ($(grep -c '^[-+][^-+]' "$work/diff.txt") lines)" >&2
  exit 1
fi
echo "compare-listings: $(grep -c '^FILE ' "$work/reader.txt") files, $(grep -c '^TYPE ' "$work/reader.txt") types, $(grep -c '^  NAME ' "$work/reader.txt") names: no differences"
