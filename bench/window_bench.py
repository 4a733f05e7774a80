#!/usr/bin/env python3
"""The whole program, headless and in an SDL window under a private Xvfb: the same script of
full redraws in both, the cost of one redraw in each and their ratio, the start and exit of
each, their peak memory (GNU time's maximum resident set), and how often the idle window
wakes up in each of its waiting states.

A run starts the program on 1000 sceneries spread over the view, leaves the intro screen and
presses "0" (zoom 1, a full redraw) N times; a second run of the same set-up without the
redraws is its baseline, so start-up and shut-down drop out: one redraw costs
(time with N - time without) / N, on the wall clock (what a user waits, the X server's work
included) and in the program's own CPU time (which a busy machine disturbs less). Rounds
alternate headless and window runs, so the ratio of each round compares runs made a moment
apart.

Idle: one window run leaves the intro and then waits, with nothing coming, in the main loop,
in an open menu, in the [F]IND prompt, in a message box and in the help viewer; each state is
marked by a snapshot, and the context switches of all the program's threads
(/proc/PID/task/*/status) are counted over the seconds that follow.

Key to picture: the same window, waiting in its main loop, gets TAB from the X server's test
extension (as from a keyboard) while the header bar is read back from the X server until it
shows the step to the next view mode; the time between the two, repeated.

Usage: bench/window_bench.py [--build build/default] [--rounds 5] [--redraws 50]
                             [--maps EUR,BIG] [--idle-seconds 2]
"""
import argparse
import ctypes
import hashlib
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
GNU_TIME = "/usr/bin/time"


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
    measured = os.path.join(tmp, "time.out")
    # GNU time reports the program's own peak; a forked child's rusage here would report
    # this script's size, inherited at the fork.
    start = time.perf_counter()
    proc = subprocess.run([GNU_TIME, "-f", "%M %U %S", "-o", measured, exe, "SD=C:\\SC",
                           "MAP=" + map_name], cwd=tmp, env=env, stdout=subprocess.DEVNULL,
                          stderr=subprocess.PIPE)
    elapsed = time.perf_counter() - start
    if proc.returncode != 0:
        sys.exit(f"window_bench: {display_kind} run ended with status {proc.returncode}: "
                 + proc.stderr.decode(errors="replace"))
    with open(measured) as f:
        peak_kb, user_s, system_s = f.read().split()[-3:]
    return elapsed, int(peak_kb) / 1024.0, float(user_s) + float(system_s)


def context_switches(pid):
    total = 0
    for task in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{task}/status") as f:
                for line in f:
                    if line.startswith(("voluntary_ctxt_switches", "nonvoluntary_ctxt_switches")):
                        total += int(line.split()[1])
        except FileNotFoundError:
            pass  # a thread that ended meanwhile
    return total


# The waiting states and the keys that lead from one to the next.
IDLE_STATES = [
    ("main loop", "key SPACE"),
    ("menu", "key D"),
    ("dialog", "key ESC\nkey F\nkey G"),
    ("message box", "type ZZZZZZZZ\nkey ENTER"),
    ("help", "key SPACE\nkey H"),
]


def idle(exe, tmp, display, seconds):
    """Wake-ups a second in each waiting state of an idle window."""
    marks = [os.path.join(tmp, f"idle{i}.png") for i in range(len(IDLE_STATES))]
    for m in marks:
        if os.path.exists(m):
            os.remove(m)
    script = os.path.join(tmp, "idle.script")
    hold = seconds + 1.5
    with open(script, "w") as f:
        for (name, keys), mark in zip(IDLE_STATES, marks):
            f.write(f"{keys}\nsnapshot {mark}\nwait {hold}\n")
        f.write("key ESC\nkey ESC\nkey ESC\nkey ESC\n")
    env = dict(os.environ, TOPOVU_DISPLAY="window", TOPOVU_INPUT=script, DISPLAY=display,
               TOPOVU_DRIVES="C=" + tmp, TOPOVU="C:\\PROG", TOPOVU_DATE="01-01-2000")
    env.pop("TOPOVU_SNAPSHOT", None)
    proc = subprocess.Popen([exe, "SD=C:\\SC", "MAP=EUR"], cwd=tmp, env=env,
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    rates = {}
    try:
        for (name, _), mark in zip(IDLE_STATES, marks):
            deadline = time.time() + 30
            while not os.path.exists(mark):
                if proc.poll() is not None or time.time() > deadline:
                    sys.exit(f"window_bench: the idle run never reached its {name}")
                time.sleep(0.01)
            time.sleep(0.5)  # the picture shown, the events of the change handled
            before = context_switches(proc.pid)
            t0 = time.perf_counter()
            time.sleep(seconds)
            after = context_switches(proc.pid)
            rates[name] = (after - before) / (time.perf_counter() - t0)
    finally:
        try:
            proc.wait(timeout=30)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.wait()
    return rates


def spread(values, unit="", digits=1):
    return "min {0:.{d}f}{u}  median {1:.{d}f}{u}  max {2:.{d}f}{u}".format(
        min(values), statistics.median(values), max(values), d=digits, u=unit)


class XDisplay:
    """The few Xlib calls the key-to-picture measurement needs, through ctypes."""

    def __init__(self, name):
        self.x = ctypes.cdll.LoadLibrary("libX11.so.6")
        self.xtst = ctypes.cdll.LoadLibrary("libXtst.so.6")
        x = self.x
        x.XOpenDisplay.restype = ctypes.c_void_p
        x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        x.XDefaultRootWindow.restype = ctypes.c_ulong
        x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        x.XKeysymToKeycode.restype = ctypes.c_ubyte
        x.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        x.XGetImage.restype = ctypes.c_void_p
        x.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                                ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        x.XDestroyImage.argtypes = [ctypes.c_void_p]
        x.XFlush.argtypes = [ctypes.c_void_p]
        x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        x.XWarpPointer.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong] + \
            [ctypes.c_int] * 2 + [ctypes.c_uint] * 2 + [ctypes.c_int] * 2
        self.xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int,
                                                ctypes.c_ulong]
        self.dpy = x.XOpenDisplay(name.encode())
        if not self.dpy:
            sys.exit("window_bench: cannot open the X display")
        self.root = x.XDefaultRootWindow(self.dpy)

    def point_at(self, px, py):
        self.x.XWarpPointer(self.dpy, 0, self.root, 0, 0, 0, 0, px, py)
        self.x.XSync(self.dpy, 0)

    def key(self, keysym, down):
        code = self.x.XKeysymToKeycode(self.dpy, keysym)
        self.xtst.XTestFakeKeyEvent(self.dpy, code, 1 if down else 0, 0)
        self.x.XFlush(self.dpy)

    def region(self, left, top, width, height):
        """A digest of the screen's pixels there (ZPixmap, all planes)."""
        image = self.x.XGetImage(self.dpy, self.root, left, top, width, height,
                                 0xFFFFFFFF, 2)
        if not image:
            return None
        # struct _XImage: width, height, xoffset, format (ints), then char *data; the
        # bytes per line stand at offset 44.
        data = ctypes.c_void_p.from_address(image + 16).value
        per_line = ctypes.c_int.from_address(image + 44).value
        digest = hashlib.sha1(ctypes.string_at(data, per_line * height)).digest()
        self.x.XDestroyImage(image)
        return digest


XK_TAB = 0xFF09


def key_to_picture(exe, tmp, display, trials):
    """Milliseconds from a key sent to the X server to its picture on the X screen."""
    mark = os.path.join(tmp, "latency.png")
    if os.path.exists(mark):
        os.remove(mark)
    script = os.path.join(tmp, "latency.script")
    with open(script, "w") as f:
        f.write(f"key SPACE\nsnapshot {mark}\nwait 600\n")
    env = dict(os.environ, TOPOVU_DISPLAY="window", TOPOVU_INPUT=script, DISPLAY=display,
               TOPOVU_DRIVES="C=" + tmp, TOPOVU="C:\\PROG", TOPOVU_DATE="01-01-2000")
    env.pop("TOPOVU_SNAPSHOT", None)
    proc = subprocess.Popen([exe, "SD=C:\\SC", "MAP=EUR"], cwd=tmp, env=env,
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    x = XDisplay(display)
    times = []
    try:
        deadline = time.time() + 30
        while not os.path.exists(mark):
            if proc.poll() is not None or time.time() > deadline:
                sys.exit("window_bench: the latency run never reached its main loop")
            time.sleep(0.01)
        time.sleep(0.5)
        # The 1280 x 960 window stands centred on the 1600 x 1200 screen; its header bar is
        # the top 88 rows. The pointer rests in it, where X sends the keys.
        left, top = 160, 120
        x.point_at(800, 600)
        for _ in range(trials):
            before = x.region(left, top, 1280, 88)
            start = time.perf_counter()
            x.key(XK_TAB, True)
            while x.region(left, top, 1280, 88) == before:
                if time.perf_counter() - start > 5:
                    sys.exit("window_bench: the window never showed the key")
            times.append((time.perf_counter() - start) * 1000)
            x.key(XK_TAB, False)
            time.sleep(0.2)
    finally:
        proc.kill()
        proc.wait()
    return times


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--build", default=os.path.join(ROOT, "build", "default"))
    ap.add_argument("--rounds", type=int, default=5)
    ap.add_argument("--redraws", type=int, default=50)
    ap.add_argument("--maps", default="EUR,BIG")
    ap.add_argument("--idle-seconds", type=float, default=2.0)
    ap.add_argument("--key-trials", type=int, default=20)
    args = ap.parse_args()
    exe = os.path.abspath(os.path.join(args.build, "topovu"))
    if not os.access(exe, os.X_OK):
        sys.exit(f"window_bench: {exe} is not built")
    if not os.access(GNU_TIME, os.X_OK):
        sys.exit("window_bench: GNU time is not installed (scripts/install-deps test)")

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
            kinds = ("headless", "window")
            per = {k: [] for k in kinds}
            cpu = {k: [] for k in kinds}
            rss = {k: [] for k in kinds}
            start = {k: [] for k in kinds}
            for _ in range(args.rounds):
                for kind in kinds:
                    base, _, base_cpu = run(exe, tmp, kind, display, map_name, 0)
                    full, peak, full_cpu = run(exe, tmp, kind, display, map_name, args.redraws)
                    start[kind].append(base * 1000)
                    per[kind].append(max(0.0, full - base) / args.redraws * 1000)
                    cpu[kind].append(max(0.0, full_cpu - base_cpu) / args.redraws * 1000)
                    rss[kind].append(peak)

            def ratios(d):
                return [w / max(h, 1e-6) for w, h in zip(d["window"], d["headless"])]
            print(f"{map_name}, 1000 sceneries, zoom 1, {args.redraws} redraws, "
                  f"{args.rounds} rounds")
            for label, d, unit in (("start and exit", start, " ms"),
                                   ("one redraw, wall clock", per, " ms"),
                                   ("one redraw, CPU time", cpu, " ms"),
                                   ("peak RSS", rss, " MB")):
                print(f"  {label}")
                for kind in kinds:
                    print(f"    {kind:18}{spread(d[kind], unit)}")
                print(f"    {'window / headless':18}{spread(ratios(d), '', 2)}")
        if args.idle_seconds > 0:
            rates = idle(exe, tmp, display, args.idle_seconds)
            print(f"idle window, wake-ups a second (context switches of every thread over "
                  f"{args.idle_seconds:g} s)")
            for name, rate in rates.items():
                print(f"  {name:12} {rate:8.1f}")
        if args.key_trials > 0:
            times = key_to_picture(exe, tmp, display, args.key_trials)
            print(f"key to picture, window, TAB in the main loop ({len(times)} keys)")
            print(f"  {spread(times, ' ms', 2)}")
    finally:
        if xvfb:
            xvfb.kill()
            xvfb.wait()
        shutil.rmtree(tmp, ignore_errors=True)


if __name__ == "__main__":
    main()
