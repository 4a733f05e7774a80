#!/bin/sh
# Starts the installed TOPOVU. Without TOPOVU in the environment the program would look for its
# maps and help file in the directory it is started from; the installed ones lie in
# ../share/topovu beside this launcher, wherever the package was unpacked.
here=$(dirname "$(readlink -f "$0")")
if [ -z "${TOPOVU:-}" ]; then
    TOPOVU=$(cd "$here/../share/topovu" && pwd) || exit 1
    export TOPOVU
fi
exec "$here/../libexec/topovu/topovu" "$@"
