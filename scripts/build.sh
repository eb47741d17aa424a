#!/usr/bin/env bash
# Configures and builds everything (the plug-in, the host, tests and benchmarks) into build/.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset release >/dev/null
cmake --build --preset release
