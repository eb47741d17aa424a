#!/usr/bin/env bash
# Installs the Debian packages the build and the Wine test bench need.
# Idempotent: does nothing when everything is already there.
set -euo pipefail

packages=(
    g++-mingw-w64-i686 wine wine32:i386 wine64 xvfb xauth
    pulseaudio pulseaudio-utils xdotool imagemagick
    x11-xserver-utils x11-utils libxinerama1:i386
    cmake ninja-build googletest
    clang-14 lld-14 libc++-14-dev libwine-dev
)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=
[ "$(id -u)" -eq 0 ] || SUDO=sudo
echo "Installing: ${missing[*]}"
$SUDO dpkg --add-architecture i386
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
