"""Turns a height map on the half-tile cell grid into stacked tiles.

A family describes its board as a height per cell (how many layers may cover that cell) plus a
lattice (which anchors a layer may use) and a drift per layer. Layer L takes every lattice anchor
whose four cells all allow more than L layers and that the layer below fully carries. Because the
lattices are defined by column parity, and a mirrored anchor (34 - c) keeps its parity, a height
map that is left-right symmetric always gives a left-right symmetric board.
"""

from board import MAX_COLUMN, MAX_ROW, NUM_COLUMNS, NUM_LAYERS, NUM_ROWS, footprint

ASPECT = 1.5  # a grid cell is about half again as tall as it is wide in every tile set

LATTICES = ("grid", "brick", "cbrick")

# Drift of each layer against the one below, cycled from layer 1 up.
DRIFTS = {
    "straight": ((0, 0),),
    "diagonal": ((1, 1), (-1, -1)),
    "climb": ((1, 1),),
    "sideways": ((0, 1), (0, -1)),
    "upward": ((1, 0), (-1, 0)),
    "weave": ((0, 1), (1, -1), (0, 1), (-1, -1)),
    "mixed": ((0, 0), (1, 1), (0, 0), (-1, -1)),
}


def lattice_anchors(kind, row_parity, col_parity):
    anchors = []
    for row in range(-6, NUM_ROWS + 6):
        for col in range(-6, NUM_COLUMNS + 6):
            if kind == "grid":
                ok = (row - row_parity) % 2 == 0 and (col - col_parity) % 2 == 0
            elif kind == "brick":
                ok = (row - row_parity) % 2 == 0 and (
                    col - col_parity - (row - row_parity) // 2) % 2 == 0
            else:  # cbrick: columns of tiles, every other column half a tile lower
                ok = (col - col_parity) % 2 == 0 and (
                    row - row_parity - (col - col_parity) // 2) % 2 == 0
            if ok:
                anchors.append((row, col))
    return anchors


def empty_heights():
    return [[0] * NUM_COLUMNS for _ in range(NUM_ROWS)]


def heights_from(fn):
    """Samples fn(x, y) at every cell centre; x in tile-width units from the centre column,
    y likewise (already stretched by the cell aspect), y growing downwards."""
    heights = empty_heights()
    for row in range(NUM_ROWS):
        y = (row + 0.5 - NUM_ROWS / 2) * ASPECT
        for col in range(NUM_COLUMNS):
            x = col + 0.5 - NUM_COLUMNS / 2
            heights[row][col] = max(0, min(NUM_LAYERS, int(fn(x, y))))
    return heights


def distance_inside(mask):
    """Chamfer distance of every inside cell to the nearest outside cell, in cell-width units."""
    big = 1e9
    dist = [[big if mask[r][c] else 0.0 for c in range(NUM_COLUMNS)] for r in range(NUM_ROWS)]
    steps = ((0, -1, 1.0), (-1, 0, ASPECT), (-1, -1, (1 + ASPECT ** 2) ** 0.5),
             (-1, 1, (1 + ASPECT ** 2) ** 0.5))

    def at(r, c):
        if 0 <= r < NUM_ROWS and 0 <= c < NUM_COLUMNS:
            return dist[r][c]
        return 0.0

    for r in range(NUM_ROWS):
        for c in range(NUM_COLUMNS):
            if dist[r][c]:
                dist[r][c] = min([dist[r][c]] + [at(r + dr, c + dc) + w for dr, dc, w in steps])
    for r in range(NUM_ROWS - 1, -1, -1):
        for c in range(NUM_COLUMNS - 1, -1, -1):
            if dist[r][c]:
                dist[r][c] = min([dist[r][c]] + [at(r - dr, c - dc) + w for dr, dc, w in steps])
    return dist


def build(heights, lattice="grid", drift="straight", row_parity=0, col_parity=1):
    base = lattice_anchors(lattice, row_parity, col_parity)
    drifts = DRIFTS[drift]
    anchors = set()
    below = None
    drow = dcol = 0
    for layer in range(NUM_LAYERS):
        if layer > 0:
            step = drifts[(layer - 1) % len(drifts)]
            drow += step[0]
            dcol += step[1]
        cells = set()
        for row0, col0 in base:
            row, col = row0 + drow, col0 + dcol
            if not (0 <= row <= MAX_ROW and 0 <= col <= MAX_COLUMN):
                continue
            block = footprint(row, col)
            if min(heights[r][c] for r, c in block) <= layer:
                continue
            if below is not None and not all(cell in below for cell in block):
                continue
            cells.add((row, col))
            anchors.add((layer, row, col))
        if not cells:
            break
        below = set()
        for row, col in cells:
            below.update(footprint(row, col))
    return anchors
