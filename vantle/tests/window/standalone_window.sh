#!/usr/bin/env bash
# Starts the Vantle standalone program on its own virtual display, waits for its window,
# checks the window's size, saves a screenshot (XWD) and ends the program.
# Usage: standalone_window.sh <path to the Vantle program> <screenshot file>
set -euo pipefail

app="$1"
shot="$2"

# A display of our own, large enough for the editor's opening size.
if [ -z "${VANTLE_WINDOW_TEST_DISPLAY:-}" ]; then
  export VANTLE_WINDOW_TEST_DISPLAY=1
  exec xvfb-run -a -s "-screen 0 1400x1000x24" "$0" "$@"
fi

[ -x "$app" ] || { echo "program not found: $app"; exit 1; }

# A fresh home, so no earlier settings file or saved state is read.
home="$(mktemp -d)"
export HOME="$home"

"$app" >"$home/out.log" 2>&1 &
pid=$!
cleanup() {
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  rm -rf "$home"
}
trap cleanup EXIT

window=""
for _ in $(seq 1 150); do
  window="$(xwininfo -root -tree 2>/dev/null | awk '/"Vantle"/ { print $1; exit }')"
  [ -n "$window" ] && break
  if ! kill -0 "$pid" 2>/dev/null; then
    echo "the program ended before showing its window"
    cat "$home/out.log"
    exit 1
  fi
  sleep 0.2
done
[ -n "$window" ] || { echo "no window named Vantle appeared"; exit 1; }

# Let the editor paint its first frames.
sleep 2
kill -0 "$pid" 2>/dev/null || { echo "the program ended after showing its window"; exit 1; }

info="$(xwininfo -id "$window")"
width="$(awk '/Width:/ { print $2 }' <<<"$info")"
height="$(awk '/Height:/ { print $2 }' <<<"$info")"
echo "window $window: ${width} x ${height}"
# The editor opens at 825 x 691; the window adds its title bar.
if [ "$width" -lt 825 ] || [ "$height" -lt 691 ]; then
  echo "window smaller than the editor"
  exit 1
fi

xwd -silent -id "$window" -out "$shot"
[ -s "$shot" ] || { echo "no screenshot written"; exit 1; }
echo "screenshot: $shot"
