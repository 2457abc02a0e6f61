"""A small composing and mixing toolkit for the background songs.

A song is rendered as one period of a loop: every note is added modulo the song's length, so
a note that rings past the end continues at the start, and the reverb and the final filters
are applied circularly too. The last sample therefore flows into the first exactly as any
sample flows into the next, whether the player loops one song or moves on to another.
"""

from dataclasses import dataclass

import numpy as np

import dsp

DORIAN = (0, 2, 3, 5, 7, 9, 10)
LYDIAN = (0, 2, 4, 6, 7, 9, 11)
AEOLIAN = (0, 2, 3, 5, 7, 8, 10)


@dataclass(frozen=True)
class Scale:
    root: int  # MIDI note of degree 0
    steps: tuple

    def midi(self, degree):
        octave, index = divmod(degree, len(self.steps))
        return self.root + 12 * octave + self.steps[index]

    def chord(self, degree, size=4):
        """Stacked thirds on a degree: size 3 a triad, 4 a seventh chord, 5 adds the ninth."""
        return [self.midi(degree + 2 * k) for k in range(size)]

    def nearest(self, degree, wanted):
        """The scale degree nearest to `degree` whose pitch class is among `wanted` (MIDI)."""
        classes = {m % 12 for m in wanted}
        for offset in (0, -1, 1, -2, 2, -3, 3):
            if self.midi(degree + offset) % 12 in classes:
                return degree + offset
        return degree


class LoopMix:
    """A stereo loop buffer that notes are added into, wrapping at the end.

    Bar 1 starts LEAD_IN seconds into the buffer, so the file begins (and the loop seam
    falls) in the decaying tail of the last bar rather than on the first pluck's attack.
    """

    LEAD_IN = 0.08

    def __init__(self, bpm, beats_per_bar, bars, rng):
        self.beat = 60.0 / bpm
        self.beats_per_bar = beats_per_bar
        self.length = dsp.samples(bars * beats_per_bar * self.beat)
        self.rng = rng
        self.dry = np.zeros((self.length, 2))
        self.wet_send = np.zeros((self.length, 2))

    def seconds(self, beats):
        return beats * self.beat

    def add(self, beat, signal, gain=1.0, pan=0.0, send=0.3, humanise=True):
        """Adds a mono or stereo signal at a beat; send is its share in the reverb."""
        sig = np.asarray(signal, dtype=float)
        if sig.ndim == 1:
            sig = dsp.pan(sig, pan)
        if humanise:
            beat += self.rng.normal(0.0, 0.012) / self.beat
            gain *= self.rng.uniform(0.88, 1.0)
        pos = (dsp.samples(self.seconds(beat) + self.LEAD_IN)) % self.length
        done = 0
        while done < len(sig):  # a signal longer than the rest of the loop wraps to the start
            count = min(len(sig) - done, self.length - pos)
            part = gain * sig[done:done + count]
            self.dry[pos:pos + count] += part
            self.wet_send[pos:pos + count] += send * part
            done += count
            pos = 0

    def render(self, rms_db=-20.0, reverb_size=0.86, reverb_damping=0.4):
        """Reverb, tone shaping and level, all circular; returns n x 2 floats."""
        # Two periods through the reverb: the second holds the first one's tail at its start,
        # which is the steady state of the loop.
        doubled = np.concatenate([self.wet_send, self.wet_send])
        tail = dsp.reverb(doubled, size=reverb_size, damping=reverb_damping, wet=1.0, tail=0.0)
        mix = self.dry + tail[self.length:2 * self.length]
        # Below 35 Hz is only rumble and DC; above 9 kHz nothing here needs to shine.
        shape = dsp.highpass_response(35.0, 2)
        soft_top = dsp.lowpass_response(9000.0, 1)
        mix = dsp.fft_filter(mix, lambda f: shape(f) * soft_top(f), circular=True)
        mix -= mix.mean(axis=0)
        rms = np.sqrt(np.mean(mix * mix))
        return mix * (dsp.db_to_gain(rms_db) / rms)


def chord_timeline(progression, cycles):
    """Expands [(degree, bars)] repeated `cycles` times into [(start bar, bars, degree, cycle)]."""
    out, bar = [], 0
    for cycle in range(cycles):
        for degree, bars in progression:
            out.append((bar, bars, degree, cycle))
            bar += bars
    return out


def melody_line(rng, scale, chords, patterns, low, high, start_degree):
    """A stepwise line over a chord sequence; strong beats land on chord tones.

    chords: [(start bar, bars, chord MIDI notes)], patterns: rhythms of one bar as
    [(beat, beats long)], low/high: degree range. Returns [(bar, beat, beats long, MIDI)].
    The last note of the line is held and lands on a chord tone, so phrases breathe.
    """
    notes, degree = [], start_degree
    steps = (-2, -1, -1, 0, 1, 1, 2)
    for start, bars, tones in chords:
        for b in range(bars):
            pattern = patterns[rng.integers(len(patterns))]
            for beat, length in pattern:
                degree = int(np.clip(degree + steps[rng.integers(len(steps))], low, high))
                if beat == 0:
                    degree = int(np.clip(scale.nearest(degree, tones), low, high))
                notes.append([start + b, beat, length, scale.midi(degree)])
    if notes:
        last_tones = chords[-1][2]
        notes[-1][3] = scale.midi(scale.nearest(degree, last_tones))
    return [tuple(n) for n in notes]
