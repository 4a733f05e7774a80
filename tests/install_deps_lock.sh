#!/bin/sh
# scripts/install-deps waits while another apt-get holds the package lock: here an apt-get that
# reports the lock taken twice, as apt does while another one runs, and then works.
# Usage: install_deps_lock.sh SOURCE_DIR
set -eu
src=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT INT TERM
fake=$tmp/bin
mkdir "$fake"
# One package is missing, so that install-deps calls apt-get.
cat > "$fake/dpkg-query" <<'SH'
#!/bin/sh
[ "$3" = cmake ] && exit 1
printf 'install ok installed'
SH
cat > "$fake/apt-get" <<SH
#!/bin/sh
n=\$(cat "$tmp/calls" 2>/dev/null || echo 0)
echo \$((n + 1)) > "$tmp/calls"
if [ "\$n" -lt 2 ]; then
    echo "E: Could not get lock /var/lib/dpkg/lock-frontend. It is held by process 4242 (apt-get)" >&2
    exit 100
fi
echo "\$*" >> "$tmp/done"
SH
cat > "$fake/sudo" <<'SH'
#!/bin/sh
exec "$@"
SH
chmod +x "$fake"/*
PATH=$fake:$PATH sh "$src/scripts/install-deps" run > "$tmp/out" 2>&1 \
    || { cat "$tmp/out"; echo "FAIL: install-deps gave up while the lock was held"; exit 1; }
grep -q "install -y -qq --no-install-recommends  *cmake" "$tmp/done" \
    || { cat "$tmp/out" "$tmp/done"; echo "FAIL: cmake was not installed after the wait"; exit 1; }
grep -q "waiting for it" "$tmp/out" || { echo "FAIL: the wait is not said"; exit 1; }
echo "install-deps waited for the lock"
