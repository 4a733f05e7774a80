#!/bin/sh
# topovu-library as a user runs it, and its outputs opened by the real clients of their formats:
# the database by sqlite3, the GeoJSON and KML by GDAL's ogrinfo (feature counts against the
# index), the HTML page by headless Chromium from file:// with no network.
# Usage: library_clients.sh TOPOVU_LIBRARY SOURCE_DIR CHECK   (CHECK: cli sqlite3 ogrinfo chromium)
# Exit 77 (skipped) when the client of the check is not installed.
set -eu
lib=$1
src=$2
check=$3
need() { command -v "$1" >/dev/null 2>&1 || { echo "no $1: skipped"; exit 77; }; }
case $check in
sqlite3) need sqlite3 ;;
ogrinfo) need ogrinfo; need sqlite3 ;;
chromium) need chromium; [ -x /usr/bin/python3 ] || { echo "no python3: skipped"; exit 77; } ;;
esac
work=$(mktemp -d "${TMPDIR:-/tmp}/topovu-library.XXXXXX")
trap 'rm -rf "$work"' EXIT
db=$work/library.db
fail() { echo "library_clients: $*" >&2; exit 1; }

"$lib" index "$src/data/demo" --db "$db" > "$work/index.txt"
objects=$(sqlite3 "$db" "SELECT count(*) FROM object" 2>/dev/null || echo none)

case $check in
cli)
    grep -q " bytes in 31 files ... OK" "$work/index.txt" || fail "index: $(cat "$work/index.txt")"
    "$lib" index "$src/data/demo" --db "$db" | grep -q " 0 read, 34 unchanged" || fail "re-index read files"
    # The demo's VOR 113.05 lies in FRANKFRT.
    "$lib" find --db "$db" --kind vor --freq 113.05 > "$work/find.txt"
    [ "$(wc -l < "$work/find.txt")" = 1 ] && grep -q "FRANKFRT.SC1	vor	113.05	" "$work/find.txt" \
        || fail "find: $(cat "$work/find.txt")"
    "$lib" find --db "$db" --kind com --text 'rhein tow*' --json | grep -q '"station":"RHEIN TOWER"' \
        || fail "find --json"
    "$lib" overlaps --db "$db" | grep -q "PARISCDG.SC1	.*PARISORY.SC1	" || fail "overlaps"
    set +e
    "$lib" check --db "$db" > "$work/check.txt"; status=$?
    "$lib" find --db "$work/none.db" 2> "$work/err.txt"; missing=$?
    "$lib" find --db "$db" --kind vortac 2> "$work/err2.txt"; badkind=$?
    "$lib" index "$work/no-such-dir" --db "$db" 2> "$work/err3.txt"; baddir=$?
    printf 'not a database, a letter\n%.0s' 1 2 3 > "$work/letter.txt"
    cp "$work/letter.txt" "$work/letter.orig"
    "$lib" index "$src/data/demo" --db "$work/letter.txt" 2> "$work/err4.txt"; notdb=$?
    set -e
    [ $status = 1 ] && grep -q "BREMEN.SC1	radius 0" "$work/check.txt" || fail "check: $status"
    # Against a reference with FRANKFRT's VOR 1 km from where the scenery has it, and its NDB
    # 335 nowhere: the VOR passes, the NDB does not.
    printf 'I\n810 Version - test\n%s\n%s\n99\n' \
        "3  50.0064000  8.6581000    364 11305 130    1.0 FFM  FRANKFURT VOR-DME" \
        "3  48.0000000  8.0000000    364 11230 130    1.0 XXX  FAR VOR" > "$work/nav.dat"
    set +e
    "$lib" check --db "$db" --reference "$work/nav.dat" --json > "$work/ref.txt"; status=$?
    "$lib" check --db "$db" --reference "$work/no-nav.dat" 2> "$work/err5.txt"; noref=$?
    set -e
    [ $status = 1 ] || fail "check --reference: $status"
    grep "FRANKFRT" "$work/ref.txt" | grep -q '"problem":"NDB 335 kHz at .*none on that frequency' \
        || fail "check --reference: the NDB"
    ! grep -q '"problem":"VOR 113.05 MHz' "$work/ref.txt" || fail "check --reference: the VOR"
    [ $noref = 2 ] && [ -s "$work/err5.txt" ] || fail "a missing reference: $noref"
    # The real airports of the demo, made from the same slice of the real world: every NDB, VOR
    # and ILS of theirs has its real station within 5 km.
    if [ -d "$src/data/demo/real" ] && [ -f "$src/data/real/nav.dat" ]; then
        "$lib" index "$src/data/demo/real" --db "$work/real.db" >/dev/null
        "$lib" check --db "$work/real.db" --reference "$src/data/real/nav.dat" > "$work/real.txt" \
            || fail "the real airports against the real navaids: $(head -3 "$work/real.txt")"
        [ "$("$lib" find --db "$work/real.db" --kind ils | wc -l)" -gt 5 ] || fail "no real ILS"
    fi
    [ $missing = 2 ] && grep -q "no library yet" "$work/err.txt" || fail "missing db: $missing"
    [ ! -e "$work/none.db" ] || fail "find made a database"
    [ $badkind = 2 ] && grep -q "is none of ndb" "$work/err2.txt" || fail "bad kind: $badkind"
    [ $baddir = 2 ] && grep -q "No such file or directory" "$work/err3.txt" || fail "bad dir: $baddir"
    [ $notdb = 2 ] && grep -q "not a topovu-library database" "$work/err4.txt" || fail "not a db"
    cmp -s "$work/letter.txt" "$work/letter.orig" || fail "a file that is not a database was changed"
    # The default library lives in the user's cache directory, made when missing.
    XDG_CACHE_HOME=$work/cache "$lib" index "$src/data/demo" >/dev/null
    [ -s "$work/cache/topovu/library.db" ] || fail "no library in XDG_CACHE_HOME"
    ;;
sqlite3)
    [ "$objects" -gt 300 ] || fail "sqlite3 counts $objects objects"
    [ "$(sqlite3 "$db" "PRAGMA integrity_check")" = ok ] || fail "integrity"
    [ "$(sqlite3 "$db" "SELECT file FROM scenery s JOIN object o ON o.scenery = s.id
                        WHERE o.kind = 'vor' AND abs(o.freq - 113.05) < 0.001")" = FRANKFRT.SC1 ] \
        || fail "sqlite3 does not find the VOR"
    ;;
ogrinfo)
    sceneries=$(sqlite3 "$db" "SELECT count(*) FROM scenery WHERE radius > 0")
    "$lib" export --db "$db" --geojson "$work/library.geojson" >/dev/null
    "$lib" export --db "$db" --kml "$work/library.kml" >/dev/null
    count() { ogrinfo -ro -so -al "$@" 2>/dev/null | sed -n 's/^Feature Count: //p' | tr '\n' ' '; }
    [ "$(count "$work/library.geojson")" = "$((sceneries + objects)) " ] \
        || fail "GeoJSON: $(count "$work/library.geojson"), index: $sceneries + $objects"
    [ "$(count "$work/library.kml")" = "$sceneries $objects " ] \
        || fail "KML: $(count "$work/library.kml"), index: $sceneries and $objects"
    ogrinfo -ro -al -where "kind = 'vor' AND freq = 113.05" "$work/library.geojson" 2>/dev/null \
        | grep -q "FRANKFRT.SC1" || fail "GDAL does not find the VOR's properties"
    ogrinfo -ro -al "$work/library.geojson" 2>/dev/null | grep -q "POLYGON ((" || fail "no polygons"
    ;;
chromium)
    "$lib" export --db "$db" --html "$work/page" --map "$src/data/EUR.MAP" >/dev/null
    # No network: an empty profile, nothing in the background, and the page read from file://.
    browse() {
        sandbox=""
        [ "$(id -u)" = 0 ] && sandbox="--no-sandbox"
        rm -rf "$work/profile" && mkdir "$work/profile"
        timeout 120 chromium --headless --disable-gpu --disable-quic --no-first-run \
            --disable-background-networking --disable-component-update --disable-sync \
            --user-data-dir="$work/profile" $sandbox --window-size=1100,750 "$@" 2>/dev/null
    }
    browse --screenshot="$work/shot.png" "file://$work/page/index.html" >/dev/null
    [ -s "$work/shot.png" ] || fail "no screenshot"
    # Circles in yellow over coastlines in green: enough pixels of each in the map's part.
    /usr/bin/python3 "$src/tests/png_colours.py" "$work/shot.png" 0 30 750 750 > "$work/colours.txt"
    read -r green yellow < "$work/colours.txt"
    [ "$green" -gt 5000 ] && [ "$yellow" -gt 2000 ] || fail "screenshot: $green green, $yellow yellow"
    # The search box finds an object, and an address shows one scenery's objects.
    browse --dump-dom "file://$work/page/index.html#find=rhein*" > "$work/find.html"
    grep -q "119.25 RHEIN TOWER" "$work/find.html" || fail "search finds nothing"
    browse --dump-dom "file://$work/page/index.html#scenery=FRANKFRT.SC1" > "$work/one.html"
    grep -q "<h2>FRANKFRT Rhine Main demo field</h2>" "$work/one.html" && grep -q "7C/25C" "$work/one.html" \
        || fail "a scenery's objects are not shown"
    ;;
*) fail "unknown check $check" ;;
esac
echo "library_clients: $check ok"
