#!/usr/bin/env bash
# Starts the Duvon standalone program on the X display, waits for its window, checks that
# the window holds the editor at its starting size, saves a screenshot and ends the program.
#   standalone_window.sh <standalone binary> <screenshot.xwd>
# Without an X display it exits with 77, which ctest reports as skipped.
# A PNG of the window's area is written beside the screenshot when python3 is installed.
set -u
binary="$1"
shot="$2"

if [ -z "${DISPLAY:-}" ]; then
  echo "no X display: run under xvfb-run" >&2
  exit 77
fi

# A fresh home, so no settings file of an earlier run changes what opens.
home=$(mktemp -d)
HOME="$home" "$binary" >"$home/log" 2>&1 &
pid=$!

finish() {
  kill "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  rm -rf "$home"
}
trap finish EXIT

window=""
for _ in $(seq 1 150); do
  if ! kill -0 "$pid" 2>/dev/null; then
    echo "the program ended before its window appeared:" >&2
    cat "$home/log" >&2
    exit 1
  fi
  window=$(xwininfo -root -tree 2>/dev/null | awk '/"Duvon"/ { print $1; exit }')
  [ -n "$window" ] && break
  sleep 0.2
done

if [ -z "$window" ]; then
  echo "no window named Duvon appeared" >&2
  exit 1
fi

sleep 2 # the first paint
info=$(xwininfo -id "$window")
width=$(awk '/Width:/ { print $2 }' <<<"$info")
height=$(awk '/Height:/ { print $2 }' <<<"$info")
echo "window $window: ${width} x ${height}"

# The editor is 1110 x 553; the standalone frame adds its options bar above it.
status=0
if [ "$width" -lt 1109 ] || [ "$height" -lt 553 ] || [ "$width" -gt 1200 ] || [ "$height" -gt 700 ]; then
  echo "unexpected window size ${width} x ${height}" >&2
  status=1
fi

xwd -root -silent >"$shot" || status=1
[ -s "$shot" ] || status=1
left=$(awk '/Absolute upper-left X:/ { print $4 }' <<<"$info")
top=$(awk '/Absolute upper-left Y:/ { print $4 }' <<<"$info")
if command -v python3 >/dev/null; then
  python3 "$(dirname "$0")/xwd_to_png.py" "$shot" "${shot%.xwd}.png" "$left" "$top" "$width" "$height" || status=1
fi
echo "screenshot: $shot"
exit $status
