#!/usr/bin/env python3
"""Draws the ads inventory of the local server (content/ads/): the creatives that
GET /ads/interstitial and GET /ads/banner hand out in turn.

Deterministic: the same pictures on every run. The server offers every
interstitial-*.png and banner-*.png of this folder, so a new creative is one more
entry below.
"""
from pathlib import Path

from PIL import Image, ImageDraw, ImageFont

HERE = Path(__file__).resolve().parent
FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"

# name, size, top and bottom colour, headline, line below, button text
CREATIVES = [
    ("interstitial-01", (960, 720), (34, 52, 96), (88, 40, 120), "Lantern Tea", "Brewed slow, served warm", "Try it"),
    ("interstitial-02", (960, 720), (20, 90, 70), (10, 40, 60), "Harbor Bikes", "Ride the coast this weekend", "Book now"),
    ("banner-01", (640, 100), (120, 40, 30), (200, 90, 40), "Lantern Tea", "Brewed slow, served warm", ""),
    ("banner-02", (640, 100), (20, 70, 110), (30, 120, 150), "Harbor Bikes", "Ride the coast", ""),
]


def gradient(draw, size, top, bottom):
    w, h = size
    for row in range(h):
        t = row / max(1, h - 1)
        colour = tuple(int(a + (b - a) * t) for a, b in zip(top, bottom))
        draw.line([(0, row), (w, row)], fill=colour)


def creative(name, size, top, bottom, headline, line, button):
    img = Image.new("RGB", size)
    draw = ImageDraw.Draw(img)
    gradient(draw, size, top, bottom)
    w, h = size
    if h > 200:
        big = ImageFont.truetype(FONT, h // 8)
        small = ImageFont.truetype(FONT, h // 20)
        draw.ellipse((w / 2 - h / 6, h * 0.12, w / 2 + h / 6, h * 0.12 + h / 3), fill=(250, 226, 160))
        draw.text((w / 2, h * 0.62), headline, font=big, fill=(255, 255, 255), anchor="mm")
        draw.text((w / 2, h * 0.74), line, font=small, fill=(230, 235, 245), anchor="mm")
        bw, bh = w * 0.3, h * 0.1
        box = (w / 2 - bw / 2, h * 0.82, w / 2 + bw / 2, h * 0.82 + bh)
        draw.rounded_rectangle(box, 18, fill=(250, 200, 60))
        draw.text((w / 2, h * 0.82 + bh / 2), button, font=small, fill=(40, 30, 20), anchor="mm")
    else:
        big = ImageFont.truetype(FONT, h // 3)
        small = ImageFont.truetype(FONT, h // 5)
        draw.ellipse((16, h * 0.15, 16 + h * 0.7, h * 0.85), fill=(250, 226, 160))
        draw.text((h, h * 0.36), headline, font=big, fill=(255, 255, 255), anchor="lm")
        draw.text((h, h * 0.72), line, font=small, fill=(235, 240, 245), anchor="lm")
        draw.text((w - 10, h - 8), "Ad", font=ImageFont.truetype(FONT, 14), fill=(255, 255, 255), anchor="rs")
    img.save(HERE / (name + ".png"), optimize=True)


def main():
    for entry in CREATIVES:
        creative(*entry)


if __name__ == "__main__":
    main()
