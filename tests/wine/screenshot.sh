#!/usr/bin/env bash
# A picture of vorlith.exe under Wine on a virtual X display, showing its own stored layout:
# File > Open picks the program itself, and a double click shows "TMAINFORM".
#   tests/wine/screenshot.sh [BUILD_DIR] [OUT.png]     (default build/win32, docs/screenshot-wine.png)
set -euo pipefail
cd "$(dirname "$0")/../.."
build=$(cd "${1:-build/win32}" && pwd)
out=${2:-docs/screenshot-wine.png}
if [[ -z "${DISPLAY:-}" ]]; then
  exec xvfb-run -a -s "-screen 0 1024x768x24" "$0" "$build" "$out"
fi
export WINEPREFIX=$build/wine WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
program=$build/src/vorlith/vorlith.exe
# A Wine virtual desktop draws the window frame where no window manager runs.
wine explorer /desktop=Vorlith,640x400 "$program" &
sleep 5
xdotool key alt+f
sleep 1
xdotool key o
sleep 4
xdotool type --delay 20 "Z:${program//\//\\}"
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
