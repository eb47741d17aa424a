#!/usr/bin/env bash
# The main job: installs what is missing, builds, and plays a short session of the plug-in in
# velkora-host under Wine, twice: the second run starts from the level the first one left.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh >/dev/null
echo "Built build/Velkora.kpl and build/velkora-host.exe"

# A fresh start for the demonstration: no remembered levels, the device at its default level.
rm -f build/velkora-host.ini build/velkora-virtual-audio.ini
session() {
    wine reg delete 'HKCU\software\Quorvin\Velkora' /f >/dev/null 2>&1 || true
    for run in first second; do
        echo
        echo "=== $run run ==="
        wine build/velkora-host.exe --audio virtual --script host/demo-session.txt
    done
}
export -f session
scripts/with-wine-bench.sh bash -c session
