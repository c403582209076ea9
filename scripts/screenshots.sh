#!/usr/bin/env bash
# Renders every window into PNGs at the screens Kelvane is tried on: 1366x768 at 125 % and
# 1280x1024 at 100 %, under a virtual X display. Usage: scripts/screenshots.sh [OUTPUT] [SKIN]
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${KELVANE_BUILD_DIR:-$here/build}
output=${1:-$here/docs/screenshots}
skin=${2:-1}
tool="$build/tools/kelvane_screenshots"
[ -x "$tool" ] || cmake --build "$build" --target kelvane_screenshots
shoot() { # SCREEN SCALE FOLDER
    QT_SCALE_FACTOR=$2 xvfb-run -a -s "-screen 0 ${1}x24" "$tool" "$3" "$skin"
}
shoot 1366x768 1.25 "$output/1366x768-125"
shoot 1280x1024 1 "$output/1280x1024-100"
