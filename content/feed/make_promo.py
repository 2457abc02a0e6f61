#!/usr/bin/env python3
"""Draws the house-ad pictures that content/feed/feed.txt names (content/promo/).

Deterministic: the same pictures on every run. Run it again after changing a text here.
"""
from pathlib import Path

from PIL import Image, ImageDraw, ImageFont

ROOT = Path(__file__).resolve().parents[1]
FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"


def tile(draw, x, y, size, glyph, font):
    draw.rounded_rectangle((x + 6, y + 6, x + size + 6, y + size * 1.3 + 6), 12, fill=(90, 60, 30))
    draw.rounded_rectangle((x, y, x + size, y + size * 1.3), 12, fill=(250, 244, 228),
                           outline=(120, 90, 50), width=3)
    draw.text((x + size / 2, y + size * 0.65), glyph, font=font, fill=(170, 40, 40), anchor="mm")


def picture(width, height, title, subtitle, path):
    img = Image.new("RGB", (width, height))
    draw = ImageDraw.Draw(img)
    for row in range(height):
        t = row / max(1, height - 1)
        draw.line([(0, row), (width, row)], fill=(int(20 + 30 * t), int(70 + 60 * t), int(60 + 40 * t)))
    wide = width / height > 3
    big = ImageFont.truetype(FONT, height // 3 if wide else height // 7)
    small = ImageFont.truetype(FONT, height // 5 if wide else height // 14)
    size = int(height * 0.55) if wide else height // 5
    glyph = ImageFont.truetype(FONT, int(size * 0.6))
    if wide:
        top = (height - size * 1.3) / 2
        for i, g in enumerate("TESS"):
            tile(draw, 16 + i * (size + 10), top, size, g, glyph)
        draw.text((width - 20, height * 0.38), title, font=big, fill=(255, 236, 170), anchor="rm")
        draw.text((width - 20, height * 0.75), subtitle, font=small, fill=(230, 240, 235), anchor="rm")
    else:
        left = (width - 4 * size - 3 * 16) / 2
        for i, g in enumerate("TESS"):
            tile(draw, left + i * (size + 16), height * 0.1, size, g, glyph)
        draw.text((width / 2, height * 0.68), title, font=big, fill=(255, 236, 170), anchor="mm")
        draw.text((width / 2, height * 0.84), subtitle, font=small, fill=(230, 240, 235), anchor="mm")
    path.parent.mkdir(parents=True, exist_ok=True)
    img.save(path, optimize=True)


def main():
    promo = ROOT / "promo"
    picture(800, 480, "Daily boards", "A new board every day", promo / "house-interstitial.png")
    picture(800, 480, "Tagesbretter", "Jeden Tag ein neues Brett", promo / "house-interstitial-german.png")
    picture(640, 100, "Tessaroon", "Daily boards", promo / "house-banner.png")
    picture(640, 100, "Tessaroon", "Tagesbretter", promo / "house-banner-german.png")


if __name__ == "__main__":
    main()
