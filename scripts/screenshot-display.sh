#!/usr/bin/env bash
# Saves pictures of the level display, as velkora-host shows it at a hot key: docs/level-display.png
# (a step up, the dark look), docs/level-display-200.png (200% scaling, muted),
# docs/level-display-light.png (the system's light theme), docs/level-display-long-name.png (an
# output with a long name), and docs/level-display-high-contrast.png (the painter's picture in
# "High Contrast Black": Wine cannot switch high contrast on).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh >/dev/null
mkdir -p docs
shoot() {
    local dpi=$1 keys=$2 picture=$3 light=${4:-0} name=${5:-}
    wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1
    wine reg add 'HKCU\Software\Microsoft\Windows\CurrentVersion\Themes\Personalize' \
        /v SystemUsesLightTheme /t REG_DWORD /d "$light" /f >/dev/null 2>&1
    settings=$(mktemp -u /tmp/velkora-shot-XXXX.ini)
    audio=$(mktemp -u /tmp/velkora-shot-XXXX.audio)
    [ -z "$name" ] || printf '[Device]\r\nName=%s\r\n' "$name" >"$audio"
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
     shoot 96 "key up" docs/level-display-light.png 1 &&
     shoot 96 "key up" docs/level-display-long-name.png 0 \
         "Headphones (Wireless Stereo Headset with Microphone)" &&
     wine reg add "HKCU\\Control Panel\\Desktop" /v LogPixels /t REG_DWORD /d 96 /f >/dev/null 2>&1 &&
     wine build/tests/level_picture.exe build/level-high-contrast.bmp 48 0 "Speakers" &&
     convert build/level-high-contrast.bmp docs/level-display-high-contrast.png'
echo "docs/level-display.png docs/level-display-200.png docs/level-display-light.png"
echo "docs/level-display-long-name.png docs/level-display-high-contrast.png"
