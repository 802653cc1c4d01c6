#!/usr/bin/env bash
# Installing and packaging: `cmake --install` of the release build into an empty prefix gives the
# two programs, the desktop entry and the icon, and CPack makes two .deb packages: vorlith, the
# window, which depends on Qt 6 and on the fonts that stand in for the Windows faces, and
# vorlith-dump, the companion, which depends on no Qt library.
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
    share/man/man1/vorlith.1.gz share/man/man1/vorlith-dump.1.gz \
    share/doc/vorlith/copyright share/doc/vorlith/changelog.gz \
    share/doc/vorlith-dump/copyright share/doc/vorlith-dump/changelog.gz \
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

# The manual pages render without a word from either formatter.
for page in docs/man/*.1; do
  report=$(mandoc -T lint -W warning "$page" 2>&1) || { echo "$report" >&2; fail "mandoc finds fault with $page"; }
  report=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
  [[ -z $report ]] || { echo "$report" >&2; fail "man warns about $page"; }
done
for page in vorlith vorlith-dump; do
  zcat "$prefix/share/man/man1/$page.1.gz" | cmp -s - "docs/man/$page.1" ||
    fail "the installed $page(1) is not docs/man/$page.1"
done

cpack --config "$build/CPackConfig.cmake" -B "$work/deb" >/dev/null
# check_deb PACKAGE DEPENDENCIES FILES [SHUNNED]: the package's .deb, what it must depend on and
# hold, and the word that no dependency of it may name (in any case); lintian's warnings are
# shown, an error fails the check.
check_deb() {
  local package=$1 deb depends contents report
  deb=$(deb_of "$package")
  if [[ ! -f $deb ]]; then
    fail "cpack made no $package .deb"
    return
  fi
  depends=$(dpkg-deb -f "$deb" Depends)
  echo "$package: Depends: $depends"
  for dependency in $2; do
    sed 's/ *([^)]*)//g; s/, */\n/g' <<<"$depends" | grep -qxF "$dependency" \
      || fail "the $package .deb does not depend on $dependency"
  done
  if [[ -n ${4:-} ]] && grep -qi "$4" <<<"$depends"; then
    fail "the $package .deb depends on a $4 library: $depends"
  fi
  contents=$(dpkg-deb -c "$deb")
  for file in $3; do
    grep -q " \./$file\$" <<<"$contents" || fail "the $package .deb does not hold $file"
  done
  report=$(lintian --tag-display-limit 0 "$deb" 2>&1 | grep -v 'running with root privileges' || true)
  [[ -z $report ]] || echo "$report"
  ! grep -q '^E: ' <<<"$report" || fail "lintian reports errors on the $package .deb"
}
version=$("$prefix/bin/vorlith-dump" --version | cut -d' ' -f2)
arch=$(dpkg --print-architecture)
deb_of() { echo "$work/deb/${1}_${version}_${arch}.deb"; }
check_deb vorlith "libqt6widgets6 libqt6gui6 libqt6core6 libc6 libstdc++6 fonts-wine fonts-liberation2" \
  "usr/bin/vorlith usr/share/applications/vorlith.desktop usr/share/icons/hicolor/48x48/apps/vorlith.png
   usr/share/man/man1/vorlith.1.gz usr/share/doc/vorlith/copyright usr/share/doc/vorlith/changelog.gz"
check_deb vorlith-dump "libc6 libstdc++6" \
  "usr/bin/vorlith-dump usr/share/man/man1/vorlith-dump.1.gz usr/share/doc/vorlith-dump/copyright
   usr/share/doc/vorlith-dump/changelog.gz" Qt
# A server without a desktop installs the companion alone: nothing of Qt comes with it (above),
# and the window's package does not hold it.
if [[ -f $(deb_of vorlith-dump) ]]; then
  dpkg-deb -c "$(deb_of vorlith)" | grep -q ' \./usr/bin/vorlith-dump$' \
    && fail "the vorlith .deb holds vorlith-dump too"
fi

[[ $failures -eq 0 ]] || { echo "$failures failed" >&2; exit 1; }
echo "package: installed files and .deb checked"
