"""The tile body that every face is printed on.

The body is an extrusion of the face outline toward the lower left, drawn as a run of rounded
rectangles from the far side to the face, so its depth is exactly the cell's layer shift and
stacked tiles line up with the layer below. The first part of the depth is the ivory slab, the
rest the coloured back, as on real tiles.
"""

from dataclasses import dataclass, field

from PIL import Image, ImageDraw

from common import mix, rgb, rounded_mask, vertical_gradient


@dataclass
class BodyStyle:
    face_top: tuple = rgb("#fbf6e9")
    face_bottom: tuple = rgb("#efe4c8")
    rim: tuple = rgb("#b9a67e")
    rim_width: float = 0.035  # of the face width
    radius: float = 0.12  # of the face width
    side_ivory: tuple = rgb("#e2d3ad")
    body_near: tuple = rgb("#2f7f6f")
    body_far: tuple = rgb("#1d574b")
    ivory_share: float = 0.45
    outline: tuple = rgb("#3a2f22", 200)
    highlight: tuple = rgb("#ffffff", 150)
    extra: dict = field(default_factory=dict)


def draw_tile(cell, style, face_only=False):
    """Returns (image, face_inner_box) for one cell at the cell's own pixel scale."""
    img = Image.new("RGBA", (cell.w, cell.h), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    x0, y0, x1, y1 = cell.face_box
    r = max(2, int(style.radius * cell.face_w))
    line = max(2, int(round(cell.face_w * 0.012)))
    steps = max(cell.depth_x, cell.depth_y)
    if steps > 0 and not face_only:
        # Outer silhouette first, one line wider, so the stack edge reads on any background.
        for i in range(steps, -1, -1):
            t = i / steps
            ox, oy = -cell.depth_x * t, cell.depth_y * t
            box = (x0 + ox, y0 + oy, x1 - 1 + ox, y1 - 1 + oy)
            if i == steps:
                d.rounded_rectangle(box, radius=r, fill=style.outline)
                continue
            if t <= style.ivory_share:
                col = mix(style.side_ivory, mix(style.side_ivory, (0, 0, 0, 255), 0.18), t / max(style.ivory_share, 1e-6))
            else:
                u = (t - style.ivory_share) / max(1e-6, 1 - style.ivory_share)
                col = mix(style.body_near, style.body_far, u)
            inset = line if i >= steps - 1 else 0
            d.rounded_rectangle((box[0] + inset, box[1], box[2], box[3] - inset), radius=r, fill=col)
    # The face: rim, then the ivory with a soft vertical shade.
    d.rounded_rectangle((x0, y0, x1 - 1, y1 - 1), radius=r, fill=style.rim)
    rw = max(2, int(round(style.rim_width * cell.face_w)))
    inner = (x0 + rw, y0 + rw, x1 - 1 - rw, y1 - 1 - rw)
    grad = vertical_gradient((cell.w, cell.h), style.face_top, style.face_bottom)
    img.paste(grad, (0, 0), rounded_mask(img.size, inner, max(1, r - rw)))
    # A light line inside the top and right edges, where the light comes from.
    hl = Image.new("RGBA", img.size, (0, 0, 0, 0))
    hd = ImageDraw.Draw(hl)
    hd.rounded_rectangle(inner, radius=max(1, r - rw), outline=style.highlight, width=max(1, rw // 2))
    cover = Image.new("L", img.size, 0)
    ImageDraw.Draw(cover).rectangle((x0, y0, x1, y0 + (y1 - y0) * 0.5), fill=255)
    img.paste(hl, (0, 0), _and(hl.split()[3], cover))
    mx = (inner[2] - inner[0]) * 0.09
    my = (inner[3] - inner[1]) * 0.07
    return img, (inner[0] + mx, inner[1] + my, inner[2] - mx, inner[3] - my)


def _and(a, b):
    from PIL import ImageChops

    return ImageChops.multiply(a, b)
