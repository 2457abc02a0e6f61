"""Contact sheet of layouts, drawn from above the way the board stacks them.

Each tile is a rounded block two cells wide and two cells high; every layer is shifted up and
right like the board's layer shift and shaded darker, so heaps and half-tile offsets show at a
glance. Needs Pillow (Debian: python3-pil); the board files themselves do not.
"""

from PIL import Image, ImageDraw, ImageFont

CELL_W, CELL_H = 9, 13
LAYER_DX, LAYER_DY = 3, 4
PANEL_W = 36 * CELL_W + 9 * LAYER_DX + 16
PANEL_H = 16 * CELL_H + 9 * LAYER_DY + 30

# One colour per layer, light at the bottom and warming towards the top, so stacking depth
# reads without labels.
SHADES = [(240, 234, 214), (246, 214, 140), (240, 176, 88), (222, 128, 70), (196, 84, 72),
          (160, 60, 96), (118, 56, 130), (80, 64, 150), (50, 80, 160)]


def draw_layout(draw, anchors, left, top):
    origin_x = left + 8
    origin_y = top + 9 * LAYER_DY + 4
    order = sorted(anchors, key=lambda a: (a[0], a[1] - a[2]))
    for layer, row, col in order:
        x = origin_x + col * CELL_W + layer * LAYER_DX
        y = origin_y + row * CELL_H - layer * LAYER_DY
        face = SHADES[min(layer, len(SHADES) - 1)]
        side = tuple(max(0, v - 60) for v in face)
        draw.rounded_rectangle((x + 2, y + 2, x + 2 * CELL_W + 1, y + 2 * CELL_H + 1), 3, fill=side)
        draw.rounded_rectangle((x, y, x + 2 * CELL_W - 1, y + 2 * CELL_H - 1), 3, fill=face,
                               outline=(60, 45, 30))


def contact_sheet(entries, columns=5, path=None):
    """entries: (caption, anchors) pairs; writes a PNG when path is given, returns the image."""
    rows = (len(entries) + columns - 1) // columns
    image = Image.new("RGB", (columns * PANEL_W, rows * PANEL_H), (38, 70, 60))
    draw = ImageDraw.Draw(image)
    font = ImageFont.load_default()
    for k, (caption, anchors) in enumerate(entries):
        left = (k % columns) * PANEL_W
        top = (k // columns) * PANEL_H
        draw.rectangle((left + 2, top + 2, left + PANEL_W - 3, top + PANEL_H - 3),
                       outline=(80, 120, 100))
        draw_layout(draw, anchors, left, top)
        draw.text((left + 8, top + PANEL_H - 18), caption, fill=(240, 240, 220), font=font)
    if path:
        image.save(path, optimize=True)
    return image
