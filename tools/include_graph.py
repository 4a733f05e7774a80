#!/usr/bin/env python3
"""The include graph between the folders of src/, checked against the layer order.

Usage: include_graph.py [--print] SRC_DIR

Every "folder/file.h" include is an arrow from the including file's folder to that folder. An
arrow may only point down the layer order below; an arrow up or sideways, a cycle, a folder the
order does not know, host headers (<SDL.h>, <png.h>, POSIX <unistd.h> ...) above the platform and
the platform's own shared parts outside it are all reported, one line each, and make the exit
status 1. --print also lists the arrows with the number of includes behind each.
"""
import re
import sys
from collections import defaultdict
from pathlib import Path

# Bottom first. src/main.cpp sits above everything as "main". A new folder gets its place here.
LAYERS = ["platform", "state", "output", "settings", "ui", "scenery", "mode", "serial", "labels",
          "render", "export", "app", "main"]

# Headers of the platform that only its own .cpp files may include.
PLATFORM_PRIVATE = {"platform/host_parts.h"}

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def folder_of(src, path):
    rel = path.relative_to(src)
    return rel.parts[0] if len(rel.parts) > 1 else rel.stem


def scan(src):
    """Arrows {(from, to): [file:line, ...]} and the problems found on the way."""
    arrows = defaultdict(list)
    problems = []
    rank = {name: i for i, name in enumerate(LAYERS)}
    files = sorted(p for p in src.rglob("*") if p.suffix in (".h", ".cpp") and p.is_file())
    for path in files:
        here = folder_of(src, path)
        if here not in rank:
            problems.append(f"{path.relative_to(src)}: folder '{here}' has no place in the layer order")
            continue
        for number, line in enumerate(path.read_text(encoding="latin-1").splitlines(), 1):
            m = INCLUDE.match(line)
            if not m:
                continue
            where = f"{path.relative_to(src)}:{number}"
            kind, name = m.groups()
            if kind == "<":
                # Standard C++ headers have neither an extension nor a directory.
                if here != "platform" and ("." in name or "/" in name):
                    problems.append(f"{where}: <{name}> is a host header; only platform/ includes those")
                continue
            if name in PLATFORM_PRIVATE and here != "platform":
                problems.append(f"{where}: \"{name}\" belongs to the platform's own files")
            if "/" not in name:
                continue
            there = name.split("/", 1)[0]
            if there == here:
                continue
            if there not in rank:
                problems.append(f"{where}: \"{name}\" is in folder '{there}', which has no place in the layer order")
                continue
            arrows[(here, there)].append(where)
            if rank[there] > rank[here]:
                problems.append(f"{where}: {here} includes \"{name}\", a folder above it")
    return arrows, problems


def find_cycle(arrows):
    """One cycle of folders as a list, or None."""
    after = defaultdict(set)
    for a, b in arrows:
        after[a].add(b)
    state = {}

    def visit(node, trail):
        state[node] = "open"
        trail.append(node)
        for nxt in sorted(after[node]):
            if state.get(nxt) == "open":
                return trail[trail.index(nxt):] + [nxt]
            if nxt not in state:
                found = visit(nxt, trail)
                if found:
                    return found
        state[node] = "done"
        trail.pop()
        return None

    for node in sorted(after):
        if node not in state:
            found = visit(node, [])
            if found:
                return found
    return None


def main(argv):
    args = [a for a in argv if not a.startswith("--")]
    if len(args) != 1:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    src = Path(args[0])
    arrows, problems = scan(src)
    cycle = find_cycle(arrows)
    if cycle:
        problems.append("cycle: " + " -> ".join(cycle))
    if "--print" in argv:
        for (a, b), sites in sorted(arrows.items(), key=lambda kv: (LAYERS.index(kv[0][0]), kv[0][1])):
            print(f"{a} -> {b} ({len(sites)})")
    for p in problems:
        print(p, file=sys.stderr)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
