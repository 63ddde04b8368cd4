#!/usr/bin/env bash
# Runs a command against a private Xvfb server, then stops the server.
# Xvfb picks a free display itself (-displayfd), so tests can run side by side. It does not reset when
# its last client goes (-noreset): a test that closes its connection between cases would otherwise
# find the server refusing connections while it resets.
set -euo pipefail
fifo=$(mktemp -u)
mkfifo "$fifo"
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp -noreset +extension XTEST 3>"$fifo" >/dev/null 2>&1 &
server=$!
trap 'kill "$server" 2>/dev/null; wait "$server" 2>/dev/null || true; rm -f "$fifo"' EXIT
read -r -t 20 display <"$fifo"
DISPLAY=":$display" "$@"
