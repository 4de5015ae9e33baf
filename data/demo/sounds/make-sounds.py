#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-2.0-or-later
"""Synthesises the demo puzzle's event sounds and its music clip.

Writes, beside this script:
  click.wav, turn.wav, place.wav, win.wav, lose.wav, quit.wav
      16-bit PCM, mono, 22050 Hz, each a fraction of a second;
  music.mid
      a short tune of our own, a type-0 standard MIDI file.

Only the Python standard library is used, and the output is the same on every run (the noise
comes from a seeded generator), so the checked-in files can be compared with a fresh run.
"""

import math
import os
import random
import struct
import wave

RATE = 22050
HERE = os.path.dirname(os.path.abspath(__file__))


def write_wav(name, samples):
    peak = max(1e-9, max(abs(s) for s in samples))
    scale = 0.8 * 32767 / peak
    frames = b"".join(struct.pack("<h", int(round(s * scale))) for s in samples)
    with wave.open(os.path.join(HERE, name), "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(frames)


def tone(freq, seconds, decay=0.0, attack=0.004, harmonics=((1, 1.0),)):
    """A sine tone with a short attack and an exponential decay (per second)."""
    n = int(RATE * seconds)
    out = []
    for i in range(n):
        t = i / RATE
        env = min(1.0, t / attack) * math.exp(-decay * t)
        # A short fade at the end avoids a click when the clip stops.
        env *= min(1.0, (n - i) / (0.004 * RATE))
        out.append(env * sum(a * math.sin(2 * math.pi * freq * k * t) for k, a in harmonics))
    return out


def sweep(f0, f1, seconds, decay):
    n = int(RATE * seconds)
    out, phase = [], 0.0
    for i in range(n):
        t = i / RATE
        f = f0 + (f1 - f0) * (i / n)
        phase += 2 * math.pi * f / RATE
        env = min(1.0, t / 0.003) * math.exp(-decay * t) * min(1.0, (n - i) / (0.004 * RATE))
        out.append(env * (math.sin(phase) + 0.3 * math.sin(2 * phase)))
    return out


def mix(*parts):
    n = max(len(p) for p in parts)
    return [sum(p[i] for p in parts if i < len(p)) for i in range(n)]


def concat(*parts):
    out = []
    for p in parts:
        out.extend(p)
    return out


def note(midi):
    return 440.0 * 2 ** ((midi - 69) / 12)


def click():
    rnd = random.Random(1)
    n = int(RATE * 0.04)
    noise = [rnd.uniform(-1, 1) * math.exp(-i / (0.004 * RATE)) for i in range(n)]
    return mix([0.6 * s for s in noise], tone(2400, 0.04, decay=120))


def turn():
    return sweep(650, 1300, 0.11, decay=18)


def place():
    body = tone(196, 0.15, decay=30, harmonics=((1, 1.0), (2, 0.5), (3, 0.2)))
    tick = tone(1800, 0.02, decay=200)
    return mix(body, [0.5 * s for s in tick])


BELL = ((1, 1.0), (2, 0.35), (3, 0.15), (4.2, 0.05))


def win():
    steps = [tone(note(m), 0.11, decay=9, harmonics=BELL) for m in (72, 76, 79)]
    chord = mix(*[tone(note(m), 0.45, decay=5, harmonics=BELL) for m in (72, 76, 79, 84)])
    return concat(*steps, chord)


def lose():
    parts = []
    for m, length in ((67, 0.18), (64, 0.18), (60, 0.36)):
        n = int(RATE * length)
        f = note(m)
        seg = []
        for i in range(n):
            t = i / RATE
            vib = 1 + 0.006 * math.sin(2 * math.pi * 6 * t)
            env = min(1.0, t / 0.01) * math.exp(-3 * t) * min(1.0, (n - i) / (0.01 * RATE))
            x = 2 * math.pi * f * vib * t
            seg.append(env * (math.sin(x) + 0.3 * math.sin(3 * x) + 0.15 * math.sin(5 * x)))
        parts.append(seg)
    return concat(*parts)


def quit_sound():
    return concat(tone(note(81), 0.1, decay=12, harmonics=BELL), tone(note(76), 0.16, decay=10, harmonics=BELL))


# --- MIDI ---

def varlen(v):
    out = [v & 0x7F]
    v >>= 7
    while v:
        out.insert(0, (v & 0x7F) | 0x80)
        v >>= 7
    return bytes(out)


def music():
    """A tune of eight bars in C major at 112 beats a minute: melody on a music box over a plucked bass."""
    tpq = 96
    q, e, h = tpq, tpq // 2, tpq * 2
    melody = [  # (note, length); 0 is a rest
        (64, q), (67, q), (72, q), (71, e), (69, e),
        (67, h), (64, q), (65, q),
        (67, q), (69, q), (67, e), (65, e), (64, q),
        (62, h + q), (0, q),
        (64, q), (67, q), (72, q), (74, e), (76, e),
        (74, q), (72, q), (69, h),
        (71, q), (72, e), (74, e), (71, q), (67, q),
        (72, h + q), (0, q),
    ]
    bass = [48, 45, 41, 43, 48, 41, 43, 48]  # one note a bar
    events = []  # (tick, order, bytes)
    t = 0
    for pitch, length in melody:
        if pitch:
            events.append((t, 1, bytes([0x90, pitch, 92])))
            events.append((t + length - 4, 0, bytes([0x80, pitch, 0])))
        t += length
    for bar, pitch in enumerate(bass):
        start = bar * 4 * tpq
        for beat in (0, 2):
            events.append((start + beat * tpq, 1, bytes([0x91, pitch, 70])))
            events.append((start + beat * tpq + h - 8, 0, bytes([0x81, pitch, 0])))
    events.sort(key=lambda ev: (ev[0], ev[1]))

    track = bytearray()
    track += varlen(0) + b"\xFF\x51\x03" + (60_000_000 // 112).to_bytes(3, "big")  # tempo
    track += varlen(0) + b"\xFF\x58\x04\x04\x02\x18\x08"  # 4/4
    track += varlen(0) + bytes([0xC0, 10])  # music box
    track += varlen(0) + bytes([0xC1, 45])  # pizzicato strings
    now = 0
    for tick, _, data in events:
        track += varlen(tick - now) + data
        now = tick
    # The track lasts exactly its eight bars, so that the music loops in time.
    track += varlen(len(bass) * 4 * tpq - now) + b"\xFF\x2F\x00"
    header = b"MThd" + struct.pack(">IHHH", 6, 0, 1, tpq)
    with open(os.path.join(HERE, "music.mid"), "wb") as f:
        f.write(header + b"MTrk" + struct.pack(">I", len(track)) + bytes(track))


def main():
    write_wav("click.wav", click())
    write_wav("turn.wav", turn())
    write_wav("place.wav", place())
    write_wav("win.wav", win())
    write_wav("lose.wav", lose())
    write_wav("quit.wav", quit_sound())
    music()


if __name__ == "__main__":
    main()
