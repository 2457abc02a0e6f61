"""Board layouts as sets of anchors, with the geometric rules every packaged layout obeys.

An anchor (layer, row, column) is the top-left cell of a tile's 2x2 block on the half-tile grid.
The checks here mirror what the game can load: anchors in rows 0-14 and columns 0-34, at most
nine layers, no overlap inside a layer, and every upper tile fully carried by the layer below.
"Fully" is stricter than "touching something": a tile whose four cells all sit on tiles never
looks like it hovers, whatever tile set draws it.
"""

NUM_LAYERS = 9
NUM_ROWS = 16
NUM_COLUMNS = 36
MAX_ROW = NUM_ROWS - 2
MAX_COLUMN = NUM_COLUMNS - 2

FNV_OFFSET = 0xCBF29CE484222325
FNV_PRIME = 0x100000001B3


def footprint(row, col):
    return ((row, col), (row, col + 1), (row + 1, col), (row + 1, col + 1))


def layers_of(anchors):
    by_layer = {}
    for layer, row, col in anchors:
        by_layer.setdefault(layer, set()).add((row, col))
    return by_layer


def covered_cells(cells_by_anchor):
    covered = set()
    for row, col in cells_by_anchor:
        covered.update(footprint(row, col))
    return covered


def problems(anchors):
    """Every broken rule of a layout, as short texts; empty when the layout is sound."""
    found = []
    if len(anchors) % 2:
        found.append("odd tile count %d" % len(anchors))
    by_layer = layers_of(anchors)
    for layer, cells in sorted(by_layer.items()):
        if not 0 <= layer < NUM_LAYERS:
            found.append("layer %d out of range" % layer)
        for row, col in cells:
            if not (0 <= row <= MAX_ROW and 0 <= col <= MAX_COLUMN):
                found.append("anchor %d,%d,%d out of range" % (layer, row, col))
            for dr in (-1, 0, 1):
                for dc in (-1, 0, 1):
                    if (dr or dc) and (row + dr, col + dc) in cells:
                        found.append("overlap at %d,%d,%d" % (layer, row, col))
        if layer > 0:
            below = covered_cells(by_layer.get(layer - 1, ()))
            for row, col in cells:
                if not all(cell in below for cell in footprint(row, col)):
                    found.append("floating tile at %d,%d,%d" % (layer, row, col))
    return found


def canonical_text(anchors):
    return "".join("%d,%d,%d;" % a for a in sorted(anchors))


def fnv1a64(text):
    value = FNV_OFFSET
    for byte in text.encode("ascii"):
        value = ((value ^ byte) * FNV_PRIME) & 0xFFFFFFFFFFFFFFFF
    return value


def layout_hash(anchors):
    return "%016x" % fnv1a64(canonical_text(anchors))


def to_file_text(anchors, header):
    """The layout file: a header line, then per layer a marker and 16 rows of 36 characters."""
    by_layer = layers_of(anchors)
    top = max(by_layer) if by_layer else -1
    lines = [header]
    for layer in range(top + 1):
        cells = by_layer.get(layer, set())
        lines.append("Layer %d" % (layer + 1))
        for row in range(NUM_ROWS):
            lines.append("".join("1" if (row, col) in cells else "0" for col in range(NUM_COLUMNS)))
    return "\r\n".join(lines) + "\r\n"


def from_file_text(text):
    """Reads a layout back with the game's own grammar (used to prove the files round-trip)."""
    lines = text.split("\r\n")
    anchors = set()
    layer = 0
    index = 1
    while index < len(lines) - 1:
        if lines[index].startswith("Layer"):
            for row in range(NUM_ROWS):
                line = lines[index + 1 + row] if index + 1 + row < len(lines) else ""
                for col, char in enumerate(line[:NUM_COLUMNS]):
                    if char == "1":
                        anchors.add((layer, row, col))
            layer += 1
            index += NUM_ROWS + 1
        else:
            index += 1
    return anchors


def mirror_lr(anchors):
    return {(layer, row, MAX_COLUMN - col) for layer, row, col in anchors}


def mirror_tb(anchors):
    return {(layer, MAX_ROW - row, col) for layer, row, col in anchors}


def settle(anchors):
    """Drops, layer by layer from the bottom, every tile that is no longer fully carried."""
    by_layer = layers_of(anchors)
    kept = set()
    below = None
    for layer in sorted(by_layer):
        cells = by_layer[layer]
        if layer > 0:
            if below is None or layer - 1 not in by_layer:
                break
            cells = {rc for rc in cells if all(cell in below for cell in footprint(*rc))}
        if not cells:
            break
        by_layer[layer] = cells
        kept.update((layer, r, c) for r, c in cells)
        below = covered_cells(cells)
    return kept


def has_above(anchors, layer, row, col):
    for dr in (-1, 0, 1):
        for dc in (-1, 0, 1):
            if (layer + 1, row + dr, col + dc) in anchors:
                return True
    return False


def make_even(anchors):
    """Removes one uncovered tile, preferring the centre column so left-right symmetry survives."""
    if len(anchors) % 2 == 0:
        return set(anchors)
    centre = MAX_COLUMN // 2
    candidates = [a for a in anchors if not has_above(anchors, *a)]
    candidates.sort(key=lambda a: (a[2] != centre, -a[0], abs(a[1] - MAX_ROW // 2), a[1], a[2]))
    result = set(anchors)
    result.discard(candidates[0])
    return result


def shift(anchors, drow, dcol):
    return {(layer, row + drow, col + dcol) for layer, row, col in anchors}


def centre(anchors):
    """Moves a layout so its bounding box sits in the middle of the grid (rounded to even steps)."""
    rows = [a[1] for a in anchors]
    cols = [a[2] for a in anchors]
    drow = (MAX_ROW - (min(rows) + max(rows))) // 2
    dcol = (MAX_COLUMN - (min(cols) + max(cols))) // 2
    return shift(anchors, drow, dcol)


def in_bounds(anchors):
    return all(0 <= r <= MAX_ROW and 0 <= c <= MAX_COLUMN and 0 <= l < NUM_LAYERS
               for l, r, c in anchors)
