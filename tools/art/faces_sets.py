"""The non-mahjong sets: food, cards, flags, images, images2, alphabet, colors.

Every face must stay distinct at the smallest board scale and for red-green colour blindness,
so faces differ by shape: cards by rank and suit glyph, flags by a unique pair of layout and
emblem, colours by shape and by a fill pattern that belongs to the colour.
"""

import math

import numpy as np
from PIL import Image, ImageDraw

from common import ellipse_poly, mix, paste_emoji, paste_glyph, polygon_star, rgb
from tilebody import BodyStyle

FOOD = list("🍎🍐🥥🍋🍌🍉🍇🍓🍒🍍🥝🍆🥑🥕🌽") + ["\U0001F336\uFE0F"] + list(
    "🥦🍄🥜🍞🥐🥨🧀🥚🍳🥞🍗🍔🍟🍕🌭🍙🍤🍦🍩🍪🎂🧁🍭🍬🍯🥛")
ANIMALS = list("🐶🐱🐭🦩🐰🦊🐻🐼🐨🐯🦁🐮🐷🐸🐵🐔🐧🐦🐤🦆🦉🐴🦄🐝🐛🦋🐌🐞🐢🐍🐙🦀🐠🐬🐳🦈🐘🦒🦓🐪🦔🦜")
PICTOGRAMS = list("☀☁☂⚘☘★☎☕♨☺♚♛♜♝♞♟♠♣♥♦♪♫⚀⚅⚑⚓⚔⚖⚗⚙⚛⚜⚡✂✈✉✌✎✿❄☽♻")
ALPHABET = [chr(ord("A") + i) for i in range(26)] + [str(i) for i in range(1, 10)]
SUITS = [("♠", "#1c1c24"), ("♥", "#c8202c"), ("♦", "#1f55b0"), ("♣", "#16774a")]
RANKS = ["A", "2", "3", "4", "5", "6", "7", "8", "9", "10", "J", "Q", "K"]

STYLES = {
    "food": BodyStyle(face_top=rgb("#fffaf0"), face_bottom=rgb("#f4e9d2"), rim=rgb("#c2a27a"),
                      side_ivory=rgb("#e8d7b4"), body_near=rgb("#d9762b"), body_far=rgb("#8e4415")),
    "cards": BodyStyle(face_top=rgb("#ffffff"), face_bottom=rgb("#f1f2f4"), rim=rgb("#8d96a3"),
                       rim_width=0.025, radius=0.09, side_ivory=rgb("#dde1e6"),
                       body_near=rgb("#26407c"), body_far=rgb("#152548"), ivory_share=0.35),
    "flags": BodyStyle(face_top=rgb("#f7f6f2"), face_bottom=rgb("#e8e6df"), rim=rgb("#9c9789"),
                       side_ivory=rgb("#dcd8cc"), body_near=rgb("#56606e"), body_far=rgb("#2c323b")),
    "images": BodyStyle(face_top=rgb("#fcf8ef"), face_bottom=rgb("#eee4cf"), rim=rgb("#b3a07c"),
                        side_ivory=rgb("#e2d4b2"), body_near=rgb("#6d4c9c"), body_far=rgb("#3e2a60")),
    "images2": BodyStyle(face_top=rgb("#fbfaf1"), face_bottom=rgb("#ebe8d4"), rim=rgb("#a9a27d"),
                         side_ivory=rgb("#dedab8"), body_near=rgb("#4d8a3a"), body_far=rgb("#2b5620")),
    "alphabet": BodyStyle(face_top=rgb("#fcf8ec"), face_bottom=rgb("#ede0c2"), rim=rgb("#b49d70"),
                          side_ivory=rgb("#e3d3ab"), body_near=rgb("#b8323a"), body_far=rgb("#6e1a20")),
    "colors": BodyStyle(face_top=rgb("#fdfdfb"), face_bottom=rgb("#efefea"), rim=rgb("#9a9a94"),
                        radius=0.14, side_ivory=rgb("#dcdcd6"), body_near=rgb("#4a4a52"),
                        body_far=rgb("#26262c")),
}


def _inner(box, fx, fy):
    x0, y0, x1, y1 = box
    mx, my = (x1 - x0) * (1 - fx) / 2, (y1 - y0) * (1 - fy) / 2
    return (x0 + mx, y0 + my, x1 - mx, y1 - my)


def food(t, img, box):
    paste_emoji(img, FOOD[t - 1], _inner(box, 0.98, 0.9))


def images2(t, img, box):
    paste_emoji(img, ANIMALS[t - 1], _inner(box, 0.98, 0.9))


PICTO_COLOURS = ["#b4452c", "#2f6fa8", "#2d8250", "#8a4a9a", "#b07a12", "#33414f", "#a8325e"]


def images(t, img, box):
    col = rgb(PICTO_COLOURS[(t - 1) % len(PICTO_COLOURS)])
    x0, y0, x1, y1 = box
    cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
    r = (x1 - x0) * 0.5
    d = ImageDraw.Draw(img)
    d.ellipse((cx - r, cy - r, cx + r, cy + r), fill=mix(col, (255, 255, 255, 255), 0.78))
    # A stroke keeps the thin outline glyphs solid at the smallest board scale.
    paste_glyph(img, PICTOGRAMS[t - 1], "sans", (cx - r * 0.74, cy - r * 0.74, cx + r * 0.74, cy + r * 0.74), col, stroke=10)


ALPHA_COLOURS = ["#1d2f5e", "#8c1d24", "#1f5e36", "#4b2a6b", "#6a3a12"]


def alphabet(t, img, box):
    col = rgb(ALPHA_COLOURS[(t - 1) % len(ALPHA_COLOURS)])
    font = "serif-bold" if ALPHABET[t - 1] in "I1" else "sans-bold"
    # One cap height for every letter; only the widest (M, W) shrink to the face width.
    x0, y0, x1, y1 = box
    h = (y1 - y0) * 0.56
    cy = (y0 + y1) / 2
    paste_glyph(img, ALPHABET[t - 1], font, (x0, cy - h / 2, x1, cy + h / 2), col)


def cards(t, img, box):
    suit, col = SUITS[(t - 1) // 13]
    rank = RANKS[(t - 1) % 13]
    x0, y0, x1, y1 = box
    h = y1 - y0
    c = rgb(col)
    paste_glyph(img, rank, "sans-bold", (x0, y0, x1, y0 + h * 0.42), c)
    paste_glyph(img, suit, "sans", (x0 + (x1 - x0) * 0.08, y0 + h * 0.5, x1 - (x1 - x0) * 0.08, y1), c)


# colors: each colour always comes with its own fill pattern, so no two faces differ by hue only.
COLOURS = [("#d7263d", "solid"), ("#f08a24", "hstripes"), ("#f2c81e", "dots"),
           ("#2e9e4f", "dstripes"), ("#2366c4", "rings"), ("#8a3fb0", "checker")]
SHAPES = ["circle", "square", "triangle", "diamond", "star", "hexagon", "heart"]


def _shape(d, kind, cx, cy, r, **kw):
    if kind == "circle":
        d.ellipse((cx - r, cy - r, cx + r, cy + r), **kw)
    elif kind == "square":
        d.rounded_rectangle((cx - r * 0.86, cy - r * 0.86, cx + r * 0.86, cy + r * 0.86), radius=r * 0.12, **kw)
    else:
        if kind == "triangle":
            pts = [(cx + r * math.cos(math.radians(a)), cy + 0.12 * r + r * math.sin(math.radians(a))) for a in (-90, 30, 150)]
        elif kind == "diamond":
            pts = [(cx, cy - r), (cx + r * 0.75, cy), (cx, cy + r), (cx - r * 0.75, cy)]
        elif kind == "star":
            pts = polygon_star(cx, cy + r * 0.06, r * 1.05, r * 0.45)
        elif kind == "hexagon":
            pts = [(cx + r * math.cos(math.radians(a)), cy + r * math.sin(math.radians(a))) for a in range(0, 360, 60)]
        else:
            pts = []
            for i in range(64):
                s = 2 * math.pi * i / 64
                x = 16 * math.sin(s) ** 3
                y = -(13 * math.cos(s) - 5 * math.cos(2 * s) - 2 * math.cos(3 * s) - math.cos(4 * s))
                pts.append((cx + x * r / 16.5, cy + (y + 1.5) * r / 16.5))
        d.polygon(pts, **kw)


def _pattern(size, col, kind, unit):
    w, h = size
    yy, xx = np.mgrid[0:h, 0:w].astype(np.float32)
    # The pattern's second tone is lighter for dark colours and darker for light ones (yellow),
    # so the pattern always shows.
    other = (255, 255, 255, 255) if _lum(col) < 180 else (60, 40, 0, 255)
    light = np.array(mix(col, other, 0.8 if _lum(col) < 180 else 0.5), dtype=np.float32)
    base = np.array(col, dtype=np.float32)
    if kind == "solid":
        m = np.zeros((h, w), np.float32)
    elif kind == "hstripes":
        m = ((yy // unit) % 2).astype(np.float32)
    elif kind == "dstripes":
        m = (((xx + yy) // (unit * 1.2)) % 2).astype(np.float32)
    elif kind == "checker":
        m = (((xx // unit) + (yy // unit)) % 2).astype(np.float32)
    elif kind == "dots":
        gx = (xx % (unit * 2)) - unit
        gy = (yy % (unit * 2)) - unit
        m = ((gx * gx + gy * gy) < (unit * 0.55) ** 2).astype(np.float32)
    else:  # concentric rings around the centre
        r = np.hypot(xx - w / 2, yy - h / 2)
        m = ((r // unit) % 2).astype(np.float32)
    arr = base[None, None, :] * (1 - m[:, :, None]) + light[None, None, :] * m[:, :, None]
    return Image.fromarray(arr.round().astype(np.uint8), "RGBA")


def colors(t, img, box):
    col_hex, pattern = COLOURS[(t - 1) // len(SHAPES)]
    kind = SHAPES[(t - 1) % len(SHAPES)]
    x0, y0, x1, y1 = box
    cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
    r = min(x1 - x0, y1 - y0) * 0.5
    mask = Image.new("L", img.size, 0)
    _shape(ImageDraw.Draw(mask), kind, cx, cy, r, fill=255)
    fill = _pattern(img.size, rgb(col_hex), pattern, max(4, int(r * 0.26)))
    img.paste(fill, (0, 0), mask)
    _shape(ImageDraw.Draw(img), kind, cx, cy, r, outline=rgb("#2a2a30"), width=max(2, int(r * 0.07)))


# flags: 7 layouts x 6 emblems, each pair used once, so any two flags differ in structure.
FLAG_LAYOUTS = ["hbands", "vbands", "nordic", "diagonal", "canton", "bicolour", "hoist"]
FLAG_EMBLEMS = ["none", "star", "disc", "ring", "diamond", "plus"]
FLAG_PALETTE = ["#c8202c", "#1f4fa0", "#1d7a45", "#f2c418", "#ffffff", "#1a1a1a", "#e07020", "#5b2a86", "#5ab0e0"]


def _lum(c):
    return 0.2126 * c[0] + 0.7152 * c[1] + 0.0722 * c[2]


def _flag_colours(rng, used):
    # Three colours far apart in lightness as well as hue, so the bands stay visible in grey,
    # and a field colour pair not used before by the same layout.
    while True:
        idx = tuple(int(i) for i in rng.choice(len(FLAG_PALETTE), 3, replace=False))
        cs = [rgb(FLAG_PALETTE[i]) for i in idx]
        ls = sorted(_lum(c) for c in cs)
        if ls[1] - ls[0] > 40 and ls[2] - ls[1] > 40 and idx[:2] not in used:
            used.add(idx[:2])
            return cs


def _flag_plan(seed=7):
    rng = np.random.RandomState(seed)
    plan, used = [], {}
    for t in range(1, len(FLAG_LAYOUTS) * len(FLAG_EMBLEMS) + 1):
        layout = FLAG_LAYOUTS[(t - 1) // len(FLAG_EMBLEMS)]
        plan.append(_flag_colours(rng, used.setdefault(layout, set())))
    return plan


FLAG_PLAN = _flag_plan()


def flags(t, img, box):
    layout = FLAG_LAYOUTS[(t - 1) // len(FLAG_EMBLEMS)]
    emblem = FLAG_EMBLEMS[(t - 1) % len(FLAG_EMBLEMS)]
    a, b, c = FLAG_PLAN[t - 1]
    x0, y0, x1, y1 = box
    fw = x1 - x0
    fh = min(y1 - y0, fw * 1.05)  # a tall banner fills the portrait face better than 3:2
    fy0 = (y0 + y1) / 2 - fh / 2
    flag = Image.new("RGBA", (int(fw), int(fh)), a)
    d = ImageDraw.Draw(flag)
    W, H = flag.size
    if layout == "hbands":
        d.rectangle((0, H / 3, W, 2 * H / 3), fill=b)
        d.rectangle((0, 2 * H / 3, W, H), fill=c)
        ex, ey = W / 2, H / 2
    elif layout == "vbands":
        d.rectangle((W / 3, 0, 2 * W / 3, H), fill=b)
        d.rectangle((2 * W / 3, 0, W, H), fill=c)
        ex, ey = W / 2, H / 2
    elif layout == "nordic":
        d.rectangle((W * 0.26, 0, W * 0.44, H), fill=b)
        d.rectangle((0, H * 0.42, W, H * 0.58), fill=b)
        ex, ey = W * 0.72, H * 0.76
    elif layout == "diagonal":
        d.polygon([(0, H), (W, 0), (W, H)], fill=b)
        ex, ey = W * 0.25, H * 0.3
    elif layout == "canton":
        d.rectangle((0, H / 2, W, H), fill=c)
        d.rectangle((0, 0, W * 0.45, H / 2), fill=b)
        ex, ey = W * 0.225, H * 0.25
    elif layout == "bicolour":
        d.rectangle((0, H / 2, W, H), fill=b)
        ex, ey = W / 2, H / 2
    else:
        d.rectangle((0, H / 2, W, H), fill=c)
        d.polygon([(0, 0), (W * 0.45, H / 2), (0, H)], fill=b)
        ex, ey = W * 0.15, H / 2
    if emblem != "none":
        under = flag.getpixel((int(ex), int(ey)))
        ecol = rgb("#ffffff") if _lum(under) < 150 else rgb("#1a1a1a")
        if _lum(under) > 200:
            ecol = rgb("#c8202c") if layout != "hbands" else rgb("#1a1a1a")
        r = H * (0.19 if layout in ("nordic", "canton", "hoist", "diagonal") else 0.25)
        if emblem == "star":
            d.polygon(polygon_star(ex, ey, r * 1.15, r * 0.48), fill=ecol)
        elif emblem == "disc":
            d.ellipse((ex - r, ey - r, ex + r, ey + r), fill=ecol)
        elif emblem == "ring":
            d.ellipse((ex - r, ey - r, ex + r, ey + r), outline=ecol, width=max(2, int(r * 0.35)))
        elif emblem == "diamond":
            d.polygon([(ex, ey - r * 1.2), (ex + r * 0.8, ey), (ex, ey + r * 1.2), (ex - r * 0.8, ey)], fill=ecol)
        else:
            k = r * 0.34
            d.rectangle((ex - r, ey - k, ex + r, ey + k), fill=ecol)
            d.rectangle((ex - k, ey - r, ex + k, ey + r), fill=ecol)
    d.rectangle((0, 0, W - 1, H - 1), outline=rgb("#2a2a2a", 200), width=max(2, int(W * 0.02)))
    img.alpha_composite(flag, (int(x0), int(fy0)))


DRAWERS = {"food": food, "cards": cards, "flags": flags, "images": images, "images2": images2,
           "alphabet": alphabet, "colors": colors}
