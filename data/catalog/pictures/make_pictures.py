#!/usr/bin/env python3
"""Draws the device pictures of our models (the configurator's picture view shows them):
one GIF per model and status, 240 x 150 pixels, flat shapes in a 16-colour palette.

    python3 data/catalog/pictures/make_pictures.py      # rewrites the .gif files beside it

The files are committed; run this again only to change a drawing.
"""
import os
import struct

WIDTH, HEIGHT = 240, 150
PALETTE = [
    (0xD1, 0xD1, 0xD3),  # 0 background (the picture view's grey)
    (0x20, 0x20, 0x20),  # 1 outline
    (0xF2, 0xF2, 0xF0),  # 2 body
    (0xB8, 0xBC, 0xC0),  # 3 body shade
    (0x60, 0x66, 0x70),  # 4 dark parts
    (0xFF, 0xFF, 0xFF),  # 5 paper
    (0x2E, 0xA0, 0x44),  # 6 green
    (0xF0, 0xC0, 0x20),  # 7 yellow
    (0xD0, 0x30, 0x30),  # 8 red
    (0x00, 0xA0, 0xE0),  # 9 cyan
    (0xD0, 0x20, 0x90),  # 10 magenta
    (0x30, 0x60, 0xB0),  # 11 blue (panel screen)
    (0x90, 0x90, 0x90),  # 12 grey (off)
    (0x10, 0x10, 0x10),  # 13 black toner
    (0x80, 0xC0, 0xF0),  # 14 light screen
    (0xA0, 0x70, 0x40),  # 15 cable
]


class Picture:
    def __init__(self):
        self.pixels = [[0] * WIDTH for _ in range(HEIGHT)]

    def fill(self, x, y, w, h, colour):
        for row in range(max(0, y), min(HEIGHT, y + h)):
            for col in range(max(0, x), min(WIDTH, x + w)):
                self.pixels[row][col] = colour

    def box(self, x, y, w, h, colour, outline=1):
        self.fill(x, y, w, h, outline)
        self.fill(x + 1, y + 1, w - 2, h - 2, colour)

    def triangle(self, cx, top, height, colour):
        for i in range(height):
            self.fill(cx - i // 2, top + i, i + 1 if i % 2 == 0 else i + 2, 1, colour)

    def cross(self, cx, cy, size, colour):
        for i in range(-size, size + 1):
            self.fill(cx + i - 1, cy + i - 1, 3, 3, colour)
            self.fill(cx + i - 1, cy - i - 1, 3, 3, colour)


def printer(p, colour=False):
    p.box(40, 50, 150, 70, 2)            # body
    p.fill(41, 100, 148, 19, 3)          # lower shade
    p.box(55, 40, 110, 12, 3)            # output tray
    p.fill(70, 34, 80, 7, 5)             # printed sheet
    p.box(50, 104, 130, 12, 4)           # paper tray
    p.box(150, 58, 32, 20, 11)           # panel
    p.fill(153, 61, 26, 8, 14)           # panel screen
    if colour:
        for n, c in enumerate((9, 10, 7, 13)):
            p.fill(48 + n * 12, 60, 8, 30, c)


def multifunction(p):
    p.box(35, 44, 165, 92, 2)            # body
    p.fill(36, 112, 163, 23, 3)
    p.box(30, 30, 175, 16, 3)            # scanner
    p.box(60, 20, 110, 12, 4)            # document feeder
    p.fill(75, 14, 80, 7, 5)             # original
    p.box(45, 100, 145, 10, 4)           # tray 1
    p.box(45, 118, 145, 10, 4)           # tray 2
    p.box(158, 52, 36, 24, 11)           # panel
    p.fill(161, 55, 30, 10, 14)
    for n, c in enumerate((9, 10, 7, 13)):   # colour toners
        p.fill(45 + n * 12, 56, 8, 32, c)


def server(p, on=True):
    p.box(60, 60, 120, 40, 2)
    p.fill(61, 88, 118, 11, 3)
    for n in range(4):                   # ports
        p.box(70 + n * 22, 70, 16, 12, 4)
    p.fill(150, 72, 6, 6, 6 if on else 12)
    p.fill(160, 72, 6, 6, 7 if on else 12)
    p.fill(20, 80, 40, 3, 15)            # network cable
    p.fill(180, 80, 40, 3, 15)


def status(p, kind):
    if kind == "ready":
        p.fill(200, 20, 14, 14, 1)
        p.fill(201, 21, 12, 12, 6)
    elif kind == "warning":
        p.triangle(208, 12, 22, 1)
        p.triangle(208, 15, 16, 7)
        p.fill(207, 20, 3, 6, 1)
        p.fill(207, 28, 3, 2, 1)
    elif kind == "toner":
        p.box(196, 12, 28, 14, 13)
        p.fill(197, 13, 6, 12, 9)        # low: little left
    elif kind == "jam":
        for n in range(5):
            p.fill(196 + n * 5, 14 + (n % 2) * 6, 6, 6, 8)
    elif kind == "offline":
        p.cross(208, 22, 8, 8)


def write_gif(path, picture):
    """An uncompressed GIF: every code is a pixel; a clear code before the table grows."""
    header = b"GIF89a" + struct.pack("<HHBBB", WIDTH, HEIGHT, 0xF3, 0, 0)
    table = b"".join(bytes(c) for c in PALETTE)
    descriptor = b"," + struct.pack("<HHHHB", 0, 0, WIDTH, HEIGHT, 0)
    min_size, clear, end = 4, 16, 17
    codes = []
    run = 0
    for row in picture.pixels:
        for value in row:
            if run == 0:
                codes.append(clear)
            codes.append(value)
            run = (run + 1) % 14   # 5-bit codes hold while fewer than 14 entries are added
    codes.append(end)
    bits, count, data = 0, 0, bytearray()
    for code in codes:
        bits |= code << count
        count += 5
        while count >= 8:
            data.append(bits & 0xFF)
            bits >>= 8
            count -= 8
    if count:
        data.append(bits & 0xFF)
    blocks = bytearray([min_size])
    for at in range(0, len(data), 255):
        chunk = data[at:at + 255]
        blocks += bytes([len(chunk)]) + chunk
    blocks += b"\x00"
    with open(path, "wb") as out:
        out.write(header + table + descriptor + bytes(blocks) + b";")


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    drawings = {
        "qp2040": {k: (printer, {}, k) for k in ("ready", "warning", "toner", "jam")},
        "qm4055": dict({k: (multifunction, {}, k) for k in ("ready", "warning", "toner", "jam")},
                       colour=(multifunction, {}, None)),
        "qs300": {"server": (server, {}, "ready"), "offline": (server, {"on": False}, "offline")},
        "universal": {"printer": (printer, {}, None), "offline": (printer, {}, "offline"),
                      "parallel": (printer, {}, None)},
    }
    for folder, pictures in drawings.items():
        for name, (draw, options, state) in pictures.items():
            p = Picture()
            draw(p, **options)
            if name == "parallel":
                p.fill(0, 90, 40, 4, 15)
            if state:
                status(p, state)
            write_gif(os.path.join(here, folder, name + ".gif"), p)


if __name__ == "__main__":
    main()
