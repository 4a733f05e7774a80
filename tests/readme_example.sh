#!/bin/sh
# The README's examples run as written: the commands of their blocks, with the README's program
# path replaced by the one under test, in a directory that holds the source's data/. The headless
# example as it stands; the first one of "Running it yourself" with a script for its window.
# Usage: readme_example.sh TOPOVU_BINARY SOURCE_DIR
set -eu
exe=$1
src=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT INT TERM
# The block after the heading, between its fences.
awk '/^### Headless with an input script/ { h = 1; next }
     h && /^```/ { if (inside) exit; inside = 1; next }
     inside { print }' "$src/README.md" > "$tmp/block"
[ -s "$tmp/block" ] || { echo "no example block in README.md"; exit 1; }
sed -e "s|build/default/topovu|$exe|g" -e "s|/tmp/topovu-demo|$tmp/demo|g" "$tmp/block" > "$tmp/run.sh"
mkdir "$tmp/work"
ln -s "$src/data" "$tmp/work/data"
status=0
(cd "$tmp/work" && sh -e "$tmp/run.sh" >"$tmp/out" 2>&1) || status=$?
[ "$status" -eq 0 ] || { echo "the example ended with status $status"; cat "$tmp/out"; exit 1; }
# A map frame, not the help pages: the snapshot exists and the run ended at the exit's P.S.
[ -s "$tmp/work/first.png" ] || { echo "no snapshot first.png"; cat "$tmp/out"; exit 1; }
grep -q "P.S.: You can type" "$tmp/out" || { echo "the run did not end at the exit"; cat "$tmp/out"; exit 1; }

# The first example of "Running it yourself" opens the demo: a map frame, not the help pages.
awk '/^## Running it yourself/ { h = 1; next }
     h && /^```/ { if (inside) exit; inside = 1; next }
     inside { print }' "$src/README.md" > "$tmp/first"
[ -s "$tmp/first" ] || { echo "no first example in README.md"; exit 1; }
sed -e "s|build/default/topovu|$exe|g" -e "s|/tmp/topovu-data|$tmp/data-copy|g" "$tmp/first" \
    > "$tmp/first.sh"
printf 'key X\nsnapshot %s\nkey ESC\nkey ESC\n' "$tmp/frame.png" > "$tmp/first.script"
# A real copy of data/, so that what the example copies from it is no link back to the source.
mkdir "$tmp/work2"
cp -r "$src/data" "$tmp/work2/data"
status=0
(cd "$tmp/work2" && TOPOVU_DISPLAY=headless TOPOVU_INPUT="$tmp/first.script" \
    sh -e "$tmp/first.sh" >"$tmp/out" 2>&1) || status=$?
[ "$status" -eq 0 ] || { echo "the first example ended with status $status"; cat "$tmp/out"; exit 1; }
[ -s "$tmp/frame.png" ] || { echo "the first example showed no map"; cat "$tmp/out"; exit 1; }
grep -q "P.S.: You can type" "$tmp/out" || { echo "the first example did not end at the exit"; exit 1; }
echo "README examples ran"
