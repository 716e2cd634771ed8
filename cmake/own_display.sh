#!/usr/bin/env bash
# Runs a command on an X display of its own, so window tests that run beside other
# GUI tests never share a screen. The server picks a free display number itself.
#   own_display.sh <command> [args...]
set -u
dfile=$(mktemp)
Xvfb -displayfd 3 -screen 0 1600x1200x24 -nolisten tcp -noreset 3>"$dfile" 2>/dev/null &
xpid=$!
for _ in $(seq 1 100); do
  [ -s "$dfile" ] && break
  sleep 0.1
done
if [ ! -s "$dfile" ]; then
  echo "Xvfb did not start" >&2
  kill "$xpid" 2>/dev/null
  rm -f "$dfile"
  exit 1
fi
export DISPLAY=":$(head -n 1 "$dfile")"
rm -f "$dfile"
"$@"
status=$?
kill "$xpid" 2>/dev/null
wait "$xpid" 2>/dev/null
exit $status
