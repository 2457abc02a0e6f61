#!/usr/bin/env python3
"""Generates every packaged board layout, the manifest and (optionally) the contact sheet.

    python3 tools/layouts/generate.py            write resources/boards/ from scratch
    python3 tools/layouts/generate.py --check    rebuild in a temporary folder and compare
    python3 tools/layouts/generate.py --check --sample 40
                                                 rebuild 40 boards spread over every group and
                                                 compare them (the quick form the tests run)
    python3 tools/layouts/generate.py --sheet    also draw docs/layouts-contact-sheet.png

Everything follows from fixed seeds, so a run reproduces the committed files byte for byte.
Boards are designed in parallel; duplicates are then settled in catalogue order on the main
process, which keeps the outcome independent of the number of workers.
"""

import argparse
import filecmp
import multiprocessing
import os
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import board  # noqa: E402
import catalogue  # noqa: E402
import designs  # noqa: E402

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
MANIFEST_HEADER = (
    "# <file> <hash>: hash = 64-bit FNV-1a (offset basis cbf29ce484222325, prime 100000001b3) "
    "of the ASCII text of the anchors sorted by (layer, row, column), each written as "
    "\"L,R,C;\" in decimal with no spaces and concatenated; 16 lowercase hex digits")


def _design(entry):
    return designs.design_board(*entry)


def design_all(workers):
    entries = catalogue.plan()
    with multiprocessing.Pool(workers) as pool:
        results = pool.map(_design, entries, chunksize=4)
    taken = set()
    boards = []
    for entry, (attempt, caption, anchors) in zip(entries, results):
        key = board.canonical_text(anchors)
        if key in taken:
            attempt, caption, anchors = designs.design_board(*entry, attempt + 1,
                                                             frozenset(taken))
            key = board.canonical_text(anchors)
        taken.add(key)
        boards.append((entry[0], caption, anchors))
    tutorial = designs.tutorial()
    assert board.canonical_text(tutorial) not in taken
    boards.insert(300, (catalogue.TUTORIAL, "tutorial", tutorial))
    return boards


def header_of(file, caption, anchors):
    layers = 1 + max(a[0] for a in anchors)
    return "Tessaroon board %s: %s, %d tiles, %d layers" % (file, caption, len(anchors), layers)


def write_all(boards, out_dir):
    for file, caption, anchors in boards:
        path = os.path.join(out_dir, file)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as handle:
            handle.write(board.to_file_text(anchors, header_of(file, caption, anchors))
                         .encode("ascii"))
    with open(os.path.join(out_dir, "manifest.txt"), "wb") as handle:
        lines = [MANIFEST_HEADER] + ["%s %s" % (f, board.layout_hash(a)) for f, _, a in boards]
        handle.write(("\n".join(lines) + "\n").encode("ascii"))


def verify_written(boards, out_dir):
    """Reads every file back with the game's grammar: the parse must give the same anchors."""
    for file, _, anchors in boards:
        with open(os.path.join(out_dir, file), "rb") as handle:
            if board.from_file_text(handle.read().decode("ascii")) != anchors:
                raise SystemExit("round trip failed for " + file)
        broken = board.problems(anchors)
        if broken:
            raise SystemExit("%s: %s" % (file, "; ".join(broken[:3])))


def compare_trees(expected, actual):
    differences = []
    for folder, _, files in os.walk(expected):
        for name in files:
            rel = os.path.relpath(os.path.join(folder, name), expected)
            other = os.path.join(actual, rel)
            if not os.path.exists(other):
                differences.append("missing " + rel)
            elif not filecmp.cmp(os.path.join(folder, name), other, shallow=False):
                differences.append("differs " + rel)
    for folder, _, files in os.walk(actual):
        for name in files:
            rel = os.path.relpath(os.path.join(folder, name), actual)
            if not os.path.exists(os.path.join(expected, rel)):
                differences.append("extra " + rel)
    return sorted(differences)


def sample_entries(entries, count):
    """Indices of about `count` entries spread over the catalogue: the first and last board
    of every group, the rest evenly spaced."""
    chosen = set()
    start = 0
    for stem, size, _, _, _ in catalogue.GROUPS:
        chosen.update((start, start + size - 1))
        start += size
    step = max(1, len(entries) // max(1, count - len(chosen)))
    chosen.update(range(step // 2, len(entries), step))
    return sorted(chosen)


def _design_sampled(job):
    entry, taken = job
    attempt, caption, anchors = designs.design_board(*entry)
    if board.canonical_text(anchors) in taken:
        attempt, caption, anchors = designs.design_board(*entry, attempt + 1, taken)
    return caption, anchors


def check_sample(out_dir, count, workers):
    """Regenerates a spread of boards and compares each with its file and manifest line.

    A board whose first design repeats an earlier board is redesigned in the full run with
    every earlier board taken; here the earlier boards are read from the committed files,
    which the full --check proves equal to what the generator makes."""
    entries = catalogue.plan()
    committed = []
    for file, _, _, _ in entries:
        with open(os.path.join(out_dir, file), "rb") as handle:
            committed.append(board.canonical_text(
                board.from_file_text(handle.read().decode("ascii"))))
    picked = sample_entries(entries, count)
    jobs = [(entries[i], frozenset(committed[:i])) for i in picked]
    with multiprocessing.Pool(workers) as pool:
        results = pool.map(_design_sampled, jobs, chunksize=1)
    with open(os.path.join(out_dir, "manifest.txt"), encoding="ascii") as handle:
        manifest = set(handle.read().splitlines())
    differences = []
    for i, (caption, anchors) in zip(picked, results):
        file = entries[i][0]
        with open(os.path.join(out_dir, file), "rb") as handle:
            if handle.read().decode("ascii") != board.to_file_text(
                    anchors, header_of(file, caption, anchors)):
                differences.append("differs " + file)
        if "%s %s" % (file, board.layout_hash(anchors)) not in manifest:
            differences.append("manifest line differs " + file)
    tutorial = designs.tutorial()
    if "%s %s" % (catalogue.TUTORIAL, board.layout_hash(tutorial)) not in manifest:
        differences.append("manifest line differs " + catalogue.TUTORIAL)
    return len(picked), differences


def sheet_kind(caption):
    """The family a board shows on the contact sheet: each drawn animal and object on its own,
    the words as one family."""
    words = caption.split(" ")
    return " ".join(words[:2]) if words[0] in ("animal", "object") else words[0]


def draw_sheet(boards, path, typical=110):
    from sheet import contact_sheet  # needs Pillow, which the board files do not

    chosen = {}
    for file, caption, anchors in boards:
        kind = sheet_kind(caption)
        best = chosen.get(kind)
        if best is None or abs(len(anchors) - typical) < abs(len(best[2]) - typical):
            chosen[kind] = (file, caption, anchors)
    entries = [("%s  %s  %d tiles" % (f, c, len(a)), a)
               for f, c, a in sorted(chosen.values(), key=lambda e: sheet_kind(e[1]))]
    contact_sheet(entries, columns=6, path=path)
    return len(entries)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--check", action="store_true",
                        help="regenerate into a temporary folder and compare with the output")
    parser.add_argument("--out", default=os.path.join(ROOT, "resources", "boards"))
    parser.add_argument("--sheet", nargs="?", const=os.path.join(ROOT, "docs",
                                                                 "layouts-contact-sheet.png"))
    parser.add_argument("--sample", type=int, metavar="N",
                        help="with --check: only about N boards spread over every group")
    parser.add_argument("--workers", type=int, default=min(8, os.cpu_count() or 1))
    args = parser.parse_args()
    if args.sample is not None and (not args.check or args.sample < 1):
        parser.error("--sample takes a positive count and goes with --check")

    start = time.time()
    if args.sample:
        checked, differences = check_sample(args.out, args.sample, args.workers)
        for line in differences[:20]:
            print(line)
        print("%d sampled boards regenerated in %.0f s; %d differences" %
              (checked, time.time() - start, len(differences)))
        return 1 if differences else 0
    boards = design_all(args.workers)
    if args.check:
        with tempfile.TemporaryDirectory() as scratch:
            write_all(boards, scratch)
            differences = compare_trees(scratch, args.out)
        for line in differences[:20]:
            print(line)
        print("%d boards regenerated in %.0f s; %d differences" %
              (len(boards), time.time() - start, len(differences)))
        return 1 if differences else 0
    write_all(boards, args.out)
    verify_written(boards, args.out)
    print("%d boards written to %s in %.0f s" % (len(boards), args.out, time.time() - start))
    if args.sheet:
        print("contact sheet of %d families: %s" % (draw_sheet(boards, args.sheet), args.sheet))
    return 0


if __name__ == "__main__":
    sys.exit(main())
