#!/bin/sh
# Each companion command, given a command line it cannot use, ends with status 2 and a usage
# line that names it as it is installed (topovu-NAME), as does every message it prints.
# Usage: companion_usage.sh SC1 REMOTE PRN2PNG LIBRARY
set -u
failed=0
check() {
    name=$1
    shift
    out=$("$@" 2>&1 >/dev/null </dev/null)
    status=$?
    if [ "$status" -ne 2 ]; then
        echo "$name: status $status, not 2"
        failed=1
    fi
    if ! printf '%s\n' "$out" | grep -q "^usage: $name "; then
        echo "$name: no line 'usage: $name ...' in:"
        printf '%s\n' "$out"
        failed=1
    fi
    # Every other line goes on the usage (indented) or is a message under the command's name.
    if printf '%s\n' "$out" | grep -v "^usage: \|^ \|^$name: \|^$" | grep -q .; then
        echo "$name: a line under another name in:"
        printf '%s\n' "$out"
        failed=1
    fi
}
check topovu-sc1 "$1"
check topovu-remote "$2" --no-such-option
check topovu-prn2png "$3"
check topovu-library "$4"
[ "$failed" -eq 0 ] && echo "every companion names itself"
exit "$failed"
