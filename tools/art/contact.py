"""Contact sheets for review: every face of a set, the backgrounds, and the interface atlas.

The tile sheets are shown on the packaged background, at the 2x size and again at half of it,
the smallest scale a full board is fitted to, where every face must still be told apart.
"""

from PIL import Image, ImageDraw

from common import font
from geometry import COLUMNS, Cell

LABEL = (235, 235, 235, 255)


def _title(d, text, y=10):
    d.text((16, y), text, font=font("sans-bold", 22), fill=LABEL)


def tileset_sheet(name, sheet2x, background):
    cell = Cell(name, 2)
    small = sheet2x.resize((sheet2x.size[0] // 2, sheet2x.size[1] // 2), Image.LANCZOS)
    w = sheet2x.size[0] + 32
    h = 48 + sheet2x.size[1] + cell.rows * 16 + 40 + small.size[1] + 16
    out = background.convert("RGBA").resize((max(w, h), max(w, h))).crop((0, 0, w, h))
    d = ImageDraw.Draw(out)
    _title(d, "%s: %d faces, cell %d x %d at 2x" % (name, cell.count, cell.w, cell.h))
    y = 48
    for i in range(cell.count):
        cx, cy = 16 + (i % COLUMNS) * cell.w, y + (i // COLUMNS) * (cell.h + 16)
        out.alpha_composite(sheet2x.crop(((i % COLUMNS) * cell.w, (i // COLUMNS) * cell.h,
                                          (i % COLUMNS + 1) * cell.w, (i // COLUMNS + 1) * cell.h)), (cx, cy))
        d.text((cx + cell.w // 2 - 8, cy + cell.h + 1), "%02d" % (i + 1), font=font("sans", 12), fill=LABEL)
    y += cell.rows * (cell.h + 16) + 8
    d.text((16, y), "half size", font=font("sans", 14), fill=LABEL)
    out.alpha_composite(small, (16, y + 24))
    return out.convert("RGB")


def backgrounds_sheet(images, tiles2x, tile_cell):
    thumb = 300
    cols = 4
    rows = (len(images) + cols - 1) // cols
    out = Image.new("RGB", (cols * (thumb + 16) + 16, rows * (thumb + 36) + 48), (30, 30, 30))
    d = ImageDraw.Draw(out)
    _title(d, "backgrounds (2x, reduced), with packaged tiles at half size")
    for i, (name, img) in enumerate(images.items()):
        x, y = 16 + (i % cols) * (thumb + 16), 48 + (i // cols) * (thumb + 36)
        t = img.resize((thumb, thumb), Image.LANCZOS).convert("RGBA")
        tw, th = tile_cell.w // 2, tile_cell.h // 2
        for k in range(3):
            tile = tiles2x.crop((k * tile_cell.w, 0, (k + 1) * tile_cell.w, tile_cell.h)).resize((tw, th), Image.LANCZOS)
            t.alpha_composite(tile, (thumb // 2 - int(1.5 * tw) + k * tw, thumb // 2 - th // 2))
        out.paste(t.convert("RGB"), (x, y))
        d.text((x, y + thumb + 4), name, font=font("sans", 14), fill=LABEL)
    return out


def atlas_sheet(atlas, desc):
    frames = desc["frames"]
    cw, ch = 168, 160
    cols = 8
    rows = (len(frames) + cols - 1) // cols
    out = Image.new("RGBA", (cols * cw + 32, rows * ch + 56), (58, 84, 78, 255))
    d = ImageDraw.Draw(out)
    _title(d, "interface atlas (2x): %d sprites" % len(frames))
    for i, name in enumerate(desc["index"]):
        f = frames[name]
        spr = atlas.crop((f["x"], f["y"], f["x"] + f["w"], f["y"] + f["h"]))
        s = min(1.0, (cw - 16) / f["w"], (ch - 36) / f["h"])
        if s < 1.0:
            spr = spr.resize((max(1, int(f["w"] * s)), max(1, int(f["h"] * s))), Image.LANCZOS)
        x = 16 + (i % cols) * cw
        y = 48 + (i // cols) * ch
        d.rectangle((x, y, x + cw - 8, y + ch - 8), fill=(48, 70, 65, 255))
        out.alpha_composite(spr, (x + (cw - 8 - spr.size[0]) // 2, y + (ch - 32 - spr.size[1]) // 2))
        label = name + (" (sliced)" if "slice" in f else "")
        d.text((x + 4, y + ch - 28), label, font=font("sans", 12), fill=LABEL)
    return out.convert("RGB")
