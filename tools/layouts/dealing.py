"""The game's free-tile rule and backwards dealing, replayed to prove a layout deals well.

The simulation follows the board's rules step for step (face slots, the shared budget of 1000
slot draws, restarts when fewer than two tiles are free) but keeps the free state of each tile
incrementally: removing a pair only touches the tiles those two could block, which makes the
thousands of trial deals of a full catalogue affordable in pure Python.
"""

from rng import Rng

DRAW_BUDGET = 1000
FACE_COUNTS = (42, 35, 52)


class Geometry:
    """Who may block whom in one layout, as index lists, computed once per layout."""

    def __init__(self, anchors):
        self.tiles = sorted(anchors)
        index = {a: i for i, a in enumerate(self.tiles)}
        count = len(self.tiles)
        self.above = [0] * count
        self.left = [0] * count
        self.right = [0] * count
        self.sides = [False] * count
        self.blocks = [[] for _ in range(count)]  # (blocked tile, 0 above / 1 left / 2 right)
        for i, (layer, row, col) in enumerate(self.tiles):
            for dr in (-1, 0, 1):
                for dc in (-1, 0, 1):
                    j = index.get((layer + 1, row + dr, col + dc))
                    if j is not None:
                        self.above[i] += 1
                        self.blocks[j].append((i, 0))
            # The board only weighs sides for tiles at columns 2..32: outside that band one
            # side can never be closed.
            if 2 <= col <= 32:
                self.sides[i] = True
                for dr in (-1, 0, 1):
                    j = index.get((layer, row + dr, col - 2))
                    if j is not None:
                        self.left[i] += 1
                        self.blocks[j].append((i, 1))
                    j = index.get((layer, row + dr, col + 2))
                    if j is not None:
                        self.right[i] += 1
                        self.blocks[j].append((i, 2))

    def is_free(self, above, left, right, i):
        return above[i] == 0 and not (self.sides[i] and left[i] and right[i])


def deal(geometry, faces, rng):
    """One dealing; returns (succeeded within the draw budget, restarts)."""
    count = len(geometry.tiles)
    slots_len = faces * (count // (2 * faces) + 1)
    draws = 0
    restarts = 0
    while True:
        slots = [False] * slots_len
        above = list(geometry.above)
        left = list(geometry.left)
        right = list(geometry.right)
        alive = [True] * count
        open_list = [i for i in range(count) if geometry.is_free(above, left, right, i)]
        position = {t: k for k, t in enumerate(open_list)}
        restarted = False
        for _ in range(count // 2):
            while True:
                if draws >= DRAW_BUDGET:
                    return False, restarts
                slot = rng.below(slots_len)
                draws += 1
                if not slots[slot]:
                    slots[slot] = True
                    break
            if len(open_list) < 2:
                restarts += 1
                restarted = True
                break
            for _pick in range(2):
                k = rng.below(len(open_list))
                tile = open_list[k]
                last = open_list.pop()
                if last != tile:
                    open_list[k] = last
                    position[last] = k
                del position[tile]
                alive[tile] = False
                for other, kind in geometry.blocks[tile]:
                    if not alive[other]:
                        continue
                    was_free = other in position
                    if kind == 0:
                        above[other] -= 1
                    elif kind == 1:
                        left[other] -= 1
                    else:
                        right[other] -= 1
                    if not was_free and geometry.is_free(above, left, right, other):
                        position[other] = len(open_list)
                        open_list.append(other)
        if not restarted:
            return True, restarts


def trial(anchors, seed_text, deals=20):
    """Deals a layout `deals` times, cycling the three face counts of the tile sets.

    Returns (deals that needed a fall-back, total restarts)."""
    geometry = Geometry(anchors)
    failures = 0
    restarts = 0
    for k in range(deals):
        ok, again = deal(geometry, FACE_COUNTS[k % len(FACE_COUNTS)], Rng("deal", seed_text, k))
        failures += 0 if ok else 1
        restarts += again
    return failures, restarts
