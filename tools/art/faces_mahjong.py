"""The six classic mahjong sets: dots, bamboo, characters, winds, dragons, flowers, seasons.

Face order (1-based): 1-9 dots, 10-18 bamboo, 19-27 characters, 28-31 winds (east, south,
west, north), 32-34 dragons (red, green, white), 35-38 flowers, 39-42 seasons. The game matches
equal faces only, so every flower and every season is a face of its own and carries its number
large enough to tell them apart. Suits differ by shape and count, never by colour alone.
"""

import math

from PIL import ImageDraw

from common import ellipse_poly, mix, paste_glyph, paste_glyph_at, rgb
from tilebody import BodyStyle

NUMERALS = "一二三四五六七八九"
WINDS = [("東", "E"), ("南", "S"), ("西", "W"), ("北", "N")]
FLOWERS = "梅蘭菊竹"
SEASONS = "春夏秋冬"


def _style(body, pal, cjk, dots, bamboo, latin="serif-bold"):
    body.extra = dict(pal=pal, cjk=cjk, dots=dots, bamboo=bamboo, latin=latin)
    return body


def pal(red, green, blue, ink, gold):
    return {"r": rgb(red), "g": rgb(green), "b": rgb(blue), "k": rgb(ink), "y": rgb(gold)}


STYLES = {
    "classic1": _style(
        BodyStyle(body_near=rgb("#2e8a4e"), body_far=rgb("#1b5a30")),
        pal("#c0262d", "#1f7a3a", "#1f4e9c", "#1d2a44", "#d9a21b"), "cjk-serif", "ring", "stick"),
    "classic2": _style(
        BodyStyle(face_top=rgb("#fefefc"), face_bottom=rgb("#f3f3ef"), rim=rgb("#9aa3ad"),
                  radius=0.08, rim_width=0.025, side_ivory=rgb("#dfe3e8"),
                  body_near=rgb("#2d62b0"), body_far=rgb("#1c3d72"), ivory_share=0.35),
        pal("#e0483e", "#129a72", "#24428f", "#20242a", "#f0a81c"), "cjk-sans", "flat", "flat",
        latin="sans-bold"),
    "classic3": _style(
        BodyStyle(face_top=rgb("#f9f0da"), face_bottom=rgb("#eadbb6"), rim=rgb("#a4845a"),
                  side_ivory=rgb("#dcc89c"), body_near=rgb("#b0692c"), body_far=rgb("#6c3a14"),
                  radius=0.15),
        pal("#a3201f", "#2e6b2b", "#2b3f7a", "#2a1c10", "#c68a1c"), "cjk-serif", "double", "stick"),
    "classic4": _style(
        BodyStyle(face_top=rgb("#f6f3ec"), face_bottom=rgb("#e6e1d6"), rim=rgb("#b08d3c"),
                  rim_width=0.04, side_ivory=rgb("#d9d3c6"), body_near=rgb("#41414c"),
                  body_far=rgb("#17171c"), ivory_share=0.3, radius=0.1),
        pal("#b3122e", "#0f7a58", "#1b4d9b", "#121212", "#b8892a"), "cjk-sans", "flower", "flat",
        latin="sans-bold"),
    "classic5": _style(
        BodyStyle(face_top=rgb("#fffaf6"), face_bottom=rgb("#f4e8e4"), rim=rgb("#b89aa9"),
                  side_ivory=rgb("#eadbd8"), body_near=rgb("#a0578c"), body_far=rgb("#66305a"),
                  radius=0.16),
        pal("#d2335c", "#2b8a55", "#4656c0", "#3b2244", "#e09a2a"), "cjk-sans-regular", "ring",
        "slim", latin="sans-bold"),
    "classic6": _style(
        BodyStyle(face_top=rgb("#fcf8ec"), face_bottom=rgb("#ede0c2"), rim=rgb("#b49d70"),
                  side_ivory=rgb("#e3d3ab"), body_near=rgb("#1f8088"), body_far=rgb("#114a52")),
        pal("#c4242b", "#16804a", "#1d55a8", "#1c2430", "#d49b1d"), "cjk-serif", "ring", "stick"),
}


class Face:
    """Maps unit coordinates of the symbol box to pixels."""

    def __init__(self, img, box):
        self.img = img
        self.d = ImageDraw.Draw(img)
        self.x0, self.y0, self.x1, self.y1 = box
        self.w = self.x1 - self.x0
        self.h = self.y1 - self.y0

    def p(self, u, v):
        return (self.x0 + u * self.w, self.y0 + v * self.h)

    def circle(self, u, v, r, fill, outline=None, width=0):
        cx, cy = self.p(u, v)
        rr = r * self.w
        self.d.ellipse((cx - rr, cy - rr, cx + rr, cy + rr), fill=fill, outline=outline, width=int(width))


def draw_face(name, index, img, box):
    st = STYLES[name].extra
    f = Face(img, box)
    if index <= 9:
        dots(f, st, index)
    elif index <= 18:
        bamboo(f, st, index - 9)
    elif index <= 27:
        characters(f, st, index - 18)
    elif index <= 31:
        wind(f, st, index - 28)
    elif index <= 34:
        dragon(f, st, index - 32)
    elif index <= 38:
        flower(f, st, index - 35)
    else:
        season(f, st, index - 39)


DOT_LAYOUT = {
    1: ([(0.5, 0.5)], 0.44, "g"),
    2: ([(0.5, 0.27), (0.5, 0.73)], 0.25, "gb"),
    3: ([(0.2, 0.16), (0.5, 0.5), (0.8, 0.84)], 0.2, "brg"),
    4: ([(0.27, 0.27), (0.73, 0.27), (0.27, 0.73), (0.73, 0.73)], 0.21, "bggb"),
    5: ([(0.22, 0.2), (0.78, 0.2), (0.5, 0.5), (0.22, 0.8), (0.78, 0.8)], 0.19, "bgrgb"),
    6: ([(0.27, 0.15), (0.73, 0.15), (0.27, 0.52), (0.73, 0.52), (0.27, 0.85), (0.73, 0.85)], 0.17, "ggrrrr"),
    7: ([(0.18, 0.09), (0.5, 0.22), (0.82, 0.35), (0.28, 0.6), (0.72, 0.6), (0.28, 0.88), (0.72, 0.88)], 0.14, "gggrrrr"),
    8: ([(u, v) for v in (0.11, 0.37, 0.63, 0.89) for u in (0.28, 0.72)], 0.14, "bbbbbbbb"),
    9: ([(u, v) for v in (0.16, 0.5, 0.84) for u in (0.18, 0.5, 0.82)], 0.15, "bbbrrrggg"),
}


def dot(f, st, u, v, r, col):
    p = st["pal"]
    kind = st["dots"]
    white = rgb("#fffdf6")
    if kind == "flat":
        f.circle(u, v, r, col)
        f.circle(u, v, r * 0.42, white)
        f.circle(u, v, r * 0.2, col)
    elif kind == "double":
        f.circle(u, v, r, col)
        f.circle(u, v, r * 0.78, white)
        f.circle(u, v, r * 0.62, col)
        f.circle(u, v, r * 0.3, white)
        f.circle(u, v, r * 0.16, p["r"] if col != p["r"] else p["b"])
    elif kind == "flower":
        cx, cy = f.p(u, v)
        rr = r * f.w
        for i in range(8):
            a = i * math.pi / 4
            f.d.polygon(ellipse_poly(cx + 0.62 * rr * math.cos(a), cy + 0.62 * rr * math.sin(a),
                                     0.4 * rr, 0.26 * rr, math.degrees(a), 24), fill=col)
        f.circle(u, v, r * 0.5, p["y"])
        f.circle(u, v, r * 0.26, col)
    else:  # ring
        f.circle(u, v, r, col)
        f.circle(u, v, r * 0.8, white)
        f.circle(u, v, r * 0.62, col)
        f.circle(u, v, r * 0.24, white)


def dots(f, st, n):
    pts, r, cols = DOT_LAYOUT[n]
    p = st["pal"]
    if n == 1:
        # The one of dots is a single large ornamental wheel.
        u, v = pts[0]
        f.circle(u, v, r, p["g"])
        f.circle(u, v, r * 0.86, rgb("#fffdf6"))
        cx, cy = f.p(u, v)
        rr = r * f.w
        for i in range(12):
            a = i * math.pi / 6
            f.d.polygon(ellipse_poly(cx + 0.6 * rr * math.cos(a), cy + 0.6 * rr * math.sin(a),
                                     0.17 * rr, 0.1 * rr, math.degrees(a), 20), fill=p["b"])
        f.circle(u, v, r * 0.4, p["r"])
        f.circle(u, v, r * 0.22, rgb("#fffdf6"))
        f.circle(u, v, r * 0.12, p["r"])
        return
    for (u, v), c in zip(pts, cols):
        dot(f, st, u, v, r, p[c])


BAMBOO_LAYOUT = {
    2: ([(0.5, 0.27), (0.5, 0.73)], 0.42, "gb"),
    3: ([(0.5, 0.27), (0.28, 0.73), (0.72, 0.73)], 0.42, "bgg"),
    4: ([(0.27, 0.27), (0.73, 0.27), (0.27, 0.73), (0.73, 0.73)], 0.42, "gbbg"),
    5: ([(0.2, 0.27), (0.8, 0.27), (0.5, 0.5), (0.2, 0.73), (0.8, 0.73)], 0.42, "ggrbb"),
    6: ([(u, v) for v in (0.27, 0.73) for u in (0.2, 0.5, 0.8)], 0.42, "gggbbb"),
    7: ([(0.5, 0.16)] + [(u, v) for v in (0.5, 0.84) for u in (0.2, 0.5, 0.8)], 0.29, "rgggggg"),
    8: ([(u, v) for v in (0.27, 0.73) for u in (0.12, 0.37, 0.63, 0.88)], 0.42, "gggggggg"),
    9: ([(u, v) for v in (0.16, 0.5, 0.84) for u in (0.2, 0.5, 0.8)], 0.29, "grbgrbgrb"),
}


def stick(f, st, u, v, length, col, width):
    cx, cy = f.p(u, v)
    hw = width * f.w / 2
    hl = length * f.h / 2
    kind = st["bamboo"]
    dark = mix(col, (0, 0, 0, 255), 0.35)
    light = mix(col, (255, 255, 255, 255), 0.45)
    rad = hw if kind != "flat" else hw * 0.35
    f.d.rounded_rectangle((cx - hw, cy - hl, cx + hw, cy + hl), radius=rad, fill=col)
    if kind != "flat":
        f.d.rounded_rectangle((cx - hw * 0.55, cy - hl + hw * 0.6, cx - hw * 0.15, cy + hl - hw * 0.6),
                              radius=hw * 0.2, fill=light)
    for k in (-1, 0, 1) if kind == "flat" else (-1, 1):
        ny = cy + k * hl / 3 if kind != "flat" else cy + k * hl * 0.5
        if kind == "flat" and k == 0:
            ny = cy
        f.d.rectangle((cx - hw * 1.15, ny - hw * 0.22, cx + hw * 1.15, ny + hw * 0.22), fill=dark)
    f.d.rectangle((cx - hw * 1.15, cy - hl, cx + hw * 1.15, cy - hl + hw * 0.35), fill=dark)
    f.d.rectangle((cx - hw * 1.15, cy + hl - hw * 0.35, cx + hw * 1.15, cy + hl), fill=dark)


def bamboo(f, st, n):
    p = st["pal"]
    if n == 1:
        bird(f, st)
        return
    pts, length, cols = BAMBOO_LAYOUT[n]
    width = {"slim": 0.12, "flat": 0.17}.get(st["bamboo"], 0.15)
    if n == 8:
        width *= 0.85
    for (u, v), c in zip(pts, cols):
        stick(f, st, u, v, length, p[c], width)


def bird(f, st):
    """The one of bamboo: a small bird standing on a bamboo shoot."""
    p = st["pal"]
    d = f.d
    w = f.w
    cx, cy = f.p(0.5, 0.5)
    # tail fan
    for i, c in enumerate(("b", "g", "r", "g", "b")):
        a = 200 + i * 22
        rad = math.radians(a)
        d.polygon(ellipse_poly(cx - 0.05 * w + 0.32 * w * math.cos(rad), cy + 0.05 * w + 0.32 * w * math.sin(rad),
                               0.26 * w, 0.07 * w, a, 32), fill=p[c])
    d.polygon(ellipse_poly(cx + 0.05 * w, cy + 0.08 * w, 0.24 * w, 0.17 * w, -20, 48), fill=p["g"])
    d.polygon(ellipse_poly(cx + 0.06 * w, cy + 0.13 * w, 0.16 * w, 0.08 * w, -20, 32), fill=mix(p["g"], (255, 255, 255, 255), 0.4))
    hx, hy = cx + 0.22 * w, cy - 0.14 * w
    d.ellipse((hx - 0.11 * w, hy - 0.11 * w, hx + 0.11 * w, hy + 0.11 * w), fill=p["r"])
    d.polygon([(hx + 0.09 * w, hy - 0.03 * w), (hx + 0.24 * w, hy + 0.02 * w), (hx + 0.09 * w, hy + 0.06 * w)], fill=p["y"])
    d.ellipse((hx - 0.01 * w, hy - 0.05 * w, hx + 0.05 * w, hy + 0.01 * w), fill=rgb("#ffffff"))
    d.ellipse((hx + 0.005 * w, hy - 0.035 * w, hx + 0.035 * w, hy - 0.005 * w), fill=p["k"])
    lw = max(2, int(0.025 * w))
    for dx in (-0.02, 0.08):
        d.line([(cx + dx * w, cy + 0.22 * w), (cx + dx * w - 0.03 * w, cy + 0.38 * w)], fill=p["k"], width=lw)
    stick(f, st, 0.5, 0.93, 0.1, p["g"], 0.5)


def corner_number(f, st, n, col):
    size = int(f.w * 0.3)
    paste_glyph_at(f.img, str(n), st["latin"], size, (f.x0 + f.w * 0.1, f.y0 + f.w * 0.12), col)


def characters(f, st, n):
    p = st["pal"]
    size = int(f.w * (0.86 if "serif" in st["cjk"] else 0.8))
    paste_glyph_at(f.img, NUMERALS[n - 1], st["cjk"], size, f.p(0.5, 0.24), p["k"])
    paste_glyph_at(f.img, "萬", st["cjk"], size, f.p(0.5, 0.75), p["r"])


def wind(f, st, k):
    p = st["pal"]
    glyph, letter = WINDS[k]
    paste_glyph_at(f.img, glyph, st["cjk"], int(f.w * 1.05), f.p(0.5, 0.54), p["k"])
    paste_glyph_at(f.img, letter, st["latin"], int(f.w * 0.34), (f.x0 + f.w * 0.08, f.y0 + f.w * 0.1), p["r"])


def dragon(f, st, k):
    p = st["pal"]
    if k == 0:
        paste_glyph_at(f.img, "中", st["cjk"], int(f.w * 1.12), f.p(0.5, 0.5), p["r"])
    elif k == 1:
        paste_glyph_at(f.img, "發", st["cjk"], int(f.w * 1.08), f.p(0.5, 0.5), p["g"])
    else:
        # The white dragon: an empty double frame.
        d = f.d
        x0, y0 = f.p(0.06, 0.12)
        x1, y1 = f.p(0.94, 0.88)
        t = f.w * 0.08
        d.rounded_rectangle((x0, y0, x1, y1), radius=t, outline=p["b"], width=int(t))
        g = t * 1.9
        d.rounded_rectangle((x0 + g, y0 + g, x1 - g, y1 - g), radius=t * 0.5, outline=p["b"], width=int(t * 0.55))
        for (cx, cy) in ((x0, y0), (x1, y0), (x0, y1), (x1, y1)):
            d.rectangle((cx - t * 0.9, cy - t * 0.9, cx + t * 0.9, cy + t * 0.9), fill=p["b"])


def flower(f, st, k):
    p = st["pal"]
    d = f.d
    w = f.w
    cx, cy = f.p(0.5, 0.5)
    green = p["g"]
    if k == 0:  # plum: five round petals on a branch
        d.line([f.p(0.1, 0.95), f.p(0.45, 0.6), f.p(0.75, 0.2)], fill=mix(p["k"], p["y"], 0.3), width=int(w * 0.06))
        for i in range(5):
            a = -math.pi / 2 + i * 2 * math.pi / 5
            px, py = cx + 0.2 * w * math.cos(a), cy + 0.2 * w * math.sin(a)
            d.ellipse((px - 0.15 * w, py - 0.15 * w, px + 0.15 * w, py + 0.15 * w), fill=p["r"])
        d.ellipse((cx - 0.1 * w, cy - 0.1 * w, cx + 0.1 * w, cy + 0.1 * w), fill=p["y"])
    elif k == 1:  # orchid: three long petals over grass-like leaves
        for a in (-30, 0, 30):
            d.line([f.p(0.5, 1.0), (cx + math.sin(math.radians(a)) * 0.5 * w, cy + 0.05 * w)], fill=green, width=int(w * 0.05))
        for a in (-90, 30, 150):
            r = math.radians(a)
            d.polygon(ellipse_poly(cx + 0.2 * w * math.cos(r), cy - 0.12 * w + 0.2 * w * math.sin(r), 0.24 * w, 0.09 * w, a, 40), fill=p["b"])
        d.ellipse((cx - 0.06 * w, cy - 0.18 * w, cx + 0.06 * w, cy - 0.06 * w), fill=p["y"])
    elif k == 2:  # chrysanthemum: many thin petals
        for i in range(18):
            a = i * 20
            r = math.radians(a)
            d.polygon(ellipse_poly(cx + 0.22 * w * math.cos(r), cy + 0.22 * w * math.sin(r), 0.2 * w, 0.045 * w, a, 24), fill=p["y"])
        d.ellipse((cx - 0.12 * w, cy - 0.12 * w, cx + 0.12 * w, cy + 0.12 * w), fill=p["r"])
    else:  # bamboo sprig: two stems with long leaves
        stick(f, st, 0.38, 0.55, 0.85, green, 0.1)
        stick(f, st, 0.66, 0.62, 0.7, green, 0.08)
        for (u, v, a) in ((0.5, 0.3, -30), (0.78, 0.38, -150), (0.22, 0.62, 200), (0.5, 0.7, 20)):
            x, y = f.p(u, v)
            d.polygon(ellipse_poly(x, y, 0.2 * w, 0.05 * w, a, 32), fill=mix(green, (0, 0, 0, 255), 0.2))
    corner_number(f, st, k + 1, p["r"])
    paste_glyph_at(f.img, FLOWERS[k], st["cjk"], int(w * 0.32), (f.x1 - w * 0.12, f.y0 + w * 0.13), p["k"])


def season(f, st, k):
    p = st["pal"]
    cols = [p["g"], p["r"], p["y"], p["b"]]
    col = mix(cols[k], (0, 0, 0, 255), 0.15) if k == 2 else cols[k]
    cx, cy = f.p(0.5, 0.56)
    r = f.w * 0.47
    f.d.ellipse((cx - r, cy - r, cx + r, cy + r), outline=col, width=int(f.w * 0.045))
    paste_glyph_at(f.img, SEASONS[k], st["cjk"], int(f.w * 0.68), (cx, cy), p["k"])
    corner_number(f, st, k + 1, col)
