#!/usr/bin/env bash
# Runs the benchmarks and the soak under Wine and prints their tables.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh >/dev/null
scripts/with-wine-bench.sh bash -c 'wine build/bench/velkora_bench.exe && echo && wine build/bench/velkora_soak.exe'
