#!/usr/bin/env bash
# Saves pictures of the level display, as velkora-host shows it at a hot key, at 100% and 200%
# scaling: docs/level-display.png (a step up) and docs/level-display-200.png (muted).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh >/dev/null
mkdir -p docs
shoot() {
    local dpi=$1 keys=$2 picture=$3
    wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1
    settings=$(mktemp -u /tmp/velkora-shot-XXXX.ini)
    audio=$(mktemp -u /tmp/velkora-shot-XXXX.audio)
    {
        echo "load; set Enabled on; set Save off; set HKVolUp F9; set HKVolMute Pause; start; $keys"
        sleep 4
    } | wine build/velkora-host.exe --audio virtual --audio-state "Z:$audio" --settings "Z:$settings" \
        >/dev/null 2>&1 &
    host=$!
    window=
    for _ in $(seq 100); do
        window=$(xdotool search --name '^Volume [0-9]+%' 2>/dev/null | head -n1) && [ -n "$window" ] && break
        sleep 0.05
    done
    [ -n "$window" ] || { echo "the display did not appear" >&2; kill $host; exit 1; }
    sleep 0.3
    import -window root -crop "$(xdotool getwindowgeometry --shell "$window" |
        awk -F= '/WIDTH/{w=$2}/HEIGHT/{h=$2}/^X/{x=$2}/^Y/{y=$2}END{printf "%dx%d+%d+%d", w+40, h+40, x-20, y-20}')" \
        "$picture"
    wait $host 2>/dev/null || true
    rm -f "$settings" "$audio"
}
export -f shoot
VELKORA_BENCH_DIR=build/wine-bench-shots scripts/with-wine-bench.sh bash -c \
    'shoot 96 "key up" docs/level-display.png && shoot 192 "key up; key mute" docs/level-display-200.png &&
     wine reg add "HKCU\\Control Panel\\Desktop" /v LogPixels /t REG_DWORD /d 96 /f >/dev/null 2>&1'
echo "docs/level-display.png docs/level-display-200.png"
