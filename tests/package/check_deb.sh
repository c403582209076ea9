#!/usr/bin/env bash
# Checks the Debian package made by build.sh: its control fields, its files once unpacked, the
# desktop entry and AppStream file, lintian, and that the unpacked program starts and creates its
# databases, both in a named program folder and in the user's data folder.
#   check_deb.sh PACKAGE_DIR PROGRAM_DIR VERSION SKIN_COUNT
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
packages=$1 program_dir=$2 version=$3 skin_count=$4

debs=("$packages"/kelvane_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "expected one kelvane_*.deb in $packages"
deb=${debs[0]}
check "file name" test "$(basename "$deb")" = "kelvane_${version}-1_$(dpkg --print-architecture).deb"

# Control fields: the libraries found by dpkg-shlibdeps and the packages loaded at run time.
check "package name" test "$(dpkg-deb -f "$deb" Package)" = kelvane
check "version" test "$(dpkg-deb -f "$deb" Version)" = "${version}-1"
depends=$(dpkg-deb -f "$deb" Depends)
for needed in libqt6widgets6 libqt6gui6 libqt6core6 libqt6sql6 libqt6sql6-sqlite \
    qt6-translations-l10n fonts-farsiweb fonts-dejavu-core libc6; do
    [[ ", $depends," == *", $needed"[\ ,]* ]] || fail "Depends lacks $needed: $depends"
done

root=$scratch/root
dpkg -x "$deb" "$root"

# Files.
programs=(Kelvane)
[ -x "$program_dir/Kelvaneupdate" ] && programs+=(Kelvaneupdate)
for program in "${programs[@]}"; do
    check "usr/bin/$program is executable" test -x "$root/usr/bin/$program"
    check "usr/bin/$program is stripped" test -z "$(readelf -S "$root/usr/bin/$program" | grep -F .debug_info || true)"
    check "manual page of $program" test -s "$root/usr/share/man/man1/$program.1.gz"
done
for ((number = 1; number <= skin_count; number++)); do
    check "skin $number" cmp -s "$program_dir/skin/$number.skn" "$root/usr/share/kelvane/skin/$number.skn"
done
check "no skin choice under /usr" test ! -e "$root/usr/share/kelvane/skin/skin.txt"
check "copyright" test -s "$root/usr/share/doc/kelvane/copyright"
check "changelog" gzip -t "$root/usr/share/doc/kelvane/changelog.Debian.gz"
for size in 16 22 24 32 48 64 128 256; do
    icon=$root/usr/share/icons/hicolor/${size}x${size}/apps/ir.kelvane.Kelvane.png
    check "icon ${size}x${size}" test "$(png_size "$icon")" = "${size}x${size}"
done
check "scalable icon" xmllint --noout "$root/usr/share/icons/hicolor/scalable/apps/ir.kelvane.Kelvane.svg"
stray=$(find "$root" -path "$root/usr" -prune -o -print | grep -vx "$root" || true)
[ -z "$stray" ] || fail "files outside /usr: $stray"

# The desktop entry starts the packaged program under the icon the package ships.
entry=$root/usr/share/applications/ir.kelvane.Kelvane.desktop
desktop-file-validate "$entry" || fail "desktop-file-validate"
grep -qx 'Exec=Kelvane' "$entry" || fail "the entry's Exec is not Kelvane"
grep -qx 'Icon=ir.kelvane.Kelvane' "$entry" || fail "the entry's icon"
grep -q '^Name\[fa\]=.' "$entry" && grep -q '^Comment\[fa\]=.' "$entry" || fail "no Persian name or comment"
grep -qx 'Categories=Education;MedicalSoftware;' "$entry" || fail "categories"
metainfo=$root/usr/share/metainfo/ir.kelvane.Kelvane.metainfo.xml
appstreamcli validate --no-net "$metainfo" || fail "appstreamcli validate"
grep -q "<release version=\"$version\"" "$metainfo" || fail "metainfo names no release $version"

lintian --fail-on error "$deb" || fail "lintian reports errors"

# The unpacked program in a program folder named on the command line (created when missing).
folder="$scratch/clinic folder/نو"
start_until_databases "$folder" "$root/usr/bin/Kelvane" --program-folder "$folder"
check "skin list of a new program folder" test "$(cat "$folder/skin/skin.txt")" = $'1\r'

# Without a folder named, the data goes to the user's data folder, never next to the program.
home=$scratch/home
mkdir -p "$home"
before=$(find "$root" | sort)
HOME=$home XDG_DATA_HOME= start_until_databases "$home/.local/share/Kelvane" "$root/usr/bin/Kelvane"
check "skin list in the user's data folder" test -f "$home/.local/share/Kelvane/skin/skin.txt"
check "nothing written beside the program" test "$(find "$root" | sort)" = "$before"
echo "package checks passed: $(basename "$deb")"
