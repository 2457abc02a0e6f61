"""16-bit PCM WAV in and out with the standard library, and Ogg Vorbis through vorbis-tools.

oggenc writes the same bytes for the same input, version and serial number, so each file gets
a fixed serial (-s) derived from its name and the packaged files can be rebuilt exactly.
"""

import subprocess
import wave
import zlib

import numpy as np

import dsp


def write_wav(path, signal):
    """Writes mono (n) or stereo (n x 2) float samples in [-1, 1] as 16-bit PCM."""
    x = np.asarray(signal, dtype=float)
    channels = 1 if x.ndim == 1 else x.shape[1]
    pcm = np.clip(np.round(x * 32767.0), -32768, 32767).astype("<i2")
    with wave.open(path, "wb") as w:
        w.setnchannels(channels)
        w.setsampwidth(2)
        w.setframerate(dsp.SR)
        w.writeframes(pcm.tobytes())


def read_wav(path):
    """Reads 16-bit PCM back as floats: (n) for mono, (n x channels) otherwise, and the rate."""
    with wave.open(path, "rb") as w:
        if w.getsampwidth() != 2:
            raise ValueError(f"{path}: only 16-bit PCM is supported")
        channels, rate = w.getnchannels(), w.getframerate()
        data = np.frombuffer(w.readframes(w.getnframes()), dtype="<i2").astype(float) / 32768.0
    return (data if channels == 1 else data.reshape(-1, channels)), rate


def serial_for(name):
    """A stable Ogg stream serial number for a file name (any 31-bit value will do)."""
    return zlib.crc32(name.encode("utf-8")) & 0x7FFFFFFF


def encode_ogg(wav_path, ogg_path, quality, name, title):
    subprocess.run(["oggenc", "--quiet", "-q", str(quality), "-s", str(serial_for(name)),
                    "-t", title, "-c", "COPYRIGHT=Tessaroon project, original work",
                    "-o", ogg_path, wav_path], check=True)


def decode_ogg(ogg_path, wav_path):
    subprocess.run(["oggdec", "--quiet", "-o", wav_path, ogg_path], check=True)
