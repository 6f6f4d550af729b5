#!/usr/bin/env bash
# Installs what is missing, builds what the program needs, and starts it.
# Usage: scripts/run.sh [KorvaloA2004|KorvaloA2000|KorvaloR14|KorvaloSA] [project.kvx]
# A project named relative to the folder the script is called from is found
# there: the program starts in that folder. Only the program and what it
# runs with are built (scripts/test.sh builds everything).
set -euo pipefail
caller=$PWD
repo=$(cd "$(dirname "$0")/.." && pwd)
cd "$repo"

program=${1:-KorvaloA2004}
shift || true
# What every program runs with: the drawing reader's program and its module
# over GDAL, and the system databases beside the program. The linked
# edition also starts KorvaloDraw, and opens the fallback drawing when a
# project's drawing cannot be.
targets=("$program" korvalo_drawing_reader korvalo_gdal_reader korvalo_system_databases)
case "$program" in
  KorvaloA2004 | KorvaloA2000 | KorvaloR14) targets+=(KorvaloDraw korvalo_default_drawing) ;;
  KorvaloSA) ;;
  *)
    echo "Unknown program: $program (KorvaloA2004, KorvaloA2000, KorvaloR14 or KorvaloSA)" >&2
    exit 2
    ;;
esac

bash scripts/install-deps.sh
bash scripts/build.sh "${targets[@]}"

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
