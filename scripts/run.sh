#!/usr/bin/env bash
# The main job: installs what is missing, builds, and plays a short session of the plug-in in
# velkora-host under Wine, twice: the second run starts on output 1 at the level the first one left
# there. Then a host dies mid-run, and the next run gives the user's level back.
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
    echo
    echo "=== a host that dies mid-run ==="
    status=0
    wine build/velkora-host.exe --audio virtual --script host/crash-session.txt || status=$?
    echo "(the host ended with status $status, without a stop)"
    echo
    echo "=== the next run gives the user's level back, and steps by 5% ==="
    wine build/velkora-host.exe --audio virtual --script host/after-crash-session.txt
}
export -f session
scripts/with-wine-bench.sh bash -c session
