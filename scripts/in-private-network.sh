#!/usr/bin/env bash
# Runs a command in a network namespace of its own, so that a test which starts the real studio on
# its fixed ports (47820, 47822) collides neither with another such test nor with a studio already
# running on this machine. The namespace has loopback and one LAN-like address, 192.0.2.1 (a
# documentation address that leads nowhere), which the studio advertises in its pairing code.
#
# Where no namespace can be made (not root, or no unshare), the command runs as it is and the test
# itself reports when a port is taken. VORLANE_PRIVATE_NETWORK is 1 inside a namespace.
set -euo pipefail
if [ "${1:-}" = --inside ]; then
  shift
  ip link set lo up
  ip link add vorlane0 type veth peer name vorlane1
  ip addr add 192.0.2.1/24 dev vorlane0
  ip link set vorlane1 up
  ip link set vorlane0 up
  export VORLANE_PRIVATE_NETWORK=1
  exec "$@"
fi
if [ "${VORLANE_PRIVATE_NETWORK:-0}" != 1 ] && [ "$(id -u)" -eq 0 ] && command -v unshare >/dev/null \
   && command -v ip >/dev/null && unshare -n true 2>/dev/null; then
  exec unshare -n -- "$0" --inside "$@"
fi
exec "$@"
