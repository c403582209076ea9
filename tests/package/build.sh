#!/usr/bin/env bash
# Makes both release artefacts from the build at hand: build.sh CPACK CPACK_CONFIG PACKAGE_DIR
set -euo pipefail
cpack=$1 config=$2 packages=$3
rm -rf -- "$packages"
"$cpack" --config "$config" -B "$packages"
ls "$packages"/kelvane_*.deb "$packages"/setup-Kelvane.run
