"""Tests of the audio generator: the block-wise filters, tuning, the loop buffer and the checks.

Run with: /usr/bin/python3 -m unittest discover -s tools/audio -p "test_*.py"
"""

import os
import tempfile
import unittest

import numpy as np

import analysis
import codec
import dsp
import music
import sounds


def peak_frequency(x, near):
    n = len(x)
    spectrum = np.abs(np.fft.rfft(x * np.hanning(n), 8 * n))
    freqs = np.fft.rfftfreq(8 * n, 1.0 / dsp.SR)
    band = (freqs > near * 0.8) & (freqs < near * 1.2)
    return freqs[band][np.argmax(spectrum[band])]


class BlockRecursion(unittest.TestCase):
    """The vectorised filters must equal the plain sample-by-sample recursions."""

    def test_comb_and_allpass_match_scalar_reference(self):
        x = np.random.default_rng(3).normal(size=900)
        for delay in (1, 2, 37, 450):
            ref = np.zeros(len(x))
            for i in range(len(x)):
                a = ref[i - delay] if i >= delay else 0.0
                b = ref[i - delay - 1] if i >= delay + 1 else 0.0
                ref[i] = x[i] + 0.7 * (0.7 * a + 0.3 * b)
            np.testing.assert_allclose(dsp.comb(x, delay, 0.7, 0.3), ref, atol=1e-12)
            ref = np.zeros(len(x))
            for i in range(len(x)):
                back = (x[i - delay] + 0.5 * ref[i - delay]) if i >= delay else 0.0
                ref[i] = -0.5 * x[i] + back
            np.testing.assert_allclose(dsp.allpass(x, delay, 0.5), ref, atol=1e-12)

    def test_reverb_tail_dies_away_and_is_stereo(self):
        impulse = np.zeros(100)
        impulse[0] = 1.0
        out = dsp.reverb(impulse, wet=1.0, tail=5.0)
        early = np.abs(out[: dsp.samples(0.5)]).max()
        late = np.abs(out[-dsp.samples(0.5):]).max()
        self.assertLess(late, early * 1e-3)  # more than 60 dB down after five seconds
        self.assertGreater(np.abs(out[:, 0] - out[:, 1]).max(), 0.01 * early)


class Pluck(unittest.TestCase):
    def test_pitch_within_three_cents(self):
        rng = np.random.default_rng(1)
        for freq in (73.42, 110.0, 261.63, 466.16, 987.77):
            tone = dsp.karplus_strong(freq, 1.5, rng, t60=3.0)
            cents = 1200 * np.log2(peak_frequency(tone, freq) / freq)
            self.assertLess(abs(cents), 3.0, f"{freq} Hz off by {cents:.1f} cents")

    def test_decays_at_requested_rate(self):
        tone = dsp.karplus_strong(220.0, 2.0, np.random.default_rng(2), t60=1.0)
        first = np.abs(tone[: dsp.samples(0.1)]).max()
        after_one_second = np.abs(tone[dsp.samples(1.0):dsp.samples(1.1)]).max()
        self.assertLess(20 * np.log10(after_one_second / first), -45.0)
        self.assertGreater(20 * np.log10(after_one_second / first), -75.0)


class Loop(unittest.TestCase):
    def test_note_past_the_end_wraps_without_a_seam(self):
        mix = music.LoopMix(bpm=60, beats_per_bar=4, bars=1, rng=np.random.default_rng(0))
        tone = np.sin(2 * np.pi * 200.0 * dsp.times(dsp.samples(2.0)))
        mix.add(3.0, tone, send=0.0, humanise=False)  # starts one beat before the end
        wrapped = mix.dry[:, 0]
        start = dsp.samples(3.0 + mix.LEAD_IN)
        head = dsp.samples(1.0 - mix.LEAD_IN)
        expected = tone * np.cos(np.pi / 4)  # centre pan
        np.testing.assert_allclose(wrapped[start:], expected[:head], atol=1e-12)
        np.testing.assert_allclose(wrapped[: len(tone) - head], expected[head:], atol=1e-12)

    def test_render_is_circular(self):
        mix = music.LoopMix(bpm=70, beats_per_bar=4, bars=2, rng=np.random.default_rng(0))
        for beat in range(8):
            mix.add(beat + 0.5, dsp.karplus_strong(330.0, 2.5, mix.rng), pan=0.3)
        m = analysis.check(analysis.measure(mix.render()), analysis.SONG)
        self.assertLess(m.loop_jump, 1.0)
        self.assertAlmostEqual(m.rms_db, -20.0, places=3)


class Melody(unittest.TestCase):
    def test_downbeats_are_chord_tones_and_range_holds(self):
        scale = music.Scale(62, music.DORIAN)
        chords = [(0, 2, scale.chord(0)), (2, 2, scale.chord(3))]
        patterns = [[(0, 2), (2, 1), (3, 1)], [(0, 4)], [(0, 1), (1, 1), (2, 2)]]
        line = music.melody_line(np.random.default_rng(5), scale, chords, patterns, 5, 12, 8)
        self.assertTrue(line)
        for bar, beat, _, midi in line:
            self.assertTrue(scale.midi(5) <= midi <= scale.midi(12))
            if beat == 0:
                tones = chords[0][2] if bar < 2 else chords[1][2]
                self.assertIn(midi % 12, {t % 12 for t in tones}, f"bar {bar}")


class Checks(unittest.TestCase):
    """Each fault the checks exist for must be reported; a clean clip must pass."""

    def clean(self):
        return dsp.fade_edges(0.3 * np.sin(2 * np.pi * 440 * dsp.times(dsp.samples(0.5))),
                              0.01, 0.05)

    def test_each_fault_is_reported(self):
        rng = np.random.default_rng(9)
        cases = [
            ("clean", lambda x: x, None),
            ("clipping", lambda x: np.clip(x * 8, -1, 1), "clipped"),
            ("too loud", lambda x: x * 2.5, "peak"),
            ("DC offset", lambda x: x + 0.01, "DC"),
            ("abrupt start", lambda x: x[dsp.samples(0.1):], "click"),
            ("too long", lambda x: np.tile(x, 10), "length"),
            ("harsh", lambda x: x + 0.2 * rng.uniform(-1, 1, len(x)), "centroid"),
        ]
        for label, fault, expected in cases:
            with self.subTest(label):
                problems = analysis.check(analysis.measure(fault(self.clean())),
                                          analysis.CLIP).problems
                if expected is None:
                    self.assertEqual(problems, [])
                else:
                    self.assertTrue(any(expected in p for p in problems), problems)

    def test_broken_loop_seam_is_reported(self):
        t = dsp.times(dsp.samples(61.0))
        song = np.stack([np.sin(2 * np.pi * 110.3 * t)] * 2, axis=1)
        song *= dsp.db_to_gain(-20.0) / np.sqrt(np.mean(song * song))
        problems = analysis.check(analysis.measure(song), analysis.SONG).problems
        self.assertTrue(any("seam" in p for p in problems), problems)


class Clips(unittest.TestCase):
    def test_every_clip_is_reproducible_and_within_limits(self):
        for name in sounds.CLIPS:
            with self.subTest(name):
                clip = sounds.render(name)
                np.testing.assert_array_equal(clip, sounds.render(name))
                m = analysis.check(analysis.measure(clip), analysis.CLIP)
                self.assertEqual(m.problems, [])


class Codec(unittest.TestCase):
    def test_wav_round_trip_within_one_step(self):
        x = 0.5 * np.random.default_rng(4).uniform(-1, 1, (1000, 2))
        with tempfile.TemporaryDirectory() as d:
            path = os.path.join(d, "t.wav")
            codec.write_wav(path, x)
            back, rate = codec.read_wav(path)
        self.assertEqual(rate, dsp.SR)
        self.assertEqual(back.shape, x.shape)
        self.assertLess(np.abs(back - x).max(), 1.0 / 32768 + 1e-9)


if __name__ == "__main__":
    unittest.main()
