#!/usr/bin/env bash
# vorlith.exe --preview on a machine without a display: one line on standard error, status 1,
# for a picture and for a window alike. Wine's processes reach the display through the desktop
# of their prefix's server, which the first of them brings up: so the program runs in a prefix of
# its own, made here without DISPLAY, whose server never had a display to reach.
#   no-display-test.sh WINE VORLITH_EXE FORMS_DLL
set -euo pipefail
wine=$1 program=$2 library=$3
work=$(mktemp -d)
trap 'WINEPREFIX=$work/prefix wineserver -k 2>/dev/null || true; rm -rf "$work"' EXIT
unset DISPLAY WAYLAND_DISPLAY
WINE=$wine "$(dirname "$0")/../../scripts/wine-prefix.sh" "$work/prefix" >/dev/null
export WINEPREFIX=$work/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
failures=0
for output in "--output Z:$work/x.png" ""; do
  status=0
  # shellcheck disable=SC2086
  "$wine" "$program" --preview "Z:$library" TMAINFORM $output >"$work/out" 2>"$work/err" </dev/null ||
    status=$?
  if [[ $status -ne 1 || "$(tr -d '\r' <"$work/err")" != "vorlith: no display to show the window on" ||
        -s "$work/out" || -e "$work/x.png" ]]; then
    echo "FAIL (--preview ${output:-without --output}): status $status, stderr '$(cat "$work/err")'" >&2
    failures=$((failures + 1))
  fi
done
exit $((failures > 0))
