#!/usr/bin/env python3
"""The whole program, headless and in an SDL window under a private Xvfb: the same script of
full redraws in both, the cost of one redraw in each and their ratio, and the peak memory.

A run starts the program on 1000 sceneries spread over the view, leaves the intro screen and
presses "0" (zoom 1, a full redraw) N times; a second run of the same set-up without the
redraws is its baseline, so start-up and shut-down drop out: one redraw costs
(time with N - time without) / N, on the wall clock (what a user waits, the X server's work
included) and in the program's own CPU time (which a busy machine disturbs less). Rounds
alternate headless and window runs, so the ratio of each round compares runs made a moment
apart.

Usage: bench/window_bench.py [--build build/default] [--rounds 5] [--redraws 50]
                             [--maps EUR,BIG]
"""
import argparse
import os
import random
import shutil
import statistics
import struct
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def write_sceneries(folder, count):
    # Spread evenly over the world window of zoom 1 around the centre of the plane.
    rng = random.Random(7)
    letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"
    names = set()
    while len(names) < count:
        names.add("".join(rng.choice(letters) for _ in range(8)))
    for name in sorted(names):
        east = rng.uniform(16384 - 13000, 16384 + 13000)
        north = rng.uniform(16384 - 9700, 16384 + 9700)
        header = bytearray(200)
        struct.pack_into("<iih", header, 26, round((east - 16384) * 65536),
                         round((north - 16384) * 65536), rng.randint(40, 400))
        header[42:72] = b"BENCH SCENERY".ljust(30)
        with open(os.path.join(folder, name + ".SC1"), "wb") as f:
            f.write(header)


def write_big_map(path, segments):
    # The extent of EUR.MAP, then short strokes spread over it: a map far denser than any
    # real coastline file, to show what the drawing costs per element.
    with open(os.path.join(ROOT, "data", "EUR.MAP"), "rb") as f:
        extent = f.read(16)
    a, b, c, d = struct.unpack("<4f", extent)
    rng = random.Random(11)
    out = bytearray(extent)
    for _ in range(segments):
        e, n = rng.uniform(a, c), rng.uniform(b, d)
        out += struct.pack("<4f", e, n, e + rng.uniform(-60, 60), n + rng.uniform(-60, 60))
    with open(path, "wb") as f:
        f.write(out)


def start_xvfb(tmp):
    if not shutil.which("Xvfb"):
        sys.exit("window_bench: Xvfb is not installed (scripts/install-deps test)")
    r, w = os.pipe()
    proc = subprocess.Popen(["Xvfb", "-displayfd", str(w), "-screen", "0", "1600x1200x24",
                             "-nolisten", "tcp"], pass_fds=(w,), stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL)
    os.close(w)
    number = b""
    deadline = time.time() + 10
    while not number.endswith(b"\n") and time.time() < deadline:
        chunk = os.read(r, 16)
        if not chunk:
            break
        number += chunk
    os.close(r)
    if not number.strip():
        proc.kill()
        sys.exit("window_bench: the X server did not start")
    return proc, ":" + number.decode().strip()


def run(exe, tmp, display_kind, display, map_name, redraws):
    script = os.path.join(tmp, "redraws.script")
    with open(script, "w") as f:
        f.write("key SPACE\n" + "key 0\n" * redraws + "key ESC\nkey ESC\n")
    env = dict(os.environ, TOPOVU_DISPLAY=display_kind, TOPOVU_INPUT=script,
               TOPOVU_DRIVES="C=" + tmp, TOPOVU="C:\\PROG", TOPOVU_DATE="01-01-2000")
    env.pop("TOPOVU_SNAPSHOT", None)
    if display:
        env["DISPLAY"] = display
    start = time.perf_counter()
    proc = subprocess.Popen([exe, "SD=C:\\SC", "MAP=" + map_name], cwd=tmp, env=env,
                            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    _, status, usage = os.wait4(proc.pid, 0)
    elapsed = time.perf_counter() - start
    err = proc.stderr.read().decode(errors="replace")
    proc.stderr.close()
    code = os.waitstatus_to_exitcode(status)
    if code != 0:
        sys.exit(f"window_bench: {display_kind} run ended with status {code}: {err}")
    return elapsed, usage.ru_maxrss / 1024.0, usage.ru_utime + usage.ru_stime


def spread(values, unit="", digits=1):
    return "min {0:.{d}f}{u}  median {1:.{d}f}{u}  max {2:.{d}f}{u}".format(
        min(values), statistics.median(values), max(values), d=digits, u=unit)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--build", default=os.path.join(ROOT, "build", "default"))
    ap.add_argument("--rounds", type=int, default=5)
    ap.add_argument("--redraws", type=int, default=50)
    ap.add_argument("--maps", default="EUR,BIG")
    args = ap.parse_args()
    exe = os.path.join(args.build, "topovu")
    if not os.access(exe, os.X_OK):
        sys.exit(f"window_bench: {exe} is not built")

    tmp = tempfile.mkdtemp(prefix="window_bench_")
    xvfb = None
    try:
        os.makedirs(os.path.join(tmp, "PROG"))
        os.makedirs(os.path.join(tmp, "SC"))
        for f in ("EUR.MAP", "TOPOVU.HLP"):
            shutil.copy(os.path.join(ROOT, "data", f), os.path.join(tmp, "PROG", f))
        write_big_map(os.path.join(tmp, "PROG", "BIG.MAP"), 200000)
        write_sceneries(os.path.join(tmp, "SC"), 1000)
        xvfb, display = start_xvfb(tmp)

        for map_name in args.maps.split(","):
            per = {"headless": [], "window": []}
            cpu = {"headless": [], "window": []}
            rss = {"headless": [], "window": []}
            ratios, cpu_ratios = [], []
            for _ in range(args.rounds):
                for kind in ("headless", "window"):
                    base, _, base_cpu = run(exe, tmp, kind, display, map_name, 0)
                    full, peak, full_cpu = run(exe, tmp, kind, display, map_name, args.redraws)
                    per[kind].append(max(0.0, full - base) / args.redraws * 1000)
                    cpu[kind].append(max(0.0, full_cpu - base_cpu) / args.redraws * 1000)
                    rss[kind].append(peak)
                ratios.append(per["window"][-1] / max(per["headless"][-1], 1e-6))
                cpu_ratios.append(cpu["window"][-1] / max(cpu["headless"][-1], 1e-6))
            print(f"{map_name}, 1000 sceneries, zoom 1, {args.redraws} redraws, "
                  f"{args.rounds} rounds")
            for kind in ("headless", "window"):
                print(f"  {kind:8} one redraw, wall clock: {spread(per[kind], ' ms')}")
                print(f"  {kind:8} one redraw, CPU time:   {spread(cpu[kind], ' ms')}")
                print(f"  {kind:8} peak RSS: {spread(rss[kind], ' MB')}")
            print(f"  window / headless, wall clock: {spread(ratios, '', 2)}")
            print(f"  window / headless, CPU time:   {spread(cpu_ratios, '', 2)}")
    finally:
        if xvfb:
            xvfb.kill()
            xvfb.wait()
        shutil.rmtree(tmp, ignore_errors=True)


if __name__ == "__main__":
    main()
