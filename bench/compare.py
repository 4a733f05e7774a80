#!/usr/bin/env python3
"""The side-by-side benchmarks and their ratios, each pair measured in one run:

  frame  our full redraw of EUR.MAP at zoom 1 with 1000 sceneries beside Cairo stroking the
         same segments (topovu_cairo_bench, built where libcairo2-dev is installed)
  map    the background-map pass of that frame beside a bare loop of the surface's line over
         the same segments
  scan   the catalogue scan beside the bare open-read-close loop over the same 1000 SC1 files;
         over 10 000 and 50 000 directory entries the scan and the program's whole start
         beside one readdir + sort + the same loop over the first 1000; upper- and lower-case
         host names, settled and fresh directories; and what each further entry costs

  library  topovu-library's first index of 1000 sceneries, its re-index of them unchanged and
           its searches, beside the program's catalogue scan of the same directory

Figures are process CPU time per iteration (the machine may be shared; CPU time holds up
better than the wall clock there), as min / median / max over the repetitions.

Usage: bench/compare.py [--build build/default] [--repetitions 7] [--min-time S]
                        [frame] [map] [scan] [library]
"""
import argparse
import json
import os
import statistics
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


MIN_TIME = None  # seconds per benchmark; None: the library's own choice


def run_bench(exe, bench_filter, repetitions):
    with tempfile.NamedTemporaryFile(suffix=".json") as out:
        cmd = [exe, f"--benchmark_filter={bench_filter}",
               f"--benchmark_repetitions={repetitions}",
               f"--benchmark_out={out.name}", "--benchmark_out_format=json",
               # the repetitions of every pair alternate, so a busy moment falls on both
               "--benchmark_enable_random_interleaving=true"]
        if MIN_TIME is not None:
            cmd.append(f"--benchmark_min_time={MIN_TIME}")
        run = subprocess.run(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        if run.returncode != 0:
            sys.exit(f"compare: {os.path.basename(exe)} failed ({run.returncode}): "
                     + run.stderr.decode(errors="replace")[-2000:])
        data = json.load(open(out.name))
    times = {}
    for b in data["benchmarks"]:
        if b.get("error_occurred"):
            sys.exit(f"compare: {b['name']}: {b.get('error_message', 'failed')}")
        if b.get("run_type") != "iteration":
            continue
        scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[b.get("time_unit", "ns")]
        times.setdefault(b["run_name"], []).append(b["cpu_time"] * scale)
    return times


def spread(values, unit=" ms"):
    d = 3 if max(abs(v) for v in values) < 10 else 1
    return "min {0:.{d}f}{u}  median {1:.{d}f}{u}  max {2:.{d}f}{u}".format(
        min(values), statistics.median(values), max(values), d=d, u=unit)


def ratio(a, b):
    # Repetition by repetition: the two ran a moment apart within one run.
    return [x / y for x, y in zip(a, b)]


def frame(build, repetitions):
    exe = os.path.join(build, "topovu_cairo_bench")
    if not os.access(exe, os.X_OK):
        print("frame: topovu_cairo_bench is not built (libcairo2-dev missing?); skipped")
        return
    t = run_bench(exe, ".", repetitions)
    ours, cairo = t["BM_EurFrame"], t["BM_CairoStrokeSegments"]
    print("frame: EUR.MAP at zoom 1 with 1000 sceneries, headless, CPU time per frame")
    print(f"  our full redraw        {spread(ours)}")
    print(f"  Cairo, segments only   {spread(cairo)}")
    print(f"  ours / Cairo           {spread(ratio(ours, cairo), '')}")


def pair(label, ours, floor_label, floor, indent="    ", unit=" ms"):
    print(f"{indent}{label:8}{spread(ours, unit)}")
    print(f"{indent}{floor_label:8}{spread(floor, unit)}")
    print(f"{indent}{'ratio':8}{spread(ratio(ours, floor), '')}")


def map_pass(build, repetitions):
    exe = os.path.join(build, "topovu_bench")
    t = run_bench(exe, "BM_EurBackgroundPass|BM_BareLineLoop", repetitions)
    print("map: the background map of EUR.MAP at zoom 1, CPU time per pass")
    pair("pass", t["BM_EurBackgroundPass"], "bare", t["BM_BareLineLoop"], "  ")


def scan(build, repetitions):
    exe = os.path.join(build, "topovu_bench")
    t = run_bench(exe, "BM_Floor|BM_ListFloor|BM_CatalogueScan|BM_StartUp", repetitions)
    print("scan: the catalogue scan beside open + read 72 bytes + close of the same files")
    for name, floor in t.items():
        if name.startswith("BM_Floor/"):
            args = name[len("BM_Floor/"):]
            print(f"  {args}")
            pair("scan", t["BM_CatalogueScan/" + args], "floor", floor)
    print("scan: 10 000 and 50 000 entries beside readdir + sort + the first 1000 opened")
    for name, floor in t.items():
        if name.startswith("BM_ListFloor/"):
            args = name[len("BM_ListFloor/"):]
            print(f"  {args}")
            pair("scan", t["BM_CatalogueScan/" + args], "floor", floor)
            pair("start", t["BM_StartUp/" + args], "floor", floor)
    print("scan: each further entry, from 10 000 to 50 000, in microseconds")
    for rest in ("lower:0/fresh:0", "lower:1/fresh:0", "lower:0/fresh:1", "lower:1/fresh:1"):
        def step(kind):
            big, small = t[f"{kind}/files:50000/{rest}"], t[f"{kind}/files:10000/{rest}"]
            return [(x - y) / 40000 * 1000 for x, y in zip(big, small)]
        print(f"  {rest}")
        floor = step("BM_ListFloor")
        for kind, label in (("BM_CatalogueScan", "scan"), ("BM_StartUp", "start")):
            pair(label, step(kind), "floor", floor, unit=" us")


def library(build, repetitions):
    exe = os.path.join(build, "topovu_bench")
    t = run_bench(exe, "BM_Library|BM_ProgramCatalogueScan", repetitions)
    print("library: topovu-library over 1000 sceneries beside the program's catalogue scan of them")
    scan = t["BM_ProgramCatalogueScan"]
    for name, label in (("BM_LibraryIndex", "first index"), ("BM_LibraryReindex", "re-index"),
                        ("BM_LibraryFindFreq", "find --kind vor --freq"),
                        ("BM_LibraryFindText", "find --text"),
                        ("BM_LibraryFindNear", "find --near")):
        print(f"  {label}")
        pair("library", t[name], "scan", scan)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--build", default=os.path.join(ROOT, "build", "default"))
    ap.add_argument("--repetitions", type=int, default=7)
    ap.add_argument("--min-time", type=float, default=None,
                    help="seconds per benchmark (a brief check: 0)")
    ap.add_argument("what", nargs="*", default=["frame", "map", "scan", "library"])
    args = ap.parse_args()
    global MIN_TIME
    MIN_TIME = args.min_time
    for w in args.what:
        {"frame": frame, "map": map_pass, "scan": scan, "library": library}[w](
            args.build, args.repetitions)


if __name__ == "__main__":
    sys.exit(main())
