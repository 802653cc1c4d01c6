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
# A test program that Wine fails to start on a loaded machine runs once more; a test that
# fails twice fails the step.
xvfb-run -a ctest --preset win32 -j"$(nproc)" --repeat until-pass:2

# vorlith.exe and vorlith-dump.exe need only Windows' own DLLs.
for exe in build/win32/src/vorlith/vorlith.exe build/win32/tools/vorlith-dump/vorlith-dump.exe; do
  foreign=$(i686-w64-mingw32-objdump -p "$exe" | sed -n 's/^\tDLL Name: //p' |
    grep -viE '^(kernel32|user32|gdi32|comctl32|comdlg32|shell32|ole32|windowscodecs|msvcrt|advapi32)\.dll$' || true)
  if [[ -n $foreign ]]; then
    echo "40-win32: $exe needs DLLs that Windows does not have: $foreign" >&2
    exit 1
  fi
done

# The Windows preview's scene of the sample's settings window is the Linux program's, apart
# from the bounds that a kind sizes to its text and the places in the areas that tabs and a
# scroll box's frame leave (the release build is there from the tests).
cmake --build --preset release -j"$(nproc)" --target vorlith pe_fixture_sample-forms >/dev/null
scenes=$(mktemp -d)
trap 'rm -rf "$scenes"' EXIT
sample=build/release/fixtures/sample-forms.dll
QT_QPA_PLATFORM=offscreen build/release/src/vorlith/vorlith --preview "$sample" TSETTINGSFORM \
  --output "$scenes/linux.json"
WINEPREFIX=$PWD/build/win32/wine WINEDEBUG=-all xvfb-run -a wine build/win32/src/vorlith/vorlith.exe \
  --preview "Z:$PWD/$sample" TSETTINGSFORM --output "Z:$scenes/windows.json"
/usr/bin/python3 scripts/compare-scenes.py "$scenes/linux.json" "$scenes/windows.json"
