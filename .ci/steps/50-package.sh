#!/usr/bin/env bash
# Installing and packaging: `cmake --install` of the release build into an empty prefix gives the
# two programs, the desktop entry and the icon, and CPack makes a .deb that depends on Qt 6.
set -euo pipefail
cd "$(dirname "$0")/../.."
scripts/install-deps.sh core gui fixtures package
# BUILD_DIR checks another build folder instead of the release preset's.
build=${BUILD_DIR:-build/release}
if [[ -z ${BUILD_DIR:-} ]]; then
  cmake --preset release >/dev/null
fi
cmake --build "$build" -j"$(nproc)"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "package: $*" >&2; failures=$((failures + 1)); }

prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null
for file in bin/vorlith bin/vorlith-dump share/applications/vorlith.desktop \
    share/icons/hicolor/scalable/apps/vorlith.svg \
    share/icons/hicolor/{16x16,32x32,48x48,256x256}/apps/vorlith.png; do
  [[ -f $prefix/$file ]] || fail "cmake --install did not put $file in place"
done
for program in vorlith vorlith-dump; do
  [[ -x $prefix/bin/$program ]] || fail "bin/$program is not executable"
done
"$prefix/bin/vorlith-dump" --version >/dev/null || fail "the installed vorlith-dump does not run"
# The window program runs until it is closed: still running after a few seconds means it started.
status=0
QT_QPA_PLATFORM=offscreen timeout 5 "$prefix/bin/vorlith" >/dev/null 2>&1 || status=$?
[[ $status -eq 124 ]] || fail "the installed vorlith ended with status $status instead of running"
# The validator has nothing to say of the entry, not even a hint.
report=$(desktop-file-validate "$prefix/share/applications/vorlith.desktop" 2>&1) || true
[[ -z $report ]] || { echo "$report" >&2; fail "desktop-file-validate has something to say"; }
grep -qx 'Exec=vorlith %f' "$prefix/share/applications/vorlith.desktop" \
  || fail "the desktop entry does not hand the program its file"

cpack --config "$build/CPackConfig.cmake" -B "$work/deb" >/dev/null
debs=("$work"/deb/*.deb)
if [[ ${#debs[@]} -ne 1 || ! -f ${debs[0]} ]]; then
  fail "cpack made no .deb"
else
  deb=${debs[0]}
  depends=$(dpkg-deb -f "$deb" Depends)
  echo "Depends: $depends"
  for package in libqt6widgets6 libqt6gui6 libqt6core6 libc6 libstdc++6; do
    sed 's/ *([^)]*)//g; s/, */\n/g' <<<"$depends" | grep -qxF "$package" \
      || fail "the .deb does not depend on $package"
  done
  contents=$(dpkg-deb -c "$deb")
  for file in usr/bin/vorlith usr/bin/vorlith-dump usr/share/applications/vorlith.desktop \
      usr/share/icons/hicolor/48x48/apps/vorlith.png; do
    grep -q " \./$file\$" <<<"$contents" || fail "the .deb does not hold $file"
  done
fi

[[ $failures -eq 0 ]] || { echo "$failures failed" >&2; exit 1; }
echo "package: installed files and .deb checked"
