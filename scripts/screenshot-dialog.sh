#!/usr/bin/env bash
# Saves a picture of the settings dialog, as velkora-host shows it, to docs/settings-dialog.png.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh >/dev/null
mkdir -p docs
shoot() {
    settings=$(mktemp -u /tmp/velkora-shot-XXXX.ini)
    wine build/velkora-host.exe --audio virtual --settings "Z:$settings" -c \
        "load; set Enabled on; set Save on; set HKVolUp F9; set HKVolDown F10; set HKVolMax F11; set HKVolMin F12; set HKVolMute Pause; configure" \
        >/dev/null 2>&1 &
    host=$!
    window=
    for _ in $(seq 100); do
        window=$(xdotool search --name '^Velkora Settings$' 2>/dev/null | head -n1) && [ -n "$window" ] && break
        sleep 0.1
    done
    [ -n "$window" ] || { echo "the dialog did not appear" >&2; kill $host; exit 1; }
    sleep 1
    import -window "$window" docs/settings-dialog.png
    kill $host 2>/dev/null || true
    wait $host 2>/dev/null || true
    rm -f "$settings"
}
export -f shoot
scripts/with-wine-bench.sh bash -c shoot
echo "docs/settings-dialog.png"
