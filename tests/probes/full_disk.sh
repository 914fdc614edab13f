#!/usr/bin/env bash
# A full disk met by every writer of the programs: the trial balance written as TSV, PDF and XLSX,
# a database created, and a database read (its shared-memory file cannot be made). Each run must
# fail with a message that names the file and says why, leave nothing of its own beside the file,
# and keep the file that was there. It mounts small tmpfs file systems, so it needs root with the
# right to mount; the suite covers the same paths with a file-size limit instead.
#
# usage: tests/probes/full_disk.sh [BUILD_DIR]     (exit 0: all held; 1: a failure; 77: cannot mount)
set -uo pipefail
bin=$(cd "${1:-build}" && pwd)/host
work=$(mktemp -d)
disk=$work/disk
cleanup() { umount "$disk" 2>/dev/null; rm -rf "$work"; }
trap cleanup EXIT
mkdir "$disk" "$work/rt"
chmod 700 "$work/rt"
export VORTA_SETTINGS=$work/balancete.ini XDG_RUNTIME_DIR=$work/rt LC_ALL=C.UTF-8
failures=0

# mount SIZE: a fresh, empty disk of that size at $disk
mount_disk() {
    umount "$disk" 2>/dev/null
    if ! mount -t tmpfs -o "size=$1" tmpfs "$disk" 2>/dev/null; then
        echo "full_disk: cannot mount a tmpfs here (needs root and the right to mount)"
        exit 77
    fi
}
fill_disk() { dd if=/dev/zero of="$disk/fill" bs=4k 2>/dev/null; sync; }

# expect NAME STATUS OUTPUT WANTED...: the run's status is 1 and its output holds every WANTED text
expect() {
    local name=$1 status=$2 output=$3
    shift 3
    local ok=1
    [ "$status" -eq 1 ] || ok=0
    for wanted in "$@"; do
        grep -qF -- "$wanted" <<<"$output" || ok=0
    done
    grep -qF '[ERROR]' <<<"$output" && ok=0
    if [ $ok -eq 1 ]; then
        echo "ok   $name: $output"
    else
        echo "FAIL $name (status $status): $output"
        failures=$((failures + 1))
    fi
}

# only NAME FILE...: the disk holds exactly these files
only() {
    local name=$1
    shift
    local found wanted
    found=$(ls -A "$disk" | sort | tr '\n' ' ')
    wanted=$( (($#)) && printf '%s\n' "$@" | sort | tr '\n' ' ')
    if [ "$found" != "$wanted" ]; then
        echo "FAIL $name: the disk holds $found instead of $wanted"
        failures=$((failures + 1))
    fi
}

"$bin/vorta-db" create "$work/demo.db" --demo >/dev/null || { echo "full_disk: vorta-db create failed"; exit 1; }
period=(--company 1 --month 1 --year "$(date +%Y)")

for output in tsv pdf xlsx; do
    mount_disk 256k
    printf 'anterior' >"$disk/anterior.$output"
    fill_disk
    for target in "novo.$output" "anterior.$output"; do
        message=$("$bin/vorta-balancete" "${period[@]}" "--$output" "$disk/$target" 2>&1 | grep -v XDG_RUNTIME)
        expect "--$output $target" "${PIPESTATUS[0]}" "$message" "$target" "não há espaço em disco"
    done
    only "--$output" fill "anterior.$output"
    [ "$(cat "$disk/anterior.$output")" = anterior ] || { echo "FAIL --$output: the old file changed"; failures=$((failures + 1)); }
done

mount_disk 2m
message=$("$bin/vorta-db" create "$disk/livros.db" --demo 2>&1)
expect "create" $? "$message" "não foi possível criar $disk/livros.db" "disk is full"
only "create"

mount_disk 32m
cp "$work/demo.db" "$disk/demo.db"
fill_disk
message=$("$bin/vorta-db" sql "$disk/demo.db" "select count(*) from dual" 2>&1)
expect "reading" $? "$message" "$disk/demo.db-shm: No space left on device"

[ $failures -eq 0 ] && echo "full_disk: every run said what happened" || echo "full_disk: $failures failures"
[ $failures -eq 0 ]
