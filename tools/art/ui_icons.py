"""Interface icons, drawn white on transparent so the screens can tint them.

Every drawer gets a square RGBA image and paints in unit coordinates; strokes share one width
so the icons look like one family at any size.
"""

import math

from PIL import ImageDraw

from common import ellipse_poly, paste_glyph, polygon_star, rgb

WHITE = (255, 255, 255, 255)
GOLD = rgb("#f5c542")
GOLD_DARK = rgb("#b8860b")


class Pen:
    def __init__(self, img):
        self.img = img
        self.d = ImageDraw.Draw(img)
        self.s = img.size[0]
        self.lw = int(self.s * 0.1)

    def p(self, u, v):
        return (u * self.s, v * self.s)

    def line(self, pts, width=None, fill=WHITE):
        w = int(width * self.s) if width else self.lw
        pts = [self.p(*q) for q in pts]
        self.d.line(pts, fill=fill, width=w, joint="curve")
        for q in (pts[0], pts[-1]):
            self.d.ellipse((q[0] - w / 2, q[1] - w / 2, q[0] + w / 2, q[1] + w / 2), fill=fill)

    def arc(self, cu, cv, r, a0, a1, width=None, fill=WHITE):
        w = int(width * self.s) if width else self.lw
        x, y = self.p(cu, cv)
        rr = r * self.s
        self.d.arc((x - rr, y - rr, x + rr, y + rr), a0, a1, fill=fill, width=w)

    def poly(self, pts, fill=WHITE):
        self.d.polygon([self.p(*q) for q in pts], fill=fill)

    def circle(self, u, v, r, fill=WHITE, outline=None, width=0):
        x, y = self.p(u, v)
        rr = r * self.s
        self.d.ellipse((x - rr, y - rr, x + rr, y + rr), fill=fill, outline=outline, width=int(width * self.s))

    def rrect(self, u0, v0, u1, v1, r, fill=None, outline=None, width=None):
        w = int(width * self.s) if width else (self.lw if outline else 0)
        self.d.rounded_rectangle((*self.p(u0, v0), *self.p(u1, v1)), radius=r * self.s, fill=fill, outline=outline, width=w)


def _arrow_head(pen, tip, angle_deg, size=0.2):
    a = math.radians(angle_deg)
    x, y = tip
    left = (x - size * math.cos(a - 0.6), y - size * math.sin(a - 0.6))
    right = (x - size * math.cos(a + 0.6), y - size * math.sin(a + 0.6))
    pen.d.polygon([tip, left, right], fill=WHITE)  # pixel coordinates, unlike Pen.poly


def menu(p):
    for v in (0.28, 0.5, 0.72):
        p.line([(0.2, v), (0.8, v)])


def puzzle_menu(p):
    for v in (0.24, 0.5, 0.76):
        p.circle(0.5, v, 0.085)


def hint(p):
    p.circle(0.5, 0.4, 0.24, fill=None, outline=WHITE, width=0.09)
    p.line([(0.4, 0.75), (0.6, 0.75)], width=0.08)
    p.line([(0.43, 0.87), (0.57, 0.87)], width=0.08)
    p.line([(0.5, 0.3), (0.5, 0.48)], width=0.06)


def shuffle(p):
    p.line([(0.15, 0.7), (0.35, 0.7), (0.62, 0.32), (0.76, 0.32)])
    p.line([(0.15, 0.32), (0.35, 0.32), (0.62, 0.7), (0.76, 0.7)])
    _arrow_head(p, p.p(0.9, 0.32), 0, 0.18 * p.s)
    _arrow_head(p, p.p(0.9, 0.7), 0, 0.18 * p.s)


def restart(p):
    r = 0.3
    p.arc(0.5, 0.52, r, 20, 290)
    a = math.radians(290)
    fx, fy = -math.sin(a), math.cos(a)  # clockwise direction of travel
    tip = p.p(0.5 + r * math.cos(a) + 0.1 * fx, 0.52 + r * math.sin(a) + 0.1 * fy)
    _arrow_head(p, tip, math.degrees(math.atan2(fy, fx)), 0.22 * p.s)


def undo(p):
    p.arc(0.55, 0.55, 0.25, 270, 450)
    p.line([(0.55, 0.8), (0.35, 0.8)])
    p.line([(0.55, 0.3), (0.38, 0.3)])
    _arrow_head(p, p.p(0.16, 0.3), 180, 0.2 * p.s)


def close(p):
    p.line([(0.25, 0.25), (0.75, 0.75)], width=0.11)
    p.line([(0.75, 0.25), (0.25, 0.75)], width=0.11)


def back(p):
    p.line([(0.82, 0.5), (0.3, 0.5)])
    _arrow_head(p, p.p(0.14, 0.5), 180, 0.26 * p.s)


def next_(p):
    p.line([(0.18, 0.5), (0.7, 0.5)])
    _arrow_head(p, p.p(0.86, 0.5), 0, 0.26 * p.s)


def play(p):
    p.poly([(0.3, 0.18), (0.84, 0.5), (0.3, 0.82)])


def options(p):
    cx, cy, s = 0.5 * p.s, 0.5 * p.s, p.s
    pts = []
    for i in range(48):
        a = 2 * math.pi * i / 48
        tooth = (i // 3) % 2 == 0
        r = (0.4 if tooth else 0.3) * s
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    p.d.polygon(pts, fill=WHITE)
    p.circle(0.5, 0.5, 0.13, fill=(0, 0, 0, 0))


def goals(p):
    p.d.chord((*p.p(0.26, 0.0), *p.p(0.74, 0.62)), 0, 180, fill=WHITE)
    p.rrect(0.26, 0.12, 0.74, 0.32, 0.02, fill=WHITE)
    p.arc(0.26, 0.3, 0.12, 90, 270, width=0.06)
    p.arc(0.74, 0.3, 0.12, 270, 450, width=0.06)
    p.rrect(0.45, 0.6, 0.55, 0.76, 0.01, fill=WHITE)
    p.rrect(0.3, 0.76, 0.7, 0.88, 0.03, fill=WHITE)


def boards(p):
    for (u, v) in ((0.16, 0.16), (0.54, 0.16), (0.16, 0.54), (0.54, 0.54)):
        p.rrect(u, v, u + 0.3, v + 0.3, 0.06, fill=WHITE)


def daily(p):
    p.rrect(0.15, 0.2, 0.85, 0.85, 0.08, outline=WHITE, width=0.08)
    p.rrect(0.15, 0.2, 0.85, 0.38, 0.06, fill=WHITE)
    for u in (0.32, 0.68):
        p.line([(u, 0.12), (u, 0.26)], width=0.08)
    for v in (0.52, 0.7):
        for u in (0.32, 0.5, 0.68):
            p.circle(u, v, 0.05)


def help_(p):
    p.circle(0.5, 0.5, 0.4, fill=None, outline=WHITE, width=0.08)
    paste_glyph(p.img, "?", "sans-bold", (*p.p(0.33, 0.24), *p.p(0.67, 0.76)), WHITE)


def credits(p):
    p.circle(0.5, 0.5, 0.4, fill=None, outline=WHITE, width=0.08)
    p.circle(0.5, 0.31, 0.065)
    p.line([(0.5, 0.46), (0.5, 0.72)], width=0.11)


def accounts(p):
    p.circle(0.5, 0.33, 0.17)
    p.d.chord((*p.p(0.18, 0.56), *p.p(0.82, 1.16)), 180, 360, fill=WHITE)


def music(p):
    paste_glyph(p.img, "♫", "sans", (*p.p(0.14, 0.14), *p.p(0.86, 0.86)), WHITE)


def sound(p):
    p.poly([(0.12, 0.38), (0.28, 0.38), (0.5, 0.18), (0.5, 0.82), (0.28, 0.62), (0.12, 0.62)])
    p.arc(0.5, 0.5, 0.16, 300, 420, width=0.07)
    p.arc(0.5, 0.5, 0.3, 300, 420, width=0.07)


def arrow_left(p):
    p.line([(0.64, 0.18), (0.32, 0.5), (0.64, 0.82)], width=0.13)


def arrow_right(p):
    p.line([(0.36, 0.18), (0.68, 0.5), (0.36, 0.82)], width=0.13)


def lock(p):
    p.arc(0.5, 0.4, 0.2, 180, 360, width=0.09)
    p.line([(0.3, 0.4), (0.3, 0.48)], width=0.09)
    p.line([(0.7, 0.4), (0.7, 0.48)], width=0.09)
    p.rrect(0.2, 0.46, 0.8, 0.88, 0.07, fill=WHITE)
    p.circle(0.5, 0.63, 0.06, fill=(0, 0, 0, 0))
    p.rrect(0.47, 0.63, 0.53, 0.77, 0.01, fill=(0, 0, 0, 0))


def download(p):
    # A badge, since it sits on light thumbnails as well as on dark panels.
    p.circle(0.5, 0.5, 0.46, fill=(20, 20, 24, 200))
    p.line([(0.5, 0.22), (0.5, 0.56)], width=0.09)
    _arrow_head(p, p.p(0.5, 0.68), 90, 0.2 * p.s)
    p.line([(0.28, 0.78), (0.72, 0.78)], width=0.08)


def clock(p):
    p.circle(0.5, 0.5, 0.38, fill=None, outline=WHITE, width=0.08)
    p.line([(0.5, 0.5), (0.5, 0.28)], width=0.08)
    p.line([(0.5, 0.5), (0.66, 0.58)], width=0.08)


def star(p):
    pts = polygon_star(0.5 * p.s, 0.53 * p.s, 0.46 * p.s, 0.2 * p.s)
    p.d.polygon(pts, fill=GOLD_DARK)
    pts = polygon_star(0.5 * p.s, 0.53 * p.s, 0.4 * p.s, 0.175 * p.s)
    p.d.polygon(pts, fill=GOLD)


def star_empty(p):
    pts = polygon_star(0.5 * p.s, 0.53 * p.s, 0.46 * p.s, 0.2 * p.s)
    p.d.polygon(pts, fill=(255, 255, 255, 150))
    pts = polygon_star(0.5 * p.s, 0.53 * p.s, 0.39 * p.s, 0.165 * p.s)
    p.d.polygon(pts, fill=(20, 20, 24, 170))


def star_list_on(p):
    p.circle(0.5, 0.5, 0.48, fill=rgb("#ba1c2a"))
    pts = polygon_star(0.5 * p.s, 0.53 * p.s, 0.36 * p.s, 0.155 * p.s)
    p.d.polygon(pts, fill=GOLD)


def check(p):
    p.circle(0.5, 0.5, 0.46, fill=rgb("#2e9e5b"))
    p.line([(0.28, 0.52), (0.44, 0.68), (0.73, 0.36)], width=0.1)


def cross(p):
    p.circle(0.5, 0.5, 0.46, fill=rgb("#ba1c2a"))
    p.line([(0.33, 0.33), (0.67, 0.67)], width=0.1)
    p.line([(0.67, 0.33), (0.33, 0.67)], width=0.1)


def progress(p):
    # A ring whose opacity fades along the arc, so a turn of it reads as motion.
    steps = 40
    for i in range(steps):
        a0 = -90 + i * 300 / steps
        alpha = int(40 + 215 * i / steps)
        p.arc(0.5, 0.5, 0.36, a0, a0 + 300 / steps + 1.5, width=0.11, fill=(255, 255, 255, alpha))
    a = math.radians(-90 + 300)
    p.circle(0.5 + 0.36 * math.cos(a) * 0.97, 0.5 + 0.36 * math.sin(a) * 0.97, 0.055)


def slider_thumb(p):
    p.circle(0.5, 0.54, 0.42, fill=(0, 0, 0, 70))
    p.circle(0.5, 0.5, 0.4, fill=WHITE)
    p.circle(0.5, 0.5, 0.4, fill=None, outline=(200, 200, 205, 255), width=0.04)
    p.circle(0.5, 0.5, 0.12, fill=rgb("#ba1c2a"))


ICONS = {
    "menu": menu, "puzzle-menu": puzzle_menu, "hint": hint, "shuffle": shuffle, "restart": restart,
    "undo": undo, "close": close, "back": back, "next": next_, "play": play, "options": options,
    "goals": goals, "boards": boards, "daily": daily, "help": help_, "credits": credits,
    "accounts": accounts, "music": music, "sound": sound, "arrow-left": arrow_left,
    "arrow-right": arrow_right, "lock": lock, "download": download, "clock": clock,
}

BADGES = {"star": star, "star-empty": star_empty, "star-list-on": star_list_on, "check": check,
          "cross": cross, "progress": progress, "slider-thumb": slider_thumb}
