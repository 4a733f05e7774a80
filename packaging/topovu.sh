#!/bin/sh
# Starts the installed TOPOVU in the user's own world. The installed maps, help file and demo lie
# in ../share/topovu beside this launcher and are nobody's to write; what a user changes lives in
# a home of their own, $XDG_DATA_HOME/topovu (~/.local/share/topovu):
#   - the maps and the help file, as links to the installed ones, so that an update reaches them;
#     a file of the user's own there (any letter case) is never touched;
#   - scenery/, a copy of the demo sceneries made at the first run, the user's from then on;
#   - the map label files and what the program writes there.
# Without TOPOVU set, the program's working directory is that home. Without any of OUTDXF,
# OUTEPS, OUTHPGL, OUTREPORT and LBL set, all five are the directory the program is started in
# when the user may write there, else that home.
#   topovu [OPTIONS]          the program in the current directory (its SC1 files, if any)
#   topovu --home [OPTIONS]   the program started in the home's scenery directory: the menu entry
set -u
here=$(dirname "$(readlink -f "$0")")
program=$here/../libexec/topovu/topovu
share=$(cd "$here/../share/topovu" 2>/dev/null && pwd) || {
    echo "topovu: the installed data directory $here/../share/topovu is missing" >&2
    exit 2
}

# The XDG conventions: a relative XDG_DATA_HOME is ignored.
case ${XDG_DATA_HOME:-} in
/*) data_home=$XDG_DATA_HOME ;;
*)
    [ -n "${HOME:-}" ] || { echo "topovu: neither XDG_DATA_HOME nor HOME is set" >&2; exit 2; }
    data_home=$HOME/.local/share
    ;;
esac
home=$data_home/topovu

# A name the program would take for this one: it matches names without regard to case.
has_name() {
    [ -e "$1/$2" ] || [ -L "$1/$2" ] && return 0
    for f in "$1"/*; do
        [ -e "$f" ] || [ -L "$f" ] || continue
        [ "$(printf '%s' "${f##*/}" | tr '[:lower:]' '[:upper:]')" = \
          "$(printf '%s' "$2" | tr '[:lower:]' '[:upper:]')" ] && return 0
    done
    return 1
}

make_home() {
    mkdir -p "$home" || return 1
    for installed in "$share"/*.MAP "$share"/TOPOVU.HLP; do
        [ -f "$installed" ] || continue
        name=${installed##*/}
        link=$home/$name
        # A link that leads nowhere is one of ours whose install has gone: it follows this one.
        if [ -L "$link" ] && [ ! -e "$link" ]; then
            rm -f "$link"
        fi
        # Another first run at the same moment may make the same link.
        has_name "$home" "$name" || ln -s "$installed" "$link" 2>/dev/null || [ -L "$link" ] || return 1
    done
    # The first run only: from then on the directory and what is in it are the user's.
    if [ ! -e "$home/scenery" ] && [ ! -L "$home/scenery" ]; then
        mkdir "$home/scenery.new.$$" || return 1
        for f in "$share"/demo/*; do
            [ -f "$f" ] || continue
            cp "$f" "$home/scenery.new.$$/" || { rm -rf "$home/scenery.new.$$"; return 1; }
        done
        # Whole or not at all; a first run beside this one may have been quicker.
        mv -T "$home/scenery.new.$$" "$home/scenery" 2>/dev/null || rm -rf "$home/scenery.new.$$"
        [ -d "$home/scenery" ] || return 1
    fi
}

if make_home; then
    working=$home
else
    # A home that cannot be written still runs the program, on the installed files.
    echo "topovu: cannot make the home $home; the installed maps are used as they are" >&2
    working=$share
    home=$share
fi

if [ "${1:-}" = --home ]; then
    shift
    [ -d "$home/scenery" ] || { echo "topovu: there is no scenery directory $home/scenery" >&2; exit 2; }
    # The host settings that name files keep naming them from where the user started.
    case ${TOPOVU_INPUT:-} in "" | /*) ;; *) TOPOVU_INPUT=$PWD/$TOPOVU_INPUT ;; esac
    case ${TOPOVU_SNAPSHOT:-} in "" | /*) ;; *) TOPOVU_SNAPSHOT=$PWD/$TOPOVU_SNAPSHOT ;; esac
    cd "$home/scenery" || exit 2
fi

if [ -z "${TOPOVU:-}" ]; then
    TOPOVU=$working
    export TOPOVU
fi
if [ -z "${OUTDXF:-}${OUTEPS:-}${OUTHPGL:-}${OUTREPORT:-}${LBL:-}" ]; then
    if [ -w . ]; then out=$(pwd); else out=$home; fi
    OUTDXF=$out OUTEPS=$out OUTHPGL=$out OUTREPORT=$out LBL=$out
    export OUTDXF OUTEPS OUTHPGL OUTREPORT LBL
fi
exec "$program" "$@"
