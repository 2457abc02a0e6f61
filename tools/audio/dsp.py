"""Signal-processing building blocks shared by the clips and the songs.

Everything works on float64 NumPy arrays at SR samples per second. The recursive filters
(comb, allpass, plucked string) are evaluated a block at a time: when a recursion only looks
back D or more samples, a whole block of D samples depends on earlier blocks only, so one
vector operation per block replaces D scalar steps. That keeps a full song in Python fast
without any compiled extension.
"""

import numpy as np

SR = 44100


def samples(seconds):
    return int(round(seconds * SR))


def times(n):
    return np.arange(n) / SR


def db_to_gain(db):
    return 10.0 ** (db / 20.0)


def note_hz(midi):
    return 440.0 * 2.0 ** ((midi - 69) / 12.0)


def raised_fade(n):
    """Half a cosine from 0 to 1 over n samples: no corner at either end, so no click."""
    if n <= 0:
        return np.ones(0)
    return 0.5 - 0.5 * np.cos(np.pi * (np.arange(n) + 0.5) / n)


def fade_edges(x, fade_in, fade_out):
    """Raised-cosine fades at both ends (seconds); returns a new array."""
    y = np.array(x, dtype=float)
    a, r = min(samples(fade_in), len(y)), min(samples(fade_out), len(y))
    y[:a] *= raised_fade(a)
    if r:
        y[len(y) - r:] *= raised_fade(r)[::-1]
    return y


def envelope(n, attack, release, curve=1.0):
    """Slow-attack, slow-release envelope of n samples (seconds); the sustain fills the middle."""
    env = np.ones(n)
    a = min(samples(attack), n)
    r = min(samples(release), n - a)
    env[:a] = raised_fade(a) ** curve
    if r:
        env[n - r:] = raised_fade(r)[::-1] ** curve
    return env


def decay(n, seconds_to_60db):
    """Exponential decay reaching -60 dB after the given time."""
    return np.exp(-6.907755 * np.arange(n) / (seconds_to_60db * SR))


def fft_filter(x, response, circular=False):
    """Applies a zero-phase filter given as a function of frequency (Hz) -> gain.

    With circular=True the signal is treated as one period of a loop, which is exactly what a
    looping song is; otherwise it is zero-padded so the ends do not wrap into each other.
    """
    x = np.asarray(x, dtype=float)
    n = len(x) if circular else 1 << int(np.ceil(np.log2(len(x) * 2)))
    spectrum = np.fft.rfft(x, n, axis=0)
    gain = response(np.fft.rfftfreq(n, 1.0 / SR))
    if spectrum.ndim == 2:
        gain = gain[:, None]
    return np.fft.irfft(spectrum * gain, n, axis=0)[: len(x)]


def lowpass_response(cutoff, order=2):
    return lambda f: 1.0 / np.sqrt(1.0 + (f / cutoff) ** (2 * order))


def highpass_response(cutoff, order=2):
    return lambda f: 1.0 / np.sqrt(1.0 + (cutoff / np.maximum(f, 1e-9)) ** (2 * order))


def bandpass_response(low, high, order=2):
    lp, hp = lowpass_response(high, order), highpass_response(low, order)
    return lambda f: lp(f) * hp(f)


def _block_recursion(y, start, block, step):
    """Fills y[start:] block by block; step(lo, hi) must read only y[:lo]."""
    for lo in range(start, len(y), block):
        hi = min(lo + block, len(y))
        y[lo:hi] = step(lo, hi)
    return y


def comb(x, delay, feedback, damping):
    """Feedback comb with a two-tap lowpass in the loop, as in a classic reverberator.

    y[n] = x[n] + feedback * ((1 - damping) * y[n-D] + damping * y[n-D-1])
    """
    pad = delay + 1
    src = np.concatenate([np.zeros(pad), np.asarray(x, dtype=float)])
    y = np.zeros_like(src)
    w0, w1 = 1.0 - damping, damping

    def step(lo, hi):
        late, later = y[lo - delay:hi - delay], y[lo - delay - 1:hi - delay - 1]
        return src[lo:hi] + feedback * (w0 * late + w1 * later)

    return _block_recursion(y, pad, delay, step)[pad:]


def allpass(x, delay, gain):
    """Schroeder allpass: y[n] = -g x[n] + x[n-D] + g y[n-D]."""
    x = np.concatenate([np.zeros(delay), np.asarray(x, dtype=float)])
    y = np.zeros_like(x)

    def step(lo, hi):
        return -gain * x[lo:hi] + x[lo - delay:hi - delay] + gain * y[lo - delay:hi - delay]

    return _block_recursion(y, delay, delay, step)[delay:]


# Delays in samples at 44.1 kHz; mutually prime-ish so the echoes do not pile up.
_COMBS = (1557, 1617, 1491, 1422, 1277, 1356)
_ALLPASSES = (556, 441, 341)
_STEREO_SPREAD = 23


def reverb(x, size=0.84, damping=0.35, wet=0.25, tail=2.5):
    """Stereo reverberation of a mono or stereo signal; returns (n + tail) x 2 samples.

    Six damped combs in parallel then three allpasses in series, the right channel with
    slightly longer delays so the two sides decorrelate and the room sounds wide.
    """
    x = np.asarray(x, dtype=float)
    if x.ndim == 1:
        x = np.stack([x, x], axis=1)
    n = len(x) + samples(tail)
    dry = np.zeros((n, 2))
    dry[: len(x)] = x
    out = np.zeros((n, 2))
    for ch in range(2):
        spread = ch * _STEREO_SPREAD
        feed = dry[:, ch] * 0.5
        acc = np.zeros(n)
        for d in _COMBS:
            acc += comb(feed, d + spread, size, damping)
        for d in _ALLPASSES:
            acc = allpass(acc, d + spread, 0.5)
        out[:, ch] = acc / len(_COMBS)
    return dry * (1.0 - wet) + out * wet * 3.0


def karplus_strong(freq, seconds, rng, t60=2.0, brightness=0.5, pluck_position=0.0):
    """Plucked string: a noise-filled delay line recirculated through a gentle lowpass.

    The loop filter has taps (1-t)/2, 1/2, t/2 at delays N, N+1, N+2: its zero at Nyquist keeps
    the timbre the same for every note, and t shifts its group delay so the period
    N + 1/2 + t matches the wanted pitch without an allpass tuner.
    """
    period = SR / freq
    n0 = int(np.floor(period - 0.5))
    t = period - 0.5 - n0
    taps = (0.5 * (1.0 - t), 0.5, 0.5 * t)
    loss = 10.0 ** (-3.0 / (freq * t60))
    length = samples(seconds)
    y = np.zeros(length + n0 + 2)
    burst = rng.uniform(-1.0, 1.0, n0 + 2)
    # The delay line holds one period, so shaping its circular spectrum sets the starting
    # level of each harmonic directly: a soft pick starts with few upper harmonics, instead
    # of a white noise burst that would sound like a scratch at every note.
    harmonics = np.arange(len(burst) // 2 + 1)
    corner = 1.5 + 12.0 * brightness
    burst = np.fft.irfft(np.fft.rfft(burst) / (1.0 + (harmonics / corner) ** 2), len(burst))
    if pluck_position > 0.0:
        burst = burst - np.roll(burst, max(1, int(pluck_position * n0)))
    burst /= max(1e-9, np.abs(burst).max())
    y[: n0 + 2] = burst - burst.mean()

    def step(lo, hi):
        return loss * (taps[0] * y[lo - n0:hi - n0] + taps[1] * y[lo - n0 - 1:hi - n0 - 1]
                       + taps[2] * y[lo - n0 - 2:hi - n0 - 2])

    # The burst is the delay line's initial content; the output starts just after it.
    return _block_recursion(y, n0 + 2, n0, step)[n0 + 2:]


def partials(freq, n, ratios, amps, decays, phases=None):
    """Sum of decaying sine partials (additive synthesis): ratio to freq, amplitude, T60."""
    t = times(n)
    out = np.zeros(n)
    for i, (ratio, amp, t60) in enumerate(zip(ratios, amps, decays)):
        f = freq * ratio
        if f >= SR * 0.45:
            continue
        phase = 0.0 if phases is None else phases[i]
        out += amp * np.sin(2 * np.pi * f * t + phase) * decay(n, t60)
    return out


def fm_tone(freq, n, ratio, index, index_t60, amp_t60):
    """Two-operator FM: a sine modulator whose depth dies away faster than the note."""
    t = times(n)
    mod = index * decay(n, index_t60) * np.sin(2 * np.pi * freq * ratio * t)
    return np.sin(2 * np.pi * freq * t + mod) * decay(n, amp_t60)


def pan(mono, position):
    """Constant-power pan, position in [-1, 1]."""
    angle = (position + 1.0) * np.pi / 4.0
    return np.stack([mono * np.cos(angle), mono * np.sin(angle)], axis=1)
