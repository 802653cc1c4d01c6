#!/usr/bin/env bash
# Takes the picture of the window for the README: starts vorlith on a virtual X display with a
# window manager, opens the sample DLL of forms through File > Open as a user would (Alt+F, O,
# the path typed into the dialog, Enter), double-clicks a name in the list and saves the window,
# frame included, as a PNG. The sample is copied to where a user keeps such a file,
# /home/user/Documents, in a /home of the program's own (run as root), so that the panel shows
# a user's path and not the build folder; otherwise to a folder in $HOME removed afterwards.
#
#   scripts/screenshot.sh [OUT.png]        default docs/screenshot-linux.png
#   FORM=TSETTINGSFORM scripts/screenshot.sh docs/form-window.png
#
# BUILD_DIR picks another build folder (default build/release, built here with the release
# preset); SAMPLE another file to open. FORM takes instead the window of that form of the sample,
# opened with vorlith --form on a larger display, with the object at CLICK (x,y in its preview,
# default 150,150) clicked.
set -euo pipefail
cd "$(dirname "$0")/.."
out=$(realpath -m "${1:-docs/screenshot-linux.png}")
build=${BUILD_DIR:-build/release}

scripts/install-deps.sh core gui fixtures
if [[ -z ${BUILD_DIR:-} ]]; then
  cmake --preset release >/dev/null
fi
cmake --build "$build" -j"$(nproc)" --target vorlith pe_fixture_sample-forms
program=$build/src/vorlith/vorlith
sample=$(realpath "${SAMPLE:-$build/fixtures/sample-forms.dll}")

work=$(mktemp -d)
pids=()
home_copy=
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
  [[ -z $home_copy ]] || rm -rf "$home_copy"
}
trap cleanup EXIT

# Where the program finds the sample, and how it starts: in a mount namespace whose /home holds
# only /home/user/Documents with the sample, when that can be had.
if [[ $(id -u) -eq 0 ]] && unshare -m true 2>/dev/null; then
  opened=/home/user/Documents/$(basename "$sample")
  start_program() {
    HOME=/home/user unshare -m sh -c \
      'mount -t tmpfs none /home && mkdir -p "${1%/*}" && cp "$2" "$1" && cd /home/user && p=$3 && shift 3 && exec "$p" "$@"' \
      sh "$opened" "$sample" "$(realpath "$program")" "$@" &
  }
else
  home_copy=$(mktemp -d "$HOME/vorlith-screenshot.XXXXXX")
  opened=$home_copy/$(basename "$sample")
  cp "$sample" "$opened"
  start_program() { (cd "$HOME" && exec "$(realpath "$program")" "$@") & }
fi

# A display of its own, whatever number is free.
screen=720x420
[[ -z ${FORM:-} ]] || screen=1800x1000
Xvfb -displayfd 3 -screen 0 ${screen}x24 -nolisten tcp -br 3>"$work/display" 2>"$work/xvfb.log" &
pids+=($!)
for _ in $(seq 100); do [[ -s $work/display ]] && break; sleep 0.1; done
[[ -s $work/display ]] || { cat "$work/xvfb.log" >&2; echo "screenshot: Xvfb did not start" >&2; exit 1; }
export DISPLAY=:$(cat "$work/display")
unset WAYLAND_DISPLAY QT_QPA_PLATFORMTHEME
export QT_QPA_PLATFORM=xcb

# The window manager draws the caption bar and frame. Openbox draws a maximise button even on a
# window that cannot be maximised (the button does nothing there); the program's window has none,
# so the picture leaves it out.
cat >"$work/rc.xml" <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <theme><titleLayout>NLIC</titleLayout></theme>
</openbox_config>
XML
openbox --sm-disable --config-file "$work/rc.xml" >"$work/openbox.log" 2>&1 &
pids+=($!)
sleep 1

if [[ -n ${FORM:-} ]]; then
  start_program --form "$opened" "$FORM" >"$work/vorlith.log" 2>&1
  pids+=($!)
  window=$(timeout 20 xdotool search --sync --onlyvisible --pid $! --name " - Vorlith\$" | head -1)
  [[ -n $window ]] || { cat "$work/vorlith.log" >&2; echo "screenshot: no window" >&2; exit 1; }
  xdotool windowactivate --sync "$window" >/dev/null 2>&1 || xdotool windowfocus --sync "$window"
  sleep 1
  # The preview is the right-hand pane, as wide as the preview where that fits: a click on one of
# its components, at CLICK from the pane's top-left corner, links it.
  eval "$(xdotool getwindowgeometry --shell "$window")"
  IFS=, read -r click_x click_y <<<"${CLICK:-150,150}"
  xdotool mousemove --window "$window" $((WIDTH - ${PANE:-800} + click_x)) $((click_y + 30))
  xdotool click 1
  sleep 0.5
  xdotool mousemove 1790 990
  mkdir -p "$(dirname "$out")"
  import -frame -window "$window" "$out"
  echo "screenshot: $out"
  exit 0
fi

start_program >"$work/vorlith.log" 2>&1
pids+=($!)
program_pid=$!

window=$(timeout 20 xdotool search --sync --onlyvisible --pid "$program_pid" --name '^Vorlith$' | head -1)
[[ -n $window ]] || { cat "$work/vorlith.log" >&2; echo "screenshot: no window" >&2; exit 1; }
xdotool windowactivate --sync "$window" >/dev/null 2>&1 || xdotool windowfocus --sync "$window"
sleep 0.5

# Waits until the program shows a given number of windows.
wait_for_windows() {
  for _ in $(seq 100); do
    [[ $(xdotool search --onlyvisible --pid "$program_pid" 2>/dev/null | wc -l) -eq $1 ]] && return 0
    sleep 0.1
  done
  echo "screenshot: expected $1 windows of the program" >&2
  exit 1
}

# File > Open with the keyboard, then the path typed into the dialog.
xdotool key --clearmodifiers alt+f
sleep 0.3
xdotool key o
wait_for_windows 2
sleep 0.5
xdotool type --delay 5 "$opened"
xdotool key Return
wait_for_windows 1
sleep 0.5

# The client area is the window less the menu bar above it; the names list is at 10, 24 in it
# with items 13 pixels high. ITEM picks the name by its place in the list (default: the second
# name of the sample, TMAINFORM, the window's own layout).
eval "$(xdotool getwindowgeometry --shell "$window")"
menu_height=$((HEIGHT - 235))
xdotool mousemove --window "$window" 40 $((menu_height + 24 + 2 + 13 * ${ITEM:-1} + 6))
xdotool click --repeat 2 --delay 80 1
sleep 1
xdotool mousemove 700 410

mkdir -p "$(dirname "$out")"
import -frame -window "$window" "$out"
echo "screenshot: $out"
