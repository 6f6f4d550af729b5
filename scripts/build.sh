#!/usr/bin/env bash
# Configures and builds. Usage: scripts/build.sh [--sanitize] [target...]
# The normal build goes to build/, the sanitizer build to build-asan/.
# Without targets everything is built (programs, tests, benchmarks); with
# them, only those targets and what they need.
set -euo pipefail
cd "$(dirname "$0")/.."

dir=build
flags=()
if [ "${1:-}" = "--sanitize" ]; then
  shift
  dir=build-asan
  flags+=(-DKORVALO_SANITIZE=ON -DKORVALO_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug)
else
  flags+=(-DCMAKE_BUILD_TYPE=RelWithDebInfo)
fi
if [ "${CI:-}" = "true" ]; then
  flags+=(-DKORVALO_WERROR=ON)
fi

targets=()
for t in "$@"; do targets+=(--target "$t"); done

cmake -S . -B "$dir" -G Ninja "${flags[@]}" >/dev/null
cmake --build "$dir" --parallel "$(nproc)" "${targets[@]}"
