"""Objective checks standing in for listening: level, clipping, DC, length, brightness, edges.

Every generated file is measured after the Ogg round trip, i.e. on what the game will
actually play, and compared with limits. A clip that fails is reported and makes the
generator exit with an error instead of silently landing in resources/.
"""

from dataclasses import dataclass, field

import numpy as np

import dsp

FULL_SCALE = 32767.0 / 32768.0


@dataclass
class Limits:
    min_seconds: float
    max_seconds: float
    peak_max_db: float
    rms_range_db: tuple = (-90.0, 0.0)
    centroid_max_hz: float = 4500.0
    dc_max: float = 1e-3
    edge_max_db: float = -40.0  # first and last samples: a fade must bring them near silence
    loops: bool = False  # songs: the end must flow into the start


CLIP = Limits(min_seconds=0.05, max_seconds=4.0, peak_max_db=-3.0, rms_range_db=(-45.0, -10.0))
SONG = Limits(min_seconds=60.0, max_seconds=150.0, peak_max_db=-1.0, rms_range_db=(-22.0, -18.0),
              centroid_max_hz=2500.0, edge_max_db=0.0, loops=True)


def to_db(value):
    return 20.0 * np.log10(max(value, 1e-12))


@dataclass
class Metrics:
    seconds: float
    channels: int
    peak_db: float
    rms_db: float
    loudest_db: float  # loudest 50 ms window: what a short clip sounds like
    clipped: int
    dc: float
    centroid_hz: float
    edge_db: float
    loop_jump: float  # end-to-start step relative to the signal's 99.9th-percentile step
    problems: list = field(default_factory=list)


def spectral_centroid(mono):
    spectrum = np.abs(np.fft.rfft(mono))
    freqs = np.fft.rfftfreq(len(mono), 1.0 / dsp.SR)
    total = spectrum.sum()
    return float((spectrum * freqs).sum() / total) if total > 0 else 0.0


def loudest_window(mono, seconds=0.05):
    n = max(1, min(len(mono), dsp.samples(seconds)))
    power = np.convolve(mono * mono, np.ones(n) / n, mode="valid")
    return float(np.sqrt(power.max()))


def measure(signal):
    x = np.asarray(signal, dtype=float)
    frames = x if x.ndim == 2 else x[:, None]
    mono = frames.mean(axis=1)
    steps = np.abs(np.diff(frames, axis=0)).max(axis=1)
    typical = float(np.percentile(steps, 99.9)) if len(steps) else 0.0
    jump = float(np.abs(frames[0] - frames[-1]).max())
    return Metrics(
        seconds=len(frames) / dsp.SR,
        channels=frames.shape[1],
        peak_db=to_db(float(np.abs(frames).max())),
        rms_db=to_db(float(np.sqrt(np.mean(frames * frames)))),
        loudest_db=to_db(loudest_window(mono)),
        clipped=int((np.abs(frames) >= FULL_SCALE).sum()),
        dc=float(np.abs(frames.mean(axis=0)).max()),
        centroid_hz=spectral_centroid(mono),
        edge_db=to_db(float(max(np.abs(frames[:2]).max(), np.abs(frames[-2:]).max()))),
        loop_jump=jump / typical if typical > 0 else 0.0,
    )


def check(m, limits):
    """Fills m.problems with every limit the measurements break; returns m."""
    p = m.problems
    if not limits.min_seconds <= m.seconds <= limits.max_seconds:
        p.append(f"length {m.seconds:.2f} s outside [{limits.min_seconds}, {limits.max_seconds}]")
    if m.clipped:
        p.append(f"{m.clipped} clipped samples")
    if m.peak_db > limits.peak_max_db:
        p.append(f"peak {m.peak_db:.1f} dBFS above {limits.peak_max_db}")
    lo, hi = limits.rms_range_db
    if not lo <= m.rms_db <= hi:
        p.append(f"RMS {m.rms_db:.1f} dBFS outside [{lo}, {hi}]")
    if m.dc > limits.dc_max:
        p.append(f"DC offset {m.dc:.4f}")
    if m.centroid_hz > limits.centroid_max_hz:
        p.append(f"spectral centroid {m.centroid_hz:.0f} Hz above {limits.centroid_max_hz:.0f}")
    if not limits.loops and m.edge_db > limits.edge_max_db:
        p.append(f"edge level {m.edge_db:.1f} dBFS: would click")
    if limits.loops and m.loop_jump > 1.0:
        p.append(f"loop seam step {m.loop_jump:.2f}x the largest normal step: would click")
    return m


HEADER = (f"{'file':<24} {'sec':>6} {'ch':>2} {'peak':>6} {'rms':>6} {'loud':>6} "
          f"{'dc':>7} {'centroid':>8} {'edge':>6} {'seam':>5} {'bytes':>8}  verdict")


def row(name, m, size=0):
    verdict = "ok" if not m.problems else "FAIL: " + "; ".join(m.problems)
    return (f"{name:<24} {m.seconds:6.2f} {m.channels:2d} {m.peak_db:6.1f} {m.rms_db:6.1f} "
            f"{m.loudest_db:6.1f} {m.dc:7.5f} {m.centroid_hz:8.0f} {m.edge_db:6.1f} "
            f"{m.loop_jump:5.2f} {size:8d}  {verdict}")
