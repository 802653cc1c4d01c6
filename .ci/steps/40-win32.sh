#!/usr/bin/env bash
# The Windows executables, cross-built with mingw-w64, and their tests run under Wine (window
# tests on a virtual X display) in a fresh Wine prefix: the 32-bit build, or the same program
# built for 64 bits where the kernel runs no 32-bit programs (and so no 32-bit Wine).
set -euo pipefail
cd "$(dirname "$0")/../.."
scripts/install-deps.sh core win32
if /usr/lib/wine/wine --version >/dev/null 2>&1; then
  preset=win32 mingw=i686-w64-mingw32 wine=wine
else
  preset=win64 mingw=x86_64-w64-mingw32 wine=/usr/lib/wine/wine64
  echo "40-win32: this kernel runs no 32-bit programs; testing the 64-bit Windows build instead"
fi
rm -rf "build/$preset/wine"
WINE=$wine scripts/wine-prefix.sh "build/$preset/wine" >/dev/null
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" -j"$(nproc)" | scripts/check-build-log.sh
# The translated copy that a Windows test runs is made by the native companion.
cmake --preset release >/dev/null
cmake --build --preset release -j"$(nproc)" --target vorlith-dump >/dev/null
# A test program that Wine fails to start on a loaded machine runs once more; a test that
# fails twice fails the step.
xvfb-run -a ctest --preset "$preset" -j"$(nproc)" --repeat until-pass:2

# vorlith.exe and vorlith-dump.exe need only Windows' own DLLs.
for exe in "build/$preset/src/vorlith/vorlith.exe" "build/$preset/tools/vorlith-dump/vorlith-dump.exe"; do
  foreign=$("$mingw-objdump" -p "$exe" | sed -n 's/^\tDLL Name: //p' |
    grep -viE '^(kernel32|user32|gdi32|comctl32|comdlg32|shell32|ole32|windowscodecs|msvcrt|advapi32)\.dll$' || true)
  if [[ -n $foreign ]]; then
    echo "40-win32: $exe needs DLLs that Windows does not have: $foreign" >&2
    exit 1
  fi
done

# The Windows preview's scene of the sample's settings window is the Linux program's, apart
# from the bounds that a kind sizes to its text and the places in the areas that tabs and a
# scroll box's frame leave.
cmake --build --preset release -j"$(nproc)" --target vorlith pe_fixture_sample-forms >/dev/null
scenes=$(mktemp -d)
trap 'rm -rf "$scenes"' EXIT
sample=build/release/fixtures/sample-forms.dll
QT_QPA_PLATFORM=offscreen build/release/src/vorlith/vorlith --preview "$sample" TSETTINGSFORM \
  --output "$scenes/linux.json"
WINEPREFIX=$PWD/build/$preset/wine WINEDEBUG=-all xvfb-run -a "$wine" "build/$preset/src/vorlith/vorlith.exe" \
  --preview "Z:$PWD/$sample" TSETTINGSFORM --output "Z:$scenes/windows.json"
/usr/bin/python3 scripts/compare-scenes.py "$scenes/linux.json" "$scenes/windows.json"
