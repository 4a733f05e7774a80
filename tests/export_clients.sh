#!/bin/sh
# The exports of the demo opened by the real tools of their fields: the program exports DXF, EPS,
# HPGL and ASCII at three views, then tests/export_check.py checks one kind.
# Usage: export_clients.sh TOPOVU SOURCE_DIR CHECK   (CHECK: see export_check.py)
# Exit 77 (skipped) when the tool of the check is not installed.
set -e
exe=$1
src=$2
check=$3
python=/usr/bin/python3
[ -x "$python" ] || { echo "no $python: skipped"; exit 77; }
need() { command -v "$1" >/dev/null 2>&1 || { echo "no $1: skipped"; exit 77; }; }
case $check in
dxf-ezdxf) "$python" -c "import ezdxf" 2>/dev/null || { echo "no ezdxf: skipped"; exit 77; } ;;
dxf-librecad) need librecad ;;
eps-ghostscript) need gs ;;
hpgl-hp2xx) need hp2xx ;;
esac

work=$(mktemp -d "${TMPDIR:-/tmp}/topovu-clients.XXXXXX")
trap 'rm -rf "$work"' EXIT

# One run per zoom: the demo sceneries are copied fresh, every export goes to a directory of
# its own (the ASCII list lies in the scenery directory).
# The view is set up by script lines, separated by ";".
export_at() {
    name=$1
    view=$2
    dir=$work/$name
    mkdir -p "$dir/out" "$dir/sc"
    cp "$src"/data/demo/*.SC1 "$dir/sc/"
    cp "$src"/data/demo/*.lbl "$src"/data/demo/*.MOD "$dir/sc/" 2>/dev/null || true
    {
        echo "key SPACE"
        printf '%s\n' "$view" | tr ';' '\n'

        for entry in D E G A; do
            echo "key O"
            echo "key $entry"
            echo "key SPACE"
        done
        echo "key ESC"
        echo "key ESC"
    } > "$dir/script"
    win() { printf 'C:%s' "$(printf '%s' "$1" | tr '/' '\\')"; }
    (cd "$dir" && TOPOVU="$(win "$src/data")" LBL="$(win "$dir/sc/")" OUTDXF="$(win "$dir/out")" OUTEPS="$(win "$dir/out")" \
        OUTHPGL="$(win "$dir/out")" TOPOVU_DISPLAY=headless TOPOVU_INPUT="$dir/script" \
        "$exe" "SD=$(win "$dir/sc")" > "$dir/terminal" 2>&1) || {
        echo "the export run at $name failed:"; cat "$dir/terminal"; exit 1;
    }
    for f in out/OUT.DXF out/OUT.EPS out/OUT.PLT sc/OUT.ASC; do
        [ -s "$dir/$f" ] || { echo "no $f at $name"; exit 1; }
    done
}

# Zoom 1 ("0"); zoom 0.05 ("4") with every object class of the [D]ISPLAY menu switched on;
# zoom 0.011 ("3") on FRANKFRT with the labels of FRANKFRT.lbl.
k() { for key in "$@"; do printf 'key %s;' "$key"; done; }
export_at zoom1 "$(k 0)"
export_at close "$(k 4 D + P 2 3 4 5 6 7 L ESC)"
export_at labels "$(k D L ESC F G)type FRANKFRT;$(k ENTER 3)"

# Not exec: the trap removes the exports when the check has ended.
status=0
"$python" "$src/tests/export_check.py" "$check" "$src/data/demo" "$work/zoom1" "$work/close" \
    "$work/labels" || status=$?
exit "$status"
