#!/usr/bin/env bash
# Renders every window into PNGs under a virtual X display: each window as drawn on a 1280x1024
# screen at 100 % (OUTPUT/NAME.png), and the whole screen of a 1366x768 laptop at 125 % with the
# window on it (OUTPUT/laptop/NAME.png), so placement and fit show too.
# Usage: scripts/screenshots.sh [OUTPUT] [SKIN]   (default docs/screenshots, skin 1)
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${KELVANE_BUILD_DIR:-$here/build}
output=${1:-$here/docs/screenshots}
skin=${2:-1}
tool="$build/tools/kelvane_screenshots"
[ -x "$tool" ] || cmake --build "$build" --target kelvane_screenshots
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
shoot() { # SCREEN SCALE FOLDER
    QT_SCALE_FACTOR=$2 xvfb-run -a -s "-screen 0 ${1}x24" "$tool" "$3" "$skin"
}
shoot 1280x1024 1 "$work/large"
shoot 1366x768 1.25 "$work/laptop"
rm -rf "$output"
mkdir -p "$output/laptop"
for shot in "$work"/large/*.png; do
    case $shot in *-screen.png) ;; *) cp "$shot" "$output/" ;; esac
done
for shot in "$work"/laptop/*-screen.png; do
    name=$(basename "$shot" -screen.png)
    cp "$shot" "$output/laptop/$name.png"
done
