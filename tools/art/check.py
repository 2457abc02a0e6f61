#!/usr/bin/python3
"""Checks the generated art against what the game relies on.

    /usr/bin/python3 tools/art/check.py

- every tile sheet is 10 columns of equal cells with the set's face count, no cell empty;
- every pair of faces of a set still differs at half the 2x size after a red-green colour
  blindness simulation (deuteranopia), so no two faces differ by hue alone;
- backgrounds are JPEGs of at least 100 x 100 pixels, 4x twice the 2x size;
- the atlas descriptions name every sprite the screens use, with frames and slices in bounds.
Exits non-zero with a list of problems.
"""

import json
import math
import os
import sys

import numpy as np
from PIL import Image

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from backgrounds import BACKGROUNDS, PACKAGED_BACKGROUND  # noqa: E402
from geometry import COLUMNS, PACKAGED_TILESET, TILESETS, Cell  # noqa: E402
from ui_flags import LANGUAGES  # noqa: E402
from ui_icons import BADGES, ICONS  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
# Linear-RGB deuteranopia simulation (Machado et al. 2009, severity 1).
DEUTAN = np.array([[0.367, 0.861, -0.228], [0.280, 0.673, 0.047], [-0.012, 0.043, 0.969]], np.float32)
# Two faces count as distinct when some small patch of them (a 5 x 5 pixel window at half the
# 2x size) differs by at least this much on average, on the 0..255 scale.
MIN_FACE_DIFFERENCE = 60.0

REQUIRED_SPRITES = (["emptytile", "progress", "check", "cross", "slider-thumb", "star-list-on"]
                    + ["stars-%d%d%d" % (a, b, c) for a in (0, 1) for b in (0, 1) for c in (0, 1)]
                    + ["flag-" + lang for lang in LANGUAGES] + list(ICONS) + list(BADGES))


def tileset_path(name, scale):
    folder = "resources/images/tilesets" if name == PACKAGED_TILESET else "content/tilesets"
    return os.path.join(ROOT, folder, "sctileset-%s-%s.png" % (name, scale))


def cells(sheet, name, ppu):
    c = Cell(name, ppu)
    return [sheet.crop(((i % COLUMNS) * c.w, (i // COLUMNS) * c.h, (i % COLUMNS + 1) * c.w, (i // COLUMNS + 1) * c.h))
            for i in range(c.count)]


def simulate(img):
    a = np.asarray(img.convert("RGB"), np.float32) / 255.0
    lin = np.where(a <= 0.04045, a / 12.92, ((a + 0.055) / 1.055) ** 2.4)
    sim = np.clip(lin @ DEUTAN.T, 0, 1)
    return np.where(sim <= 0.0031308, sim * 12.92, 1.055 * sim ** (1 / 2.4) - 0.055) * 255.0


def local_difference(a, b):
    diff = np.abs(a - b).mean(axis=2)
    k = 5
    c = np.cumsum(np.cumsum(np.pad(diff, ((1, 0), (1, 0))), axis=0), axis=1)
    win = (c[k:, k:] - c[:-k, k:] - c[k:, :-k] + c[:-k, :-k]) / (k * k)
    return float(win.max())


def check_tilesets(problems):
    worst = []
    for name in sorted(TILESETS):
        for scale, ppu in (("2x", 2), ("4x", 4)):
            sheet = Image.open(tileset_path(name, scale)).convert("RGBA")
            c = Cell(name, ppu)
            if sheet.size != (c.w * COLUMNS, c.h * c.rows):
                problems.append("%s %s: size %s, want %s" % (name, scale, sheet.size, (c.w * COLUMNS, c.h * c.rows)))
                continue
            faces = cells(sheet, name, ppu)
            for i, f in enumerate(faces):
                if f.split()[3].getextrema()[1] == 0:
                    problems.append("%s %s: face %d is empty" % (name, scale, i + 1))
        sheet = Image.open(tileset_path(name, "2x")).convert("RGBA")
        small = []
        for f in cells(sheet, name, 2):
            f = f.resize((math.ceil(f.size[0] / 2), math.ceil(f.size[1] / 2)), Image.LANCZOS)
            small.append(simulate(f))
        best = (1e9, 0, 0)
        for i in range(len(small)):
            for j in range(i + 1, len(small)):
                d = local_difference(small[i], small[j])
                best = min(best, (d, i + 1, j + 1))
        worst.append((name, best))
        if best[0] < MIN_FACE_DIFFERENCE:
            problems.append("%s: faces %d and %d differ by %.1f only" % (name, best[1], best[2], best[0]))
    return worst


def check_backgrounds(problems):
    for name in BACKGROUNDS:
        folder = "resources/images/backgrounds" if name == PACKAGED_BACKGROUND else "content/backgrounds"
        sizes = {}
        for scale in ("2x", "4x"):
            path = os.path.join(ROOT, folder, "%s-%s.jpg" % (name.lower(), scale))
            img = Image.open(path)
            if img.format != "JPEG" or min(img.size) < 100:
                problems.append("%s: not a JPEG of at least 100 x 100" % path)
            sizes[scale] = img.size
        if sizes["4x"] != (sizes["2x"][0] * 2, sizes["2x"][1] * 2):
            problems.append("%s: 4x is not twice 2x" % name)


def check_atlas(problems):
    for scale in ("2x", "4x"):
        with open(os.path.join(ROOT, "resources/images/ui/main-%s.json" % scale)) as fh:
            desc = json.load(fh)
        img = Image.open(os.path.join(ROOT, "resources/images/ui", desc["meta"]["image"]))
        frames = desc["frames"]
        if sorted(frames) != desc["index"]:
            problems.append("%s: index does not list the frames" % scale)
        for name in REQUIRED_SPRITES:
            if name not in frames:
                problems.append("%s: sprite %s missing" % (scale, name))
        for name, f in frames.items():
            if f["x"] < 0 or f["y"] < 0 or f["x"] + f["w"] > img.size[0] or f["y"] + f["h"] > img.size[1]:
                problems.append("%s: %s lies outside the atlas" % (scale, name))
            if "slice" in f:
                l, t, r, b = f["slice"]
                if l + r >= f["w"] or t + b >= f["h"]:
                    problems.append("%s: %s slice leaves no centre" % (scale, name))


def main():
    problems = []
    worst = check_tilesets(problems)
    check_backgrounds(problems)
    check_atlas(problems)
    for name, (d, i, j) in worst:
        print("%-9s closest faces %2d and %2d: difference %.1f" % (name, i, j, d))
    if problems:
        print("\n".join(problems))
        return 1
    print("all art checks passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
