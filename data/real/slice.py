#!/usr/bin/env python3
"""Cut the slice of FlightGear's apt.dat and nav.dat that the demo and the tests need.

    python3 data/real/slice.py APT_DAT_GZ NAV_DAT_GZ data/real

writes OUT/apt.dat (the airports named in AIRPORTS and every airport whose first
runway lies in one of BOXES) and OUT/nav.dat (every navaid row inside one of
BOXES), each with the source's opening lines (its version, data cycle, copyright
and licence) and its closing "99". Rows are copied as they are.
"""

import gzip
import sys

AIRPORTS = {"EDDF", "EGLL", "LFPG"}
# (south, west, north, east) in degrees. The first is the demo's region (Rhein-Main); the
# navaids of all three are kept, wider, for the beacons of the maps and the airports' circles.
DEMO_REGION = (49.7, 8.0, 50.4, 9.2)
NAV_BOXES = [(49.3, 7.5, 50.8, 9.7), (51.0, -1.2, 51.9, 0.5), (48.6, 1.9, 49.4, 3.2)]


def inside(lat, lon, box):
    s, w, n, e = box
    return s <= lat <= n and w <= lon <= e


def opening(lines):
    """The byte-order line and the version line, as the source has them."""
    head = []
    for line in lines:
        head.append(line)
        if line.strip() and line.strip() not in ("I", "A"):
            return head
    raise SystemExit("slice: no version line")


def ending(lines):
    """The line end the source uses."""
    return "\r\n" if lines[-1].endswith("\r\n") else "\n"


def airports(lines):
    """(header row, its rows) for every airport after the opening."""
    current = None
    for line in lines:
        code = line.split(None, 1)[0] if line.strip() else ""
        if code in ("1", "16", "17"):
            if current:
                yield current
            current = [line]
        elif code == "99":
            break
        elif current is not None:
            current.append(line)
    if current:
        yield current


def first_runway(rows):
    for row in rows:
        f = row.split()
        if f and f[0] == "100" and len(f) >= 20:
            return float(f[9]), float(f[10])
    return None


def main(argv):
    if len(argv) != 4:
        raise SystemExit(__doc__)
    apt_path, nav_path, out = argv[1:]
    with gzip.open(apt_path, "rt", encoding="latin-1", newline="") as f:
        apt = f.read().splitlines(keepends=True)
    head = opening(apt)
    kept = []
    for rows in airports(apt[len(head):]):
        icao = rows[0].split()[4]
        where = first_runway(rows)
        if icao in AIRPORTS or (where and inside(*where, DEMO_REGION)):
            # Blank rows between airports are not part of either.
            kept.extend(r for r in rows if r.strip())
    with open(out + "/apt.dat", "w", encoding="latin-1", newline="") as f:
        f.writelines(head + kept + ["99" + ending(head)])

    with gzip.open(nav_path, "rt", encoding="latin-1", newline="") as f:
        nav = f.read().splitlines(keepends=True)
    head = opening(nav)
    rows = []
    for line in nav[len(head):]:
        fields = line.split()
        if not fields or fields[0] == "99":
            continue
        try:
            lat, lon = float(fields[1]), float(fields[2])
        except (IndexError, ValueError):
            continue
        if any(inside(lat, lon, box) for box in NAV_BOXES):
            rows.append(line)
    with open(out + "/nav.dat", "w", encoding="latin-1", newline="") as f:
        f.writelines(head + rows + ["99" + ending(head)])


if __name__ == "__main__":
    main(sys.argv)
