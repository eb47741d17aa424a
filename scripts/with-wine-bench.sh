#!/usr/bin/env bash
# Runs a command inside a private Wine bench: a WINEPREFIX of its own, its own Xvfb display and
# its own PulseAudio null sink. Stops exactly the processes it started.
#   scripts/with-wine-bench.sh [--no-display] [--no-sound] [--two-monitors] COMMAND [ARGS...]
# --two-monitors: a display of two monitors side by side, 1280x800 (primary) and 1024x800 to its
# right, each with a work area smaller than itself, as a taskbar leaves it: 0,0 1280x760 and
# 1280,0 1024x700.
set -euo pipefail

want_display=1
want_sound=1
two_monitors=0
while [ $# -gt 0 ]; do
    case "$1" in
    --no-display) want_display=0; shift ;;
    --no-sound) want_sound=0; shift ;;
    --two-monitors) two_monitors=1; shift ;;
    *) break ;;
    esac
done
[ $# -gt 0 ] || { echo "usage: $0 [--no-display] [--no-sound] COMMAND [ARGS...]" >&2; exit 2; }

root=$(cd "$(dirname "$0")/.." && pwd)
bench=${VELKORA_BENCH_DIR:-$root/build/wine-bench}
mkdir -p "$bench"
bench=$(cd "$bench" && pwd)

export WINEPREFIX="$bench/prefix"
# Every program under test is 32-bit: a 32-bit prefix is made in a fraction of the time and
# space of a 64-bit one. A prefix of the other kind, left by an older bench, is made anew.
export WINEARCH=win32
if [ -f "$WINEPREFIX/system.reg" ] && ! grep -q '^#arch=win32' "$WINEPREFIX/system.reg"; then
    rm -rf "$WINEPREFIX"
fi
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=" # no Mono or Gecko installer prompts
export XDG_RUNTIME_DIR="$bench/runtime"
mkdir -p "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"

xvfb_pid=
pulse_pid=
cleanup() {
    local rc=$?
    wineserver -k >/dev/null 2>&1 || true
    [ -n "$pulse_pid" ] && kill "$pulse_pid" 2>/dev/null && wait "$pulse_pid" 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null || true
    exit $rc
}
trap cleanup EXIT INT TERM

if [ "$want_display" = 1 ]; then
    rm -f "$bench/display"
    screen=1024x768x24
    # One wide screen split into two RandR monitors; -noreset keeps them when the last client
    # leaves.
    [ "$two_monitors" = 1 ] && screen="2304x800x24 -noreset"
    # shellcheck disable=SC2086
    Xvfb -displayfd 5 -screen 0 $screen -nolisten tcp 5>"$bench/display" 2>"$bench/xvfb.log" &
    xvfb_pid=$!
    for _ in $(seq 100); do [ -s "$bench/display" ] && break; sleep 0.1; done
    [ -s "$bench/display" ] || { echo "Xvfb did not start (see $bench/xvfb.log)" >&2; exit 1; }
    export DISPLAY=":$(head -n1 "$bench/display")"
    if [ "$two_monitors" = 1 ]; then
        xrandr --setmonitor left 1280/339x800/212+0+0 screen >/dev/null
        xrandr --setmonitor right 1024/271x800/212+1280+0 none >/dev/null
        # Work areas per monitor (x, y, width, height), where Wine reads them.
        xprop -root -format _GTK_WORKAREAS_D0 32c -set _GTK_WORKAREAS_D0 \
            "0,0,1280,760,1280,0,1024,700"
    fi
else
    unset DISPLAY
fi

if [ "$want_sound" = 1 ]; then
    pulseaudio --daemonize=no --exit-idle-time=-1 -n --log-target=file:"$bench/pulse.log" \
        --load="module-null-sink sink_name=velkora" --load=module-native-protocol-unix \
        >/dev/null 2>&1 &
    pulse_pid=$!
    for _ in $(seq 100); do [ -S "$XDG_RUNTIME_DIR/pulse/native" ] && break; sleep 0.1; done
    [ -S "$XDG_RUNTIME_DIR/pulse/native" ] || { echo "PulseAudio did not start" >&2; exit 1; }
    export VELKORA_PULSE_PID=$pulse_pid
else
    # No sound server: Wine then has no render endpoint and no mixer device.
    export PULSE_SERVER=unix:/nonexistent
fi

# One wineserver for the whole run keeps every program's start fast.
mkdir -p "$WINEPREFIX"
wineserver -p
# The marker names the prefix's set-up: a prefix made by an older set-up is set up again.
ready="$WINEPREFIX/.velkora-ready-5"
if [ ! -f "$ready" ]; then
    wineboot -i >/dev/null 2>&1
    # Programs that must see Windows XP (the mixer back-end) or Windows 7 (Core Audio).
    for exe in velkora_xp_tests.exe velkora-host-xp.exe unload_probe_xp.exe planted_host_xp.exe; do
        wine reg add "HKCU\\Software\\Wine\\AppDefaults\\$exe" /v Version /d winxp /f >/dev/null 2>&1
    done
    wine reg add 'HKCU\Software\Wine\AppDefaults\level_display_win10_tests.exe' /v Version \
        /d win10 /f >/dev/null 2>&1
    # No window manager runs on the bench's display: Wine draws the window frames itself and
    # does not wait (two seconds each time) for a manager to acknowledge a window.
    wine reg add 'HKCU\Software\Wine\X11 Driver' /v Decorated /d N /f >/dev/null 2>&1
    wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
    # A program that crashes ends at once, with its exception as its status: Wine's own debugger
    # would start and could wait for ever.
    wine reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\AeDebug' /v Debugger \
        /d 'cmd /c exit %ld %ld' /f >/dev/null 2>&1
    # Wine sees several monitors only through Xinerama, which it reads when its session starts.
    if [ "$two_monitors" = 1 ]; then
        wine reg add 'HKCU\Software\Wine\X11 Driver' /v UseXRandR /d N /f >/dev/null 2>&1
        wineserver -k
        wineserver -w
        wineserver -p
    fi
    touch "$ready"
fi
# Start Wine's background services now, away from the command's output: services started by a
# test program would inherit its output pipe and keep CTest waiting for its end.
wine cmd /c exit </dev/null >/dev/null 2>&1

"$@"
