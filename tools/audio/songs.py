"""The three background songs: plans (key, mode, tempo, chords, instruments) and the arranger.

All three share one arrangement idea so they sit together as a set: a slow pad carries the
chords, a plucked instrument breaks them into a steady pattern, a soft bass marks each bar,
and a melody enters only in some passes of the progression and leaves again, so the loop
point (back to the first pass) never lands in the middle of a phrase. No percussion: the
game's wooden clicks are the only taps the player should hear.
"""

from dataclasses import dataclass, field

import numpy as np

import dsp
import music
import voices


@dataclass
class Plan:
    name: str
    title: str
    seed: int
    bpm: float
    beats_per_bar: int
    scale: music.Scale
    progression: list  # [(degree, bars)]
    cycles: int
    arp: object  # voice(freq, seconds, rng) -> mono
    arp_pattern: list  # one bar: [(beat, chord tone, octave shift)]
    lead: object  # voice(freq, seconds, rng) -> mono
    lead_scale: music.Scale
    lead_range: tuple  # lowest, highest degree of lead_scale
    lead_patterns: list  # one bar each: [(beat, beats long)]; [] is a bar of rest
    lead_cycles: tuple  # passes of the progression that carry the melody
    gains: dict = field(default_factory=dict)  # pad, arp, lead, bass
    pad_brightness: float = 0.45
    sparse_cycles: tuple = ()  # passes where the pattern plays every other note only
    pad_octave: int = -1  # relative to the scale's root octave
    bass_octave: int = -2


def _pad_layer(mix, plan, chords):
    bar = plan.beats_per_bar
    for start, bars, degree, _ in chords:
        tones = [dsp.note_hz(m + 12 * plan.pad_octave) for m in plan.scale.chord(degree, 4)]
        seconds = mix.seconds(bars * bar) + 2.0
        chord = voices.pad(tones, seconds, mix.rng, attack=1.8, release=2.4,
                           brightness=plan.pad_brightness)
        mix.add(start * bar - 0.25, chord, gain=plan.gains["pad"], send=0.5, humanise=False)


def _bass_layer(mix, plan, chords):
    bar = plan.beats_per_bar
    for start, bars, degree, _ in chords:
        root = plan.scale.midi(degree) + 12 * plan.bass_octave
        for b in range(bars):
            tone = voices.bass(dsp.note_hz(root), mix.seconds(bar) + 0.6)
            mix.add((start + b) * bar, tone, gain=plan.gains["bass"], send=0.1)


def _arp_layer(mix, plan, chords):
    bar = plan.beats_per_bar
    for start, bars, degree, cycle in chords:
        tones = plan.scale.chord(degree, 5)
        for b in range(bars):
            for i, (beat, tone, octave) in enumerate(plan.arp_pattern):
                if cycle in plan.sparse_cycles and i % 2:
                    continue
                midi = tones[tone] + 12 * octave
                side = -0.35 + 0.7 * (tone / 4.0)
                sound = plan.arp(dsp.note_hz(midi), 2.2, mix.rng)
                mix.add((start + b) * bar + beat, sound, gain=plan.gains["arp"], pan=side,
                        send=0.35)


def _lead_layer(mix, plan, chords):
    bar = plan.beats_per_bar
    first_phrase = None
    for cycle in plan.lead_cycles:
        passage = [(s, n, plan.scale.chord(d, 4)) for s, n, d, c in chords if c == cycle]
        lo, hi = plan.lead_range
        line = music.melody_line(mix.rng, plan.lead_scale, passage, plan.lead_patterns, lo, hi,
                                 (lo + hi) // 2)
        if first_phrase is not None:
            # A A': the repeat keeps the first half of the earlier phrase, shifted to this pass.
            half = passage[0][0] + sum(n for _, n, _ in passage) // 2
            shift = passage[0][0] - first_phrase[0]
            kept = [(b + shift, bt, ln, m) for b, bt, ln, m in first_phrase[1] if b + shift < half]
            line = kept + [n for n in line if n[0] >= half]
        else:
            first_phrase = (passage[0][0], line)
        for b, beat, length, midi in line:
            seconds = mix.seconds(length) + 1.2
            sound = plan.lead(dsp.note_hz(midi), seconds, mix.rng)
            mix.add(b * bar + beat, sound, gain=plan.gains["lead"], pan=0.1, send=0.4)


def render(plan):
    """Renders a plan to n x 2 floats at about -20 dBFS RMS."""
    rng = np.random.default_rng(plan.seed)
    bars = sum(n for _, n in plan.progression) * plan.cycles
    mix = music.LoopMix(plan.bpm, plan.beats_per_bar, bars, rng)
    chords = music.chord_timeline(plan.progression, plan.cycles)
    _pad_layer(mix, plan, chords)
    _bass_layer(mix, plan, chords)
    _arp_layer(mix, plan, chords)
    _lead_layer(mix, plan, chords)
    return mix.render(rms_db=-20.0)


def _harp(freq, seconds, rng):
    return voices.pluck(freq, seconds, rng, t60=3.0, brightness=0.35, position=0.2, body=0.3)


def _nylon(freq, seconds, rng):
    return voices.pluck(freq, seconds, rng, t60=2.2, brightness=0.45, position=0.15)


def _celesta(freq, seconds, rng):
    return voices.keys(freq, seconds, index=1.1)


def _soft_bell(freq, seconds, rng):
    return voices.bell(freq, seconds, warmth=0.8, shimmer=0.2)


FOUR_FOUR_RHYTHMS = [
    [(0, 2), (2, 1), (3, 1)],
    [(0, 1.5), (1.5, 0.5), (2, 2)],
    [(0, 3), (3, 1)],
    [(0, 4)],
    [(0, 2), (2.5, 1.5)],
    [],
]

PLANS = [
    Plan(
        name="Song01", title="Garden Path", seed=0x6A7D, bpm=72, beats_per_bar=4,
        scale=music.Scale(62, music.DORIAN),  # D dorian
        progression=[(0, 2), (3, 2), (4, 2), (6, 2)],  # Dm9, G9, Am9, C9
        cycles=3,
        arp=_nylon,
        arp_pattern=[(0, 0, -1), (0.5, 2, -1), (1, 1, 0), (1.5, 2, 0), (2, 3, 0), (2.5, 2, 0),
                     (3, 1, 0), (3.5, 4, -1)],
        lead=_soft_bell, lead_scale=music.Scale(62, music.DORIAN), lead_range=(5, 12),
        lead_patterns=FOUR_FOUR_RHYTHMS, lead_cycles=(1, 2),
        gains={"pad": 0.9, "arp": 0.3, "lead": 0.35, "bass": 0.45},
        sparse_cycles=(0,),
    ),
    Plan(
        name="Song02", title="Still Water", seed=0x5717, bpm=66, beats_per_bar=4,
        scale=music.Scale(65, music.LYDIAN),  # F lydian
        progression=[(0, 2), (1, 2), (2, 2), (5, 2), (1, 2)],  # Fmaj9, G9, Am9, Dm9, G9
        cycles=2,
        arp=_harp,
        arp_pattern=[(0, 0, -1), (1, 2, -1), (2, 1, 0), (3, 3, 0)],
        lead=_celesta, lead_scale=music.Scale(65, music.LYDIAN), lead_range=(4, 11),
        lead_patterns=FOUR_FOUR_RHYTHMS[:4] + [[], []], lead_cycles=(0, 1),
        gains={"pad": 1.0, "arp": 0.4, "lead": 0.28, "bass": 0.4},
        pad_brightness=0.5,
    ),
    Plan(
        name="Song03", title="Lantern Evening", seed=0x1A27, bpm=76, beats_per_bar=3,
        scale=music.Scale(57, music.AEOLIAN),  # A aeolian
        progression=[(0, 2), (5, 2), (6, 2), (4, 2)],  # Am9, Fmaj9, G9, Em9
        cycles=4,
        arp=_nylon,
        arp_pattern=[(0, 0, 0), (1, 2, 0), (1.5, 1, 1), (2, 2, 1)],
        lead=voices.koto, lead_scale=music.Scale(69, (0, 3, 5, 7, 10)),  # A minor pentatonic
        lead_range=(0, 8),
        lead_patterns=[[(0, 2), (2, 1)], [(0, 1), (1, 1), (2, 1)], [(0, 3)], [(0, 1.5), (1.5, 1.5)],
                       []],
        lead_cycles=(1, 2),
        gains={"pad": 0.9, "arp": 0.32, "lead": 0.3, "bass": 0.4},
        pad_brightness=0.4,
        sparse_cycles=(0, 3),
        pad_octave=0,
        bass_octave=-1,
    ),
]
