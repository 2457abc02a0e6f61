#!/usr/bin/python3
"""Draws the game's icon: three stacked tiles on a rounded square of table felt.

    /usr/bin/python3 tools/art/app_icon.py      writes resources/icons/tessaroon.png

The tiles are the packaged set's bodies (tilebody.py), drawn at SS times the icon size and
reduced, like the rest of the art. Nothing here is random, so the file is reproduced exactly.
"""

import os
import sys

from PIL import Image

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from common import SS, paste_glyph, reduce_to, rgb, rounded_mask, save_png, shadow, vertical_gradient  # noqa: E402
from tilebody import BodyStyle, draw_tile  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
SIZE = 256


class IconCell:
    """A tile cell in icon pixels: the face at the top right, the body below and left."""

    def __init__(self, face_w, face_h, depth):
        self.face_w, self.face_h = face_w, face_h
        self.depth_x = self.depth_y = depth
        self.w, self.h = face_w + depth, face_h + depth

    @property
    def face_box(self):
        return (self.depth_x, 0, self.w, self.face_h)


def tile(cell, glyph, colour):
    img, face = draw_tile(cell, BodyStyle())
    paste_glyph(img, glyph, "cjk-serif", face, colour)
    return img


def build():
    s = SIZE * SS
    icon = Image.new("RGBA", (s, s), (0, 0, 0, 0))
    margin = s // 32
    felt = vertical_gradient((s, s), rgb("#2e7d4f"), rgb("#1b5236"))
    icon.paste(felt, (0, 0), rounded_mask((s, s), (margin, margin, s - margin, s - margin), s // 6))
    cell = IconCell(int(s * 0.30), int(s * 0.40), int(s * 0.045))
    layer = Image.new("RGBA", (s, s), (0, 0, 0, 0))
    base_y = int(s * 0.47)
    # Two tiles side by side, the third on top of them, half a tile across and up a layer.
    for x, glyph, colour in ((int(s * 0.17), "發", rgb("#1f7a3a")), (int(s * 0.17) + cell.face_w, "北", rgb("#1f2f5a"))):
        layer.alpha_composite(tile(cell, glyph, colour), (x, base_y))
    top = tile(cell, "中", rgb("#c0282d"))
    layer.alpha_composite(top, (int(s * 0.17) + cell.face_w // 2 + cell.depth_x, base_y - cell.depth_y - int(s * 0.22)))
    icon.alpha_composite(shadow(layer, s // 60, 120, (-s // 80, s // 80)))
    icon.alpha_composite(layer)
    return reduce_to(icon, (SIZE, SIZE))


def main():
    out = os.path.join(ROOT, "resources", "icons")
    os.makedirs(out, exist_ok=True)
    path = os.path.join(out, "tessaroon.png")
    save_png(build(), path)
    print("icon written:", path)


if __name__ == "__main__":
    main()
