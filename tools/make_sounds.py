#!/usr/bin/env python3
"""Synthesizes the program's three short sounds into app/sounds/ (16-bit mono WAV).

START: a rising two-note chime; MINIMIZE: a short falling swoosh; BALLOON: a soft pop.
Run it again only to change the sounds; its output is committed.
"""
import math
import os
import struct
import wave

RATE = 22050


def envelope(i, n, attack=0.01, release=0.6):
    t = i / RATE
    a = min(1.0, t / attack) if attack else 1.0
    r = max(0.0, 1.0 - max(0, i - n * (1 - release)) / (n * release))
    return a * r


def tone(freqs, seconds, volume=0.35):
    n = int(RATE * seconds)
    out = []
    for i in range(n):
        t = i / RATE
        v = sum(math.sin(2 * math.pi * f * t) for f in freqs) / len(freqs)
        out.append(v * envelope(i, n) * volume)
    return out


def sweep(f0, f1, seconds, volume=0.3):
    n = int(RATE * seconds)
    out, phase = [], 0.0
    for i in range(n):
        f = f0 + (f1 - f0) * i / n
        phase += 2 * math.pi * f / RATE
        out.append(math.sin(phase) * envelope(i, n, 0.005, 0.8) * volume)
    return out


def write(path, samples):
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", int(max(-1, min(1, s)) * 32767)) for s in samples))


def main():
    out = os.path.join(os.path.dirname(__file__), "..", "app", "sounds")
    os.makedirs(out, exist_ok=True)
    write(os.path.join(out, "start.wav"), tone([523.25, 1046.5], 0.16) + tone([783.99, 1567.98], 0.24))
    write(os.path.join(out, "minimize.wav"), sweep(900, 300, 0.14))
    write(os.path.join(out, "balloon.wav"), sweep(300, 700, 0.05, 0.35) + tone([880], 0.07, 0.2))


if __name__ == "__main__":
    main()
