#!/usr/bin/env python3
"""Writes the game's sounds into Assets/Game/Resources/Audio/ as mono 22050 Hz 16-bit WAV files.

Every sound is synthesised here (sines, noise through simple filters, envelopes), from one seeded
random generator per sound, so a run writes the same bytes. A designer may replace any file with
one of the same name (mono or stereo, 8 or 16-bit PCM or 32-bit float, any rate); the game needs no
change. Standard library only.

  Grind.wav          1.0 s loop: the crayon scraping the road (pitch and volume follow the speed)
  Pickup.wav         a bright two-note chime
  Fall.wav           a falling slide and a soft thump
  Goal.wav           a quick rising arpeggio
  LevelComplete.wav  a short fanfare
  Scribble.wav       0.6 s loop: a crayon colouring on paper

Usage: tools/game_sounds_wav.py [FOLDER]   (default: the asset folder above)
"""

import math
import os
import random
import struct
import sys
import wave

RATE = 22050
DEFAULT_FOLDER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "Assets", "Game", "Resources", "Audio")


def seconds(s):
    return int(round(s * RATE))


def one_pole(samples, cutoff):
    """Low-pass of the given cutoff (Hz)."""
    a = 1.0 - math.exp(-2.0 * math.pi * cutoff / RATE)
    out, y = [], 0.0
    for x in samples:
        y += a * (x - y)
        out.append(y)
    return out


def band(samples, low, high):
    """Band-pass as the difference of two low-passes."""
    return [h - l for h, l in zip(one_pole(samples, high), one_pole(samples, low))]


def normalise(samples, peak):
    top = max(abs(s) for s in samples) or 1.0
    return [s * peak / top for s in samples]


def seamless(samples, fade):
    """A loop without a click: the tail is cross-faded into the head, and the tail dropped."""
    n = seconds(fade)
    body = samples[:-n]
    for i in range(n):
        t = i / n
        body[i] = body[i] * t + samples[len(samples) - n + i] * (1.0 - t)
    return body


def tone(freq, length, decay, harmonics=((1, 1.0),), attack=0.004):
    out = []
    for i in range(seconds(length)):
        t = i / RATE
        env = min(1.0, t / attack) * math.exp(-t / decay)
        out.append(env * sum(a * math.sin(2 * math.pi * freq * k * t) for k, a in harmonics))
    return out


def mix_at(target, sound, start):
    at = seconds(start)
    need = at + len(sound) - len(target)
    if need > 0:
        target.extend([0.0] * need)
    for i, s in enumerate(sound):
        target[at + i] += s


def grind():
    rng = random.Random(11)
    n = seconds(1.15)
    noise = [rng.uniform(-1, 1) for _ in range(n)]
    body = band(noise, 180, 1400)
    # Grains: the crayon's wax catching on the road's grit, about 40 a second at random.
    grains, g = [], 0.0
    for _ in range(n):
        if rng.random() < 40.0 / RATE:
            g = rng.uniform(0.5, 1.0)
        g *= 0.9985
        grains.append(g)
    hiss = one_pole([rng.uniform(-1, 1) for _ in range(n)], 3500)
    rumble = one_pole([rng.uniform(-1, 1) for _ in range(n)], 90)
    out = [b * (0.55 + 0.45 * gr) + 0.25 * h + 1.6 * r for b, gr, h, r in zip(body, grains, hiss, rumble)]
    return normalise(seamless(out, 0.15), 0.45)


def pickup():
    bell = ((1, 1.0), (2, 0.35), (3, 0.12))
    out = []
    mix_at(out, tone(1046.5, 0.16, 0.06, bell), 0.0)
    mix_at(out, tone(1568.0, 0.30, 0.10, bell), 0.07)
    return normalise(out, 0.6)


def fall():
    rng = random.Random(23)
    out, phase = [], 0.0
    length = seconds(0.55)
    for i in range(length):
        t = i / length
        freq = 620.0 * (0.22 ** t)  # slides down a little over two octaves
        phase += 2 * math.pi * freq / RATE
        env = min(1.0, i / seconds(0.01)) * (1.0 - t) ** 0.6
        out.append(env * (math.sin(phase) + 0.3 * math.sin(2 * phase)))
    thump = one_pole([rng.uniform(-1, 1) * math.exp(-i / seconds(0.06)) for i in range(seconds(0.25))], 160)
    thump = normalise(thump, 1.0)
    for i in range(seconds(0.25)):
        thump[i] += 0.8 * math.sin(2 * math.pi * 70 * i / RATE) * math.exp(-i / seconds(0.07))
    mix_at(out, thump, 0.5)
    return normalise(out, 0.6)


def goal():
    bright = ((1, 1.0), (2, 0.3), (4, 0.08))
    out = []
    for k, freq in enumerate((523.25, 659.25, 783.99, 1046.5)):
        mix_at(out, tone(freq, 0.5 if k == 3 else 0.22, 0.18 if k == 3 else 0.08, bright), 0.075 * k)
    return normalise(out, 0.6)


def level_complete():
    warm = ((1, 1.0), (2, 0.45), (3, 0.2), (5, 0.06))
    out = []
    for start, chord, length in ((0.0, (392.0, 493.88, 587.33), 0.2), (0.18, (392.0, 493.88, 587.33), 0.2),
                                 (0.36, (523.25, 659.25, 783.99), 0.9)):
        for freq in chord:
            mix_at(out, tone(freq, length, 0.35 if length > 0.5 else 0.09, warm, attack=0.008), start)
    return normalise(out, 0.6)


def scribble():
    rng = random.Random(31)
    n = seconds(0.75)
    noise = band([rng.uniform(-1, 1) for _ in range(n)], 1200, 5200)
    out = []
    for i, s in enumerate(noise):
        t = i / RATE
        # Back-and-forth strokes, about seven a second, each loudest mid-stroke.
        stroke = 0.35 + 0.65 * abs(math.sin(math.pi * 7.0 * t)) ** 1.5
        out.append(s * stroke)
    return normalise(seamless(out, 0.15), 0.4)


SOUNDS = {"Grind": grind, "Pickup": pickup, "Fall": fall, "Goal": goal, "LevelComplete": level_complete,
          "Scribble": scribble}


def write(path, samples):
    frames = b"".join(struct.pack("<h", int(round(max(-1.0, min(1.0, s)) * 32767))) for s in samples)
    with wave.open(path, "wb") as f:
        f.setnchannels(1)
        f.setsampwidth(2)
        f.setframerate(RATE)
        f.writeframes(frames)


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else DEFAULT_FOLDER
    os.makedirs(folder, exist_ok=True)
    total = 0
    for name, make in SOUNDS.items():
        path = os.path.join(folder, name + ".wav")
        write(path, make())
        total += os.path.getsize(path)
        print(f"wrote {os.path.relpath(path)} ({os.path.getsize(path)} bytes)")
    print(f"{total} bytes in all")


if __name__ == "__main__":
    main()
