"""The shape families of the catalogue, each a recipe that a seeded random source varies.

A family picks its proportions, stacking profile, lattice and drift once, then offers
heights(scale): the generator searches the scale that gives the tile count it wants. Profiles
raise the middle of a figure by its distance from the outline, so most boards read as heaps,
steps or domes rather than flat sheets.
"""

import math

import silhouettes as sil
from stacking import build, distance_inside, empty_heights, heights_from
from board import NUM_COLUMNS, NUM_ROWS


class Design:
    def __init__(self, name, heights, lattice="grid", drift="straight", row_parity=0,
                 col_parity=1, scales=(0.3, 1.2)):
        self.name = name
        self.heights = heights
        self.lattice = lattice
        self.drift = drift
        self.row_parity = row_parity
        self.col_parity = col_parity
        self.scales = scales

    def anchors(self, scale, extra=0):
        """The board at a scale; extra raises every occupied cell by that many layers."""
        heights = self.heights(scale)
        if extra:
            heights = [[min(9, h + extra) if h else 0 for h in row] for row in heights]
        return build(heights, self.lattice, self.drift, self.row_parity, self.col_parity)


def mask_of(inside):
    return [[inside(col + 0.5 - NUM_COLUMNS / 2, (row + 0.5 - NUM_ROWS / 2) * 1.5)
             for col in range(NUM_COLUMNS)] for row in range(NUM_ROWS)]


def heap(figure, step, top, base=1):
    """Heights that climb by one layer every `step` units inside the outline."""
    def heights(scale):
        mask = mask_of(sil.scaled(figure, scale))
        dist = distance_inside(mask)
        out = empty_heights()
        for r in range(NUM_ROWS):
            for c in range(NUM_COLUMNS):
                if mask[r][c]:
                    out[r][c] = min(top, base + int(max(0.0, dist[r][c] - 1.0) / step))
        return out
    return heights


def flat(figure, height):
    return lambda scale: heights_from(
        lambda x, y: height if sil.scaled(figure, scale)(x, y) else 0)


def layered(*parts):
    """Adds the heights of several (figure, height) parts: an outline with raised details."""
    def heights(scale):
        def fn(x, y):
            return sum(h for f, h in parts if sil.scaled(f, scale)(x, y))
        return heights_from(fn)
    return heights


def stacking(rng, prefer_offsets=True):
    lattice = rng.pick(("grid", "grid", "grid", "brick", "cbrick"))
    drifts = ["straight", "diagonal", "sideways", "upward", "mixed", "weave"]
    if prefer_offsets:
        drifts += ["diagonal", "sideways", "mixed"]
    return dict(lattice=lattice, drift=rng.pick(drifts), row_parity=rng.below(2),
                col_parity=rng.below(2))


def pyramid(rng):
    a, b = rng.uniform(9, 17), rng.uniform(6, 11.5)
    figure = rng.pick((sil.rect(a, b), sil.rect(a, b), sil.diamond(a * 1.2, b * 1.3)))
    drift = rng.pick(("straight", "diagonal", "mixed"))
    return Design("pyramid", heap(figure, rng.uniform(1.6, 3.0), rng.between(3, 6)),
                  "grid", drift, rng.below(2), rng.below(2), (0.35, 1.15))


def dome(rng):
    a, b = rng.uniform(10, 17), rng.uniform(7, 11.5)
    return Design("dome", heap(sil.ellipse(a, b), rng.uniform(1.8, 3.2), rng.between(3, 5)),
                  **stacking(rng), scales=(0.4, 1.25))


def ring(rng):
    a, b = rng.uniform(12, 17.5), rng.uniform(8, 11.8)
    thick = rng.uniform(3.5, 6.5)
    figure = rng.pick((sil.ring(a, b, thick), sil.frame(a, b, thick)))
    return Design("ring", heap(figure, rng.uniform(1.5, 2.5), rng.between(2, 4)),
                  **stacking(rng), scales=(0.55, 1.2))


def cross(rng):
    a, b = rng.uniform(12, 17.5), rng.uniform(9, 11.8)
    arm = rng.uniform(2.5, 5)
    figure = rng.pick((sil.plus(a, b, arm), sil.saltire(a, b, arm * 0.8),
                       sil.union(sil.plus(a, b, arm * 0.8), sil.rect(arm * 2, arm * 2))))
    return Design("cross", heap(figure, rng.uniform(1.2, 2.2), rng.between(2, 5)),
                  **stacking(rng), scales=(0.45, 1.2))


def heart(rng):
    a, b = rng.uniform(11, 16), rng.uniform(9, 12)
    return Design("heart", heap(sil.heart(a, b), rng.uniform(1.8, 3), rng.between(2, 5)),
                  **stacking(rng), scales=(0.45, 1.3))


def star(rng):
    points = rng.pick((4, 5, 5, 6, 8))
    figure = sil.star(rng.uniform(12, 15), points, rng.uniform(0.45, 0.65), rng.uniform(0.8, 1.0))
    return Design("star", heap(figure, rng.uniform(1.5, 2.5), rng.between(2, 5)),
                  **stacking(rng), scales=(0.5, 1.3))


def flower(rng):
    petals = rng.pick((4, 5, 6, 8))
    radius = rng.uniform(11, 13.5)
    figure = sil.union(sil.flower(radius, petals, rng.uniform(0.35, 0.6), rng.uniform(0.8, 1.0)),
                       sil.ellipse(radius * 0.35, radius * 0.35))
    centre = sil.ellipse(radius * 0.3, radius * 0.3)
    heights = layered((figure, 1), (figure, 1), (centre, rng.between(1, 3)))
    if rng.chance(0.5):
        heights = heap(figure, rng.uniform(1.6, 2.6), rng.between(3, 5))
    return Design("flower", heights, **stacking(rng), scales=(0.5, 1.3))


def spiral(rng):
    radius = rng.uniform(9, 11.5)
    turns = rng.uniform(1.6, 2.4)
    width = rng.uniform(1.8, 2.4)
    figure = sil.spiral(radius, turns, width)
    heights = layered((figure, 1), (figure, rng.between(0, 1)),
                      (sil.ellipse(radius * 0.3, radius * 0.3), rng.between(1, 2)))
    return Design("spiral", heights, "grid", rng.pick(("straight", "diagonal", "mixed")),
                  rng.below(2), rng.below(2), (0.7, 1.1))


def stairs(rng):
    a, b = rng.uniform(12, 17.5), rng.uniform(6, 11.5)
    steps = rng.between(3, 5)
    valley = rng.chance(0.35)

    def heights(scale):
        def fn(x, y):
            if abs(x) > a * scale or abs(y) > b * scale:
                return 0
            t = abs(x) / (a * scale)
            level = int((t if valley else 1 - t) * steps * 0.999)
            return 1 + level
        return heights_from(fn)
    return Design("stairs", heights, rng.pick(("grid", "brick")), rng.pick(("straight", "upward")),
                  rng.below(2), rng.below(2), (0.4, 1.05))


def butterfly(rng):
    a, b = rng.uniform(14, 17.5), rng.uniform(10, 12)
    figure = sil.butterfly(a, b)
    body = sil.rect(a * 0.1, b * 0.85)
    heights = layered((figure, 1), (sil.butterfly(a * 0.75, b * 0.75), 1), (body, rng.between(1, 3)))
    if rng.chance(0.4):
        heights = heap(figure, rng.uniform(1.6, 2.6), rng.between(2, 4))
    return Design("butterfly", heights, **stacking(rng), scales=(0.5, 1.05))


def fortress(rng):
    a, b = rng.uniform(12, 17), rng.uniform(8, 11.5)
    wall = rng.uniform(2.5, 4)
    tower = rng.uniform(3, 4.5)
    keep = rng.uniform(3, 5)
    towers = [sil.rect(tower, tower * 1.0)]
    corner = sil.union(*[sil.moved(towers[0], sx * (a - tower), sy * (b - tower))
                         for sx in (-1, 1) for sy in (-1, 1)])
    heights = layered((sil.frame(a, b, wall), 1), (sil.frame(a, b, wall), rng.between(0, 1)),
                      (corner, rng.between(1, 2)), (sil.rect(keep, keep), rng.between(1, 3)),
                      (sil.rect(keep * 0.6, keep * 0.6), rng.between(0, 2)))
    return Design("fortress", heights, "grid", rng.pick(("straight", "diagonal", "mixed")),
                  rng.below(2), rng.below(2), (0.55, 1.05))


def bridge(rng):
    a, b = rng.uniform(14, 17.5), rng.uniform(6, 10)
    figure = sil.bridge(a, b, a * rng.uniform(0.45, 0.7), b * rng.uniform(1.1, 1.5))
    pillars = sil.union(sil.moved(sil.rect(a * 0.18, b), a * 0.82, 0),
                        sil.moved(sil.rect(a * 0.18, b), -a * 0.82, 0))
    heights = layered((figure, 1), (figure, rng.between(0, 1)), (pillars, rng.between(1, 3)))
    return Design("bridge", heights, **stacking(rng), scales=(0.55, 1.05))


def towers(rng):
    """Separate stepped pillars standing on a low wall, the middle ones tallest."""
    count = rng.pick((2, 3, 3, 4, 5))
    width = rng.uniform(3, 4.5)
    tall = rng.uniform(6, 10)
    span = rng.uniform(11, 15.5)
    parts = [sil.moved(sil.rect(span + width, 1.6), 0, tall - 1.6)]
    taper = rng.pick((0.0, 0.3, 0.45))  # one choice for all pillars keeps the row symmetric
    for k in range(count):
        x = -span + 2 * span * k / (count - 1)
        rise = tall * (1 - taper * abs(x) / span)
        parts.append(sil.moved(sil.rect(width, rise), x, tall - rise))
    figure = sil.union(*parts)
    return Design("towers", heap(figure, rng.uniform(1.3, 2), rng.between(3, 5)), "grid",
                  rng.pick(("straight", "diagonal", "mixed")), rng.below(2), rng.below(2),
                  (0.7, 1.1))


def heap_classic(rng):
    """The familiar long heap: a wide stepped base, a pyramid in the middle, loose end tiles."""
    a, b = rng.uniform(11, 13), rng.uniform(9, 11.5)
    waist = rng.uniform(0.6, 0.85)
    base = sil.union(sil.rect(a, b), sil.rect(a * waist, b), sil.rect(a * (2 - waist), b * 0.35))
    body = sil.rect(a * 0.55, b * 0.75)
    ends = sil.rect(a * 1.32, b * 0.12)
    heights = layered((base, 1), (body, 1), (sil.rect(a * 0.38, b * 0.52), 1),
                      (sil.rect(a * 0.22, b * 0.3), 1), (ends, 1))
    return Design("heap", heights, "grid", rng.pick(("straight", "straight", "diagonal")), 0, 1,
                  (0.5, 1.15))


def hexagon(rng):
    figure = sil.hexagon(rng.uniform(11, 14), rng.uniform(0.75, 0.95))
    if rng.chance(0.4):
        figure = sil.minus(figure, sil.hexagon(rng.uniform(3, 5), 0.9))
    return Design("hexagon", heap(figure, rng.uniform(1.8, 3), rng.between(2, 5)),
                  **stacking(rng), scales=(0.45, 1.25))


def hourglass(rng):
    a, b = rng.uniform(11, 16), rng.uniform(9, 11.8)
    figure = rng.pick((sil.hourglass(a, b, rng.uniform(0.2, 0.4)),
                       sil.bowtie(a, b, rng.uniform(0.25, 0.45))))
    return Design("hourglass", heap(figure, rng.uniform(1.5, 2.5), rng.between(2, 4)),
                  **stacking(rng), scales=(0.5, 1.2))


def moon(rng):
    radius = rng.uniform(11, 12.5)
    figure = sil.crescent(radius, rng.uniform(0.3, 0.5))
    return Design("moon", heap(figure, rng.uniform(1.2, 2), rng.between(2, 4)),
                  **stacking(rng), scales=(0.6, 1.3))


def chevron(rng):
    a, b = rng.uniform(13, 17.5), rng.uniform(7, 10)
    width = rng.uniform(3, 4.5)
    figure = sil.union(sil.chevron(a, b, width), sil.moved(sil.chevron(a, b, width), 0, width * 2.6))
    if rng.chance(0.5):
        figure = sil.waves(a, b * 0.35, width * 1.1, rng.uniform(0.25, 0.45))
    return Design("chevron", heap(figure, rng.uniform(1.2, 2), rng.between(2, 4)),
                  **stacking(rng), scales=(0.6, 1.3))


def tree(rng):
    a, b = rng.uniform(12, 16), rng.uniform(10.5, 12)
    figure = sil.tree(a, b, rng.uniform(2, 3))
    return Design("tree", heap(figure, rng.uniform(1.5, 2.5), rng.between(2, 5)),
                  **stacking(rng), scales=(0.55, 1.25))


def islands(rng):
    columns = rng.pick((2, 3, 3, 4))
    rows = rng.pick((1, 2, 2))
    a, b = rng.uniform(14, 17.5), rng.uniform(8, 11.8)
    figure = sil.islands(a, b, columns, rows, rng.uniform(0.42, 0.55))
    return Design("islands", heap(figure, rng.uniform(1.1, 1.8), rng.between(2, 5)),
                  **stacking(rng), scales=(0.7, 1.08))


def concentric(rng):
    a, b = rng.uniform(12, 17.5), rng.uniform(8, 11.8)
    rings = rng.between(2, 4)
    shape = rng.pick(("rect", "diamond", "ellipse"))

    def heights(scale):
        def fn(x, y):
            u, v = abs(x) / (a * scale), abs(y) / (b * scale)
            d = max(u, v) if shape == "rect" else (u + v if shape == "diamond" else math.hypot(u, v))
            if d > 1:
                return 0
            band = int((1 - d) * rings * 1.999)
            return 1 + (1 if band % 2 else 0) + band // 2
        return heights_from(fn)
    return Design("concentric", heights, **stacking(rng), scales=(0.5, 1.1))


FAMILIES = {
    "pyramid": pyramid, "dome": dome, "ring": ring, "cross": cross, "heart": heart, "star": star,
    "flower": flower, "spiral": spiral, "stairs": stairs, "butterfly": butterfly,
    "fortress": fortress, "bridge": bridge, "towers": towers, "heap": heap_classic,
    "hexagon": hexagon, "hourglass": hourglass, "moon": moon, "chevron": chevron, "tree": tree,
    "islands": islands, "concentric": concentric,
}
