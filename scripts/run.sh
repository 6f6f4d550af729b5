#!/usr/bin/env bash
# Installs what is missing, builds, and starts the program.
# Usage: scripts/run.sh [KorvaloA2004|KorvaloA2000|KorvaloR14|KorvaloSA] [project.kvx]
# A project named relative to the folder the script is called from is found
# there: the program starts in that folder.
set -euo pipefail
caller=$PWD
repo=$(cd "$(dirname "$0")/.." && pwd)
cd "$repo"

bash scripts/install-deps.sh
bash scripts/build.sh

program=${1:-KorvaloA2004}
shift || true
exe=$repo/build/bin/$program
if [ ! -x "$exe" ]; then
  echo "$program is not built yet." >&2
  exit 1
fi
cd "$caller"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display: starting the program under Xvfb (xvfb-run)." >&2
  exec xvfb-run -a "$exe" "$@"
fi
exec "$exe" "$@"
