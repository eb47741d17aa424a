#!/usr/bin/env bash
# The test command: installs what is missing, builds, and runs every test under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh
# Each Wine bench's prefix is made once before the tests run, the three side by side, so that
# no test pays for it. The folders are the ones tests/CMakeLists.txt gives the benches.
pids=()
for bench in wine-bench wine-bench-nosound wine-bench-soundloss; do
    VELKORA_BENCH_DIR="build/$bench" scripts/with-wine-bench.sh --no-display --no-sound true &
    pids+=($!)
done
VELKORA_BENCH_DIR="build/wine-bench-monitors" scripts/with-wine-bench.sh --two-monitors --no-sound \
    true &
pids+=($!)
for pid in "${pids[@]}"; do wait "$pid"; done
scripts/with-wine-bench.sh ctest --preset release "$@"
