"""Builds one tile-set sheet: ten columns of equal cells, face t in cell t - 1, reading order.

Each cell is drawn once at the supersampled 4x scale and reduced to the 4x and the 2x cell, so
the two resolutions show the same picture.
"""

from PIL import Image

from common import SS, reduce_to
from geometry import COLUMNS, Cell
from tilebody import draw_tile


def render_cells(name, style, draw_face):
    big = Cell(name, 4 * SS)
    cells = []
    for t in range(1, big.count + 1):
        img, box = draw_tile(big, style)
        draw_face(t, img, box)
        cells.append(img)
    return cells


def assemble(name, cells, px_per_unit):
    cell = Cell(name, px_per_unit)
    sheet = Image.new("RGBA", (cell.w * COLUMNS, cell.h * cell.rows), (0, 0, 0, 0))
    for i, img in enumerate(cells):
        small = reduce_to(img, (cell.w, cell.h))
        sheet.paste(small, ((i % COLUMNS) * cell.w, (i // COLUMNS) * cell.h))
    return sheet


def build(name, style, draw_face):
    cells = render_cells(name, style, draw_face)
    return {"2x": assemble(name, cells, 2), "4x": assemble(name, cells, 4)}
