"""The main sprite collection: icons, badges, flags, stars, the blank tile and sliced panels.

Sprites are listed once with their 2x size; each is drawn at the supersampled 4x scale and
reduced to both resolutions. The 4x atlas uses the 2x layout doubled, so the two JSON files
list the same names in the same places and a sprite has the same size in scene units in both.
"""

import json

from PIL import Image, ImageDraw

from common import SS, reduce_to, rgb, shadow
from faces_mahjong import STYLES as MAHJONG_STYLES
from geometry import Cell, PACKAGED_TILESET
from tilebody import draw_tile
from ui_flags import LANGUAGES, draw_flag
from ui_icons import BADGES, ICONS, Pen, star, star_empty

K = 4 * SS // 2  # drawing pixels per 2x pixel
PAD = 4  # transparent gap around every sprite in the 2x atlas
ATLAS_WIDTH_2X = 1024
ACCENT = rgb("#ba1c2a")
DAILY = rgb("#205b6f")


class Sprite:
    def __init__(self, name, w, h, draw, slice_=None):
        self.name, self.w, self.h, self.draw, self.slice = name, w, h, draw, slice_


def _square(fn):
    def draw(img):
        fn(Pen(img))
    return draw


def _stars(code):
    def draw(img):
        s = img.size[1]
        gap = (img.size[0] - 3 * s) // 2
        for i, ch in enumerate(code):
            cell = Image.new("RGBA", (s, s), (0, 0, 0, 0))
            (star if ch == "1" else star_empty)(Pen(cell))
            img.alpha_composite(cell, (i * (s + gap), 0))
    return draw


def _rounded(fill, radius, outline=None, width=0, inset=0):
    def draw(img):
        r = radius * K
        i = inset * K
        ImageDraw.Draw(img).rounded_rectangle((i, i, img.size[0] - 1 - i, img.size[1] - 1 - i), radius=r,
                                              fill=fill, outline=outline, width=width * K)
    return draw


def _panel_shadow(img):
    m = 24 * K
    body = Image.new("RGBA", img.size, (0, 0, 0, 0))
    ImageDraw.Draw(body).rounded_rectangle((m, m, img.size[0] - m, img.size[1] - m), radius=12 * 2 * K, fill=(0, 0, 0, 255))
    img.alpha_composite(shadow(body, 10 * K, 110))


def _empty_tile(img):
    cell = Cell(PACKAGED_TILESET, 4 * SS)
    tile, _ = draw_tile(cell, MAHJONG_STYLES[PACKAGED_TILESET])
    img.alpha_composite(tile.resize(img.size, Image.LANCZOS))


def _checkbox(on):
    def draw(img):
        d = ImageDraw.Draw(img)
        s = img.size[0]
        if on:
            d.rounded_rectangle((4 * K, 4 * K, s - 4 * K, s - 4 * K), radius=10 * K, fill=ACCENT)
            p = Pen(img)
            p.line([(0.28, 0.52), (0.44, 0.68), (0.72, 0.36)], width=0.1)
        else:
            d.rounded_rectangle((4 * K, 4 * K, s - 4 * K, s - 4 * K), radius=10 * K, outline=(255, 255, 255, 255), width=4 * K)
    return draw


def _flag(lang):
    def draw(img):
        flag = Image.new("RGBA", img.size, (0, 0, 0, 0))
        draw_flag(flag, lang)
        mask = Image.new("L", img.size, 0)
        ImageDraw.Draw(mask).rounded_rectangle((0, 0, img.size[0] - 1, img.size[1] - 1), radius=5 * K, fill=255)
        img.paste(flag, (0, 0), mask)
        ImageDraw.Draw(img).rounded_rectangle((0, 0, img.size[0] - 1, img.size[1] - 1), radius=5 * K,
                                              outline=(0, 0, 0, 70), width=K)
    return draw


def sprites():
    out = []
    for name, fn in ICONS.items():
        out.append(Sprite(name, 64, 64, _square(fn)))
    for name, fn in BADGES.items():
        size = 48 if name == "slider-thumb" else 64
        out.append(Sprite(name, size, size, _square(fn)))
    for code in ("000", "001", "010", "011", "100", "101", "110", "111"):
        out.append(Sprite("stars-" + code, 140, 44, _stars(code)))
    for lang in LANGUAGES:
        out.append(Sprite("flag-" + lang, 72, 48, _flag(lang)))
    tile = Cell(PACKAGED_TILESET, 2)
    out.append(Sprite("emptytile", tile.w, tile.h, _empty_tile))
    near_black = (18, 18, 22, 217)  # 85 % opacity
    out += [
        Sprite("panel", 96, 96, _rounded(near_black, 24), [28, 28, 28, 28]),
        Sprite("panel-shadow", 160, 160, _panel_shadow, [64, 64, 64, 64]),
        Sprite("button", 80, 80, _rounded((255, 255, 255, 255), 16), [24, 24, 24, 24]),
        Sprite("button-accent", 80, 80, _rounded(ACCENT, 16), [24, 24, 24, 24]),
        Sprite("button-daily", 80, 80, _rounded(DAILY, 16), [24, 24, 24, 24]),
        Sprite("button-outline", 80, 80, _rounded((255, 255, 255, 20), 16, (255, 255, 255, 150), 2), [24, 24, 24, 24]),
        Sprite("list-row", 64, 64, _rounded((255, 255, 255, 255), 12), [20, 20, 20, 20]),
        Sprite("selection-frame", 80, 80, _rounded(None, 16, ACCENT, 6), [26, 26, 26, 26]),
        Sprite("tile-outline", 64, 64, _rounded(None, 12, (255, 255, 255, 230), 3), [20, 20, 20, 20]),
        Sprite("undo-background", 80, 80, _rounded((12, 12, 16, 150), 16), [24, 24, 24, 24]),
        Sprite("slider-track", 48, 16, _rounded((255, 255, 255, 90), 8), [8, 0, 8, 0]),
        Sprite("slider-fill", 48, 16, _rounded(ACCENT, 8), [8, 0, 8, 0]),
        Sprite("checkbox-off", 56, 56, _checkbox(False)),
        Sprite("checkbox-on", 56, 56, _checkbox(True)),
        Sprite("white", 16, 16, _rounded((255, 255, 255, 255), 0), [6, 6, 6, 6]),
    ]
    return out


def pack(items):
    """Shelf packing, tallest first; ties broken by name so the layout never changes."""
    order = sorted(items, key=lambda s: (-s.h, -s.w, s.name))
    x = y = PAD
    shelf = 0
    places = {}
    for s in order:
        if x + s.w + PAD > ATLAS_WIDTH_2X:
            x = PAD
            y += shelf + PAD
            shelf = 0
        places[s.name] = (x, y)
        x += s.w + PAD
        shelf = max(shelf, s.h)
    height = y + shelf + PAD
    height = (height + 3) // 4 * 4
    return places, height


def build():
    items = sprites()
    places, height = pack(items)
    atlases = {}
    for scale, f in (("2x", 1), ("4x", 2)):
        atlases[scale] = (Image.new("RGBA", (ATLAS_WIDTH_2X * f, height * f), (0, 0, 0, 0)), {})
    for s in items:
        big = Image.new("RGBA", (s.w * K, s.h * K), (0, 0, 0, 0))
        s.draw(big)
        for scale, f in (("2x", 1), ("4x", 2)):
            img, frames = atlases[scale]
            x, y = places[s.name]
            img.paste(reduce_to(big, (s.w * f, s.h * f)), (x * f, y * f))
            fr = {"x": x * f, "y": y * f, "w": s.w * f, "h": s.h * f, "pivot": [0.5, 0.5]}
            if s.slice:
                fr["slice"] = [v * f for v in s.slice]
            frames[s.name] = fr
    out = {}
    for scale, (img, frames) in atlases.items():
        desc = {
            "meta": {"image": "main-%s.png" % scale, "size": [img.size[0], img.size[1]], "scale": scale},
            "index": sorted(frames),
            "frames": {k: frames[k] for k in sorted(frames)},
        }
        out[scale] = (img, json.dumps(desc, indent=1, sort_keys=False) + "\n")
    return out
