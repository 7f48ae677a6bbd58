#!/usr/bin/env python3
# Remakes the seeds of zandril_face (run from fuzz/corpus): each is a size byte, a mode byte and
# a font file. The scalable one is a TrueType font of a few outlines written here, small enough
# to mutate: a square for "A" and "?", a triangle for "я" and "Я", a space, and one kerning pair.
import struct

def table_checksum(data):
    data += b"\0" * (-len(data) % 4)
    return sum(struct.unpack(f">{len(data) // 4}I", data)) & 0xFFFFFFFF

def glyph(contours):
    if not contours:
        return b""
    points = [p for c in contours for p in c]
    xs, ys = [p[0] for p in points], [p[1] for p in points]
    out = struct.pack(">hhhhh", len(contours), min(xs), min(ys), max(xs), max(ys))
    end = -1
    for c in contours:
        end += len(c)
        out += struct.pack(">H", end)
    out += struct.pack(">H", 0) + bytes([0x01] * len(points))  # on-curve, word deltas
    for axis in (0, 1):
        last = 0
        for p in points:
            out += struct.pack(">h", p[axis] - last)
            last = p[axis]
    return out + b"\0" * (len(out) % 2)

glyphs = [
    glyph([[(50, 0), (50, 700), (450, 700), (450, 0)]]),  # .notdef
    glyph([[(100, 0), (100, 600), (500, 600), (500, 0)], [(200, 100), (400, 100), (400, 500), (200, 500)]]),
    glyph([[(50, -150), (300, 750), (550, -150)]]),
    glyph([]),
]
advances = [500, 600, 600, 300]
cmap = {ord("A"): 1, ord("?"): 1, ord("я"): 2, ord("Я"): 2, ord(" "): 3}

loca, offset = [], 0
for g in glyphs:
    loca.append(offset // 2)
    offset += len(g)
loca.append(offset // 2)

codes = sorted(cmap) + [0xFFFF]
seg = len(codes)
search = 2 ** (seg.bit_length() - 1)
sub = struct.pack(">HHHHHHH", 4, 0, 0, seg * 2, search * 2, search.bit_length() - 1, seg * 2 - search * 2)
sub += struct.pack(f">{seg}H", *codes) + b"\0\0" + struct.pack(f">{seg}H", *codes)
sub += struct.pack(f">{seg}H", *[(cmap.get(c, 0) - c) % 65536 if c != 0xFFFF else 1 for c in codes])
sub += struct.pack(f">{seg}H", *[0] * seg)
sub = sub[:2] + struct.pack(">H", len(sub)) + sub[4:]

name = "Seed".encode("utf-16-be")
tables = {
    b"cmap": struct.pack(">HHHHI", 0, 1, 3, 1, 12) + sub,
    b"glyf": b"".join(glyphs),
    b"head": struct.pack(">IIIIHHqqhhhhHHhhh", 0x10000, 0x10000, 0, 0x5F0F3CF5, 0x000B, 1000, 0, 0,
                         0, -150, 600, 750, 0, 8, 2, 0, 0),
    b"hhea": struct.pack(">Ihhh H hhh hhh hhhh h H".replace(" ", ""), 0x10000, 800, -200, 0, 600, 0, 0,
                         600, 1, 0, 0, 0, 0, 0, 0, 0, len(glyphs)),
    b"hmtx": b"".join(struct.pack(">Hh", a, 0) for a in advances),
    b"kern": struct.pack(">HH HHH HHHH HHh".replace(" ", ""), 0, 1, 0, 20, 0x0001, 1, 6, 0, 0, 1, 2, -80),
    b"loca": struct.pack(f">{len(loca)}H", *loca),
    b"maxp": struct.pack(">IHHHHHHHHHHHHHH", 0x10000, len(glyphs), 8, 2, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0),
    b"name": struct.pack(">HHH HHHHHH".replace(" ", ""), 0, 1, 18, 3, 1, 0x409, 1, len(name), 0) + name,
    b"post": struct.pack(">IIhhIIIII", 0x30000, 0, -100, 50, 0, 0, 0, 0, 0),
}

count = len(tables)
search = 2 ** (count.bit_length() - 1)
font = struct.pack(">IHHHH", 0x10000, count, search * 16, search.bit_length() - 1, count * 16 - search * 16)
offset = 12 + 16 * count
body = b""
for tag in sorted(tables):
    data = tables[tag]
    font += tag + struct.pack(">III", table_checksum(data), offset + len(body), len(data))
    body += data + b"\0" * (-len(data) % 4)
font += body

with open("zandril_face/square.ttf", "wb") as out:
    out.write(bytes([11, 0]) + font)                 # 12 points, grey
with open("zandril_face/square-lcd-hinted.ttf", "wb") as out:
    out.write(bytes([7, 1 | 4 | 8]) + font)          # 8 points, LCD, autohint, spacing 1
with open("zandril_face/square-mono.ttf", "wb") as out:
    out.write(bytes([47, 2 | 16]) + font)            # 48 points, monochrome, spacing 2
bdf = open("../../tests/zandril/files/data/fixed9.bdf", "rb").read()
with open("zandril_face/fixed9.bdf", "wb") as out:
    out.write(bytes([8, 0]) + bdf)                   # its own strike of 9 points
with open("zandril_face/fixed9-other-size-lcd.bdf", "wb") as out:
    out.write(bytes([13, 1]) + bdf)                  # 14 points asked: the strike it has
