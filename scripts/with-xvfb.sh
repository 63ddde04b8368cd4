#!/usr/bin/env bash
# Runs a command against a private Xvfb server, then stops the server.
# Xvfb picks a free display itself (-displayfd), so tests can run side by side. It does not reset when
# its last client goes (-noreset): a test that closes its connection between cases would otherwise
# find the server refusing connections while it resets.
# Two servers that start at the same moment can reach for the same display, and the loser ends without
# naming one: it is started again, a few times, and what it said is shown if it never comes up.
set -euo pipefail
work=$(mktemp -d)
server=
trap 'if [ -n "$server" ]; then kill "$server" 2>/dev/null; wait "$server" 2>/dev/null || true; fi; rm -rf "$work"' EXIT
display=
for attempt in 1 2 3 4 5; do
  mkfifo "$work/display"
  Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp -noreset +extension XTEST \
    3>"$work/display" >/dev/null 2>"$work/xvfb.log" &
  server=$!
  if read -r -t 20 display <"$work/display" && [ -n "$display" ]; then
    break
  fi
  kill "$server" 2>/dev/null || true
  wait "$server" 2>/dev/null || true
  server=
  display=
  rm -f "$work/display"
  sleep "0.$((RANDOM % 5 + 1))"
done
if [ -z "$display" ]; then
  echo "with-xvfb: Xvfb did not start:" >&2
  cat "$work/xvfb.log" >&2
  exit 1
fi
DISPLAY=":$display" "$@"
