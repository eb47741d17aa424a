#!/usr/bin/env bash
# The field check under Wine: installs what is missing, builds, and runs velkora-host --check.
# Without arguments it checks twice: on the virtual device (every step measurable) and on Wine's
# own output (whose level cannot change: those steps are reported as the platform's). Arguments
# go to velkora-host, e.g. scripts/check.sh --audio virtual --move --report 'C:\check.txt'.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh >/dev/null
echo "Built build/Velkora.kpl and build/velkora-host.exe"
if [ $# -gt 0 ]; then
    exec scripts/with-wine-bench.sh wine build/velkora-host.exe --check "$@"
fi
checks() {
    status=0
    echo
    echo "=== the field check on the virtual output device ==="
    wine build/velkora-host.exe --check --audio virtual --move || status=$?
    echo
    echo "=== the field check on Wine's own output device ==="
    wine build/velkora-host.exe --check || status=$?
    return $status
}
export -f checks
scripts/with-wine-bench.sh bash -c checks
