#!/bin/sh
# End to end in a real window: the same input script runs headless and in an SDL window on a
# private X server; the window's pixels (an X screenshot, scaled back) must equal the headless
# snapshot, and so must the window run's own framebuffer snapshot.
# Usage: window_e2e.sh TOPOVU_BINARY SOURCE_DIR      (exit 77: skipped, no X server here)
set -eu
exe=$1
src=$2
for tool in Xvfb xdotool import convert compare; do
    command -v "$tool" >/dev/null 2>&1 || { echo "SKIP: $tool is not installed, no X server can be had"; exit 77; }
done

tmp=$(mktemp -d)
xpid=""
cleanup() {
    [ -n "$xpid" ] && kill "$xpid" 2>/dev/null || true
    rm -rf "$tmp"
}
trap cleanup EXIT INT TERM

# A small world: the program's files and a few demo sceneries on drive C: = the temporary dir.
mkdir -p "$tmp/PROG" "$tmp/SC"
cp "$src/data/TOPOVU.HLP" "$src/data/GB.MAP" "$tmp/PROG/"
: > "$tmp/PROG/EUR.MAP"
cp "$src/data/demo/LONDONHR.SC1" "$src/data/demo/GATWICK.SC1" "$src/data/demo/MANCHSTR.SC1" "$tmp/SC/"

script() {  # $1: the snapshot file; $2: the script's end
    cat <<SCRIPT
key SPACE
key 5
wait 0.5
snapshot $1
$2
SCRIPT
}

run() {  # $1: display kind, $2: script file
    (cd "$tmp" && TOPOVU_DISPLAY=$1 TOPOVU_INPUT=$2 TOPOVU_DRIVES="C=$tmp" TOPOVU='C:\PROG' \
        TOPOVU_DATE=01-01-2000 "$exe" 'SD=C:\SC' 'MAP=GB' >/dev/null 2>"$tmp/$1.err")
}

script "$tmp/headless.png" "$(printf 'key ESC\nkey ESC')" > "$tmp/headless.script"
run headless "$tmp/headless.script" || { echo "FAIL: headless run"; cat "$tmp/headless.err"; exit 1; }

# A private X server on a free display number, so the test never touches the user's display
# and runs beside other tests that start their own.
Xvfb -displayfd 3 -screen 0 1600x1200x24 -nolisten tcp 3>"$tmp/display" >/dev/null 2>&1 &
xpid=$!
i=0
until [ -s "$tmp/display" ]; do
    i=$((i + 1))
    [ $i -gt 100 ] && { echo "SKIP: the X server did not start"; exit 77; }
    sleep 0.1
done
DISPLAY=:$(head -n 1 "$tmp/display")
export DISPLAY
i=0
until xdotool getdisplaygeometry >/dev/null 2>&1; do
    i=$((i + 1))
    [ $i -gt 100 ] && { echo "SKIP: the X server does not answer"; exit 77; }
    sleep 0.1
done

# The window holds its picture until the test has seen it and ends the run with ESC ESC, as a
# user would; the script's long wait only bounds a run whose keys never come.
script "$tmp/window_fb.png" "wait 120" > "$tmp/window.script"
run window "$tmp/window.script" &
prog=$!
i=0
until [ -s "$tmp/window_fb.png" ]; do
    i=$((i + 1))
    [ $i -gt 200 ] && { echo "FAIL: the window run never reached its snapshot"; cat "$tmp/window.err"; exit 1; }
    sleep 0.1
done
win=$(xdotool search --sync --name '^TOPOVU$' | head -n 1)
[ -n "$win" ] || { echo "FAIL: no TOPOVU window"; exit 1; }
convert "$tmp/headless.png" -type TrueColor "$tmp/headless_rgb.png"
# The picture is on the screen a moment after the snapshot; a busy X server may take longer.
i=0
while :; do
    import -window "$win" "$tmp/xshot.png"
    convert "$tmp/xshot.png" -sample 640x480! -type TrueColor "$tmp/xshot_small.png"
    shown=$(compare -metric AE "$tmp/headless_rgb.png" "$tmp/xshot_small.png" null: 2>&1 || true)
    [ "$shown" = 0 ] && break
    i=$((i + 1))
    [ $i -gt 50 ] && break
    sleep 0.2
done
xdotool windowfocus --sync "$win" key Escape key Escape
wait $prog || { echo "FAIL: the window run ended badly"; cat "$tmp/window.err"; exit 1; }

# The window shows the 640 x 480 screen scaled by two, nearest neighbour: take every second pixel.
convert "$tmp/window_fb.png" -type TrueColor "$tmp/window_rgb.png"
geometry=$(convert "$tmp/xshot.png" -format '%wx%h' info:)
[ "$geometry" = 1280x960 ] || { echo "FAIL: window is $geometry, not 1280x960"; exit 1; }
fb=$(compare -metric AE "$tmp/headless_rgb.png" "$tmp/window_rgb.png" null: 2>&1 || true)
[ "$fb" = 0 ] || { echo "FAIL: the window's framebuffer differs from headless in $fb pixels"; exit 1; }
[ "$shown" = 0 ] || { echo "FAIL: the window shows $shown pixels other than the headless snapshot"; exit 1; }
echo "window and headless agree pixel for pixel"
