#!/bin/sh
# The installed program in a user's hands. A user with an empty home runs, from a directory of
# their own, the menu entry's own command (headless, driven by an input script): the demo's
# circles, every export, a scenery list and a report, the mode file, two labels and the settings
# saved. Each file must land where README.md says, each message must be the success the program
# shows, and nothing may be written outside that home and that directory. Then the same user
# runs the program from their directory and from one they may not write.
# As root the walk runs as a new user without privileges, who is removed afterwards, and every
# file that user owns must lie in the home; otherwise it runs as the caller with an empty home.
# Usage: tests/user_world.sh BIN_DIR BOX_CHECK
#   BIN_DIR    where the launcher `topovu` is installed (PREFIX/bin, /usr/games)
#   BOX_CHECK  topovu_box_check of a test build: tells which message box a snapshot shows
set -eu
fail() { echo "user_world: FAIL: $*" >&2; exit 1; }

if [ "${1:-}" = --walk ]; then
    # ---- As the user -------------------------------------------------------------------
    shift
    bindir=$1
    entry=$2
    shots=$HOME/shots
    mkdir -p "$HOME/work" "$shots"
    cd "$HOME/work"
    # The menu entry's command, as the desktop runs it: its Exec line without field codes.
    exec_line=$(sed -n 's/^Exec=//p' "$entry" | sed 's/ %[a-zA-Z]//g')
    [ -n "$exec_line" ] || fail "the desktop entry has no Exec line"
    cat > "$shots/walk.script" <<EOF
key SPACE
snapshot $shots/overview.png
key O
key D
snapshot $shots/dxf.png
key SPACE
key O
key E
snapshot $shots/eps.png
key SPACE
key O
key G
snapshot $shots/hpgl.png
key SPACE
key O
key A
snapshot $shots/ascii.png
key SPACE
key O
key L
key P
snapshot $shots/list.png
key SPACE
key O
key R
snapshot $shots/report.png
key SPACE
key M
key S
snapshot $shots/mode.png
key SPACE
key S
key P
key N
type SCENERY LABEL
key ENTER
click 330 250
key S
key P
key Y
type MAP LABEL
key ENTER
click 300 230
key U
EOF
    PATH=$bindir:$PATH TOPOVU_DISPLAY=headless TOPOVU_INPUT=$shots/walk.script \
        TOPOVU_DATE=01-01-2000 $exec_line </dev/null > "$shots/menu.txt" 2>&1 \
        || { cat "$shots/menu.txt" >&2; fail "the menu entry's command ended with an error"; }

    # The demo as it is installed, for the circles: the same program on the installed copy.
    share=$(cd "$bindir/../share/topovu" && pwd)
    printf 'key SPACE\nsnapshot %s/installed-demo.png\nkey ESC\nkey ESC\n' "$shots" > "$shots/demo.script"
    (cd "$share/demo" && TOPOVU_DISPLAY=headless TOPOVU_INPUT=$shots/demo.script \
        "$bindir/topovu" </dev/null > "$shots/demo.txt" 2>&1) || fail "the installed demo"

    # A terminal user in their own directory: the drawing lands there.
    printf 'key SPACE\nkey O\nkey D\nsnapshot %s/terminal.png\nkey SPACE\nkey ESC\nkey ESC\n' \
        "$shots" > "$shots/terminal.script"
    TOPOVU_DISPLAY=headless TOPOVU_INPUT=$shots/terminal.script "$bindir/topovu" \
        </dev/null > "$shots/terminal.txt" 2>&1 || fail "a run in the user's directory"
    # And started where the user may not write: it lands in the home.
    if [ ! -w / ]; then
        printf 'key SPACE\nkey O\nkey D\nsnapshot %s/readonly.png\nkey SPACE\nkey ESC\nkey ESC\n' \
            "$shots" > "$shots/readonly.script"
        (cd / && TOPOVU_DISPLAY=headless TOPOVU_INPUT=$shots/readonly.script "$bindir/topovu" \
            </dev/null > "$shots/readonly.txt" 2>&1) || fail "a run from /"
    fi
    exit 0
fi

# ---- The caller: set up, walk, check ---------------------------------------------------------
bindir=$(cd "$1" && pwd)
box_check=$2
[ -x "$bindir/topovu" ] || fail "no launcher in $bindir"
entry=$bindir/../share/applications/topovu.desktop
[ -f "$entry" ] || fail "no desktop entry $entry"
tmp=$(mktemp -d /tmp/topovu-user.XXXXXX)
user=""
cleanup() {
    if [ -n "$user" ]; then userdel "$user" 2>/dev/null || true; fi
    rm -rf "$tmp"
}
trap cleanup EXIT
chmod 755 "$tmp"
home=$tmp/home
mkdir "$home"
cp "$0" "$tmp/user_world.sh"
chmod 644 "$tmp/user_world.sh"

# A sanitizer build keeps its options (the leak check needs a ptrace the user may not have).
sanitizer=${ASAN_OPTIONS:+ASAN_OPTIONS=$ASAN_OPTIONS}
if [ "$(id -u)" = 0 ]; then
    user=tvu$$
    useradd --no-create-home --home-dir "$home" --shell /bin/sh --user-group "$user" \
        || fail "cannot make the user $user"
    chown "$user:" "$home"
    runuser -u "$user" -- env -i HOME="$home" PATH=/usr/bin:/bin LANG=C.UTF-8 $sanitizer \
        sh "$tmp/user_world.sh" --walk "$bindir" "$entry" || fail "the walk as $user"
else
    env -i HOME="$home" PATH=/usr/bin:/bin LANG=C.UTF-8 $sanitizer \
        sh "$tmp/user_world.sh" --walk "$bindir" "$entry" || fail "the walk"
fi

# The program's names for host directories: drive C: is /, in upper case with backslashes.
system_dir() { printf 'C:%s\\' "$(printf '%s' "$1" | tr '/a-z' '\\A-Z')"; }
own=$home/.local/share/topovu
scenery=$own/scenery
s=$(system_dir "$scenery")
shots=$home/shots

cmp -s "$shots/overview.png" "$shots/installed-demo.png" \
    || fail "the menu entry does not open the demo's sceneries"
for check in "dxf:DXF OUTPUT WRITTEN TO ${s}OUT.DXF" \
             "eps:POSTSCRIPT OUTPUT WRITTEN TO ${s}OUT.EPS" \
             "hpgl:HPGL OUTPUT WRITTEN TO ${s}OUT.PLT" \
             "ascii:ASCII OUTPUT WRITTEN TO ${s}OUT.ASC" \
             "list:SCENERY LIST WRITTEN TO ${s}TOPOVU.LST" \
             "report:REPORT WRITTEN TO ${s}FRANKFRT.rep" \
             "mode:MODE SETTINGS SAVED TO ${s}TOPOVU.MOD" \
             "terminal:DXF OUTPUT WRITTEN TO $(system_dir "$home/work")OUT.DXF"; do
    shot=${check%%:*}
    "$box_check" "$shots/$shot.png" "${check#*:}" || fail "the message of $shot"
done
grep -qF "NEW SETTINGS SAVED TO ${s}topovu.ini" "$shots/menu.txt" \
    || { cat "$shots/menu.txt" >&2; fail "the settings line"; }
for f in OUT.DXF OUT.EPS OUT.PLT OUT.ASC TOPOVU.LST FRANKFRT.rep topovu.ini; do
    [ -s "$scenery/$f" ] || fail "$f is not in the scenery directory $scenery"
done
grep -q "SCENERY LABEL" "$scenery/FRANKFRT.lbl" || fail "the scenery's label"
grep -q "MAP LABEL" "$own/EUR.lbl" || fail "the map's label is not in $own"
[ -s "$home/work/OUT.DXF" ] || fail "the terminal run's drawing is not in the user's directory"
if [ -f "$shots/readonly.png" ]; then
    "$box_check" "$shots/readonly.png" "DXF OUTPUT WRITTEN TO $(system_dir "$own")OUT.DXF" \
        || fail "the message of the run from /"
    [ -s "$own/OUT.DXF" ] || fail "the run from / did not write into the home"
fi
# The maps and the help file are the installed ones, through links.
for f in EUR.MAP GB.MAP NO.MAP TOPOVU.HLP; do
    [ -L "$own/$f" ] && cmp -s "$own/$f" "$bindir/../share/topovu/$f" || fail "$own/$f"
done
if [ -n "$user" ]; then
    outside=$(find / -xdev \( -path /proc -o -path /sys \) -prune -o -user "$user" -print \
              2>/dev/null | grep -v "^$home" || true)
    [ -z "$outside" ] || fail "the user wrote outside their home: $outside"
fi
echo "user_world: the menu entry, the exports, labels and settings, each where it belongs"
