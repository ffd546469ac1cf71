#!/usr/bin/env python3
"""Makes the game-play sounds and the two musics of data-source/core/sounds from synthesised
tones and noise, with nothing but Python and the system's libsndfile (its Ogg Vorbis writer).
Run by hand when one of them changes, and commit the .ogg files it writes: the build only
copies them. The interface blips are make-sounds.sh's.

  throw     a falling whoosh of filtered noise
  item      a quick rising pair of bell tones (an item reaches the bag)
  quest     a rising major arpeggio of bells over a soft chord (a quest is done)
  warning   two short low buzzes
  low_hp    a heartbeat, looped while health is low
  flight    a soft wind, looped while the hero flies
  title     the title's music, a calm four-bar loop
  yard      the music of the yard, a lighter four-bar loop

Every sound is mono at 44.1 kHz, the usual output rate, so that none is resampled. The
loops end where they begin: each note dies away before the loop's end, and the noise
loops cross-fade their tail into their head. The random sources are seeded, so a run
writes the same sounds every time.
"""
import ctypes
import ctypes.util
import math
import os
import random
import sys

RATE = 44100
SF_FORMAT_OGG = 0x200000
SF_FORMAT_VORBIS = 0x0060
SFM_WRITE = 0x20
SFC_SET_VBR_ENCODING_QUALITY = 0x1300


class SfInfo(ctypes.Structure):
    _fields_ = [("frames", ctypes.c_int64), ("samplerate", ctypes.c_int), ("channels", ctypes.c_int),
                ("format", ctypes.c_int), ("sections", ctypes.c_int), ("seekable", ctypes.c_int)]


def library():
    name = ctypes.util.find_library("sndfile") or "libsndfile.so.1"
    lib = ctypes.CDLL(name)
    lib.sf_open.restype = ctypes.c_void_p
    lib.sf_open.argtypes = [ctypes.c_char_p, ctypes.c_int, ctypes.POINTER(SfInfo)]
    lib.sf_command.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_void_p, ctypes.c_int]
    lib.sf_write_float.restype = ctypes.c_int64
    lib.sf_write_float.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_float), ctypes.c_int64]
    lib.sf_close.argtypes = [ctypes.c_void_p]
    lib.sf_strerror.restype = ctypes.c_char_p
    lib.sf_strerror.argtypes = [ctypes.c_void_p]
    return lib


def write(lib, path, samples, quality):
    info = SfInfo(0, RATE, 1, SF_FORMAT_OGG | SF_FORMAT_VORBIS, 0, 0)
    f = lib.sf_open(path.encode(), SFM_WRITE, ctypes.byref(info))
    if not f:
        sys.exit("make-game-sounds: cannot write %s: %s" % (path, lib.sf_strerror(None).decode()))
    q = ctypes.c_double(quality)
    lib.sf_command(f, SFC_SET_VBR_ENCODING_QUALITY, ctypes.byref(q), ctypes.sizeof(q))
    data = (ctypes.c_float * len(samples))(*[max(-1.0, min(1.0, s)) for s in samples])
    lib.sf_write_float(f, data, len(samples))
    lib.sf_close(f)


def silence(seconds):
    return [0.0] * int(seconds * RATE)


def add(into, sound, at):
    start = int(at * RATE)
    for i, s in enumerate(sound):
        if start + i < len(into):
            into[start + i] += s


def envelope(n, attack, release):
    """Linear attack over `attack` seconds and an exponential fall to silence at the end."""
    a = max(1, int(attack * RATE))
    out = []
    for i in range(n):
        rise = min(1.0, i / a)
        left = (n - i) / n
        out.append(rise * left ** release)
    return out


def tone(freq, seconds, volume, attack=0.005, release=2.0, harmonics=((1, 1.0),)):
    n = int(seconds * RATE)
    env = envelope(n, attack, release)
    out = []
    for i in range(n):
        t = i / RATE
        v = sum(w * math.sin(2 * math.pi * freq * h * t) for h, w in harmonics)
        out.append(volume * env[i] * v)
    return out


def square(freq, seconds, volume):
    n = int(seconds * RATE)
    env = envelope(n, 0.004, 0.6)
    # A few odd harmonics: a buzz without the aliasing of a hard square.
    return [volume * env[i] * sum(math.sin(2 * math.pi * freq * k * i / RATE) / k for k in (1, 3, 5, 7))
            for i in range(n)]


def lowpass(samples, cutoffs):
    """One-pole low-pass whose cut-off frequency follows the list (one value a sample)."""
    out, y = [], 0.0
    for s, c in zip(samples, cutoffs):
        k = 1 - math.exp(-2 * math.pi * c / RATE)
        y += k * (s - y)
        out.append(y)
    return out


def noise(rng, n):
    return [rng.uniform(-1, 1) for _ in range(n)]


def loop_crossfade(samples, seconds):
    """Folds the last `seconds` over the first, so the end runs on into the start."""
    n = int(seconds * RATE)
    body = samples[:-n]
    tail = samples[-n:]
    for i in range(n):
        w = i / n
        body[i] = body[i] * w + tail[i] * (1 - w)
    return body


def throw(rng):
    n = int(0.28 * RATE)
    cut = [2600 - 2200 * i / n for i in range(n)]
    env = envelope(n, 0.03, 1.5)
    return [0.9 * e * s for e, s in zip(env, lowpass(noise(rng, n), cut))]


def item():
    out = silence(0.22)
    bell = ((1, 1.0), (2.01, 0.35), (3.0, 0.12))
    add(out, tone(1046.5, 0.12, 0.32, harmonics=bell), 0.0)
    add(out, tone(1568.0, 0.16, 0.32, harmonics=bell), 0.06)
    return out


def quest():
    # C, E, G and the high C, each bell ringing on under the next, over the chord's hum.
    out = silence(1.1)
    bell = ((1, 1.0), (2.01, 0.3), (3.0, 0.1))
    for i, note in enumerate((72, 76, 79, 84)):
        add(out, tone(midi(note), 0.7, 0.2, harmonics=bell), i * 0.09)
    for note in (60, 64, 67):
        add(out, tone(midi(note), 1.0, 0.06, attack=0.05, release=1.5, harmonics=((1, 1.0), (2, 0.2))), 0.27)
    return out


def warning():
    out = silence(0.36)
    add(out, square(220, 0.13, 0.3), 0.0)
    add(out, square(220, 0.13, 0.3), 0.19)
    return out


def low_hp():
    # Lub-dub once a beat at 70 beats a minute; the loop is one beat long.
    out = silence(60.0 / 70)
    for at, vol in ((0.0, 0.7), (0.18, 0.5)):
        add(out, tone(58, 0.16, vol, attack=0.01, release=3.0, harmonics=((1, 1.0), (2, 0.3))), at)
    return out


def flight(rng):
    n = int(2.2 * RATE)
    # The wind swells and falls twice over the loop; the filter follows it.
    swell = [0.55 + 0.45 * math.sin(2 * math.pi * 2 * i / n) for i in range(n)]
    cut = [350 + 500 * s for s in swell]
    wind = lowpass(noise(rng, n), cut)
    return loop_crossfade([0.8 * s * w for s, w in zip(swell, wind)], 0.2)


def music(chords, melody, beat, pad_volume, lead_volume):
    """Four bars of four beats: a soft pad chord a bar and a plucked melody line of
    (beat, MIDI note, beats) notes, each note ending before the loop does."""
    bars = len(chords)
    out = silence(bars * 4 * beat)
    pad = ((1, 1.0), (2, 0.25), (3, 0.08))
    pluck = ((1, 1.0), (2, 0.4), (3, 0.2), (4, 0.08))
    for b, chord in enumerate(chords):
        for note in chord:
            add(out, tone(midi(note), 4 * beat * 0.98, pad_volume, attack=0.25, release=1.2, harmonics=pad),
                b * 4 * beat)
    for at, note, length in melody:
        add(out, tone(midi(note), length * beat, lead_volume, attack=0.006, release=2.5, harmonics=pluck), at * beat)
    return out


def midi(note):
    return 440.0 * 2 ** ((note - 69) / 12.0)


def title():
    # A minor, F, C, G at 76 beats a minute.
    chords = [(45, 52, 57, 60), (41, 48, 53, 57), (48, 55, 60, 64), (43, 50, 55, 59)]
    melody = [(0, 69, 1.5), (2, 72, 1), (3, 71, 1), (4, 69, 2), (6, 65, 1.5), (8, 67, 1.5),
              (10, 64, 1), (11, 67, 1), (12, 71, 2), (14, 74, 1.5)]
    return music(chords, melody, 60.0 / 76, 0.07, 0.16)


def yard():
    # C, G, A minor, F at 96 beats a minute, a busier line.
    chords = [(48, 55, 60, 64), (43, 50, 55, 59), (45, 52, 57, 60), (41, 48, 53, 57)]
    melody = [(0, 72, 0.5), (0.5, 74, 0.5), (1, 76, 1), (2, 79, 1), (3, 76, 0.5), (4, 74, 1), (5, 71, 0.5),
              (6, 74, 1), (8, 72, 1), (9, 76, 0.5), (10, 81, 1), (11, 79, 0.5), (12, 77, 1), (13, 76, 0.5),
              (14, 72, 1.5)]
    return music(chords, melody, 60.0 / 96, 0.06, 0.15)


def main():
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
    out = os.path.join(root, "data-source", "core", "sounds")
    os.makedirs(out, exist_ok=True)
    lib = library()
    rng = random.Random(71)
    sounds = [("throw", throw(rng), 0.3), ("item", item(), 0.3), ("quest", quest(), 0.3), ("warning", warning(), 0.3),
              ("low_hp", low_hp(), 0.3), ("flight", flight(rng), 0.2), ("title", title(), 0.1),
              ("yard", yard(), 0.1)]
    for name, samples, quality in sounds:
        path = os.path.join(out, name + ".ogg")
        write(lib, path, samples, quality)
        print("%s: %.2f s, %d bytes" % (name, len(samples) / RATE, os.path.getsize(path)))


if __name__ == "__main__":
    main()
