#!/usr/bin/env bash
# Starts the Brossvane standalone program on the current X display, waits for its
# window, saves a screenshot of the screen and ends the program.
#   standalone_screenshot.sh <standalone binary> <output file without extension>
set -u
binary="$1"
out="$2"

if [ -z "${DISPLAY:-}" ]; then
  echo "no X display (run under xvfb-run)" >&2
  exit 1
fi

home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
HOME="$home" "$binary" >"$home/log" 2>&1 &
pid=$!

found=""
for _ in $(seq 1 150); do
  if ! kill -0 "$pid" 2>/dev/null; then
    echo "the program ended before its window appeared" >&2
    cat "$home/log" >&2
    exit 1
  fi
  if xwininfo -root -tree 2>/dev/null | grep -q '"Brossvane"'; then
    found=yes
    break
  fi
  sleep 0.2
done

status=0
if [ -z "$found" ]; then
  echo "no window named Brossvane appeared" >&2
  status=1
else
  sleep 2 # let the first paint finish
  xwd -root -silent >"$out.xwd" || status=1
  if [ $status -eq 0 ] && command -v convert >/dev/null; then
    convert "$out.xwd" "$out.png" 2>/dev/null || true
  fi
  [ -s "$out.xwd" ] || status=1
  echo "screenshot: $out.xwd"
fi

if ! kill -0 "$pid" 2>/dev/null; then
  echo "the program ended while its window was shown" >&2
  status=1
fi
kill "$pid" 2>/dev/null
wait "$pid" 2>/dev/null
exit $status
