#!/usr/bin/python3
"""Makes the small pictures of the options screen's background and tile-set lists.

    /usr/bin/python3 tools/thumbnails/generate.py            # writes resources/thumbnails
    /usr/bin/python3 tools/thumbnails/generate.py --check    # the committed files are current

One picture per background (the whole picture, 96 x 96) and per tile set (three faces side by
side, 96 pixels high), read from the 2x art: the packaged pair from resources/images, every
other one from content/. They are packaged so that a player sees what each entry looks like
before its full image is downloaded.

`--check` compares pixels, not bytes, so another zlib or Pillow build that packs the same
pixels differently still passes; a picture that drifts by more than a rounding step fails.
"""

import argparse
import io
import os
import sys

from PIL import Image

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(ROOT, "tools", "art"))

from backgrounds import BACKGROUNDS, PACKAGED_BACKGROUND  # noqa: E402
from geometry import COLUMNS, PACKAGED_TILESET, TILESETS, Cell  # noqa: E402

HEIGHT = 96
# Faces shown for a tile set: the first of three different suits of a mahjong set, and three
# well-apart faces of the other sets.
FACES = (0, 9, 18)
GAP = 2  # transparent pixels between two faces
# Largest difference of one channel that --check still takes for the same picture.
TOLERANCE = 3
# The whole folder stays small: it ships with the game.
MAX_TOTAL_BYTES = 400 * 1024

OUT = os.path.join(ROOT, "resources", "thumbnails")


def source_path(kind, name):
    lower = name.lower()
    if kind == "backgrounds":
        folder = "resources/images" if name == PACKAGED_BACKGROUND else "content"
        return os.path.join(ROOT, folder, "backgrounds", lower + "-2x.jpg")
    folder = "resources/images" if name == PACKAGED_TILESET else "content"
    return os.path.join(ROOT, folder, "tilesets", "sctileset-" + lower + "-2x.png")


def background_thumbnail(path):
    with Image.open(path) as im:
        im = im.convert("RGB")
        w, h = im.size
        side = min(w, h)  # the game covers the screen with it: show its middle square
        box = ((w - side) // 2, (h - side) // 2, (w + side) // 2, (h + side) // 2)
        return im.resize((HEIGHT, HEIGHT), Image.LANCZOS, box=box)


def tileset_thumbnail(name, path):
    cell = Cell(name, 2)
    with Image.open(path) as sheet:
        sheet = sheet.convert("RGBA")
        faces = []
        for index in FACES:
            index = min(index, cell.count - 1)
            x, y = (index % COLUMNS) * cell.w, (index // COLUMNS) * cell.h
            faces.append(sheet.crop((x, y, x + cell.w, y + cell.h)))
    strip = Image.new("RGBA", (len(faces) * cell.w + (len(faces) - 1) * GAP, cell.h), (0, 0, 0, 0))
    for i, face in enumerate(faces):
        strip.alpha_composite(face, (i * (cell.w + GAP), 0))
    width = max(1, round(strip.width * HEIGHT / strip.height))
    return strip.resize((width, HEIGHT), Image.LANCZOS)


def thumbnails():
    """(relative output path, picture) for every entry of both lists."""
    for name in sorted(BACKGROUNDS):
        yield ("backgrounds/" + name.lower() + ".png",
               background_thumbnail(source_path("backgrounds", name)))
    for name in sorted(TILESETS):
        yield "tilesets/" + name.lower() + ".png", tileset_thumbnail(name, source_path("tilesets", name))


def encode(picture):
    out = io.BytesIO()
    if picture.mode == "RGBA":
        # A palette of 256 colours keeps a strip of three faces near 10 KB.
        picture = picture.quantize(256, method=Image.Quantize.FASTOCTREE, dither=Image.Dither.NONE)
    picture.save(out, "PNG", optimize=True)
    return out.getvalue()


def differs(committed_bytes, picture):
    with Image.open(io.BytesIO(committed_bytes)) as committed:
        expected = Image.open(io.BytesIO(encode(picture))).convert("RGBA")
        committed = committed.convert("RGBA")
        if committed.size != expected.size:
            return "size %dx%d, expected %dx%d" % (committed.size + expected.size)
        worst = max(abs(a - b) for pa, pb in zip(committed.getdata(), expected.getdata())
                    for a, b in zip(pa, pb))
        return "pixels differ by %d" % worst if worst > TOLERANCE else ""


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--check", action="store_true", help="compare with the committed files")
    parser.add_argument("--out", default=OUT, help="folder to write (default resources/thumbnails)")
    args = parser.parse_args()
    problems, total, expected = [], 0, set()
    for rel, picture in thumbnails():
        expected.add(rel)
        path = os.path.join(args.out, rel)
        if args.check:
            if not os.path.exists(path):
                problems.append(rel + ": missing")
                continue
            with open(path, "rb") as f:
                data = f.read()
            total += len(data)
            why = differs(data, picture)
            if why:
                problems.append(rel + ": " + why)
        else:
            data = encode(picture)
            total += len(data)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "wb") as f:
                f.write(data)
    for kind in ("backgrounds", "tilesets"):
        folder = os.path.join(args.out, kind)
        for name in sorted(os.listdir(folder)) if os.path.isdir(folder) else []:
            if kind + "/" + name not in expected:
                problems.append(kind + "/" + name + ": no such entry (remove it)")
    if total > MAX_TOTAL_BYTES:
        problems.append("%d bytes in all, more than %d" % (total, MAX_TOTAL_BYTES))
    for p in problems:
        print(p, file=sys.stderr)
    if not args.check:
        print("%d thumbnails, %d bytes, in %s" % (len(expected), total, args.out))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
