"""The twelve backgrounds: calm, dark-to-mid pictures that ivory tiles stand out against.

Each is computed at the 4x size from seeded noise and reduced for 2x. A little fine grain is
kept in every picture so that gradients do not band after JPEG compression.
"""

import numpy as np
from PIL import Image, ImageDraw, ImageFilter

SIZE_4X = 2560
SIZE_2X = 1280


def _noise(rng, size, cells):
    """Smooth value noise: a small random grid enlarged with bicubic filtering."""
    g = rng.rand(cells, cells).astype(np.float32)
    img = Image.fromarray((g * 255).astype(np.uint8)).resize((size, size), Image.BICUBIC)
    return np.asarray(img, dtype=np.float32) / 255.0


def _fractal(rng, size, base=4, octaves=5):
    out = np.zeros((size, size), np.float32)
    amp, tot = 1.0, 0.0
    for o in range(octaves):
        out += amp * _noise(rng, size, base * (2 ** o))
        tot += amp
        amp *= 0.5
    return out / tot


def _grad(size, top, bottom, diag=False):
    t = np.linspace(0, 1, size, dtype=np.float32)
    if diag:
        tt = (t[:, None] + t[None, :]) / 2
    else:
        tt = np.broadcast_to(t[:, None], (size, size))
    a, b = np.array(top, np.float32), np.array(bottom, np.float32)
    return a[None, None, :] + (b - a)[None, None, :] * tt[:, :, None]


def _vignette(size, strength):
    t = np.linspace(-1, 1, size, dtype=np.float32)
    r = np.sqrt(t[:, None] ** 2 + t[None, :] ** 2) / np.sqrt(2)
    return (1 - strength * r ** 2)[:, :, None]


def _grain(rng, size, amount):
    return (rng.randn(size, size).astype(np.float32) * amount)[:, :, None]


def _hex(h):
    h = h.lstrip("#")
    return [int(h[i:i + 2], 16) for i in (0, 2, 4)]


def felt(rng, s, c0, c1):
    base = _grad(s, _hex(c0), _hex(c1), diag=True)
    n = _fractal(rng, s, 6, 5)[:, :, None]
    fibre = rng.randn(s, s).astype(np.float32)
    fibre = np.asarray(Image.fromarray(((fibre * 30) + 128).clip(0, 255).astype(np.uint8)).filter(ImageFilter.GaussianBlur(1.2)), np.float32)
    fibre = ((fibre - 128) / 30)[:, :, None]
    return base * (0.92 + 0.16 * n) + fibre * 4


def wood(rng, s, c0, c1):
    y = np.linspace(0, 1, s, dtype=np.float32)[:, None]
    # Grain runs along the board: the warp changes slowly across and a little faster down.
    warp = np.asarray(Image.fromarray((rng.rand(10, 3) * 255).astype(np.uint8)).resize((s, s), Image.BICUBIC), np.float32) / 255
    fine = np.asarray(Image.fromarray((rng.rand(160, 6) * 255).astype(np.uint8)).resize((s, s), Image.BICUBIC), np.float32) / 255
    rings = np.sin((y * 18 + warp * 2.2 + fine * 0.35) * np.pi * 2) * 0.5 + 0.5
    streak = np.asarray(Image.fromarray((rng.rand(s // 8, 8) * 255).astype(np.uint8)).resize((s, s), Image.BICUBIC), np.float32) / 255
    t = (0.65 * rings ** 2 + 0.35 * streak)[:, :, None]
    a, b = np.array(_hex(c0), np.float32), np.array(_hex(c1), np.float32)
    return a + (b - a) * t


def bokeh(rng, s, c0, c1, tint, count=34):
    base = _grad(s, _hex(c0), _hex(c1), diag=True)
    small = s // 4
    layer = Image.new("L", (small, small), 0)
    d = ImageDraw.Draw(layer)
    for _ in range(count):
        x, y = rng.rand() * small, rng.rand() * small
        r = small * (0.02 + 0.07 * rng.rand())
        d.ellipse((x - r, y - r, x + r, y + r), fill=int(18 + 36 * rng.rand()))
    layer = layer.filter(ImageFilter.GaussianBlur(small * 0.012)).resize((s, s), Image.BICUBIC)
    m = (np.asarray(layer, np.float32) / 255.0)[:, :, None]
    return base * (1 - m) + np.array(_hex(tint), np.float32) * m


def linen(rng, s, c0, c1):
    base = _grad(s, _hex(c0), _hex(c1))
    h = np.asarray(Image.fromarray((rng.rand(s, 1) * 255).astype(np.uint8)).resize((s, s), Image.NEAREST), np.float32) / 255
    v = np.asarray(Image.fromarray((rng.rand(1, s) * 255).astype(np.uint8)).resize((s, s), Image.NEAREST), np.float32) / 255
    weave = ((h + v) / 2 - 0.5)[:, :, None]
    n = _fractal(rng, s, 5, 4)[:, :, None]
    return base * (0.94 + 0.1 * n) + weave * 14


def waves(rng, s, c0, c1, line):
    """Overlapping scallops, barely lighter than the ground."""
    base = _grad(s, _hex(c0), _hex(c1))
    small = s // 2
    layer = Image.new("L", (small, small), 0)
    d = ImageDraw.Draw(layer)
    step = small // 14
    for row in range(-1, 30):
        for col in range(-1, 16):
            cx = col * step + (step // 2 if row % 2 else 0)
            cy = row * step // 2
            for k in range(4):
                r = step * 0.5 * (1 - k * 0.22)
                d.arc((cx - r, cy - r, cx + r, cy + r), 180, 360, fill=255, width=max(1, step // 40))
            d.pieslice((cx - step * 0.5, cy - step * 0.5 + 1, cx + step * 0.5, cy + step * 0.5), 0, 180, fill=0)
    layer = layer.filter(ImageFilter.GaussianBlur(1)).resize((s, s), Image.BICUBIC)
    m = (np.asarray(layer, np.float32) / 255.0 * 0.12)[:, :, None]
    return base * (1 - m) + np.array(_hex(line), np.float32) * m


def paper(rng, s, c0, c1):
    base = _grad(s, _hex(c0), _hex(c1), diag=True)
    n = _fractal(rng, s, 8, 6)[:, :, None]
    fibres = Image.new("L", (s // 2, s // 2), 0)
    d = ImageDraw.Draw(fibres)
    for _ in range(900):
        x, y = rng.rand(2) * s / 2
        a = rng.rand() * np.pi
        ln = 10 + rng.rand() * 40
        d.line((x, y, x + ln * np.cos(a), y + ln * np.sin(a)), fill=int(60 + rng.rand() * 80), width=1)
    f = (np.asarray(fibres.resize((s, s), Image.BICUBIC), np.float32) / 255.0)[:, :, None]
    return base * (0.9 + 0.16 * n) + f * 10


def diagonal(rng, s, c0, c1):
    base = _grad(s, _hex(c0), _hex(c1))
    yy, xx = np.mgrid[0:s, 0:s].astype(np.float32)
    stripes = (np.sin((xx + yy) / s * np.pi * 2 * 60) * 0.5 + 0.5)[:, :, None]
    n = _fractal(rng, s, 4, 4)[:, :, None]
    return base * (0.95 + 0.08 * n) + stripes * 5


# name: (seed, generator, arguments, vignette)
BACKGROUNDS = {
    "ScBackground-01": (101, felt, ("#1f5a4c", "#0f3a32"), 0.35),
    "ScBackground-02": (102, wood, ("#412816", "#55351d"), 0.3),
    "ScBackground-03": (103, bokeh, ("#17263f", "#0c1526", "#5b7fb0"), 0.3),
    "ScBackground-04": (104, linen, ("#4a5058", "#363b42"), 0.3),
    "ScBackground-05": (105, felt, ("#5a1a24", "#36101a"), 0.35),
    "ScBackground-06": (106, waves, ("#16434a", "#0e2e34", "#6fb0b4"), 0.3),
    "ScBackground-07": (107, bokeh, ("#3a1f44", "#1e1026", "#b07ab8"), 0.3),
    "ScBackground-08": (108, wood, ("#2c1b11", "#3c2517"), 0.3),
    "ScBackground-09": (109, paper, ("#4b5136", "#33381f"), 0.3),
    "ScBackground-10": (110, diagonal, ("#2e3036", "#1e2024"), 0.25),
    "ScBackground-11": (111, bokeh, ("#5a3a28", "#2c1a14", "#d8a070"), 0.3),
    "ScBackground-12": (112, linen, ("#223a5a", "#142640"), 0.3),
}

PACKAGED_BACKGROUND = "ScBackground-01"


def render(name):
    seed, fn, args, vig = BACKGROUNDS[name]
    rng = np.random.RandomState(seed)
    arr = fn(rng, SIZE_4X, *args)
    arr = arr * _vignette(SIZE_4X, vig) + _grain(rng, SIZE_4X, 1.6)
    img4 = Image.fromarray(arr.clip(0, 255).round().astype(np.uint8), "RGB")
    img2 = img4.resize((SIZE_2X, SIZE_2X), Image.LANCZOS)
    return {"2x": img2, "4x": img4}
