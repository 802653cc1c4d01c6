#!/usr/bin/env bash
# Installs the Debian packages that the named parts of the build need: run as root it installs
# what is missing; otherwise it prints the one apt-get line to run and fails.
#   scripts/install-deps.sh core gui fixtures wine win32 web
set -euo pipefail

declare -A PACKAGE_GROUPS=(
  [core]="cmake make g++ clang libclang-rt-14-dev clang-format libgtest-dev libgmock-dev libbenchmark-dev zlib1g-dev python3 locales libgettextpo-dev gettext"
  [gui]="qt6-base-dev qt6-qpa-plugins libgl-dev libxkbcommon-dev libpng-dev xvfb xauth fonts-dejavu-core fonts-wine fonts-liberation2 xdotool imagemagick openbox"
  [fixtures]="binutils-mingw-w64-i686 binutils-mingw-w64-x86-64 gcc-mingw-w64-i686 gcc-mingw-w64-x86-64 g++-mingw-w64-i686 python3-pefile icoutils llvm osslsigncode openssl"
  [wine]="wine wine32:i386 wine64"
  [win32]="g++-mingw-w64-i686 binutils-mingw-w64-i686 gcc-mingw-w64-x86-64 binutils-mingw-w64-x86-64 wine wine32:i386 wine64 fonts-wine xvfb xauth xdotool imagemagick"
  [realpe]="wine64 python3-pefile"
  [bench]="time hyperfine icoutils python3-pefile wine64"
  [web]="emscripten nodejs npm chromium fonts-liberation2 fonts-wine"
  [package]="dpkg-dev file desktop-file-utils lintian mandoc man-db"
)

wanted=()
for group in "${@:-core}"; do
  [[ -n "${PACKAGE_GROUPS[$group]+x}" ]] || { echo "install-deps: unknown group '$group'" >&2; exit 2; }
  for pkg in ${PACKAGE_GROUPS[$group]}; do
    # A node from elsewhere than Debian brings its own npm, which Debian's would replace.
    [[ $pkg == npm ]] && command -v npm >/dev/null && continue
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || wanted+=("$pkg")
  done
done
# The number text tests read a locale whose decimal separator is a comma.
ensure_test_locale() {
  [[ " $* " == *" core "* || $# -eq 0 ]] || return 0
  locale -a 2>/dev/null | grep -qix 'de_DE.utf8' && return 0
  [[ $(id -u) -eq 0 ]] && command -v localedef >/dev/null && localedef -i de_DE -f UTF-8 de_DE.UTF-8 || true
}

if [[ ${#wanted[@]} -eq 0 ]]; then
  ensure_test_locale "$@"
  exit 0
fi

needs_i386=0
for pkg in "${wanted[@]}"; do [[ "$pkg" == *:i386 ]] && needs_i386=1; done

if [[ $(id -u) -ne 0 ]]; then
  echo "Missing packages. Run as root:" >&2
  [[ $needs_i386 -eq 1 ]] && echo "  dpkg --add-architecture i386 && apt-get update" >&2
  echo "  apt-get install -y ${wanted[*]}" >&2
  exit 1
fi

export DEBIAN_FRONTEND=noninteractive
if [[ $needs_i386 -eq 1 ]] && ! dpkg --print-foreign-architectures | grep -qx i386; then
  dpkg --add-architecture i386
  rm -f /var/lib/apt/periodic/vorlith-updated
fi
# One update per machine boot is enough; a fresh machine has no package lists at all.
stamp=/var/lib/apt/periodic/vorlith-updated
if [[ ! -e $stamp || -n "$(find "$stamp" -mmin +720 2>/dev/null)" || $needs_i386 -eq 1 ]]; then
  apt-get -o DPkg::Lock::Timeout=600 update -q
  mkdir -p "$(dirname "$stamp")" && touch "$stamp"
fi
apt-get -o DPkg::Lock::Timeout=600 install -y -q --no-install-recommends "${wanted[@]}"
ensure_test_locale "$@"
