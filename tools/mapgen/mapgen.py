#!/usr/bin/env python3
"""Build a background map file (.MAP) from GSHHG coastlines and borders and
the radio beacons of an 810 nav.dat.

The coastlines and national borders come from GMT's `coast` module reading the
GSHHG shoreline database; the magnetic-variation zones come from the IGRF
model inside GMT's `mgd77magref`; the NDB and VOR come from a nav.dat file
(--nav).  The output is a sequence of 16-byte records of four little-endian
singles (a, b, c, d):

    extent record   (east min, north min, east max, north max)   first
    variation zone  (99, east low, east high, whole degrees)     ascending east
    segment         (east 1, north 1, east 2, north 2)           coast, borders
    beacon          (0, frequency, east, north)                  last

Map units are 0.256 km on the sceneries' one plane, centred on 16384 at
52 N 10 E, east to the right and north up, projected equirectangularly: every
map lies on it, so that the sceneries lie on every map where they are.

Only the Python 3 standard library and the `gmt` program are needed.  Every
run with the same options and the same GSHHG/GMT/nav.dat gives the same bytes.
"""

import argparse
import gzip
import math
import os
import struct
import subprocess
import sys
import tempfile

KM_PER_UNIT = 0.256
KM_PER_DEGREE = 111.32
CENTRE = 16384.0

VARIATION_MARK = 99.0
BEACON_MARK = 0.0

# The sceneries' one plane: every map and every SC1 position is projected about this point.
PLANE_LAT0 = 52.0
PLANE_LON0 = 10.0

# The IGRF built into GMT answers, with a warning but exit status 0, outside
# this span; so the span is checked here instead of trusting the exit status.
IGRF_FIRST_EPOCH = 1900.0
IGRF_LAST_EPOCH = 2025.0


class MapgenError(Exception):
    pass


# ---------------------------------------------------------------- singles

def single(x):
    """x rounded to the nearest IEEE single, as a Python float."""
    return struct.unpack("<f", struct.pack("<f", x))[0]


def next_single(x, upward=True):
    """The neighbouring single of x (itself a single) above or below it."""
    bits = struct.unpack("<I", struct.pack("<f", x))[0]
    if x == 0.0:
        # The smallest subnormal, on the chosen side of zero.
        bits = 0x00000001 if upward else 0x80000001
    elif (x > 0.0) == upward:
        bits += 1
    else:
        bits -= 1
    return struct.unpack("<f", struct.pack("<I", bits))[0]


def pack_record(a, b, c, d):
    return struct.pack("<4f", a, b, c, d)


# ------------------------------------------------------------- projection

class Projection:
    def __init__(self, lat0=PLANE_LAT0, lon0=PLANE_LON0):
        self.lat0 = lat0
        self.lon0 = lon0
        self.east_scale = KM_PER_DEGREE * math.cos(math.radians(lat0)) / KM_PER_UNIT
        self.north_scale = KM_PER_DEGREE / KM_PER_UNIT

    def east(self, lon):
        return CENTRE + (lon - self.lon0) * self.east_scale

    def north(self, lat):
        return CENTRE + (lat - self.lat0) * self.north_scale

    def lon_of_east(self, east):
        return self.lon0 + (east - CENTRE) / self.east_scale


# ------------------------------------------------------------------- GMT

def run_gmt(args, workdir, stdin_text=None):
    """Run one gmt module in workdir; return its standard output as text."""
    cmd = ["gmt"] + args + ["--GMT_HISTORY=false", "--FORMAT_FLOAT_OUT=%.12g"]
    try:
        proc = subprocess.run(cmd, cwd=workdir, input=stdin_text,
                              capture_output=True, text=True, check=False)
    except FileNotFoundError:
        raise MapgenError("the 'gmt' program is not installed "
                          "(install the packages gmt gmt-gshhg-low gmt-gshhg-high)")
    if proc.returncode != 0 or "[ERROR]" in proc.stderr:
        raise MapgenError("gmt %s failed: %s" % (args[0], proc.stderr.strip()))
    return proc.stdout


def parse_polylines(text):
    """GMT multi-segment text: '>' headers separate polylines of 'lon lat' lines."""
    lines = []
    current = []
    for raw in text.splitlines():
        raw = raw.strip()
        if not raw or raw.startswith("#"):
            continue
        if raw.startswith(">"):
            if len(current) > 1:
                lines.append(current)
            current = []
            continue
        fields = raw.split()
        current.append((float(fields[0]), float(fields[1])))
    if len(current) > 1:
        lines.append(current)
    return lines


# -------------------------------------------------------------- clipping

def clip_segment(p, q, region):
    """Liang-Barsky clip of the segment p-q to region (w, e, s, n); None if outside."""
    w, e, s, n = region
    x0, y0 = p
    dx, dy = q[0] - x0, q[1] - y0
    t0, t1 = 0.0, 1.0
    for edge_p, edge_q in ((-dx, x0 - w), (dx, e - x0), (-dy, y0 - s), (dy, n - y0)):
        if edge_p == 0.0:
            if edge_q < 0.0:
                return None
            continue
        t = edge_q / edge_p
        if edge_p < 0.0:
            if t > t1:
                return None
            t0 = max(t0, t)
        else:
            if t < t0:
                return None
            t1 = min(t1, t)
    start = p if t0 == 0.0 else (x0 + t0 * dx, y0 + t0 * dy)
    end = q if t1 == 1.0 else (x0 + t1 * dx, y0 + t1 * dy)
    return start, end


# -------------------------------------------------------------- records

def segment_records(polylines, region, proj, stats):
    """One record per consecutive point pair, clipped, rounded and made unambiguous."""
    out = []
    for line in polylines:
        for p, q in zip(line, line[1:]):
            clipped = clip_segment(p, q, region)
            if clipped is None:
                stats["clipped away"] += 1
                continue
            (lon1, lat1), (lon2, lat2) = clipped
            a = single(proj.east(lon1))
            b = single(proj.north(lat1))
            c = single(proj.east(lon2))
            d = single(proj.north(lat2))
            # A segment whose a is 0 or 99, or whose b is 0, would be read as a
            # beacon, a variation zone or nothing: move it by one single.
            if a == 0.0 or a == VARIATION_MARK:
                a = next_single(a)
                stats["nudged"] += 1
            if b == 0.0:
                b = next_single(b)
                stats["nudged"] += 1
            if a == c and b == d:
                stats["zero length"] += 1
                continue
            out.append((a, b, c, d))
    return out


def extent_record(region, proj, segments):
    """The smallest box holding the region's corners and every segment end."""
    w, e, s, n = region
    easts = [single(proj.east(w)), single(proj.east(e))]
    norths = [single(proj.north(s)), single(proj.north(n))]
    east_min, east_max = min(easts), max(easts)
    north_min, north_max = min(norths), max(norths)
    for a, b, c, d in segments:
        east_min = min(east_min, a, c)
        east_max = max(east_max, a, c)
        north_min = min(north_min, b, d)
        north_max = max(north_max, b, d)
    # Moving the low corner further down keeps every end inside the box.
    while east_min == 0.0 or east_min == VARIATION_MARK:
        east_min = next_single(east_min, upward=False)
    while north_min == 0.0:
        north_min = next_single(north_min, upward=False)
    return east_min, north_min, east_max, north_max


def round_half_away(x):
    return math.floor(x + 0.5) if x >= 0.0 else -math.floor(-x + 0.5)


def variation_records(extent, proj, latitude, epoch, workdir):
    """Zones of one whole degree of IGRF declination along the given latitude.

    The declination is sampled at every whole east unit of the extent; runs of
    equal rounded declination become one zone [first unit, last unit], so that
    neighbouring zones meet without a gap at whole units.
    """
    east_low = math.ceil(extent[0])
    east_high = math.floor(extent[2])
    easts = list(range(east_low, east_high + 1))
    query = "".join("%.9f %.9f\n" % (proj.lon_of_east(x), latitude) for x in easts)
    text = run_gmt(["mgd77magref", "-A+a0+t%s+y" % repr(epoch), "-Fd/0"], workdir, query)
    values = text.split()
    if len(values) != len(easts):
        raise MapgenError("mgd77magref gave %d declinations for %d points"
                          % (len(values), len(easts)))
    zones = []
    for x, value in zip(easts, values):
        degrees = round_half_away(float(value))
        if zones and zones[-1][2] == degrees:
            zones[-1][1] = x
        else:
            zones.append([x, x, degrees])
    records = []
    for low, high, degrees in zones:
        low_single = single(float(low))
        # b = 0 marks an ignored record; a hair below zero still holds unit 0.
        if low_single == 0.0:
            low_single = next_single(0.0, upward=False)
        records.append((VARIATION_MARK, low_single, single(float(high)), float(degrees)))
    return records


# --------------------------------------------------------------- beacons

def beacon_label(frequency):
    """The label the program gives a beacon record: its fixed-point text of width 3,
    no decimals above 119 (kHz of an NDB), two decimals otherwise (MHz of a VOR)."""
    if frequency > 119:
        return "%3d" % int(frequency + 0.0001)
    whole = int(frequency + 0.0001)
    hundredths = int((frequency + 0.0001 - whole) * 100)
    return "%3d.%02d" % (whole, hundredths)


def read_nav_beacons(path, region, stats):
    """The NDB (row 2) and VOR (row 3) of an 810 nav.dat inside the region, in file order,
    as (kind, frequency as the label wants it, lon, lat, ident)."""
    w, e, s, n = region
    opener = gzip.open if path.endswith(".gz") else open
    try:
        with opener(path, "rt", encoding="latin-1", newline=None) as f:
            text = f.read()
    except OSError as err:
        raise MapgenError("cannot read %s: %s" % (path, err))
    lines = text.splitlines()
    filled = [ln for ln in lines[:3] if ln.strip()]
    version = next((ln for ln in filled if ln.strip() not in ("I", "A")), "")
    if not version.startswith("810 "):
        raise MapgenError("%s is not a nav.dat of the 810 format" % path)
    stats["nav version"] = version.split(",")[0].strip()
    beacons = []
    for number, raw in enumerate(lines, 1):
        fields = raw.split()
        if not fields or fields[0] not in ("2", "3"):
            if fields and fields[0] == "99":
                break
            continue
        try:
            lat, lon = float(fields[1]), float(fields[2])
            frequency = int(fields[4])
            ident = fields[7]
        except (IndexError, ValueError):
            stats["unreadable rows"] += 1
            continue
        if not (w <= lon <= e and s <= lat <= n):
            continue
        if fields[0] == "2":
            # A label has three characters for an NDB: 120 to 999 kHz give them. Below, the
            # label would read as a VOR's; from 1000 kHz on it would be cut to a wrong value.
            if not 120 <= frequency <= 999:
                stats["NDB left out"].append("%s %d kHz" % (ident, frequency))
                continue
            beacons.append(("NDB", single(float(frequency)), lon, lat, ident))
        else:
            mhz = frequency / 100.0
            if not 100.0 <= mhz <= 119.0:
                stats["VOR left out"].append("%s %.2f MHz" % (ident, mhz))
                continue
            beacons.append(("VOR", single(mhz), lon, lat, ident))
    return beacons


def beacon_records(beacons, proj):
    records = []
    for kind, frequency, lon, lat, ident in beacons:
        label = beacon_label(frequency)
        if len(label.strip()) != (3 if kind == "NDB" else 6):
            raise MapgenError("the %s %s would be labelled %r" % (kind, ident, label))
        records.append((BEACON_MARK, frequency, single(proj.east(lon)), single(proj.north(lat))))
    return records


# ------------------------------------------------------------------ main

def parse_region(text):
    try:
        w, e, s, n = (float(v) for v in text.split("/"))
    except ValueError:
        raise MapgenError("region must be west/east/south/north in degrees, not %r" % text)
    if not (w < e and s < n and -90.0 <= s and n <= 90.0):
        raise MapgenError("region %r is empty or beyond the poles" % text)
    return w, e, s, n


def build(args):
    region = parse_region(args.region)
    if not (IGRF_FIRST_EPOCH <= args.epoch <= IGRF_LAST_EPOCH):
        raise MapgenError("epoch %g is outside the IGRF model's span %g to %g"
                          % (args.epoch, IGRF_FIRST_EPOCH, IGRF_LAST_EPOCH))
    variation_lat = args.variation_lat
    if variation_lat is None:
        variation_lat = (region[2] + region[3]) / 2.0
    if not -89.0 <= variation_lat <= 89.0:
        raise MapgenError("variation latitude %g is too close to a pole" % variation_lat)
    proj = Projection()
    r = "-R%s" % args.region
    area = ["-A%s" % args.min_area] if args.min_area else []
    stats = {"clipped away": 0, "nudged": 0, "zero length": 0, "unreadable rows": 0,
             "NDB left out": [], "VOR left out": []}
    beacons = read_nav_beacons(args.nav, region, stats) if args.nav else []
    beacon_recs = beacon_records(beacons, proj)

    # A private working folder keeps GMT's session files out of the caller's tree.
    with tempfile.TemporaryDirectory(prefix="mapgen.") as workdir:
        coast = parse_polylines(run_gmt(
            ["coast", r, "-D%s" % args.resolution] + area + ["-W", "-M"], workdir))
        borders = [] if args.no_borders else parse_polylines(run_gmt(
            ["coast", r, "-D%s" % args.resolution, "-N1", "-M"], workdir))
        segments = segment_records(coast, region, proj, stats)
        coast_count = len(segments)
        segments += segment_records(borders, region, proj, stats)
        extent = extent_record(region, proj, segments)
        zones = variation_records(extent, proj, variation_lat, args.epoch, workdir)

    tmp_out = args.output + ".part"
    with open(tmp_out, "wb") as f:
        f.write(pack_record(*extent))
        for z in zones:
            f.write(pack_record(*z))
        for s in segments:
            f.write(pack_record(*s))
        for b in beacon_recs:
            f.write(pack_record(*b))
    os.replace(tmp_out, args.output)

    sys.stderr.write(
        "%s: extent %.1f..%.1f east, %.1f..%.1f north; %d variation zones (%s); "
        "%d segments (%d coast, %d border); dropped %d zero-length, %d outside; nudged %d\n"
        % (args.output, extent[0], extent[2], extent[1], extent[3], len(zones),
           " ".join("%d" % z[3] for z in zones), len(segments), coast_count,
           len(segments) - coast_count, stats["zero length"], stats["clipped away"],
           stats["nudged"]))
    if args.nav:
        ndb = sum(1 for b in beacons if b[0] == "NDB")
        sys.stderr.write(
            "%s: %d beacons (%d NDB, %d VOR) from %s; left out %d NDB (%s), %d VOR (%s); "
            "%d unreadable rows\n"
            % (args.output, len(beacons), ndb, len(beacons) - ndb, stats["nav version"],
               len(stats["NDB left out"]), ", ".join(stats["NDB left out"]),
               len(stats["VOR left out"]), ", ".join(stats["VOR left out"]),
               stats["unreadable rows"]))


def main(argv=None):
    parser = argparse.ArgumentParser(
        description="Build a background map file from GSHHG (via GMT) and the IGRF.")
    parser.add_argument("--region", default="-12/35/34/72",
                        help="west/east/south/north in degrees (default %(default)s)")
    parser.add_argument("--variation-lat", type=float, default=None,
                        help="latitude along which the magnetic variation is sampled "
                             "(default: the middle of the region)")
    parser.add_argument("--nav", default=None,
                        help="an 810 nav.dat (plain or .gz) whose NDB and VOR inside the "
                             "region become beacon records")
    parser.add_argument("--resolution", default="i", choices=list("clihf"),
                        help="GSHHG resolution: crude, low, intermediate, high, full "
                             "(default %(default)s)")
    parser.add_argument("--min-area", default=None,
                        help="leave out features smaller than this many km^2 (GMT -A)")
    parser.add_argument("--no-borders", action="store_true",
                        help="coastlines only")
    parser.add_argument("--epoch", type=float, default=1995.5,
                        help="decimal year of the magnetic variation (default %(default)s)")
    parser.add_argument("--output", required=True, help="map file to write")
    args = parser.parse_args(argv)
    try:
        build(args)
    except MapgenError as e:
        sys.stderr.write("mapgen: %s\n" % e)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
