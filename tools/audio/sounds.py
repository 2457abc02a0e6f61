"""The game's eight sound effects, each a short mono clip normalised to its own peak level.

Levels are set relative to one another rather than to full scale: taps are the quietest
because they are the most frequent, the finished-board arpeggio the loudest. Every clip sits
well below full scale so several overlapping clips plus the music cannot clip the mixer.
The two match notes are separate clips (the game starts the second 0.6 s after the first),
a rising fifth that resolves to the home note of the finished-board arpeggio.
"""

import zlib

import numpy as np

import dsp
import voices

SEED = 0x5EED_A0D1
LEAD_SILENCE = 0.005


def _room(x, seconds, wet=0.18, size=0.7):
    """A little space around a clip, folded to mono and cut to length with a soft fade."""
    tail = max(0.0, seconds - len(x) / dsp.SR)
    wide = dsp.reverb(x, size=size, damping=0.45, wet=wet, tail=tail)
    mono = wide.mean(axis=1)[: dsp.samples(seconds)]
    return dsp.fade_edges(mono, 0.002, min(0.35, seconds * 0.3))


def _place(parts, seconds):
    """Mixes (start seconds, signal) pairs into one buffer."""
    out = np.zeros(dsp.samples(seconds))
    for start, sig in parts:
        i = dsp.samples(start)
        j = min(len(out), i + len(sig))
        out[i:j] += sig[: j - i]
    return out


def tile_hit(rng, freq, hardness):
    tap = voices.wood(freq, 0.16, rng, hardness=hardness)
    tap = dsp.fft_filter(tap, dsp.lowpass_response(3800.0, 2))
    return _room(tap, 0.22, wet=0.10, size=0.45)


def match_note(freq):
    body = voices.bell(freq, 1.6, warmth=0.75, shimmer=0.25)
    under = voices.keys(freq / 2.0, 1.4, index=0.6)
    return _room(_place([(0.0, body), (0.0, 0.35 * under)], 1.6), 2.0, wet=0.22)


def board_finished(rng):
    # D major rising through two octaves, each note a bell doubled by a soft pluck.
    notes = (62, 66, 69, 74, 78, 81)
    parts = []
    for i, midi in enumerate(notes):
        f = dsp.note_hz(midi)
        level = 0.8 + 0.04 * i
        parts.append((0.13 * i, level * voices.bell(f, 2.2 - 0.15 * i, warmth=0.7)))
        parts.append((0.13 * i, 0.5 * level * voices.pluck(f, 1.5, rng)))
    chord = voices.pad([dsp.note_hz(m) for m in (50, 57, 62, 66)], 3.0, rng, attack=0.35,
                       release=1.6, brightness=0.35).mean(axis=1)
    parts.append((0.0, 1.6 * chord))
    return _room(_place(parts, 3.0), 3.2, wet=0.25)


def got_star():
    f = dsp.note_hz(88)  # E6
    ring = voices.bell(f, 1.4, warmth=0.3, shimmer=0.6)
    sparkle = 0.25 * voices.bell(f * 2.0, 0.6)
    return _room(_place([(0.0, ring), (0.0, sparkle)], 1.4), 1.6, wet=0.22)


def star_tick():
    tone = voices.bell(dsp.note_hz(95), 0.22, warmth=0.7)  # B6, short: it repeats quickly
    return _room(tone, 0.32, wet=0.12, size=0.5)


def hint():
    first = voices.keys(dsp.note_hz(81), 0.9, index=0.7)  # A5
    second = voices.keys(dsp.note_hz(88), 0.9, index=0.7)  # E6
    return _room(_place([(0.0, first), (0.09, 0.8 * second)], 1.0), 1.1, wet=0.2)


# name -> (peak dBFS, builder)
CLIPS = {
    "SoundTileHit1": (-8.0, lambda rng: tile_hit(rng, 880.0, 0.45)),
    "SoundTileHit2": (-8.0, lambda rng: tile_hit(rng, 990.0, 0.35)),
    "SoundTileMatch": (-6.0, lambda rng: match_note(dsp.note_hz(74))),  # D5
    "SoundTileMatch2": (-6.0, lambda rng: match_note(dsp.note_hz(81))),  # A5
    "SoundBoardFinished": (-4.5, board_finished),
    "SoundGotStar": (-6.0, lambda rng: got_star()),
    "SoundHint": (-8.0, lambda rng: hint()),
    "SoundStar": (-10.0, lambda rng: star_tick()),
}


def render(name):
    """Renders one clip with its own seed (so clips do not depend on each other's order)."""
    peak_db, build = CLIPS[name]
    rng = np.random.default_rng([SEED, zlib.crc32(name.encode("utf-8"))])
    x = build(rng)
    x = x - x.mean()
    x = dsp.fade_edges(x, 0.002, 0.01)
    x *= dsp.db_to_gain(peak_db) / np.abs(x).max()
    # 5 ms of silence in front: the codec's first block then starts from true silence, so a
    # decoded clip begins at exactly zero instead of with a little pre-echo step.
    return np.concatenate([np.zeros(dsp.samples(LEAD_SILENCE)), x])
