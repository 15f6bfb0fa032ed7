#!/usr/bin/env bash
# Checks what a screen reader sees: on a private X display and session bus with the AT-SPI
# registry, starts the editor on a project, dumps its main window, opens "Edit Caption" (F2) and
# dumps that dialog, then plays the project in the show player and dumps its window. Every dump
# lists the controls without a name; the exit status is 0 only when there are none.
# Needs Xvfb, xdotool, dbus-run-session, at-spi2-core and python3-pyatspi (install-deps.sh).
# Usage: atspi-check.sh BUILD_DIR PROJECT.vlx DISPLAY_NUMBER|auto [OUT_DIR]
# ("auto": Xvfb picks a free display)
# Exit status 77 when the bus or the registry cannot start (nothing was checked).
set -uo pipefail

build=$(realpath "$1") project=$(realpath "$2") display=":$3" out=${4:-$(mktemp -d)}
here=$(dirname "$(realpath "$0")")
mkdir -p "$out"

if [ -z "${VELMIX_ATSPI_INNER:-}" ]; then
  for tool in Xvfb xdotool dbus-run-session /usr/libexec/at-spi-bus-launcher /usr/bin/python3; do
    command -v "$tool" >/dev/null || { echo "atspi-check: $tool is missing" >&2; exit 77; }
  done
  /usr/bin/python3 -c 'import pyatspi' 2>/dev/null ||
    { echo "atspi-check: python3-pyatspi is missing" >&2; exit 77; }
  if [ "$3" = auto ]; then
    Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp 3>"$out/display" >"$out/xvfb.log" 2>&1 &
    xvfb=$!
    for _ in $(seq 100); do [ -s "$out/display" ] && break; sleep 0.1; done
    [ -s "$out/display" ] || { echo "atspi-check: Xvfb did not start" >&2; exit 77; }
    display=":$(head -1 "$out/display")"
    set -- "$1" "$2" "${display#:}" "$out"
  else
    Xvfb "$display" -screen 0 1600x1000x24 -nolisten tcp >"$out/xvfb.log" 2>&1 &
    xvfb=$!
  fi
  trap 'kill $xvfb 2>/dev/null' EXIT
  for _ in $(seq 50); do xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.1; done
  # Everything else runs inside a session bus of its own, ended with it.
  DISPLAY=$display VELMIX_ATSPI_INNER=1 timeout 300 dbus-run-session -- "$0" "$@"
  exit $?
fi

export DISPLAY=$display
# A private home: the editor's settings (no update check at start), its file association.
home=$(mktemp -d)
export HOME=$home XDG_CONFIG_HOME=$home/.config XDG_DATA_HOME=$home/.local/share
mkdir -p "$XDG_CONFIG_HOME/nordwynsoftware"
printf '[General]\nmnuHelpAutoCheck.Checked=false\n' >"$XDG_CONFIG_HOME/nordwynsoftware/Velmix.conf"
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1 NO_AT_BRIDGE=0

/usr/libexec/at-spi-bus-launcher --launch-immediately >"$out/bus.log" 2>&1 &
launcher=$!
pids=($launcher)
trap 'kill "${pids[@]}" 2>/dev/null; rm -rf "$home"' EXIT
for _ in $(seq 50); do
  gdbus call --session --dest org.a11y.Bus --object-path /org/a11y/bus \
    --method org.a11y.Bus.GetAddress >/dev/null 2>&1 && break
  sleep 0.2
done
gdbus call --session --dest org.a11y.Bus --object-path /org/a11y/bus \
  --method org.a11y.Bus.GetAddress >/dev/null 2>&1 ||
  { echo "atspi-check: the accessibility bus did not start" >&2; exit 77; }

status=0
dump() { # NAME APP [WINDOW-TITLE-PART]
  /usr/bin/python3 "$here/atspi-dump.py" "$2" --wait 30 --window "${3:-}" >"$out/$1.txt" 2>&1
  local rc=$?
  echo "== $1: $(tail -n +1 "$out/$1.txt" | grep -c '^ *\[') objects, $(grep -c '^UNNAMED' "$out/$1.txt") unnamed (rc $rc)"
  [ $rc -eq 0 ] || status=1
}
wait_window() { # TITLE-PART
  for _ in $(seq 100); do
    xdotool search --name "$1" >/dev/null 2>&1 && return 0
    sleep 0.2
  done
  echo "atspi-check: no window \"$1\"" >&2
  return 1
}

"$build/bin/velmix" "$project" >"$out/velmix.log" 2>&1 &
pids+=($!)
wait_window "Velmix!" || exit 1
sleep 1 # the slide list is filled right after the window shows
dump editor Velmix "Velmix!"
# No window manager: the editor's window is given the focus directly.
win=$(xdotool search --onlyvisible --name "Velmix!" | head -1)
xdotool windowfocus --sync "$win" 2>/dev/null
xdotool mousemove --window "$win" 200 300 click 1 # the canvas: a slide is current
xdotool key F2
if wait_window "Edit Caption"; then
  dump caption-dialog Velmix "Edit Caption"
  xdotool key Escape
fi
import -display "$display" -window root "$out/editor.png" 2>/dev/null
kill "${pids[-1]}" 2>/dev/null

"$build/bin/standalone" "$project" >"$out/standalone.log" 2>&1 &
pids+=($!)
sleep 2
dump player Velmix
import -display "$display" -window root "$out/player.png" 2>/dev/null
exit $status
