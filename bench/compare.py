#!/usr/bin/env python3
"""The side-by-side benchmarks and their ratios, each pair measured in one run:

  frame  our full redraw of EUR.MAP at zoom 1 with 1000 sceneries beside Cairo stroking the
         same segments (topovu_cairo_bench, built where libcairo2-dev is installed)
  scan   the catalogue scan beside the bare open-read-close loop over the same SC1 files, for
         1000 and 10 000 files, upper- and lower-case host names, settled and fresh directories

Figures are process CPU time per iteration (the machine may be shared; CPU time holds up
better than the wall clock there), as min / median / max over the repetitions.

Usage: bench/compare.py [--build build/default] [--repetitions 7] [frame] [scan]
"""
import argparse
import json
import os
import statistics
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def run_bench(exe, bench_filter, repetitions):
    with tempfile.NamedTemporaryFile(suffix=".json") as out:
        subprocess.run([exe, f"--benchmark_filter={bench_filter}",
                        f"--benchmark_repetitions={repetitions}",
                        f"--benchmark_out={out.name}", "--benchmark_out_format=json"],
                       check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        data = json.load(open(out.name))
    times = {}
    for b in data["benchmarks"]:
        if b.get("run_type") != "iteration" or b.get("error_occurred"):
            continue
        scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[b.get("time_unit", "ns")]
        times.setdefault(b["run_name"], []).append(b["cpu_time"] * scale)
    return times


def spread(values, unit=" ms"):
    d = 3 if max(values) < 10 else 1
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


def scan(build, repetitions):
    exe = os.path.join(build, "topovu_bench")
    t = run_bench(exe, "BM_Floor|BM_CatalogueScan", repetitions)
    print("scan: the catalogue scan beside open + read 72 bytes + close of the same files")
    for name, floor in t.items():
        if not name.startswith("BM_Floor/"):
            continue
        args = name[len("BM_Floor/"):]
        scanned = t.get("BM_CatalogueScan/" + args)
        if not scanned:
            continue
        print(f"  {args}")
        print(f"    floor   {spread(floor)}")
        print(f"    scan    {spread(scanned)}")
        print(f"    ratio   {spread(ratio(scanned, floor), '')}")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--build", default=os.path.join(ROOT, "build", "default"))
    ap.add_argument("--repetitions", type=int, default=7)
    ap.add_argument("what", nargs="*", default=["frame", "scan"])
    args = ap.parse_args()
    for w in args.what:
        {"frame": frame, "scan": scan}[w](args.build, args.repetitions)


if __name__ == "__main__":
    sys.exit(main())
