#!/usr/bin/env bash
# Renders resources/icons/kelvane.svg into the PNG sizes the icon theme and the window use
# (kelvane-N.png, committed beside it). Needs rsvg-convert (Debian package librsvg2-bin); the
# build itself only reads the committed files.
set -euo pipefail
icons=$(cd "$(dirname "${BASH_SOURCE[0]}")/../resources/icons" && pwd)
for size in 16 22 24 32 48 64 128 256; do
    rsvg-convert -w "$size" -h "$size" "$icons/kelvane.svg" -o "$icons/kelvane-$size.png"
done
