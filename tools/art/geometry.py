"""Cell sizes of the tile-set sheets, taken from the board's tile geometry.

A tile face spans two grid cells each way (2 x TileWidth by 2 x TileHeight scene units) and its
body shows TileLayerWidth to the left and TileLayerHeight below, the shift of one layer. At the
board's usual scale near 1 the 2x art maps one scene unit to 2 pixels, so a 2x cell is
2 x (2W + LW) by 2 x (2H + LH) pixels; the 4x cell is twice that, which a 4x screen draws at its
larger board scale (the fit cap there is 1.6) close to 1:1 as well.
"""

import math

COLUMNS = 10

# name: (TileWidth, TileHeight, TileLayerWidth, TileLayerHeight, NumTiles), normal values.
TILESETS = {
    "classic1": (18, 27, 4, 5, 42),
    "classic2": (21, 26, 0, 6, 42),
    "classic3": (18, 26, 4, 5, 42),
    "classic4": (20.5, 28, 0, 9, 42),
    "classic5": (18, 26, 4, 5, 42),
    "classic6": (19, 28, 4, 5, 42),
    "food": (19, 28, 2, 5, 42),
    "cards": (21, 30, 5, 5, 52),
    "flags": (17.5, 26.5, 4, 5, 42),
    "images": (19, 28, 4, 5, 42),
    "images2": (19, 28, 4, 5, 42),
    "alphabet": (18, 27, 4, 5, 35),
    "colors": (17.5, 19, 4, 5, 42),
}

PACKAGED_TILESET = "classic6"


class Cell:
    """Pixel geometry of one sheet cell at a given art scale (2 for 2x, 4 for 4x, 8 for 4x
    supersampled twice)."""

    def __init__(self, name, px_per_unit):
        w, h, lw, lh, n = TILESETS[name]
        self.name = name
        self.count = n
        self.face_w = int(round(2 * w * px_per_unit))
        self.face_h = int(round(2 * h * px_per_unit))
        self.depth_x = int(round(lw * px_per_unit))
        self.depth_y = int(round(lh * px_per_unit))
        self.w = self.face_w + self.depth_x
        self.h = self.face_h + self.depth_y

    @property
    def rows(self):
        return math.ceil(self.count / COLUMNS)

    @property
    def face_box(self):
        # The face sits top right; the body shows below it and to its left.
        return (self.depth_x, 0, self.w, self.face_h)
