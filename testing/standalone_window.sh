#!/usr/bin/env bash
# Starts a standalone program on the current X display, waits for its window, checks
# the window's size when given one, saves a screenshot of the screen and ends the program.
#   standalone_window.sh <program> <window name> <screenshot.xwd> [<min w> <min h> [<max w> <max h>]]
# A PNG of the window's area is written beside the screenshot when python3 is installed.
set -u
if [ $# -ne 3 ] && [ $# -ne 5 ] && [ $# -ne 7 ]; then
  echo "usage: $0 <program> <window name> <screenshot.xwd> [<min w> <min h> [<max w> <max h>]]" >&2
  exit 2
fi
program="$1"
name="$2"
shot="$3"
min_width="${4:-}"
min_height="${5:-}"
max_width="${6:-}"
max_height="${7:-}"

if [ -z "${DISPLAY:-}" ]; then
  echo "no X display (run under xvfb-run)" >&2
  exit 1
fi
[ -x "$program" ] || { echo "program not found: $program" >&2; exit 1; }

# A fresh home, so no settings file or saved state of an earlier run changes what opens.
home=$(mktemp -d)
HOME="$home" "$program" >"$home/log" 2>&1 &
pid=$!

finish() {
  kill "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  rm -rf "$home"
}
trap finish EXIT

# The largest top-level window carrying the name: a program may map small helper
# windows of the same name before its main window.
find_window() {
  xwininfo -root -tree 2>/dev/null | awk -v name="\"$name\"" '
    index($0, name) {
      area = 0
      for (i = 1; i <= NF; i++)
        if ($i ~ /^[0-9]+x[0-9]+[+-]/) { split($i, g, /[x+-]/); area = g[1] * g[2]; break }
      if (area > best) { best = area; id = $1 }
    }
    END { if (id != "") print id }'
}

window=""
for _ in $(seq 1 150); do
  if ! kill -0 "$pid" 2>/dev/null; then
    echo "the program ended before its window appeared:" >&2
    cat "$home/log" >&2
    exit 1
  fi
  window=$(find_window)
  [ -n "$window" ] && break
  sleep 0.2
done

if [ -z "$window" ]; then
  echo "no window named $name appeared" >&2
  exit 1
fi

# The wrapper may show the window before it takes its final size: on a busy machine
# that can take a while, so wait until the size holds (or give up and report it).
size_ok() {
  { [ -z "$min_width" ] || { [ "$width" -ge "$min_width" ] && [ "$height" -ge "$min_height" ]; }; } &&
  { [ -z "$max_width" ] || { [ "$width" -le "$max_width" ] && [ "$height" -le "$max_height" ]; }; }
}
for _ in $(seq 1 100); do
  window=$(find_window)
  [ -n "$window" ] || { sleep 0.2; continue; }
  info=$(xwininfo -id "$window")
  width=$(awk '/Width:/ { print $2 }' <<<"$info")
  height=$(awk '/Height:/ { print $2 }' <<<"$info")
  size_ok && break
  sleep 0.2
done
sleep 2 # let the first paint finish
status=0
info=$(xwininfo -id "$window")
width=$(awk '/Width:/ { print $2 }' <<<"$info")
height=$(awk '/Height:/ { print $2 }' <<<"$info")
echo "window $window: ${width} x ${height}"

if [ -n "$min_width" ] && { [ "$width" -lt "$min_width" ] || [ "$height" -lt "$min_height" ]; }; then
  echo "window ${width} x ${height} is smaller than ${min_width} x ${min_height}" >&2
  status=1
fi
if [ -n "$max_width" ] && { [ "$width" -gt "$max_width" ] || [ "$height" -gt "$max_height" ]; }; then
  echo "window ${width} x ${height} is larger than ${max_width} x ${max_height}" >&2
  status=1
fi

xwd -root -silent >"$shot" || status=1
[ -s "$shot" ] || { echo "no screenshot written" >&2; status=1; }
if [ $status -eq 0 ] && command -v python3 >/dev/null; then
  left=$(awk '/Absolute upper-left X:/ { print $4 }' <<<"$info")
  top=$(awk '/Absolute upper-left Y:/ { print $4 }' <<<"$info")
  python3 "$(dirname "$0")/xwd_to_png.py" "$shot" "${shot%.xwd}.png" "$left" "$top" "$width" "$height" || status=1
fi
echo "screenshot: $shot"

if ! kill -0 "$pid" 2>/dev/null; then
  echo "the program ended while its window was shown:" >&2
  cat "$home/log" >&2
  status=1
fi
exit $status
