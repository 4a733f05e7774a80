#!/bin/sh
# The README's headless example runs as written: the commands of its block, with the README's
# program path replaced by the one under test, in a directory that holds the source's data/.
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
echo "README example ran"
