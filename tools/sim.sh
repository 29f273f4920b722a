#!/usr/bin/env bash
# Builds the simulator and opens its window. Extra arguments go to qd50-sim.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)" --target qd50-sim
exec build/bin/qd50-sim "$@"
