#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Writes the plain sine-tone clips of assets/audio, the same bytes every run.

beep.wav  0.15 s at 880 Hz, for short cues and the audio device tests
tone.wav  1.0 s at 440 Hz
Each tone fades in and out over 5 ms so it starts and ends without a click.
"""
import math
import struct
import sys
import wave
from pathlib import Path

RATE = 22050
FADE = 0.005


def write_tone(path, frequency, seconds, amplitude=0.4):
    frames = int(RATE * seconds)
    fade = int(RATE * FADE)
    samples = bytearray()
    for i in range(frames):
        envelope = min(1.0, i / fade, (frames - 1 - i) / fade)
        value = amplitude * envelope * math.sin(2 * math.pi * frequency * i / RATE)
        samples += struct.pack("<h", int(round(value * 32767)))
    with wave.open(str(path), "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(bytes(samples))


def main():
    out = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).resolve().parent.parent / "assets" / "audio"
    out.mkdir(parents=True, exist_ok=True)
    write_tone(out / "beep.wav", 880, 0.15)
    write_tone(out / "tone.wav", 440, 1.0)


if __name__ == "__main__":
    main()
