# Helpers shared by the release artefact checks (sourced).
set -euo pipefail

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

check() { # description, command...
    local description=$1
    shift
    "$@" || fail "$description"
}

scratch=$(mktemp -d "${TMPDIR:-/tmp}/kelvane-package-check.XXXXXX")
trap 'stop_program; rm -rf -- "$scratch"' EXIT
program_pid=

stop_program() {
    if [ -n "$program_pid" ]; then
        kill "$program_pid" 2>/dev/null || true
        wait "$program_pid" 2>/dev/null || true
        program_pid=
    fi
}

# Starts a Kelvane offscreen and waits until FOLDER holds both databases as a first start makes
# them (the 80 statements, the one settings row); then ends it. Extra arguments go to Kelvane.
start_until_databases() { # folder executable [arguments...]
    local folder=$1 executable=$2
    shift 2
    QT_QPA_PLATFORM=offscreen "$executable" "$@" >"$scratch/program.log" 2>&1 &
    program_pid=$!
    local statements settings
    for _ in $(seq 1 150); do
        statements=$(sqlite3 -readonly "$folder/DBKelvane.mdb" 'SELECT count(*) FROM QUS' 2>/dev/null || true)
        settings=$(sqlite3 -readonly "$folder/Theme.skn" 'SELECT count(*) FROM Theme' 2>/dev/null || true)
        if [ "$statements" = 80 ] && [ "$settings" = 1 ]; then
            kill -0 "$program_pid" 2>/dev/null ||
                fail "$executable ended after creating the databases: $(cat "$scratch/program.log")"
            stop_program
            return 0
        fi
        kill -0 "$program_pid" 2>/dev/null ||
            fail "$executable ended without creating the databases in $folder: $(cat "$scratch/program.log")"
        sleep 0.1
    done
    fail "$executable did not create the databases in $folder within 15 s"
}

# Width and height of a PNG file, from its header.
png_size() {
    od -An -tu1 -j16 -N8 "$1" | awk '{ printf "%dx%d", $3 * 256 + $4, $7 * 256 + $8 }'
}
