#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-2.0-or-later
"""Draws the skinned demo's window pictures, its image buttons and the banners of both demos.

Writes, beside this script:
  skins/wood.bmp, skins/metal.bmp
      the two window pictures: a frame with bevels, rounded corners (pure black, so outside the
      window's shape), a title, a sunken playing area, a clock box and a banner slot;
  skins/<skin>-<button>-{normal,hot,down}.bmp
      the six image buttons of each skin in their three looks;
  banners/welcome.bmp, banners/visit.gif
      the two banners of the skinned demo;
and ../demo/banners/welcome.bmp, ../demo/banners/visit.gif, the two banners of the normal demo.

Only the Python standard library is used, and the output is the same on every run (the grain
comes from a seeded generator), so the checked-in files can be compared with a fresh run.
"""

import math
import os
import random
import struct

HERE = os.path.dirname(os.path.abspath(__file__))

# A 5 x 7 pixel font of the letters the pictures use.
FONT = {
    "A": ["01110", "10001", "10001", "11111", "10001", "10001", "10001"],
    "C": ["01110", "10001", "10000", "10000", "10000", "10001", "01110"],
    "D": ["11110", "10001", "10001", "10001", "10001", "10001", "11110"],
    "E": ["11111", "10000", "10000", "11110", "10000", "10000", "11111"],
    "F": ["11111", "10000", "10000", "11110", "10000", "10000", "10000"],
    "G": ["01110", "10001", "10000", "10111", "10001", "10001", "01111"],
    "H": ["10001", "10001", "10001", "11111", "10001", "10001", "10001"],
    "I": ["01110", "00100", "00100", "00100", "00100", "00100", "01110"],
    "J": ["00111", "00010", "00010", "00010", "00010", "10010", "01100"],
    "K": ["10001", "10010", "10100", "11000", "10100", "10010", "10001"],
    "L": ["10000", "10000", "10000", "10000", "10000", "10000", "11111"],
    "M": ["10001", "11011", "10101", "10101", "10001", "10001", "10001"],
    "N": ["10001", "11001", "10101", "10011", "10001", "10001", "10001"],
    "O": ["01110", "10001", "10001", "10001", "10001", "10001", "01110"],
    "P": ["11110", "10001", "10001", "11110", "10000", "10000", "10000"],
    "R": ["11110", "10001", "10001", "11110", "10100", "10010", "10001"],
    "S": ["01111", "10000", "10000", "01110", "00001", "00001", "11110"],
    "T": ["11111", "00100", "00100", "00100", "00100", "00100", "00100"],
    "U": ["10001", "10001", "10001", "10001", "10001", "10001", "01110"],
    "V": ["10001", "10001", "10001", "10001", "10001", "01010", "00100"],
    "W": ["10001", "10001", "10001", "10101", "10101", "10101", "01010"],
    "X": ["10001", "10001", "01010", "00100", "01010", "10001", "10001"],
    "Y": ["10001", "10001", "01010", "00100", "00100", "00100", "00100"],
    ".": ["00000", "00000", "00000", "00000", "00000", "01100", "01100"],
    "!": ["00100", "00100", "00100", "00100", "00100", "00000", "00100"],
    " ": ["00000"] * 7,
}


class Picture:
    def __init__(self, w, h, colour=(0, 0, 0)):
        self.w, self.h = w, h
        self.px = [[colour] * w for _ in range(h)]

    def get(self, x, y):
        return self.px[y][x]

    def set(self, x, y, c):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.px[y][x] = tuple(max(0, min(255, int(round(v)))) for v in c)

    def fill(self, l, t, r, b, c):
        for y in range(max(0, t), min(self.h, b)):
            for x in range(max(0, l), min(self.w, r)):
                self.set(x, y, c)

    def text_width(self, s, scale):
        return len(s) * 6 * scale - scale

    def text(self, x, y, s, scale, c):
        for i, ch in enumerate(s.upper()):
            glyph = FONT[ch]
            for gy, row in enumerate(glyph):
                for gx, bit in enumerate(row):
                    if bit == "1":
                        self.fill(x + (i * 6 + gx) * scale, y + gy * scale,
                                  x + (i * 6 + gx + 1) * scale, y + (gy + 1) * scale, c)

    def engraved(self, cx, y, s, scale, dark, light):
        x = cx - self.text_width(s, scale) // 2
        self.text(x + 1, y + 1, s, scale, light)
        self.text(x, y, s, scale, dark)

    def normalised(self):
        for y in range(self.h):
            self.px[y] = [tuple(max(0, min(255, int(round(v)))) for v in c) for c in self.px[y]]

    def save_bmp(self, path):
        self.normalised()
        row = (self.w * 3 + 3) & ~3
        data = bytearray()
        for y in range(self.h - 1, -1, -1):
            line = bytearray()
            for (r, g, b) in self.px[y]:
                line += bytes((b, g, r))
            line += b"\0" * (row - len(line))
            data += line
        header = struct.pack("<2sIHHI", b"BM", 54 + len(data), 0, 0, 54)
        info = struct.pack("<IiiHHIIiiII", 40, self.w, self.h, 1, 24, 0, len(data), 2835, 2835, 0, 0)
        with open(path, "wb") as f:
            f.write(header + info + data)

    def save_gif(self, path):
        # A 6 x 6 x 6 colour cube, and LZW without compression: a clear code before the table
        # would grow past 9-bit codes, so every code stays 9 bits wide.
        self.normalised()
        palette = [(r * 51, g * 51, b * 51) for r in range(6) for g in range(6) for b in range(6)]
        palette += [(0, 0, 0)] * (256 - len(palette))
        indices = [((r + 25) // 51) * 36 + ((g + 25) // 51) * 6 + (b + 25) // 51
                   for line in self.px for (r, g, b) in line]
        codes = []
        for i, v in enumerate(indices):
            if i % 250 == 0:
                codes.append(256)
            codes.append(v)
        codes.append(257)
        bits, nbits, stream = 0, 0, bytearray()
        for c in codes:
            bits |= c << nbits
            nbits += 9
            while nbits >= 8:
                stream.append(bits & 0xFF)
                bits >>= 8
                nbits -= 8
        if nbits:
            stream.append(bits & 0xFF)
        out = bytearray(b"GIF89a")
        out += struct.pack("<HHBBB", self.w, self.h, 0xF7, 0, 0)
        for (r, g, b) in palette:
            out += bytes((r, g, b))
        out += b"\x2C" + struct.pack("<HHHHB", 0, 0, self.w, self.h, 0) + b"\x08"
        for i in range(0, len(stream), 255):
            chunk = stream[i:i + 255]
            out += bytes((len(chunk),)) + chunk
        out += b"\x00\x3B"
        with open(path, "wb") as f:
            f.write(out)


def shade(c, k):
    return tuple(v * k for v in c)


def mix(a, b, t):
    return tuple(x + (y - x) * t for x, y in zip(a, b))


def wood(rng, w, h, base):
    phase = [rng.uniform(0, 6.28) for _ in range(4)]
    noise = [rng.uniform(-1, 1) for _ in range(w + h)]

    def at(x, y):
        ring = math.sin(y * 0.11 + 2.2 * math.sin(x * 0.013 + phase[0]) + 0.8 * math.sin(x * 0.047 + phase[1]))
        fine = math.sin(y * 0.9 + 3 * math.sin(x * 0.02 + phase[2])) * 0.25
        k = 0.86 + 0.12 * ring + 0.05 * fine + 0.03 * noise[(x * 7 + y * 3) % len(noise)]
        return shade(base, k)
    return at


def metal(rng, w, h, base):
    rows = [rng.uniform(-1, 1) for _ in range(h)]
    speck = [rng.uniform(-1, 1) for _ in range(997)]

    def at(x, y):
        k = 0.93 + 0.05 * rows[y] + 0.02 * speck[(x * 31 + y * 17) % len(speck)] + 0.04 * math.sin(x * 0.01)
        return shade(base, k)
    return at


def bevel(pic, l, t, r, b, width, raised, strength=0.45):
    # Lighter on the lit edges (top, left) and darker on the others; a sunken bevel the other way.
    for i in range(width):
        k = strength * (1 - i / width)
        lit, dim = (1 + k, 1 - k) if raised else (1 - k, 1 + k * 0.6)
        for x in range(l + i, r - i):
            pic.set(x, t + i, shade(pic.get(x, t + i), lit))
            pic.set(x, b - 1 - i, shade(pic.get(x, b - 1 - i), dim))
        for y in range(t + i + 1, b - i - 1):
            pic.set(l + i, y, shade(pic.get(l + i, y), lit))
            pic.set(r - 1 - i, y, shade(pic.get(r - 1 - i, y), dim))


def round_corners(pic, radius):
    for y in range(radius):
        for x in range(radius):
            if (radius - x - 0.5) ** 2 + (radius - y - 0.5) ** 2 > radius * radius:
                for (px, py) in ((x, y), (pic.w - 1 - x, y), (x, pic.h - 1 - y), (pic.w - 1 - x, pic.h - 1 - y)):
                    pic.px[py][px] = (0, 0, 0)


def no_black(pic):
    # Pure black is the key colour of the window's shape: inside it, the darkest shade is kept off it.
    for y in range(pic.h):
        for x in range(pic.w):
            c = pic.px[y][x]
            if c != (0, 0, 0):
                continue
            pic.px[y][x] = (8, 8, 8)


SKINS = {
    # name: size, playing area, texture, base colour, title colours, clock box, banner slot
    "wood": dict(size=(820, 640), area=(34, 78, 752, 476), texture=wood, base=(150, 96, 52),
                 dark=(58, 32, 14), light=(214, 168, 112), clock=(650, 24, 136, 34), slot=(34, 22, 180, 44)),
    "metal": dict(size=(760, 600), area=(30, 70, 700, 440), texture=metal, base=(168, 172, 178),
                  dark=(40, 44, 52), light=(238, 240, 244), clock=(594, 20, 136, 34), slot=(30, 18, 180, 44)),
}

BUTTONS = [("new", "NEW GAME"), ("level", "LEVEL"), ("skin", "SKIN"),
           ("hint", "ONE PIECE"), ("pause", "PAUSE"), ("exit", "EXIT")]
BUTTON_SIZE = (112, 34)


def draw_skin(name, art, rng):
    w, h = art["size"]
    pic = Picture(w, h)
    texture = art["texture"](rng, w, h, art["base"])
    for y in range(h):
        for x in range(w):
            pic.px[y][x] = texture(x, y)
    bevel(pic, 0, 0, w, h, 8, True)
    bevel(pic, 12, 12, w - 12, h - 12, 3, False, 0.3)
    al, at, aw, ah = art["area"]
    pic.fill(al, at, al + aw, at + ah, (24, 24, 24))
    bevel(pic, al - 6, at - 6, al + aw + 6, at + ah + 6, 6, False)
    if name == "metal":
        for (rx, ry) in ((20, 20), (w - 21, 20), (20, h - 21), (w - 21, h - 21)):
            for dy in range(-4, 5):
                for dx in range(-4, 5):
                    d = math.hypot(dx, dy)
                    if d <= 4:
                        pic.set(rx + dx, ry + dy, shade(art["base"], 1.25 - 0.12 * (dx + dy) / 4))
    pic.engraved(w // 2, 24, "JIGSAW", 5, art["dark"], art["light"])
    cl, ct, cw, ch = art["clock"]
    bevel(pic, cl - 3, ct - 3, cl + cw + 3, ct + ch + 3, 3, False)
    sl, st, sw, sh = art["slot"]
    bevel(pic, sl - 3, st - 3, sl + sw + 3, st + sh + 3, 3, False)
    pic.fill(sl, st, sl + sw, st + sh, shade(art["base"], 0.55))
    # The button strip under the playing area.
    bw, bh = BUTTON_SIZE
    strip_top = at + ah + 18
    gap = (aw - len(BUTTONS) * bw) // (len(BUTTONS) - 1)
    positions = []
    for i in range(len(BUTTONS)):
        bx = al + i * (bw + gap)
        bevel(pic, bx - 3, strip_top - 3, bx + bw + 3, strip_top + bh + 3, 3, False, 0.35)
        positions.append((bx, strip_top))
    round_corners(pic, 28)
    for y in range(h):
        for x in range(w):
            if (x < 28 or x >= w - 28) and (y < 28 or y >= h - 28):
                continue  # the rounded corners keep their black
            if pic.px[y][x] == (0, 0, 0):
                pic.px[y][x] = (8, 8, 8)
    pic.save_bmp(os.path.join(HERE, "skins", name + ".bmp"))
    return positions


def draw_buttons(name, art, rng):
    bw, bh = BUTTON_SIZE
    texture = art["texture"](rng, bw + 8, bh + 8, shade(art["base"], 1.12))
    for key, caption in BUTTONS:
        for look in ("normal", "hot", "down"):
            pic = Picture(bw, bh)
            glow = 1.12 if look == "hot" else (0.92 if look == "down" else 1.0)
            for y in range(bh):
                for x in range(bw):
                    pic.px[y][x] = shade(texture(x + 3, y + 5), glow)
            bevel(pic, 0, 0, bw, bh, 4, look != "down", 0.5)
            shift = 1 if look == "down" else 0
            ink = (255, 236, 160) if look == "hot" else art["dark"]
            x0 = (bw - pic.text_width(caption, 2)) // 2 + shift
            pic.text(x0 + 1, 10 + shift + 1, caption, 2, art["light"] if look != "hot" else (70, 40, 10))
            pic.text(x0, 10 + shift, caption, 2, ink)
            no_black(pic)
            pic.save_bmp(os.path.join(HERE, "skins", "%s-%s-%s.bmp" % (name, key, look)))


def draw_banner(path, w, h, top, bottom, lines, ink, gif):
    pic = Picture(w, h)
    for y in range(h):
        # A GIF has 216 colours here: it gets its top colour flat instead of a gradient that
        # would show bands.
        c = top if gif else mix(top, bottom, y / max(1, h - 1))
        for x in range(w):
            pic.px[y][x] = c if gif else shade(c, 1 + 0.06 * math.sin(x * 0.15 + y * 0.3))
    bevel(pic, 0, 0, w, h, 3, True, 0.4)
    scale = 2 if h < 60 else 3
    total = len(lines) * 8 * scale - scale
    y = (h - total) // 2
    for line in lines:
        x = (w - pic.text_width(line, scale)) // 2
        pic.text(x + 1, y + 1, line, scale, shade(bottom, 0.4))
        pic.text(x, y, line, scale, ink)
        y += 8 * scale
    no_black(pic)
    if gif:
        pic.save_gif(path)
    else:
        pic.save_bmp(path)


def main():
    rng = random.Random(20261221)
    os.makedirs(os.path.join(HERE, "skins"), exist_ok=True)
    os.makedirs(os.path.join(HERE, "banners"), exist_ok=True)
    demo_banners = os.path.join(HERE, "..", "demo", "banners")
    os.makedirs(demo_banners, exist_ok=True)
    for name, art in SKINS.items():
        positions = draw_skin(name, art, rng)
        draw_buttons(name, art, rng)
        print(name, "buttons at", positions)
    draw_banner(os.path.join(HERE, "banners", "welcome.bmp"), 180, 44, (40, 90, 150), (16, 40, 80),
                ["WELCOME!"], (250, 230, 120), False)
    draw_banner(os.path.join(HERE, "banners", "visit.gif"), 180, 44, (204, 102, 0), (102, 51, 0),
                ["VISIT US"], (255, 255, 255), True)
    draw_banner(os.path.join(demo_banners, "welcome.bmp"), 420, 56, (40, 90, 150), (16, 40, 80),
                ["WELCOME TO JIGSAW"], (250, 230, 120), False)
    draw_banner(os.path.join(demo_banners, "visit.gif"), 420, 56, (204, 102, 0), (102, 51, 0),
                ["VISIT EXAMPLE.ORG"], (255, 255, 255), True)


if __name__ == "__main__":
    main()
