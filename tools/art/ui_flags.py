"""Small flags for the language button, simplified to read at 36 x 24 scene units."""

import math

from PIL import ImageDraw

from common import polygon_star, rgb

LANGUAGES = ["english", "norwegian", "swedish", "danish", "finnish", "french", "german",
             "american_spanish", "brazil_portuguese", "italian", "japanese", "dutch", "russian",
             "chinese", "korean"]

RED, WHITE, BLUE = rgb("#c8202c"), rgb("#ffffff"), rgb("#1f3f8f")


def _nordic(d, W, H, field, cross, inner=None):
    d.rectangle((0, 0, W, H), fill=field)
    t = H * (0.28 if inner else 0.22)
    cx = W * 0.36
    d.rectangle((cx - t / 2, 0, cx + t / 2, H), fill=cross)
    d.rectangle((0, H / 2 - t / 2, W, H / 2 + t / 2), fill=cross)
    if inner:
        t2 = t * 0.5
        d.rectangle((cx - t2 / 2, 0, cx + t2 / 2, H), fill=inner)
        d.rectangle((0, H / 2 - t2 / 2, W, H / 2 + t2 / 2), fill=inner)


def _bands(d, W, H, cols, vertical):
    n = len(cols)
    for i, c in enumerate(cols):
        if vertical:
            d.rectangle((W * i / n, 0, W * (i + 1) / n, H), fill=c)
        else:
            d.rectangle((0, H * i / n, W, H * (i + 1) / n), fill=c)


def draw_flag(img, lang):
    d = ImageDraw.Draw(img)
    W, H = img.size
    if lang == "english":
        d.rectangle((0, 0, W, H), fill=rgb("#20357a"))
        w = H * 0.2
        d.line((0, 0, W, H), fill=WHITE, width=int(w))
        d.line((0, H, W, 0), fill=WHITE, width=int(w))
        d.line((0, 0, W, H), fill=RED, width=int(w * 0.4))
        d.line((0, H, W, 0), fill=RED, width=int(w * 0.4))
        d.rectangle((W / 2 - H * 0.17, 0, W / 2 + H * 0.17, H), fill=WHITE)
        d.rectangle((0, H * 0.33, W, H * 0.67), fill=WHITE)
        d.rectangle((W / 2 - H * 0.1, 0, W / 2 + H * 0.1, H), fill=RED)
        d.rectangle((0, H * 0.4, W, H * 0.6), fill=RED)
    elif lang == "norwegian":
        _nordic(d, W, H, RED, WHITE, rgb("#1f3f8f"))
    elif lang == "swedish":
        _nordic(d, W, H, rgb("#1f5fa8"), rgb("#f5c518"))
    elif lang == "danish":
        _nordic(d, W, H, RED, WHITE)
    elif lang == "finnish":
        _nordic(d, W, H, WHITE, rgb("#1d4c9a"))
    elif lang == "french":
        _bands(d, W, H, [rgb("#1f3f9a"), WHITE, RED], True)
    elif lang == "german":
        _bands(d, W, H, [rgb("#1a1a1a"), rgb("#d0202a"), rgb("#f2c318")], False)
    elif lang == "american_spanish":
        _bands(d, W, H, [rgb("#127a45"), WHITE, RED], True)
        r = H * 0.14
        d.ellipse((W / 2 - r, H / 2 - r, W / 2 + r, H / 2 + r), fill=rgb("#8a5a22"))
    elif lang == "brazil_portuguese":
        d.rectangle((0, 0, W, H), fill=rgb("#1c9a48"))
        d.polygon([(W * 0.08, H / 2), (W / 2, H * 0.1), (W * 0.92, H / 2), (W / 2, H * 0.9)], fill=rgb("#f5d216"))
        r = H * 0.22
        d.ellipse((W / 2 - r, H / 2 - r, W / 2 + r, H / 2 + r), fill=rgb("#1f3a8a"))
    elif lang == "italian":
        _bands(d, W, H, [rgb("#138a48"), WHITE, rgb("#cc2a36")], True)
    elif lang == "japanese":
        d.rectangle((0, 0, W, H), fill=WHITE)
        r = H * 0.3
        d.ellipse((W / 2 - r, H / 2 - r, W / 2 + r, H / 2 + r), fill=rgb("#bc1c30"))
    elif lang == "dutch":
        _bands(d, W, H, [rgb("#ae1c28"), WHITE, rgb("#21468b")], False)
    elif lang == "russian":
        _bands(d, W, H, [WHITE, rgb("#1c3f9c"), rgb("#d0202a")], False)
    elif lang == "chinese":
        d.rectangle((0, 0, W, H), fill=rgb("#d8202a"))
        yellow = rgb("#f8d71c")
        d.polygon(polygon_star(W * 0.18, H * 0.3, H * 0.17, H * 0.07), fill=yellow)
        for (u, v) in ((0.34, 0.12), (0.4, 0.24), (0.4, 0.4), (0.34, 0.52)):
            d.polygon(polygon_star(W * u, H * v, H * 0.06, H * 0.025, rot=-70), fill=yellow)
    elif lang == "korean":
        d.rectangle((0, 0, W, H), fill=WHITE)
        r = H * 0.24
        cx, cy = W / 2, H / 2
        d.pieslice((cx - r, cy - r, cx + r, cy + r), 180, 360, fill=rgb("#c8202c"))
        d.pieslice((cx - r, cy - r, cx + r, cy + r), 0, 180, fill=rgb("#1f4f9a"))
        d.ellipse((cx - r, cy - r / 2, cx, cy + r / 2), fill=rgb("#c8202c"))
        d.ellipse((cx, cy - r / 2, cx + r, cy + r / 2), fill=rgb("#1f4f9a"))
        k = rgb("#1a1a1a")
        for (u, v, a) in ((0.2, 0.22, 35), (0.8, 0.22, -35), (0.2, 0.78, -35), (0.8, 0.78, 35)):
            x, y = W * u, H * v
            for j in (-1, 0, 1):
                ox, oy = math.cos(math.radians(a)) * j * H * 0.045, math.sin(math.radians(a)) * j * H * 0.045
                dx, dy = -math.sin(math.radians(a)) * H * 0.08, math.cos(math.radians(a)) * H * 0.08
                d.line((x + ox - dx, y + oy - dy, x + ox + dx, y + oy + dy), fill=k, width=max(2, int(H * 0.025)))
    else:
        raise ValueError(lang)
