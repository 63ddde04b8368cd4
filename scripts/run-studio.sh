#!/usr/bin/env bash
# Installs what is missing, builds the program (and only what it needs), and starts the studio.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
"$root/scripts/build.sh" VorlaneStudio
exec "${VORLANE_BUILD_DIR:-$root/build}/host/VorlaneStudio" "$@"
