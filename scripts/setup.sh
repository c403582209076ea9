#!/usr/bin/env bash
# Sets up Kelvane on Debian 12 (run as root): installs the Debian packages that are missing,
# builds, then either starts the program ("run", the default) or runs the whole test suite
# headless ("test"). Extra arguments after "run" go to Kelvane. "package" makes a Release build
# of its own (build-release) and the two release artefacts from it: the Debian package and the
# setup program setup-Kelvane.run, in build-release/packages.
set -euo pipefail

mode=${1:-run}
[ $# -gt 0 ] && shift
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${KELVANE_BUILD_DIR:-$here/build}

packages=(
    cmake make g++ pkg-config
    qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite libgl-dev
    libsqlite3-dev libzip-dev
    fonts-farsiweb fonts-dejavu-core qt6-translations-l10n
    xvfb xauth
    # the release artefacts (cpack's Debian generator, dpkg-shlibdeps) and their checks
    dpkg-dev file lintian desktop-file-utils appstream libxml2-utils sqlite3
    # the download tests' certificates and the download benchmark's baseline
    openssl curl
    # the report tests read PDFs and .docx packages back
    poppler-utils unzip
)
missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$package")
    fi
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

if [ "$mode" = package ]; then
    release=${KELVANE_RELEASE_BUILD_DIR:-$here/build-release}
    # Debian's hardening flags (stack protector, fortify, full RELRO), as packages built by Debian.
    export DEB_BUILD_MAINT_OPTIONS=hardening=+all
    cmake -S "$here" -B "$release" -DCMAKE_BUILD_TYPE=Release \
        -DKELVANE_BUILD_TESTS=OFF -DKELVANE_BUILD_BENCH=OFF \
        -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)" \
        -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)"
    cmake --build "$release" -j"$(nproc)"
    rm -rf "$release/packages"
    (cd "$release" && cpack -B "$release/packages")
    rm -f "$release/packages/setup-Kelvane.json" # the generator's metadata, not an artefact
    lintian "$release"/packages/kelvane_*.deb
    ls -l "$release"/packages/kelvane_*.deb "$release/packages/setup-Kelvane.run"
    exit 0
fi

cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELVANE_WERROR=ON
cmake --build "$build" -j"$(nproc)"

case "$mode" in
run)
    program="$build/program/Kelvane"
    if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
        exec "$program" "$@"
    fi
    echo "No display found: starting Kelvane on a virtual X display (xvfb-run)."
    exec xvfb-run -a -s "-screen 0 1280x900x24" "$program" "$@"
    ;;
test)
    cd "$build"
    QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$(nproc)"
    ;;
*)
    echo "usage: $0 [run|test|package]" >&2
    exit 2
    ;;
esac
