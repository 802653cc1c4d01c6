#!/usr/bin/env bash
# A picture of vorlith.exe under Wine on a virtual X display, as a user sees it: the sample DLL
# of forms, copied to the Public Documents folder, picked with File > Open, and the first name
# double-clicked.
#   tests/wine/screenshot.sh [BUILD_DIR] [OUT.png]     (default build/win32, docs/screenshot-wine.png)
# The sample DLL comes from the native build (build/release/fixtures/sample-forms.dll).
set -euo pipefail
cd "$(dirname "$0")/../.."
build=$(cd "${1:-build/win32}" && pwd)
out=${2:-docs/screenshot-wine.png}
sample=build/release/fixtures/sample-forms.dll
[[ -f $sample ]] || { echo "no $sample: build the release preset first" >&2; exit 1; }
if [[ -z "${DISPLAY:-}" ]]; then
  exec xvfb-run -a -s "-screen 0 1024x768x24" "$0" "$build" "$out"
fi
export WINEPREFIX=$build/wine WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
program=$build/src/vorlith/vorlith.exe
documents=$WINEPREFIX/drive_c/users/Public/Documents
mkdir -p "$documents"
cp "$sample" "$documents/sample-forms.dll"
# A Wine virtual desktop draws the window frame where no window manager runs.
wine explorer /desktop=Vorlith,640x400 "$program" &
sleep 5
xdotool key alt+f
sleep 1
xdotool key o
sleep 4
xdotool type --delay 20 'C:\users\Public\Documents\sample-forms.dll'
xdotool key Return
sleep 3
# The first name in the list: the window's client area starts below its caption and menu.
xdotool mousemove 90 143 click --repeat 2 --delay 80 1
sleep 2
xdotool mousemove 600 390
mkdir -p "$(dirname "$out")"
import -window root -crop 640x400+0+0 "$out"
wineserver -k
echo "$out"
