"""From a planned board (file, target size, family) to one sound, well-dealing layout.

Each attempt is seeded by the board file and the attempt number alone, so any board can be
rebuilt without the others. A continuous family is sized by searching its scale; a drawn family
picks among its pictures and stacking variants those near the target. An attempt that breaks a
rule or deals badly is thrown away and the next one tried; late attempts fall back to the
continuous families, which can always meet a size.
"""

import art
import board
import dealing
from families import FAMILIES
from rng import Rng
from stacking import DRIFTS, build

ART_KINDS = {"animal": art.ANIMALS, "object": art.OBJECTS, "word": None}
TRIAL_DEALS = 40
MAX_RESTARTS = 3  # restarts allowed over the trial deals of one layout
ATTEMPTS = 40

_art_cache = {}


def art_variants(kind):
    """Every (caption, anchors) that a drawn family can make, built once per process."""
    if kind not in _art_cache:
        if kind == "word":
            pictures = {w: art.word_picture(w) for w in art.WORDS}
        else:
            pictures = ART_KINDS[kind]
        variants = []
        for name, picture in sorted(pictures.items()):
            for lift in (0, 1):
                for boost in (1, 2):
                    heights, row_parity, col_parity = art.picture_heights(picture, lift, boost)
                    seen = set()
                    for drift in sorted(DRIFTS):
                        anchors = board.make_even(build(heights, "grid", drift, row_parity,
                                                        col_parity))
                        key = frozenset(anchors)
                        if key in seen:
                            continue
                        seen.add(key)
                        variants.append(("%s %s" % (kind, name), anchors))
        _art_cache[kind] = variants
    return _art_cache[kind]


def sized(design, target, tolerance):
    """Anchors of a design whose (even) tile count comes closest to target: the scale is
    searched first, and only when the flat figure cannot reach the size is it raised by
    whole layers."""
    best = set()
    for extra in range(4):
        anchors = sized_at(design, target, extra)
        if abs(len(anchors) - target) < abs(len(best) - target):
            best = anchors
        if abs(len(best) - target) <= tolerance * target or len(anchors) > target:
            break
    return best


def sized_at(design, target, extra):
    lo, hi = design.scales
    tried = {}

    def count_at(scale):
        built = design.anchors(scale, extra)
        anchors = board.make_even(built) if built else set()
        tried[scale] = anchors
        return len(anchors)

    steps = 12
    samples = [lo + (hi - lo) * k / steps for k in range(steps + 1)]
    counts = [count_at(s) for s in samples]
    for k in range(steps):
        if counts[k] <= target <= counts[k + 1]:
            a, b = samples[k], samples[k + 1]
            for _ in range(6):
                mid = (a + b) / 2
                if count_at(mid) < target:
                    a = mid
                else:
                    b = mid
            break
    best = min(tried, key=lambda s: (abs(len(tried[s]) - target), s))
    return tried[best]


def candidate(family, target, rng, attempt):
    """(caption, anchors) for one attempt, or None when the family cannot meet the size."""
    tolerance = min(0.2, 0.1 + 0.01 * attempt)
    if attempt >= ATTEMPTS // 2:
        family = rng.pick(sorted(FAMILIES))
    if family in ART_KINDS:
        near = [v for v in art_variants(family)
                if abs(len(v[1]) - target) <= tolerance * target]
        if not near:
            return None
        return rng.pick(near)
    design = FAMILIES[family](rng)
    anchors = sized(design, target, tolerance)
    if abs(len(anchors) - target) > max(tolerance * target, 4):
        return None
    return ("%s %s/%s" % (design.name, design.lattice, design.drift), anchors)


def acceptable(anchors, seed_text, limits):
    if not limits[0] <= len(anchors) <= limits[1] or board.problems(anchors):
        return False
    # No trial deal may need a fall-back, and restarts must stay rare: each one spends draws
    # of the shared budget, so a shape that restarts often would fail on some players' deals.
    failures, restarts = dealing.trial(anchors, seed_text, TRIAL_DEALS)
    return failures == 0 and restarts <= MAX_RESTARTS


def design_board(file, target, family, limits, first_attempt=0, taken=frozenset()):
    """(attempt, caption, anchors) of the first acceptable attempt from first_attempt on."""
    attempt = first_attempt
    while True:
        rng = Rng("board", file, attempt)
        made = candidate(family, target, rng, attempt % ATTEMPTS)
        if made is not None:
            caption, anchors = made
            key = board.canonical_text(anchors)
            if key not in taken and acceptable(anchors, file, limits):
                return attempt, caption, anchors
        attempt += 1


def tutorial():
    """A small, shallow board: one low row of seven, five beneath, two tiles on top."""
    anchors = {(0, 6, c) for c in range(11, 24, 2)}
    anchors |= {(0, 8, c) for c in range(13, 22, 2)}
    anchors |= {(1, 6, 14), (1, 6, 20)}
    return anchors
