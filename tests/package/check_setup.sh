#!/usr/bin/env bash
# Checks setup-Kelvane.run made by build.sh: an update keeps the user's files byte for byte, a new
# folder gets a whole program folder, no arguments update the folder the setup lies in (as the
# updater starts it) or install into ~/Kelvane, a damaged file is refused, and a setup killed at
# any moment leaves every file old or new, never half written.
#   check_setup.sh PACKAGE_DIR PROGRAM_DIR SKIN_COUNT
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
packages=$1 program_dir=$2 skin_count=$3
setup=$packages/setup-Kelvane.run
check "setup program is executable" test -x "$setup"

export HOME=$scratch/home XDG_DATA_HOME=$scratch/home/.local/share
mkdir -p "$HOME"
programs=(Kelvane)
[ -x "$program_dir/Kelvaneupdate" ] && programs+=(Kelvaneupdate)

# The new release's files as the setup program carries them.
release=$scratch/release
"$setup" "$release" >/dev/null || fail "installing into a new folder"

check_release_files() { # folder
    local folder=$1 program number
    for program in "${programs[@]}"; do
        check "$program in $folder" test -x "$folder/$program"
        check "$program in $folder is the new one" cmp -s "$release/$program" "$folder/$program"
    done
    for ((number = 1; number <= skin_count; number++)); do
        check "skin $number in $folder" cmp -s "$program_dir/skin/$number.skn" "$folder/skin/$number.skn"
    done
    [ -z "$(find "$folder" -maxdepth 1 -name '.kelvane-setup.*')" ] || fail "work folder left in $folder"
    [ ! -e "$folder/.setup" ] || fail ".setup copied into $folder"
}
check "the release's Kelvane is a program" test "$(head -c 4 "$release/Kelvane")" = $'\x7fELF'
check_release_files "$release"
check "a new folder starts with skin 1" test "$(cat "$release/skin/skin.txt")" = $'1\r'
check "no databases brought along" test ! -e "$release/DBKelvane.mdb" -a ! -e "$release/Theme.skn"

# A program folder in use: databases, a skin choice, a logo, backups and an older release.
make_clinic() { # folder
    local folder=$1
    mkdir -p "$folder/skin" "$folder/Back"
    head -c 40000 /dev/urandom >"$folder/DBKelvane.mdb"
    head -c 9000 /dev/urandom >"$folder/Theme.skn"
    printf '7\r\n' >"$folder/skin/skin.txt"
    head -c 3000 /dev/urandom >"$folder/.jpg"
    head -c 5000 /dev/urandom >"$folder/Back/1405.1.2.mdbB"
    printf 'old skin\n' >"$folder/skin/1.skn"
    for program in "${programs[@]}"; do
        printf '#!/bin/sh\necho old release\n' >"$folder/$program"
        chmod 755 "$folder/$program"
    done
}
user_files() { # folder: a fingerprint of everything the user owns there
    (cd "$1" && sha256sum DBKelvane.mdb Theme.skn skin/skin.txt .jpg Back/*)
}

clinic="$scratch/clinic with blanks/کلينيک"
make_clinic "$clinic"
kept=$(user_files "$clinic")
"$setup" "$clinic" >/dev/null || fail "updating a program folder"
check_release_files "$clinic"
check "user files of $clinic unchanged" test "$(user_files "$clinic")" = "$kept"

# No arguments, from the program folder (the updater starts it there, from any working folder).
updated=$scratch/updated
make_clinic "$updated"
kept=$(user_files "$updated")
cp "$setup" "$updated/setup-Kelvane.run"
(cd / && "$updated/setup-Kelvane.run" >/dev/null) || fail "updating the folder the setup lies in"
check_release_files "$updated"
check "user files of $updated unchanged" test "$(user_files "$updated")" = "$kept"
check "no install into the home folder" test ! -e "$HOME/Kelvane"

# No arguments, from somewhere else: ~/Kelvane, with a menu entry for it.
mkdir -p "$scratch/downloads"
cp "$setup" "$scratch/downloads/"
(cd "$scratch/downloads" && ./setup-Kelvane.run >/dev/null) || fail "installing into ~/Kelvane"
check_release_files "$HOME/Kelvane"
entry=$XDG_DATA_HOME/applications/ir.kelvane.Kelvane.desktop
desktop-file-validate "$entry" || fail "the menu entry of ~/Kelvane"
grep -qxF "Exec=\"$HOME/Kelvane/Kelvane\"" "$entry" || fail "the menu entry starts $(grep ^Exec "$entry")"

# The setup starts nothing: no process runs any of the installed programs.
for exe in /proc/[0-9]*/exe; do
    target=$(readlink "$exe" 2>/dev/null || true)
    case $target in "$scratch"/*) fail "a program is running: $target" ;; esac
done

# A folder install is its own program folder: the installed Kelvane keeps its data there.
start_until_databases "$HOME/Kelvane" "$HOME/Kelvane/Kelvane"
check "no data in the user's data folder" test ! -e "$XDG_DATA_HOME/Kelvane"

# A download cut short is refused before anything is written.
head -c $(($(stat -c %s "$setup") - 1000)) "$setup" >"$scratch/downloads/cut.run"
if sh "$scratch/downloads/cut.run" "$scratch/cut" >/dev/null 2>&1; then
    fail "a truncated setup program installed"
fi
check "nothing written by a truncated setup" test ! -e "$scratch/cut"

# Killed at any moment: every program is whole (old or new), the user's files are untouched, and
# running the setup again completes the update.
killed=$scratch/killed
for delay in 0.02 0.1 0.2 0.3 0.4 0.5; do
    rm -rf -- "$killed"
    make_clinic "$killed"
    kept=$(user_files "$killed")
    setsid "$setup" "$killed" >/dev/null 2>&1 &
    setup_pid=$!
    sleep "$delay"
    kill -9 -- "-$setup_pid" 2>/dev/null || true # the setup and whatever it runs
    wait "$setup_pid" 2>/dev/null || true
    for program in "${programs[@]}"; do
        if ! cmp -s "$release/$program" "$killed/$program" &&
            [ "$(cat "$killed/$program")" != "$(printf '#!/bin/sh\necho old release')" ]; then
            fail "$program half written after a kill at $delay s"
        fi
    done
    check "user files after a kill at $delay s" test "$(user_files "$killed")" = "$kept"
    "$setup" "$killed" >/dev/null || fail "setup after a kill at $delay s"
    check_release_files "$killed"
    check "user files after completing at $delay s" test "$(user_files "$killed")" = "$kept"
done
echo "setup program checks passed"
