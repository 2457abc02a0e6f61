"""Shared drawing helpers for the art generator.

Everything is drawn once at SS times the 4x art size and then reduced, so edges come out
anti-aliased at both resolutions without a vector library. Glyphs are placed by their ink box,
not by the font's line metrics, because CJK, symbol and emoji fonts disagree about baselines.
"""

import functools

import numpy as np
from PIL import Image, ImageDraw, ImageFilter, ImageFont

SS = 2  # supersampling over the 4x art

FONTS = {
    "sans": "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "sans-bold": "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
    "serif-bold": "/usr/share/fonts/truetype/dejavu/DejaVuSerif-Bold.ttf",
    "cjk-sans": ("/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc", 0),
    "cjk-sans-regular": ("/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc", 0),
    "cjk-serif": ("/usr/share/fonts/opentype/noto/NotoSerifCJK-Bold.ttc", 0),
    "cjk-serif-regular": ("/usr/share/fonts/opentype/noto/NotoSerifCJK-Regular.ttc", 0),
    "emoji": "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf",
}


def rgb(hexstr, alpha=255):
    h = hexstr.lstrip("#")
    return (int(h[0:2], 16), int(h[2:4], 16), int(h[4:6], 16), alpha)


def mix(a, b, t):
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(len(a)))


@functools.lru_cache(maxsize=None)
def font(name, size):
    spec = FONTS[name]
    if isinstance(spec, tuple):
        return ImageFont.truetype(spec[0], size, index=spec[1])
    return ImageFont.truetype(spec, size)


@functools.lru_cache(maxsize=None)
def glyph_mask(text, fontname, size=400, stroke=0):
    """The ink of `text`, cropped to its bounding box, as an L image; `stroke` thickens thin
    outline glyphs by that many pixels."""
    f = font(fontname, size)
    mask = f.getmask(text, mode="L", stroke_width=stroke)
    img = Image.frombytes("L", mask.size, bytes(mask))
    box = img.getbbox()
    if box is None:
        raise ValueError("font %s has no ink for %r" % (fontname, text))
    return img.crop(box)


@functools.lru_cache(maxsize=None)
def emoji_image(text):
    f = font("emoji", 109)  # the only size the bitmap font offers
    im = Image.new("RGBA", (180, 160), (0, 0, 0, 0))
    ImageDraw.Draw(im).text((10, 10), text, font=f, embedded_color=True)
    box = im.getbbox()
    if box is None:
        raise ValueError("no emoji for %r" % text)
    return im.crop(box)


def fit(size, box_w, box_h):
    w, h = size
    s = min(box_w / w, box_h / h)
    return max(1, int(round(w * s))), max(1, int(round(h * s)))


def paste_glyph(img, text, fontname, box, fill, anchor="center", stroke=0):
    """Draws `text` scaled to fit `box` (x0, y0, x1, y1), keeping its aspect."""
    m = glyph_mask(text, fontname, 400, stroke)
    x0, y0, x1, y1 = box
    w, h = fit(m.size, x1 - x0, y1 - y0)
    m = m.resize((w, h), Image.LANCZOS)
    px = int(round(x0 + (x1 - x0 - w) / 2))
    py = int(round(y0 + (y1 - y0 - h) / 2))
    if anchor == "top":
        py = int(y0)
    layer = Image.new("RGBA", m.size, fill)
    img.alpha_composite(_with_mask(layer, m), (px, py))
    return (px, py, px + w, py + h)


def paste_emoji(img, text, box):
    e = emoji_image(text)
    x0, y0, x1, y1 = box
    w, h = fit(e.size, x1 - x0, y1 - y0)
    e = e.resize((w, h), Image.LANCZOS)
    img.alpha_composite(e, (int(round(x0 + (x1 - x0 - w) / 2)), int(round(y0 + (y1 - y0 - h) / 2))))


def _with_mask(layer, mask):
    a = np.array(layer.split()[3], dtype=np.float32) * (np.array(mask, dtype=np.float32) / 255.0)
    layer.putalpha(Image.fromarray(a.astype(np.uint8)))
    return layer


def shadow(img, blur, alpha, offset=(0, 0)):
    """A soft drop shadow of img's alpha, same size as img."""
    a = img.split()[3].point(lambda v: v * alpha // 255)
    a = a.filter(ImageFilter.GaussianBlur(blur))
    sh = Image.new("RGBA", img.size, (0, 0, 0, 255))
    sh.putalpha(a)
    out = Image.new("RGBA", img.size, (0, 0, 0, 0))
    out.alpha_composite(sh, (int(offset[0]), int(offset[1])))
    return out


def vertical_gradient(size, top, bottom):
    w, h = size
    t = np.linspace(0.0, 1.0, h, dtype=np.float32)[:, None, None]
    a = np.array(top, dtype=np.float32)[None, None, :]
    b = np.array(bottom, dtype=np.float32)[None, None, :]
    arr = a + (b - a) * t
    arr = np.broadcast_to(arr, (h, w, len(top)))
    return Image.fromarray(np.ascontiguousarray(arr).round().astype(np.uint8), "RGBA" if len(top) == 4 else "RGB")


def rounded_mask(size, box, radius):
    m = Image.new("L", size, 0)
    ImageDraw.Draw(m).rounded_rectangle(box, radius=radius, fill=255)
    return m


def reduce_to(img, size):
    """Reduces a supersampled image; premultiplies so transparent edges do not go dark."""
    arr = np.array(img, dtype=np.float32)
    a = arr[:, :, 3:4] / 255.0
    pre = np.concatenate([arr[:, :, :3] * a, arr[:, :, 3:4]], axis=2)
    chans = [Image.fromarray(pre[:, :, i]).resize(size, Image.LANCZOS) for i in range(4)]
    out = np.stack([np.array(c, dtype=np.float32) for c in chans], axis=2)
    alpha = np.clip(out[:, :, 3:4], 0, 255)
    safe = np.where(alpha > 0, alpha / 255.0, 1.0)
    col = np.clip(out[:, :, :3] / safe, 0, 255)
    col = np.where(alpha > 0, col, 0)
    return Image.fromarray(np.concatenate([col, alpha], axis=2).round().astype(np.uint8), "RGBA")


def save_png(img, path):
    img.save(path, format="PNG", optimize=True)


def polygon_star(cx, cy, r_out, r_in, points=5, rot=-90.0):
    import math

    pts = []
    for i in range(points * 2):
        r = r_out if i % 2 == 0 else r_in
        ang = math.radians(rot + i * 180.0 / points)
        pts.append((cx + r * math.cos(ang), cy + r * math.sin(ang)))
    return pts


def paste_glyph_at(img, text, fontname, size, center, fill):
    """Draws `text` at a fixed font size with its ink centred on `center`, so glyphs of one
    family keep one stroke weight (fitting each to a box would not)."""
    m = glyph_mask(text, fontname, size)
    px = int(round(center[0] - m.size[0] / 2))
    py = int(round(center[1] - m.size[1] / 2))
    layer = Image.new("RGBA", m.size, fill)
    img.alpha_composite(_with_mask(layer, m), (px, py))
    return (px, py, px + m.size[0], py + m.size[1])


def ellipse_poly(cx, cy, rx, ry, angle_deg=0.0, n=64):
    import math

    a = math.radians(angle_deg)
    ca, sa = math.cos(a), math.sin(a)
    pts = []
    for i in range(n):
        t = 2 * math.pi * i / n
        x, y = rx * math.cos(t), ry * math.sin(t)
        pts.append((cx + x * ca - y * sa, cy + x * sa + y * ca))
    return pts
