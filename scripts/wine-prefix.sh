#!/usr/bin/env bash
# Creates a fresh Wine prefix without asking anything, for running the Windows tests:
#   scripts/wine-prefix.sh DIR
# WINE names the loader (wine by default; Wine's 64-bit loader for the 64-bit build).
# No Mono or Gecko installer is offered, and Wine's crash dialog is switched off so that a
# crashing test fails at once instead of waiting for someone to close a window. Windows are not
# handed to a window manager: on a bare virtual display there is none, and Wine would wait two
# seconds for one each time a window is hidden.
set -euo pipefail
prefix=${1:?usage: wine-prefix.sh DIR}
mkdir -p "$prefix"
export WINEPREFIX
WINEPREFIX=$(cd "$prefix" && pwd)
export WINEDLLOVERRIDES="mscoree,mshtml="
export WINEDEBUG=-all
wine=${WINE:-wine}
"$wine" wineboot -i >/dev/null 2>&1
"$wine" reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null 2>&1
"$wine" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >/dev/null 2>&1
# The frame that Wine draws itself draws its caption buttons with the symbol font Marlett, which
# Debian ships apart from Wine (fonts-wine) and which Wine does not find there on its own: without
# it the buttons show letters. Wine reads every font in the prefix's Fonts folder.
# The same holds for Wine's own versions of the classic faces that forms name, MS Sans Serif
# (the bitmap font, whose 8 points are 13 pixels high) and Tahoma: without them Wine draws and
# measures those forms in a stand-in of other metrics, and no text takes the room that its form
# stores for it.
for fonts in /usr/share/wine/fonts /usr/lib/wine/fonts; do
  if [[ -f $fonts/marlett.ttf ]]; then
    cp "$fonts"/marlett.ttf "$fonts"/sserife*.fon "$fonts"/tahoma*.ttf \
      "$WINEPREFIX/drive_c/windows/Fonts/"
    break
  fi
done
wineserver -w
echo "$WINEPREFIX"
