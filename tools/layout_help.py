#!/usr/bin/env python3
"""Lines up the columns of the help file for the program's own stroke font.

The help viewer draws with the stroke font, where a blank is 4 units wide, most letters 6 and
brackets 4, so blanks counted as in a fixed-width font leave columns ragged. Here a column is
text that follows a gap (a run of blanks and thin spaces "}" at least two blanks wide); within
each section the k-th columns of all lines start at one x: the widest text before them plus a
gap of two blanks. Padding is made of blanks and, for the last one to three units, the font's
one-unit thin space "}". The widths come from the glyph table in src/output/stroke_font.cpp.

Usage: tools/layout_help.py [data/TOPOVU.HLP]   (rewrites the file in place; run it after
editing a section and keep a column's texts apart by two blanks or more).
"""
import re
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
GAP = 8      # two blanks: the narrowest gap that starts a column
BLANK = 4
THIN = "}"   # a glyph that only moves the pen one unit right


def glyph_table():
    src = (ROOT / "src/output/stroke_font.cpp").read_text(encoding="latin-1")
    table = {}
    for code, strokes in re.findall(r"\{('(?:\\\\|\\'|[^'])'|\d+), \"([^\"]*)\"\}", src):
        if code.startswith("'"):
            ch = code[1:-1]
            ch = {"\\\\": "\\", "\\'": "'"}.get(ch, ch)
            table[ord(ch)] = strokes
        else:
            table[int(code)] = strokes
    combined = re.findall(r"p\.glyphs\[(\d+)\] = p\.glyphs\['(.)'\] \+ p\.glyphs\['(.)'\]", src)
    for code, a, b in combined:
        table[int(code)] = table[ord(a)] + table[ord(b)]
    return table


def advance(strokes):
    """How far a turtle string moves the pen to the right, in units of the normal size."""
    x = 0
    for letter, count in re.findall(r"([UDLREFGH])(\d*)", strokes.replace(" ", "")):
        n = int(count) if count else 1
        if letter in "REF":
            x += n
        elif letter in "LGH":
            x -= n
    return x


WIDTHS = {code: advance(s) for code, s in glyph_table().items()}


def width(text):
    total = 0
    for ch in text:
        c = ord(ch)
        if ord("a") <= c <= ord("z"):
            c -= 32
        total += WIDTHS.get(c, 0)
    return total


def cells(line):
    """The columns of a line: texts between gaps; a line starting with a gap has an empty first."""
    out, start, i = [], 0, 0
    while i < len(line):
        if line[i] in " " + THIN:
            j = i
            while j < len(line) and line[j] in " " + THIN:
                j += 1
            if width(line[i:j]) >= GAP:
                out.append(line[start:i])
                start = j
            i = j
        else:
            i += 1
    out.append(line[start:].rstrip(" " + THIN))
    return out


def pad(units):
    return " " * (units // BLANK) + THIN * (units % BLANK)


def lay_out(section):
    rows = [cells(line) for line in section]
    starts = [0]
    k = 1
    while any(len(r) > k for r in rows):
        starts.append(max(starts[k - 1] + width(r[k - 1]) + GAP for r in rows if len(r) > k))
        k += 1
    out = []
    for r in rows:
        text, x = "", 0
        for k, cell in enumerate(r):
            if k:
                text += pad(starts[k] - x)
                x = starts[k]
            text += cell
            x += width(cell)
        out.append(text)
    return out


def is_number_line(line):
    m = re.match(r"\s*[+-]?(\d+)", line)
    return m is not None and int(m.group(1)) != 0


def main():
    path = Path(sys.argv[1]) if len(sys.argv) > 1 else ROOT / "data/TOPOVU.HLP"
    lines = path.read_bytes().decode("latin-1").split("\r\n")
    if lines and lines[-1] == "":
        lines.pop()
    out, body = [], []
    i = 0
    while i < len(lines):
        if is_number_line(lines[i]):
            out.extend(lay_out(body))
            body = []
            out.extend(lines[i:i + 3])  # number line, title, subtitle
            i += 3
            continue
        if out:
            body.append(lines[i])
        else:
            out.append(lines[i])  # what stands before the first section
        i += 1
    out.extend(lay_out(body))
    path.write_bytes(("\r\n".join(out) + "\r\n").encode("latin-1"))


if __name__ == "__main__":
    main()
