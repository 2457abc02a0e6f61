"""Instruments: each turns a pitch and a duration into a mono float signal at unit-ish level.

The timbres are deliberately soft: few upper partials, no sharp transients, so the music sits
under the tile clicks instead of competing with them. Every voice ends in a raised-cosine
fade, so a note can be cut at its nominal length without a click.
"""

import numpy as np

import dsp


def pluck(freq, seconds, rng, t60=2.5, brightness=0.4, position=0.18, body=0.0):
    """Nylon-like plucked string; body adds a faint low resonance for a warmer, wooden tone."""
    tone = dsp.karplus_strong(freq, seconds, rng, t60=t60, brightness=brightness,
                              pluck_position=position)
    if body:
        n = len(tone)
        tone = tone + body * dsp.partials(freq, n, (1.0,), (0.5,), (t60 * 0.6,))
    return dsp.fade_edges(tone, 0.003, min(0.25, seconds * 0.3))


def koto(freq, seconds, rng):
    """Brighter, shorter pluck, plucked nearer the bridge; the very top is rolled off."""
    tone = pluck(freq, seconds, rng, t60=1.8, brightness=0.75, position=0.12)
    return dsp.fft_filter(tone, dsp.lowpass_response(4200.0, 1))


def pad(freqs, seconds, rng, attack=2.0, release=2.5, brightness=0.5, detune_cents=6.0):
    """Stereo chord pad: three slightly detuned additive voices per note, slow swell.

    The upper harmonics fall off as brightness ** k, and a very slow tremolo on each voice
    keeps the held chord from sounding static. Returns n x 2.
    """
    n = dsp.samples(seconds)
    t = dsp.times(n)
    out = np.zeros((n, 2))
    for freq in freqs:
        for voice, position in zip((-1.0, 0.0, 1.0), (-0.6, 0.0, 0.6)):
            f0 = freq * 2.0 ** (voice * detune_cents / 1200.0)
            tone = np.zeros(n)
            for k in range(1, 8):
                if f0 * k > 6000.0:
                    break
                tone += (brightness ** (k - 1)) / k * np.sin(2 * np.pi * f0 * k * t
                                                            + rng.uniform(0, 2 * np.pi))
            wobble = 1.0 + 0.15 * np.sin(2 * np.pi * rng.uniform(0.07, 0.2) * t
                                         + rng.uniform(0, 2 * np.pi))
            out += dsp.pan(tone * wobble, position)
    env = dsp.envelope(n, attack, release, curve=1.5)
    return out * env[:, None] / (3.0 * max(1, len(freqs)))


def bell(freq, seconds, warmth=0.6, shimmer=0.0):
    """Struck metal bar: near-harmonic partials, the upper ones dying first.

    warmth in [0, 1] lowers the upper partials; shimmer adds a partial a hair above the
    fundamental, whose beating gives the ring a slow pulse.
    """
    n = dsp.samples(seconds)
    ratios = (1.0, 2.0, 3.01, 4.17, 5.43, 1.0 + 0.0025)
    amps = (1.0, 0.45 * (1 - warmth * 0.5), 0.22 * (1 - warmth * 0.7),
            0.12 * (1 - warmth * 0.8), 0.06 * (1 - warmth), shimmer)
    decays = (seconds * 0.9, seconds * 0.55, seconds * 0.35, seconds * 0.25, seconds * 0.18,
              seconds * 0.9)
    tone = dsp.partials(freq, n, ratios, amps, decays)
    return dsp.fade_edges(tone, 0.004, min(0.3, seconds * 0.3))


def keys(freq, seconds, index=1.4):
    """Soft celesta-like FM voice: the bright onset mellows within a few tenths of a second."""
    n = dsp.samples(seconds)
    tone = dsp.fm_tone(freq, n, 1.0, index, 0.35, seconds * 0.8)
    tone += 0.15 * dsp.fm_tone(freq * 4.0, n, 1.0, 0.5, 0.12, 0.4)
    return dsp.fade_edges(tone, 0.004, min(0.3, seconds * 0.3))


def bass(freq, seconds):
    """Round low note: sine with a little second and third harmonic, gentle onset."""
    n = dsp.samples(seconds)
    tone = dsp.partials(freq, n, (1.0, 2.0, 3.0), (1.0, 0.25, 0.08),
                        (seconds * 1.6, seconds * 0.8, seconds * 0.5))
    return tone * dsp.envelope(n, 0.04, min(0.5, seconds * 0.4))


def wood(freq, seconds, rng, hardness=0.5):
    """Small wooden block tapped softly: a few inharmonic modes ringing for tens of ms.

    The mode ratios are those of a free bar; a short, lowpassed noise puff is the contact.
    hardness in [0, 1] raises the upper modes and shortens the contact.
    """
    n = dsp.samples(seconds)
    ratios = (1.0, 2.76, 5.40, 8.93)
    amps = (1.0, 0.35 + 0.3 * hardness, 0.12 + 0.15 * hardness, 0.04 + 0.06 * hardness)
    decays = (0.11, 0.06, 0.035, 0.02)
    modes = dsp.partials(freq, n, ratios, amps, decays, phases=rng.uniform(0, 0.3, 4))
    contact_len = dsp.samples(0.004 - 0.002 * hardness)
    puff = np.zeros(n)
    puff[:contact_len] = rng.normal(0, 1, contact_len) * dsp.raised_fade(contact_len)[::-1]
    puff = dsp.fft_filter(puff, dsp.bandpass_response(300.0, 2500.0 + 2500.0 * hardness))
    tone = modes + 0.4 * puff
    return dsp.fade_edges(tone, 0.0015, min(0.04, seconds * 0.3))
