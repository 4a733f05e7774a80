#!/usr/bin/env python3
"""gpsd as the source of the remote player, as a Linux user with a GPS receiver runs it:
Debian's gpsfake replays a recorded NMEA log through a real gpsd, `gpspipe -r` reads it back
and feeds `remote --nmea -`, and the 21-byte position messages the remote sends on its line must
be the ones the log gives (tests/nmea_flight.expected). gpsd takes a moment to recognise the
device, so the first fixes may not reach its clients: what arrives must be an unbroken run of
the expected messages, in order, reaching to the flight's last fix.
Usage: gpsd_source.py REMOTE LOG EXPECTED        (exit 77: gpsfake or gpspipe is missing)"""
import os
import select
import shutil
import socket
import subprocess
import sys
import tempfile
import time

CYCLE_S = 0.05  # between the log's sentences


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def wait_for(predicate, timeout_s, what):
    end = time.monotonic() + timeout_s
    while time.monotonic() < end:
        if predicate():
            return
        time.sleep(0.05)
    sys.exit(f"FAIL: {what}")


def listening(port):
    try:
        with socket.create_connection(("127.0.0.1", port), timeout=0.2):
            return True
    except OSError:
        return False


def main():
    remote, log, expected = sys.argv[1:4]
    for tool in ("gpsfake", "gpspipe"):
        if not shutil.which(tool):
            print(f"SKIP: {tool} is not installed")
            return 77
    want = [l.strip() for l in open(expected) if l.strip() and not l.startswith("#")]
    tmp = tempfile.mkdtemp()
    port = free_port()
    procs = []
    try:
        # -1: the log once; -n: gpsd reads the device before a client asks, as a running
        # receiver would be.
        procs.append(subprocess.Popen(
            ["gpsfake", "-1", "-q", "-n", "-c", str(CYCLE_S), "-P", str(port), log],
            stdout=subprocess.DEVNULL, stderr=open(os.path.join(tmp, "gpsfake.log"), "w")))
        wait_for(lambda: listening(port), 20, "gpsd does not listen")
        pipe = subprocess.Popen(["gpspipe", "-r", f"127.0.0.1:{port}"],
                                stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        procs.append(pipe)
        path_file = os.path.join(tmp, "line")
        procs.append(subprocess.Popen(
            [remote, "--nmea", "-", "--path-file", path_file, "--linger", "1"],
            stdin=pipe.stdout, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
        pipe.stdout.close()
        wait_for(lambda: os.path.exists(path_file) and os.path.getsize(path_file) > 0, 10,
                 "the remote announces no line")
        line = os.open(open(path_file).read().strip(), os.O_RDONLY | os.O_NOCTTY)
        stream = b""
        end = time.monotonic() + 30 + len(want) * 2 * CYCLE_S
        last = bytes.fromhex(want[-1])
        while time.monotonic() < end and not stream.endswith(last):
            ready, _, _ = select.select([line], [], [], 0.2)
            if ready:
                stream += os.read(line, 4096)
        os.close(line)
    finally:
        for p in reversed(procs):
            p.terminate()
        for p in procs:
            try:
                p.wait(5)
            except subprocess.TimeoutExpired:
                p.kill()
        shutil.rmtree(tmp, ignore_errors=True)

    got = [stream[i:i + 21].hex() for i in range(0, len(stream), 21)]
    if not got or got[-1] not in want:
        sys.exit(f"FAIL: {len(stream)} bytes arrived, not the flight's messages: {got[-3:]}")
    start = want.index(got[0]) if got[0] in want else -1
    if start < 0 or got != want[start:start + len(got)] or start + len(got) != len(want):
        sys.exit(f"FAIL: the messages are not an unbroken run to the flight's end:\n"
                 f"  got  {got}\n  want {want}")
    if len(got) < len(want) // 2:
        sys.exit(f"FAIL: only {len(got)} of {len(want)} messages arrived")
    print(f"gpsd: {len(got)} of {len(want)} messages, byte for byte "
          f"(the first {start} fell in gpsd's start)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
