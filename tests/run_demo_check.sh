#!/bin/sh
# `make run` as a user meets it, on a copy of the clone: with a display that cannot be reached
# the demo runs headless instead of failing; in a window (Xvfb) a map label, a scenery label, a
# DXF and the settings saved change nothing in the clone; and every run starts from empty
# output directories, so nothing of an earlier run is listed again.
# Usage: run_demo_check.sh TOPOVU_BINARY SOURCE_DIR
set -eu
exe=$(readlink -f "$1")
src=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT INT TERM
fail() { echo "FAIL: $*" >&2; exit 1; }
clone=$tmp/clone
mkdir -p "$clone" "$tmp/build"
cp -r "$src/scripts" "$src/data" "$clone/"
ln -s "$exe" "$tmp/build/topovu"
listing() { (cd "$clone" && find . -type f -exec cksum {} + | sort); }
listing > "$tmp/before"

# A display that is not there.
mkdir -p "$tmp/build/demo" "$tmp/build/demo-exports"
touch "$tmp/build/demo/old-hardcopy.png" "$tmp/build/demo-exports/OLD.DXF"
env -u WAYLAND_DISPLAY -u TOPOVU_DISPLAY DISPLAY=:182 sh "$clone/scripts/run-demo" "$tmp/build" \
    > "$tmp/unreachable.txt" 2>&1 || { cat "$tmp/unreachable.txt"; fail "run-demo with DISPLAY=:182"; }
[ -s "$tmp/build/demo/02-overview.png" ] || fail "no headless snapshots after DISPLAY=:182"
[ ! -e "$tmp/build/demo/old-hardcopy.png" ] && [ ! -e "$tmp/build/demo-exports/OLD.DXF" ] \
    || fail "an earlier run's files are still there"
listing > "$tmp/after-headless"
cmp -s "$tmp/before" "$tmp/after-headless" || { diff "$tmp/before" "$tmp/after-headless"; fail "the headless demo wrote into the clone"; }

# A window, where the user places a label on the map and one on a scenery and saves.
command -v xvfb-run >/dev/null 2>&1 || { echo "SKIP: the window part needs xvfb-run"; exit 0; }
cat > "$tmp/user.script" <<'SCRIPT'
key SPACE
key S
key P
key Y
type MAP LABEL
key ENTER
click 300 230
key S
key P
key N
type SCENERY LABEL
key ENTER
click 330 250
key O
key D
key SPACE
key U
SCRIPT
TOPOVU_INPUT=$tmp/user.script xvfb-run -a -s "-screen 0 800x600x24" \
    sh "$clone/scripts/run-demo" "$tmp/build" > "$tmp/window.txt" 2>&1 \
    || { cat "$tmp/window.txt"; fail "run-demo in a window"; }
grep -q "NEW SETTINGS SAVED" "$tmp/window.txt" || { cat "$tmp/window.txt"; fail "the window run did not end with U"; }
[ -s "$tmp/build/demo-work/EUR.lbl" ] && grep -q "MAP LABEL" "$tmp/build/demo-work/EUR.lbl" \
    || fail "the map label is not in the working directory's copy"
listing > "$tmp/after-window"
cmp -s "$tmp/before" "$tmp/after-window" || { diff "$tmp/before" "$tmp/after-window"; fail "the window demo wrote into the clone"; }
echo "run-demo: headless without a display, nothing written into the clone"
