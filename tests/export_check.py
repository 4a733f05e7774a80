"""Checks of the demo's exports with the real tools of their fields (run by export_clients.sh).

Usage: export_check.py CHECK DEMO_DIR RUN_DIR...
CHECK: dxf-ezdxf, dxf-librecad, eps-ghostscript, hpgl-stream, hpgl-hp2xx, ascii-parse.
Each RUN_DIR holds out/OUT.DXF, out/OUT.EPS, out/OUT.PLT and sc/OUT.ASC of one view.
"""
import glob
import os
import re
import struct
import subprocess
import sys

LAYERS = ["MAP", "MOUNT", "POLY", "RIVER", "ROAD", "LINE", "RUNWAY", "NAV", "OTHER", "SCENERY"]
NUMBER = r"\s*-?\d+\.\d{4}"


def fail(message):
    print("FAIL: " + message)
    sys.exit(1)


def window(run):
    """The view's world window from the DXF header: east min, north min, east max, north max."""
    lines = open(os.path.join(run, "out", "OUT.DXF"), "rb").read().decode("cp437").split("\r\n")
    def value(name, code):
        i = lines.index(name)
        return float(lines[lines.index(code, i) + 1])
    return (value("$EXTMIN", " 10 "), value("$EXTMIN", " 20 "),
            value("$EXTMAX", " 10 "), value("$EXTMAX", " 20 "))


def ascii_records(run):
    """The ASCII list: (section, kind, numbers, text) per element line, after checking every line."""
    comments = ["'ASCII OUTPUT OF SELECTED AREA'", "'MAP COORDINATES'",
                "' P1 EAST     P1 NORTH    P2 EAST     P2 NORTH'", "'SCENERY NAMES AND CIRCLES'",
                "' P1 EAST     P1 NORTH'", "'END OF OUTPUT'"]
    data = open(os.path.join(run, "sc", "OUT.ASC"), "rb").read()
    if not data.endswith(b"\r\n"):
        fail("the ASCII list does not end with CR LF")
    lines = data[:-2].decode("cp437").split("\r\n")
    seen, records = [], []
    line_re = re.compile(r"^@ (%s), (%s), (%s), (%s) LINE$" % ((NUMBER,) * 4))
    text_re = re.compile(r"^@ (%s), (%s) : (.{31})$" % (NUMBER, NUMBER))
    for n, line in enumerate(lines, 1):
        if line.startswith("'"):
            seen.append(line)
            continue
        section = "map" if len(seen) < 4 else "frame"
        m = line_re.match(line)
        if m:
            records.append((section, "LINE", [float(v) for v in m.groups()], None))
            continue
        m = text_re.match(line)
        if m and section == "frame":
            records.append((section, "TEXT", [float(m.group(1)), float(m.group(2))], m.group(3).rstrip()))
            continue
        fail("ASCII line %d is not an element of its section: %r" % (n, line))
    if seen != comments:
        fail("the quoted lines are %r" % seen)
    return records


def demo_sceneries(demo):
    """Base name -> (east, north) of every SC1 file of the demo that the catalogue keeps (a
    header with a radius), from the header's centre."""
    out = {}
    for path in glob.glob(os.path.join(demo, "*.SC1")):
        head = open(path, "rb").read(36)
        if len(head) < 36 or struct.unpack_from("<h", head, 34)[0] == 0:
            continue
        east, north = struct.unpack_from("<ii", head, 26)
        out[os.path.basename(path)[:-4].upper()] = (east / 65536 + 16384, north / 65536 + 16384)
    return out


def inside(box, e, n, slack=0.001):
    return box[0] - slack <= e <= box[2] + slack and box[1] - slack <= n <= box[3] + slack


def check_ascii(demo, runs):
    sceneries = demo_sceneries(demo)
    for run in runs:
        box = window(run)
        records = ascii_records(run)
        map_lines = [r for r in records if r[0] == "map"]
        if not map_lines and run.endswith("zoom1"):
            fail("no background segments at zoom 1")
        for _, kind, v, _ in records:
            if kind == "LINE" and not (inside(box, v[0], v[1]) and inside(box, v[2], v[3])):
                fail("segment %r leaves the window %r" % (v, box))
        names = {r[3] for r in records if r[1] == "TEXT"}
        for name, (e, n) in sceneries.items():
            if box[0] < e < box[2] and box[1] < n < box[3] and name not in names:
                fail("%s lies in the view of %s but its name is not in the list" % (name, run))
        print("%s: %d segments, %d texts" % (run, sum(r[1] == "LINE" for r in records),
                                             sum(r[1] == "TEXT" for r in records)))


def check_ezdxf(runs):
    import ezdxf
    for run in runs:
        path = os.path.join(run, "out", "OUT.DXF")
        doc = ezdxf.readfile(path)  # the strict reader
        auditor = doc.audit()
        if auditor.has_errors:
            fail("%s: audit errors %r" % (path, [e.message for e in auditor.errors]))
        layers = {layer.dxf.name for layer in doc.layers}
        if not set(LAYERS) <= layers:
            fail("%s: layers %r" % (path, sorted(layers)))
        blocks = [b.name for b in doc.blocks if b.name.startswith("SC1-")]
        if blocks != ["SC1-%d" % i for i in range(1, len(blocks) + 1)]:
            fail("%s: blocks %r" % (path, blocks))
        inserts = [i.dxf.name for i in doc.modelspace().query("INSERT")]
        if inserts != blocks:
            fail("%s: INSERTs %r for blocks %r" % (path, inserts, blocks))
        if any(len(doc.blocks.get(name)) == 0 for name in blocks):
            fail("%s: an empty block" % path)
        # Every entity stands in a block that an INSERT names: what stands outside has no
        # owner and no reader shows it.
        inserted = {doc.blocks.get(name).block_record_handle for name in inserts}
        drawn = [e for e in doc.entitydb.values() if e.dxftype() in ("LINE", "CIRCLE", "TEXT")]
        loose = [e for e in drawn if e.dxf.get("owner") not in inserted]
        if loose:
            fail("%s: %d entities outside every inserted block, the first %s %r" %
                 (path, len(loose), loose[0].dxftype(), loose[0].dxf.get("text", "")))
        texts = sum(len(doc.blocks.get(name).query("TEXT")) for name in blocks)
        ascii_texts = sum(1 for r in ascii_records(run) if r[1] == "TEXT")
        if texts != ascii_texts:
            fail("%s: %d TEXT entities, the ASCII list has %d texts" % (path, texts, ascii_texts))
        print("%s: %d blocks, %d texts, audit clean" % (path, len(blocks), texts))


def dxf2pdf(path, pdf):
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    r = subprocess.run(["librecad", "dxf2pdf", "-a", "-o", pdf, path], env=env, timeout=180,
                       stdout=subprocess.PIPE, stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL)
    log = r.stdout.decode(errors="replace")
    if r.returncode != 0 or "ERROR" in log:
        fail("dxf2pdf of %s: status %d\n%s" % (path, r.returncode, log))
    if not os.path.exists(pdf) or os.path.getsize(pdf) < 1000:
        fail("dxf2pdf of %s wrote no PDF\n%s" % (path, log))


def pdf_pixels(pdf):
    pgm = pdf[:-4] + ".pgm"
    subprocess.run(["gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-r50", "-sDEVICE=pgmraw",
                    "-sOutputFile=" + pgm, pdf], check=True, timeout=180,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return read_pgm(pgm)[2]


def without_texts(dxf, texts):
    """The DXF with the TEXT entities of the given values left out."""
    lines = dxf.split("\r\n")
    out, i = [], 0
    while i < len(lines):
        if lines[i].strip() == "0" and i + 1 < len(lines) and lines[i + 1] == "TEXT":
            end = i + 2
            while end < len(lines) and lines[end].strip() != "0":
                end += 2
            values = [lines[k + 1] for k in range(i + 2, end, 2) if lines[k].strip() == "1"]
            if values and values[0] in texts:
                i = end
                continue
        out.append(lines[i])
        i += 1
    return "\r\n".join(out)


def label_texts(demo):
    data = open(os.path.join(demo, "FRANKFRT.lbl"), "rb").read().decode("cp437")
    return [line.split("=", 1)[1].strip() for line in data.split("\r\n") if line.startswith("@")]


def check_librecad(demo, runs):
    for run in runs:
        out = os.path.join(run, "out")
        path = os.path.join(out, "OUT.DXF")
        pdf = os.path.join(out, "OUT.pdf")
        dxf2pdf(path, pdf)
        print("%s: %d bytes of PDF" % (pdf, os.path.getsize(pdf)))
        if not run.endswith("labels"):
            continue
        # LibreCAD draws the labels: the drawing without their TEXT entities looks different.
        dxf = open(path, "rb").read().decode("cp437")
        texts = label_texts(demo)
        missing = [t for t in texts if ("\r\n%s\r\n" % t) not in dxf]
        if missing:
            fail("%s: labels %r are not in the drawing" % (path, missing))
        bare = os.path.join(out, "BARE.DXF")
        open(bare, "wb").write(without_texts(dxf, texts).encode("cp437"))
        bare_pdf = os.path.join(out, "BARE.pdf")
        dxf2pdf(bare, bare_pdf)
        if pdf_pixels(pdf) == pdf_pixels(bare_pdf):
            fail("%s: LibreCAD draws the same picture without the labels %r" % (path, texts))
        print("%s: LibreCAD draws the %d labels" % (path, len(texts)))


def read_pgm(path):
    data = open(path, "rb").read()
    m = re.match(rb"P5\s+(?:#[^\n]*\n\s*)*(\d+)\s+(\d+)\s+(\d+)\s", data)
    w, h = int(m.group(1)), int(m.group(2))
    return w, h, data[m.end():]


def check_ghostscript(runs):
    for run in runs:
        path = os.path.join(run, "out", "OUT.EPS")
        pgm = os.path.join(run, "out", "OUT.pgm")
        r = subprocess.run(["gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-dEPSCrop", "-r72",
                            "-sDEVICE=pgmraw", "-sOutputFile=" + pgm, path],
                           stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=180)
        log = r.stdout.decode(errors="replace")
        if r.returncode != 0 or "Error" in log:
            fail("gs of %s: status %d\n%s" % (path, r.returncode, log))
        # What a page-layout program shows: every mark within the bounding box.
        r = subprocess.run(["gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=bbox", path],
                           stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=180)
        m = re.search(r"%%HiResBoundingBox: (\S+) (\S+) (\S+) (\S+)", r.stdout.decode())
        if not m:
            fail("gs bbox of %s measured nothing:\n%s" % (path, r.stdout.decode(errors="replace")))
        x0, y0, x1, y1 = (float(v) for v in m.groups())
        slack = 0.02  # the bbox device measures on its own raster of 4000 dpi: 0.018 points
        if x0 < -slack or y0 < -slack or x1 > 600 + slack or y1 > 800 + slack:
            fail("%s: marks reach %g %g %g %g, beyond 0 0 600 800" % (path, x0, y0, x1, y1))
        w, h, pixels = read_pgm(pgm)
        if (w, h) != (600, 800):
            fail("%s: the page is %d x %d, not the 600 x 800 of the bounding box" % (path, w, h))
        # Where the background segments of the same view lie on the page, there is ink: north
        # runs to the left, east up, 600 points for the window's height.
        east_min, north_min, east_max, north_max = window(run)
        s = 600 / (north_max - north_min)
        points = [((v[0] + v[2]) / 2, (v[1] + v[3]) / 2)
                  for sec, kind, v, _ in ascii_records(run) if sec == "map" and kind == "LINE"]
        inked = 0
        for e, n in points:
            x, y = s * (north_max - n), s * (e - east_min)
            col, row = int(x), int(h - y)
            near = [pixels[rr * w + cc] for rr in range(row - 2, row + 3) for cc in range(col - 2, col + 3)
                    if 0 <= rr < h and 0 <= cc < w]
            inked += any(p < 128 for p in near)
        if points and inked < 0.8 * len(points):
            fail("%s: ink at only %d of %d coastline points" % (path, inked, len(points)))
        blank = sum(1 for p in pixels if p >= 128)
        if blank == len(pixels):
            fail("%s: an empty page" % path)
        print("%s: ink at %d of %d coastline points" % (path, inked, len(points)))


HPGL_COMMANDS = {"IN", "SP", "PW", "SC", "PU", "PD", "PA", "PR", "CI", "TR", "RA", "EA"}


def hpgl_commands(data):
    """(mnemonic, parameter text) of every command; line ends only after a text."""
    text = data.decode("ascii")
    if text.replace("PU;PA0,0;\r\n", "").find("\r\n") >= 0 or "\n" in text.replace("\r\n", ""):
        fail("a line end other than the one after a text")
    text = text.replace("\r\n", "")
    out = []
    for m in re.finditer(r"([A-Za-z]{2})([^A-Za-z;]*);?", text):
        out.append((m.group(1), m.group(2)))
    if "".join(m.group(0) for m in re.finditer(r"([A-Za-z]{2})([^A-Za-z;]*);?", text)) != text:
        fail("bytes that belong to no command")
    return out


def numbers(params):
    return [float(v) for v in params.split(",")] if params.strip() else []


def check_hpgl_stream(runs):
    for run in runs:
        path = os.path.join(run, "out", "OUT.PLT")
        cmds = hpgl_commands(open(path, "rb").read())
        unknown = {c for c, _ in cmds if c.upper() not in HPGL_COMMANDS}
        if unknown:
            fail("%s: unknown commands %r" % (path, sorted(unknown)))
        if [c for c, _ in cmds[:4]] != ["IN", "SP", "PW", "SC"]:
            fail("%s starts with %r" % (path, cmds[:4]))
        sc = numbers(cmds[3][1])
        east_min, north_min, east_max, north_max = window(run)
        if len(sc) != 5 or sc[4] != 1 or abs(sc[0] - north_max) > 0.001 or abs(sc[2] - east_min) > 0.001:
            fail("%s: SC %r for the window %r" % (path, sc, (east_min, north_min, east_max, north_max)))
        zoom = (north_max - north_min) / 20000
        unit = zoom * 41
        lines = texts = 0
        text_starts = []
        i = 0
        while i < len(cmds):
            c, params = cmds[i]
            nxt = cmds[i + 1] if i + 1 < len(cmds) else ("", "")
            # A line: absolute PU and PD with both ends, each inside the SC window.
            if c == "PU" and nxt[0] == "PD" and numbers(params) and numbers(nxt[1]):
                for y, x in (numbers(params), numbers(nxt[1])):
                    if not (north_min - 0.001 <= y <= north_max + 0.001 and east_min - 0.001 <= x <= east_max + 0.001):
                        fail("%s: pen move %r outside the window" % (path, (y, x)))
                lines += 1
            # A text: pa to its place, strokes of whole units, then back to 0,0.
            if c == "pu" and nxt[0] == "pa":
                text_starts.append(tuple(numbers(nxt[1])))
                j = i + 2
                while cmds[j][0] in ("pu", "pd"):
                    if cmds[j + 1][0] != "pr":
                        fail("%s: a stroke without pr" % path)
                    for d in numbers(cmds[j + 1][1]):
                        steps = abs(d) / unit
                        if abs(steps - round(steps)) > 0.01 or round(steps) > 9:
                            fail("%s: stroke %r is no whole number of units of %r" % (path, d, unit))
                    j += 2
                if cmds[j] != ("PU", "") or cmds[j + 1] != ("PA", "0,0"):
                    fail("%s: a text ends with %r" % (path, cmds[j:j + 2]))
                texts += 1
                i = j
            i += 1
        ascii_texts = [(r[2][1], r[2][0]) for r in ascii_records(run) if r[1] == "TEXT"]
        if len(text_starts) != len(ascii_texts) or any(
                abs(a[0] - b[0]) > 0.001 or abs(a[1] - b[1]) > 0.001 for a, b in zip(text_starts, ascii_texts)):
            fail("%s: the texts start at %r, the ASCII list has them at %r" % (path, text_starts[:5], ascii_texts[:5]))
        print("%s: %d commands, %d lines, %d texts" % (path, len(cmds), lines, texts))


def check_hp2xx(runs):
    for run in runs:
        path = os.path.join(run, "out", "OUT.PLT")
        png = os.path.join(run, "out", "OUT.png")
        # hp2xx reads a lower-case command straight after a number as part of it; a plotter does
        # not. Its picture of the texts is therefore not judged, only that it converts the file.
        r = subprocess.run(["hp2xx", "-q", "-m", "png", "-f", png, path], stdin=subprocess.DEVNULL,
                           stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=180)
        log = r.stdout.decode(errors="replace")
        if r.returncode != 0 or not os.path.exists(png) or os.path.getsize(png) < 1000:
            fail("hp2xx of %s: status %d\n%s" % (path, r.returncode, log))
        print("%s: %d bytes of PNG" % (png, os.path.getsize(png)))


def main():
    check, demo, runs = sys.argv[1], sys.argv[2], sys.argv[3:]
    checks = {
        "dxf-ezdxf": lambda: check_ezdxf(runs),
        "dxf-librecad": lambda: check_librecad(demo, runs),
        "eps-ghostscript": lambda: check_ghostscript(runs),
        "hpgl-stream": lambda: check_hpgl_stream(runs),
        "hpgl-hp2xx": lambda: check_hp2xx(runs),
        "ascii-parse": lambda: check_ascii(demo, runs),
    }
    if check not in checks:
        fail("unknown check " + check)
    checks[check]()


if __name__ == "__main__":
    main()
