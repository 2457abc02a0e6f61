"""Tests of the layout generator: the free rule, the dealing, the file format and the packaged set.

Run with: python3 -m unittest discover -s tools/layouts -p "test_*.py"
"""

import os
import unittest

import board
import catalogue
import dealing
import designs
from rng import Rng

BOARDS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "resources",
                      "boards")


def free(anchors, tile):
    geometry = dealing.Geometry(anchors)
    i = geometry.tiles.index(tile)
    return geometry.is_free(geometry.above, geometry.left, geometry.right, i)


class FreeRule(unittest.TestCase):
    def test_cases(self):
        t = (0, 6, 10)
        cases = [
            ("alone", {t}, True),
            ("left neighbour only", {t, (0, 6, 8)}, True),
            ("both sides", {t, (0, 6, 8), (0, 6, 12)}, False),
            ("half-offset tile above", {t, (0, 6, 8), (1, 6, 9)}, False),
            ("left one row up, right one row down", {t, (0, 5, 8), (0, 7, 12)}, False),
            ("neighbours two rows off do not touch", {t, (0, 4, 8), (0, 8, 12)}, True),
            ("tile on a tile", {t, (1, 6, 10)}, False),
        ]
        for name, anchors, expected in cases:
            with self.subTest(name):
                self.assertEqual(free(anchors, t), expected)

    def test_side_band(self):
        # At column 34 the board never weighs sides; at column 0 or 1 neither.
        self.assertTrue(free({(0, 6, 34), (0, 6, 32), (0, 4, 32), (0, 8, 32)}, (0, 6, 34)))
        self.assertTrue(free({(0, 6, 1), (0, 6, 3)}, (0, 6, 1)))


class Dealing(unittest.TestCase):
    def test_stacked_pair_spends_the_budget(self):
        geometry = dealing.Geometry({(0, 6, 10), (1, 6, 10)})
        ok, restarts = dealing.deal(geometry, 42, Rng("test"))
        self.assertFalse(ok)
        self.assertGreater(restarts, 100)

    def test_open_row_always_deals(self):
        row = {(0, 6, c) for c in range(0, 35, 2)} | {(0, 8, c) for c in range(0, 35, 2)}
        self.assertEqual(dealing.trial(row, "row", deals=30), (0, 0))

    def test_large_board_fits_the_budget_for_every_face_count(self):
        # 206 tiles with 52 faces is close to the worst slot drawing of the game's sizes.
        flat = {(0, r, c) for r in range(0, 15, 2) for c in range(0, 35, 2)}
        second = {(1, r, c) for r in range(0, 15, 2) for c in range(2, 33, 2) if r not in (0, 14)}
        anchors = set(list(sorted(flat | second))[:206])
        self.assertEqual(len(anchors), 206)
        failures, _ = dealing.trial(anchors, "big", deals=30)
        self.assertEqual(failures, 0)


class Format(unittest.TestCase):
    def test_round_trip_and_grammar(self):
        anchors = designs.tutorial()
        text = board.to_file_text(anchors, "header")
        lines = text.split("\r\n")
        self.assertEqual(lines[0], "header")
        self.assertEqual(lines[-1], "")  # ends with a line break
        self.assertTrue(lines[1].startswith("Layer"))
        self.assertTrue(all(len(line) == 36 for line in lines[2:18]))
        self.assertEqual(board.from_file_text(text), anchors)

    def test_fnv1a_reference_values(self):
        self.assertEqual(board.fnv1a64(""), 0xCBF29CE484222325)
        self.assertEqual(board.fnv1a64("a"), 0xAF63DC4C8601EC8C)
        self.assertEqual(board.canonical_text({(1, 0, 2), (0, 14, 34)}), "0,14,34;1,0,2;")

    def test_problems_found(self):
        cases = [
            ("odd", {(0, 0, 0)}, "odd"),
            ("overlap", {(0, 0, 0), (0, 1, 1)}, "overlap"),
            ("floating", {(0, 0, 0), (1, 0, 1)}, "floating"),
            ("outside", {(0, 15, 0), (0, 0, 0)}, "out of range"),
        ]
        for name, anchors, word in cases:
            with self.subTest(name):
                self.assertTrue(any(word in p for p in board.problems(anchors)))
        self.assertEqual(board.problems(designs.tutorial()), [])


class Catalogue(unittest.TestCase):
    def test_file_names(self):
        files = [e[0] for e in catalogue.plan()]
        self.assertEqual(len(files), 2455)
        for name in ("standard/001", "standard/300", "rate/rate-025", "new/new-099",
                     "new/new-1000", "new/new-1100", "pack3/pack3-200", "daily/daily-430"):
            self.assertIn(name, files)
        families = [e[2] for e in catalogue.plan()]
        self.assertFalse(any(a == b for a, b in zip(families, families[1:])))


@unittest.skipUnless(os.path.exists(os.path.join(BOARDS, "manifest.txt")), "no packaged boards")
class PackagedBoards(unittest.TestCase):
    def test_every_file_is_sound_unique_and_in_the_manifest(self):
        with open(os.path.join(BOARDS, "manifest.txt")) as handle:
            lines = [l.split() for l in handle if not l.startswith("#")]
        self.assertEqual(len(lines), 2456)
        seen = set()
        for file, digest in lines:
            with open(os.path.join(BOARDS, file), "rb") as handle:
                anchors = board.from_file_text(handle.read().decode("ascii"))
            self.assertEqual(board.problems(anchors), [], file)
            self.assertEqual(board.layout_hash(anchors), digest, file)
            self.assertNotIn(digest, seen, file)
            seen.add(digest)
            if file == catalogue.TUTORIAL:
                self.assertTrue(12 <= len(anchors) <= 16)


if __name__ == "__main__":
    unittest.main()
