#!/bin/sh
# The installed program as a user gets it: the manual pages read without warnings, the desktop
# entry and the AppStream metadata validate, and `cmake --install` into a prefix with a blank in
# its name gives a launcher that finds its maps from any directory, makes the user's own home
# without ever replacing a file of theirs, keeps a TOPOVU the user set, runs the manual page's
# example as written, and passes a user's first hour (tests/user_world.sh).
# Usage: install_check.sh BUILD_DIR SOURCE_DIR      (exit 77: skipped, a tool is missing)
set -eu
build=$1
src=$2
for tool in man desktop-file-validate appstreamcli; do
    command -v "$tool" >/dev/null 2>&1 || { echo "SKIP: $tool is not installed"; exit 77; }
done
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
# The user of tests/user_world.sh reads the installed files.
chmod 755 "$tmp"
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
done
# Every command installed has its manual page, and the page is in the package's sources.
for cmd in "$prefix"/bin/*; do
    name=${cmd##*/}
    case $name in
    topovu) page=$prefix/share/man/man6/topovu.6.gz ;;
    *) page=$prefix/share/man/man1/$name.1.gz ;;
    esac
    [ -f "$page" ] || fail "$name has no manual page"
done
metainfo=$prefix/share/metainfo/org.example.topovu.metainfo.xml
appstreamcli validate --no-net "$metainfo" > "$tmp/appstream.txt" 2>&1 \
    || { cat "$tmp/appstream.txt" >&2; fail "the AppStream metadata"; }
grep -q '<launchable type="desktop-id">topovu.desktop</launchable>' "$metainfo" \
    && [ -f "$prefix/share/applications/topovu.desktop" ] || fail "the metadata's launchable"

mkdir "$tmp/elsewhere"
cd "$tmp/elsewhere"
unset TOPOVU OUTDXF OUTEPS OUTHPGL OUTREPORT LBL XDG_DATA_HOME || true
HOME=$tmp/user
export HOME
mkdir "$HOME"
own=$HOME/.local/share/topovu
"$topovu" '/?' </dev/null > help.txt
grep -q "ENVIRONMENT OPTIONS" help.txt || fail "/? through the launcher"

[ -d "$own/scenery" ] && [ -f "$own/scenery/FRANKFRT.SC1" ] || fail "no home with the demo's copy"

# The manual page's example, as written.
printf 'key SPACE\nsnapshot overview.png\nkey ESC\nkey ESC\n' > walk.script
TOPOVU_DISPLAY=headless TOPOVU_INPUT=walk.script \
    "$topovu" "SD=$HOME/.local/share/topovu/scenery" </dev/null > run.txt || fail "headless demo run"
[ -s overview.png ] || fail "no snapshot from the installed demo"

# The menu entry's command starts in the home's scenery directory; host settings naming files
# are still taken from where the user started it.
printf 'key ESC\nkey ESC\n' > quit.script
TOPOVU_DISPLAY=headless TOPOVU_INPUT=quit.script TOPOVU_SNAPSHOT=last.png "$topovu" --home \
    </dev/null > home.txt || fail "--home with a relative input script"
[ -s last.png ] && [ ! -e "$own/scenery/last.png" ] || fail "--home: the snapshot is not where the user started"

# The home is the user's: a file of theirs (in any letter case) stays, the scenery directory is
# never filled again, and a link whose install has gone follows the one that runs now.
rm "$own/GB.MAP" "$own/EUR.MAP"
printf 'my own map' > "$own/gb.map"
ln -s "$tmp/gone/EUR.MAP" "$own/EUR.MAP"
printf 'my help' > "$own/TOPOVU.HLP.tmp" && rm "$own/TOPOVU.HLP" && mv "$own/TOPOVU.HLP.tmp" "$own/TOPOVU.HLP"
rm "$own/scenery/BERLIN.SC1"
TOPOVU_DISPLAY=headless TOPOVU_INPUT=quit.script "$topovu" </dev/null > /dev/null || fail "second run"
[ "$(cat "$own/gb.map")" = "my own map" ] && [ ! -e "$own/GB.MAP" ] || fail "the user's gb.map"
[ "$(cat "$own/TOPOVU.HLP")" = "my help" ] || fail "the user's TOPOVU.HLP was replaced"
[ "$(readlink "$own/EUR.MAP")" = "$prefix/share/topovu/EUR.MAP" ] || fail "the dangling EUR.MAP link"
[ ! -e "$own/scenery/BERLIN.SC1" ] || fail "the scenery directory was filled again"

# A TOPOVU the user set stays: an empty working directory has no EUR.MAP, so the program shows
# its command-line pages instead of starting.
mkdir "$tmp/empty"
TOPOVU="$tmp/empty" TOPOVU_DISPLAY=headless "$topovu" </dev/null > own.txt
grep -q "COMMAND LINE OPTIONS" own.txt && ! grep -q "ENVIRONMENT OPTIONS" own.txt \
    || fail "the launcher replaced the user's TOPOVU"

# A user's first hour, with the menu entry's own command.
sh "$src/tests/user_world.sh" "$prefix/bin" "$build/topovu_box_check" || fail "the user's world"
echo "install check passed"
