"""What the catalogue holds: every board file, the tile count it aims at, and its family.

Families are dealt from a shuffled deck per group, so neighbouring boards differ in kind; the
deck is reshuffled whenever it runs out and never starts with the family that ended the last
deck. Sizes follow each group's character: the standard group starts small and grows gently,
the new group and the packs spread wider, daily boards stay mid-sized.
"""

from rng import Rng

GROUPS = (
    # (path stem, count, target range at the first board, at the last, hard tile limits)
    ("standard/", 300, (40, 54), (132, 144), (36, 150)),
    ("rate/rate-", 25, (72, 96), (120, 144), (68, 150)),
    ("new/new-", 1100, (56, 110), (120, 200), (48, 210)),
    ("pack1/pack1-", 200, (72, 120), (110, 170), (60, 200)),
    ("pack2/pack2-", 200, (80, 140), (120, 184), (64, 210)),
    ("pack3/pack3-", 200, (90, 160), (130, 200), (72, 210)),
    ("daily/daily-", 430, (72, 144), (72, 144), (68, 150)),
)

TUTORIAL = "standard/tutorial"

FAMILY_DECK = ("pyramid", "animal", "dome", "ring", "object", "cross", "heart", "word", "star",
               "flower", "spiral", "stairs", "butterfly", "fortress", "animal", "bridge",
               "towers", "heap", "hexagon", "object", "hourglass", "moon", "chevron", "tree",
               "islands", "concentric", "heap", "pyramid")


def board_file(stem, number):
    return "%s%03d" % (stem, number)


def plan():
    """[(board file, target tile count, family, (fewest, most tiles))] for every generated
    board, in catalogue order."""
    entries = []
    for stem, count, start, end, limits in GROUPS:
        rng = Rng("plan", stem)
        deck = []
        last = None
        for i in range(count):
            if not deck:
                deck = rng.shuffle(list(FAMILY_DECK))
                if deck[-1] == last:
                    deck[0], deck[-1] = deck[-1], deck[0]
            family = deck.pop()
            if family == last and deck:
                deck[0], family = family, deck[0]
            last = family
            t = i / max(1, count - 1)
            lo = start[0] + (end[0] - start[0]) * t
            hi = start[1] + (end[1] - start[1]) * t
            target = int(lo + (hi - lo) * rng.unit())
            entries.append((board_file(stem, i + 1), target + target % 2, family, limits))
    return entries
