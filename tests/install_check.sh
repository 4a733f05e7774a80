#!/bin/sh
# The installed program as a user gets it: the manual pages read without warnings, the desktop
# entry validates, and `cmake --install` into a fresh prefix gives a launcher that finds its maps
# from any directory, keeps a TOPOVU the user set, and runs the manual page's example as written.
# Usage: install_check.sh BUILD_DIR SOURCE_DIR      (exit 77: skipped, a tool is missing)
set -eu
build=$1
src=$2
for tool in man desktop-file-validate; do
    command -v "$tool" >/dev/null 2>&1 || { echo "SKIP: $tool is not installed"; exit 77; }
done
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

for page in "$src/docs/topovu.6" "$src/docs/topovu-sc1.1" "$src/docs/topovu-remote.1" \
            "$src/docs/topovu-prn2png.1"; do
    MANWIDTH=80 man --warnings -l "$page" > "$tmp/page.txt" 2> "$tmp/warnings.txt"
    [ ! -s "$tmp/warnings.txt" ] || { cat "$tmp/warnings.txt" >&2; fail "man warns about $page"; }
done
desktop-file-validate "$src/packaging/topovu.desktop" > "$tmp/desktop.txt" 2>&1 || true
[ ! -s "$tmp/desktop.txt" ] || { cat "$tmp/desktop.txt" >&2; fail "desktop entry"; }

prefix="$tmp/prefix dir"
cmake --install "$build" --prefix "$prefix" >/dev/null
topovu="$prefix/bin/topovu"
[ -x "$topovu" ] && [ -x "$prefix/libexec/topovu/topovu" ] || fail "launcher or binary not installed"
[ -f "$prefix/share/topovu/EUR.MAP" ] && [ -f "$prefix/share/topovu/TOPOVU.HLP" ] || fail "data"
[ -f "$prefix/share/topovu/demo/FRANKFRT.SC1" ] && [ ! -e "$prefix/share/topovu/demo/src" ] || fail "demo"
for tool in sc1 remote prn2png; do
    [ -x "$prefix/bin/topovu-$tool" ] || fail "topovu-$tool"
    [ -f "$prefix/share/man/man1/topovu-$tool.1.gz" ] || fail "manual page of topovu-$tool"
done

mkdir "$tmp/elsewhere"
cd "$tmp/elsewhere"
unset TOPOVU || true
"$topovu" '/?' </dev/null > help.txt
grep -q "ENVIRONMENT OPTIONS" help.txt || fail "/? through the launcher"

# The manual page's example, with the installed prefix in place of /usr.
printf 'key SPACE\nsnapshot overview.png\nkey ESC\nkey ESC\n' > walk.script
TOPOVU_DISPLAY=headless TOPOVU_INPUT=walk.script \
    "$topovu" "SD=$prefix/share/topovu/demo" </dev/null > run.txt || fail "headless demo run"
[ -s overview.png ] || fail "no snapshot from the installed demo"

# A TOPOVU the user set stays: an empty working directory has no EUR.MAP, so the program shows
# its command-line pages instead of starting.
mkdir "$tmp/empty"
TOPOVU="$tmp/empty" TOPOVU_DISPLAY=headless "$topovu" </dev/null > own.txt
grep -q "COMMAND LINE OPTIONS" own.txt && ! grep -q "ENVIRONMENT OPTIONS" own.txt \
    || fail "the launcher replaced the user's TOPOVU"
echo "install check passed"
