#!/usr/bin/python3
"""Counts the green (coastline) and yellow (scenery circle) pixels of an 8-bit RGB or RGBA PNG
in a rectangle: png_colours.py FILE LEFT TOP RIGHT BOTTOM -> "GREEN YELLOW"."""
import struct
import sys
import zlib


def pixels(path):
    data = open(path, "rb").read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
    at, idat, width, height, channels = 8, b"", 0, 0, 0
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            assert depth == 8 and colour in (2, 6), "only 8-bit RGB or RGBA"
            channels = 3 if colour == 2 else 4
        elif kind == b"IDAT":
            idat += body
        at += 12 + length
    raw, stride = zlib.decompress(idat), width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b, c = previous[i], previous[i - channels] if i >= channels else 0
            if kind == 1: line[i] = (line[i] + a) & 255
            elif kind == 2: line[i] = (line[i] + b) & 255
            elif kind == 3: line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(line)
        previous = line
    return rows, channels


def main():
    rows, channels = pixels(sys.argv[1])
    left, top, right, bottom = (int(v) for v in sys.argv[2:6])
    green = yellow = 0
    for y in range(top, min(bottom, len(rows))):
        row = rows[y]
        for x in range(left, min(right, len(row) // channels)):
            r, g, b = row[x * channels:x * channels + 3]
            if g > 110 and r < 70 and b < 70:
                green += 1
            elif r > 190 and g > 190 and b < 150:
                yellow += 1
    print(green, yellow)


main()
