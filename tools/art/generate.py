#!/usr/bin/python3
"""Regenerates all tile-set sheets, backgrounds, the interface atlas and the contact sheets.

    /usr/bin/python3 tools/art/generate.py [--out DIR] [--only tilesets,backgrounds,ui]

Outputs go under the repository root (or DIR): resources/images/{tilesets,backgrounds,ui},
content/{tilesets,backgrounds} and docs/art. Every random choice has a fixed seed, so a second
run with the same Pillow, NumPy and zlib writes identical bytes.
"""

import argparse
import os
import sys
from multiprocessing import Pool

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import backgrounds  # noqa: E402
import contact  # noqa: E402
import faces_mahjong  # noqa: E402
import faces_sets  # noqa: E402
import tilesets  # noqa: E402
import ui_atlas  # noqa: E402
from common import save_png  # noqa: E402
from geometry import PACKAGED_TILESET, TILESETS, Cell  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


def _mahjong_drawer(name):
    return lambda t, img, box: faces_mahjong.draw_face(name, t, img, box)


def build_tileset(name):
    if name in faces_mahjong.STYLES:
        return name, tilesets.build(name, faces_mahjong.STYLES[name], _mahjong_drawer(name))
    return name, tilesets.build(name, faces_sets.STYLES[name], faces_sets.DRAWERS[name])


def build_background(name):
    return name, backgrounds.render(name)


def _path(root, *parts):
    p = os.path.join(root, *parts)
    os.makedirs(os.path.dirname(p), exist_ok=True)
    return p


def write_tilesets(root, pool, bg01):
    sheets = dict(pool.map(build_tileset, sorted(TILESETS)))
    for name, res in sheets.items():
        folder = ("resources", "images", "tilesets") if name == PACKAGED_TILESET else ("content", "tilesets")
        for scale, img in res.items():
            save_png(img, _path(root, *folder, "sctileset-%s-%s.png" % (name, scale)))
        sheet = contact.tileset_sheet(name, res["2x"], bg01)
        sheet.save(_path(root, "docs", "art", "tileset-%s.jpg" % name), quality=86)
    return sheets


def write_backgrounds(root, pool):
    images = dict(pool.map(build_background, sorted(backgrounds.BACKGROUNDS)))
    for name, res in images.items():
        folder = ("resources", "images", "backgrounds") if name == backgrounds.PACKAGED_BACKGROUND else ("content", "backgrounds")
        for scale, img in res.items():
            img.save(_path(root, *folder, "%s-%s.jpg" % (name.lower(), scale)), quality=88, optimize=True)
    return images


def write_ui(root):
    import json

    out = ui_atlas.build()
    for scale, (img, text) in out.items():
        save_png(img, _path(root, "resources", "images", "ui", "main-%s.png" % scale))
        with open(_path(root, "resources", "images", "ui", "main-%s.json" % scale), "w") as f:
            f.write(text)
    img, text = out["2x"]
    contact.atlas_sheet(img, json.loads(text)).save(_path(root, "docs", "art", "atlas.jpg"), quality=88)


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--out", default=ROOT, help="root folder to write into (default: the repository)")
    ap.add_argument("--only", default="tilesets,backgrounds,ui")
    args = ap.parse_args()
    parts = set(args.only.split(","))
    with Pool(min(8, os.cpu_count() or 1)) as pool:
        images = write_backgrounds(args.out, pool) if parts & {"backgrounds", "tilesets"} else None
        if "tilesets" in parts:
            sheets = write_tilesets(args.out, pool, images[backgrounds.PACKAGED_BACKGROUND]["2x"])
        if "backgrounds" in parts:
            tiles = sheets[PACKAGED_TILESET]["2x"] if "tilesets" in parts else build_tileset(PACKAGED_TILESET)[1]["2x"]
            contact.backgrounds_sheet({k: v["2x"] for k, v in images.items()}, tiles, Cell(PACKAGED_TILESET, 2)).save(
                _path(args.out, "docs", "art", "backgrounds.jpg"), quality=86)
    if "ui" in parts:
        write_ui(args.out)
    print("art written under", os.path.abspath(args.out))


if __name__ == "__main__":
    main()
