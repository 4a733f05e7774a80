#!/bin/sh
# topovu-sc1 --airports --all over a whole apt.dat with its nav.dat: every airport read, every
# scenery written (to a scratch directory), three runs, wall-clock seconds min / median / max and
# the peak memory of the last run (GNU time, where installed).
# Usage: bench/airports.sh [--build DIR] [APT NAV]
# Without APT and NAV it takes FlightGear's files where flightgear-data-base is installed, or
# where data/real/README.md's commands took them out of the package in /tmp; without those it runs on the
# slice in data/real, so that it always runs.
#
# Measured on the development machine (15 cores, ext4, January 2027), FlightGear's files of
# flightgear-data-base 1:2020.3.16+dfsg-1 (34 074 airports, 27 486 of them land airports):
#   21 083 sceneries written, 6 537 without a land runway and 6 454 off the plane passed over;
#   2.4 s wall clock on a quiet machine (1.0 s user, 1.0 s system; the read and inflate of the
#   file alone take 0.5 s), 4 to 14 s while other builds kept it busy (load 35 to 45), the wait
#   being the disk's; peak memory 17 MiB, the file being read piece by piece.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build/default
if [ "${1:-}" = --build ]; then build=$(cd "$2" && pwd); shift 2; fi
sc1=$build/tools/sc1/sc1
[ -x "$sc1" ] || { echo "airports.sh: $sc1 is not built" >&2; exit 2; }
if [ $# -eq 2 ]; then
    apt=$1 nav=$2
else
    apt="" nav=""
    for fg in /usr/share/games/flightgear /tmp/usr/share/games/flightgear; do
        if [ -f "$fg/Airports/apt.dat.gz" ] && [ -f "$fg/Navaids/nav.dat.gz" ]; then
            apt=$fg/Airports/apt.dat.gz nav=$fg/Navaids/nav.dat.gz
            break
        fi
    done
    if [ -z "$apt" ]; then
        echo "airports.sh: no full apt.dat found; timing the slice in data/real instead" >&2
        apt=$root/data/real/apt.dat nav=$root/data/real/nav.dat
    fi
fi
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
times=""
for run in 1 2 3; do
    start=$(date +%s.%N)
    "$sc1" --airports "$apt" --nav "$nav" --all "$out" > "$out.summary" 2>/dev/null || true
    end=$(date +%s.%N)
    times="$times $(awk "BEGIN { print $end - $start }")"
done
sort_times=$(printf '%s\n' $times | sort -n | tr '\n' ' ')
set -- $sort_times
echo "airports: $apt"
cat "$out.summary"
rm -f "$out.summary"
printf 'wall clock: min %.2f s, median %.2f s, max %.2f s\n' "$1" "$2" "$3"
if [ -x /usr/bin/time ]; then
    /usr/bin/time -f 'last run: %e s, %U s user, %S s system, peak %M KiB' \
        "$sc1" --airports "$apt" --nav "$nav" --all "$out" >/dev/null 2>"$out.time" || true
    tail -1 "$out.time"
    rm -f "$out.time"
fi
