#!/usr/bin/python3
"""Synthesises the game's sound effects and songs, encodes them to Ogg Vorbis and checks them.

    python3 tools/audio/generate.py [--out DIR] [--only sounds,music] [--check]

Writes resources/sounds/<Clip>.ogg and resources/music/<Song>.ogg under the repository root
(or DIR). Every random choice has a fixed seed and oggenc gets a fixed serial number, so a
run with the same NumPy and vorbis-tools writes identical bytes. Each file is decoded again
and measured; the table is printed and any failed limit makes the exit status 1.
--check measures the files already in place without regenerating them.
"""

import os
import sys

try:
    import numpy  # noqa: F401
except ImportError:
    # A python3 from a version manager may shadow Debian's, which is the one with NumPy.
    if os.path.exists("/usr/bin/python3") and os.path.realpath(sys.executable) != \
            os.path.realpath("/usr/bin/python3"):
        os.execv("/usr/bin/python3", ["/usr/bin/python3"] + sys.argv)
    raise

import argparse  # noqa: E402
import tempfile  # noqa: E402
from multiprocessing import Pool  # noqa: E402

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import analysis  # noqa: E402
import codec  # noqa: E402
import songs  # noqa: E402
import sounds  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
CLIP_QUALITY = 6  # clips are tiny; the higher quality keeps pre-echo off the attacks
SONG_QUALITY = 3
SONG_MAX_BYTES = 1_500_000


def _jobs(only):
    jobs = []
    if "sounds" in only:
        jobs += [("sounds", name, name, CLIP_QUALITY) for name in sounds.CLIPS]
    if "music" in only:
        jobs += [("music", plan.name, plan.title, SONG_QUALITY) for plan in songs.PLANS]
    return jobs


def _render(kind, name):
    if kind == "sounds":
        return sounds.render(name)
    return songs.render(next(p for p in songs.PLANS if p.name == name))


def _measure(kind, ogg_path, scratch):
    wav = os.path.join(scratch, os.path.basename(ogg_path) + ".decoded.wav")
    codec.decode_ogg(ogg_path, wav)
    signal, _ = codec.read_wav(wav)
    os.remove(wav)
    limits = analysis.CLIP if kind == "sounds" else analysis.SONG
    metrics = analysis.check(analysis.measure(signal), limits)
    size = os.path.getsize(ogg_path)
    if kind == "music" and size > SONG_MAX_BYTES:
        metrics.problems.append(f"{size} bytes, above {SONG_MAX_BYTES}")
    return metrics


def _run(job):
    """Renders, encodes and measures one file; returns (relative path, size, metrics)."""
    kind, name, title, quality, out, check_only = job
    rel = os.path.join("resources", kind, name + ".ogg")
    ogg = os.path.join(out, rel)
    with tempfile.TemporaryDirectory() as scratch:
        if not check_only:
            wav = os.path.join(scratch, name + ".wav")
            codec.write_wav(wav, _render(kind, name))
            os.makedirs(os.path.dirname(ogg), exist_ok=True)
            codec.encode_ogg(wav, ogg, quality, name, title)
        return rel, os.path.getsize(ogg), _measure(kind, ogg, scratch)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=ROOT, help="root to write resources/ under")
    parser.add_argument("--only", default="sounds,music", help="comma list: sounds, music")
    parser.add_argument("--check", action="store_true", help="measure existing files only")
    args = parser.parse_args()
    only = set(args.only.split(","))
    if not only <= {"sounds", "music"}:
        parser.error("--only takes sounds and/or music")
    jobs = [j + (args.out, args.check) for j in _jobs(only)]
    # Songs first: they take longest, so the pool finishes sooner.
    jobs.sort(key=lambda j: j[0] != "music")
    with Pool(min(len(jobs), os.cpu_count() or 1, 8)) as pool:
        results = pool.map(_run, jobs)
    print(analysis.HEADER)
    failed = 0
    for rel, size, metrics in sorted(results):
        print(analysis.row(os.path.basename(rel), metrics, size))
        failed += bool(metrics.problems)
    print("levels: dBFS; loud = loudest 50 ms; seam = loop end-to-start step / typical step")
    if failed:
        print(f"{failed} file(s) failed their limits", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
