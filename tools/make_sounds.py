#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Writes the game's sound cues and its two music loops into assets/audio, the
same bytes every run. Each file is named after the clip the audio player asks
for (a clip's name is its file stem): short synthesized tones, chords and
noise for the cues, two eight-second music loops whose last sample leads
back into the first, a one-second engine loop per player car, the tyres'
screech loop and the knock of a collision. Mono 16-bit WAV; the loops at a lower rate to stay small.

    python3 tools/make_sounds.py [OUT_DIR]
"""
import math
import struct
import sys
import wave
from pathlib import Path

CUE_RATE = 22050
MUSIC_RATE = 11025


class Noise:
    """A fixed white-noise sequence."""

    def __init__(self, seed=1):
        self.s = seed

    def next(self):
        self.s = (self.s * 1103515245 + 12345) % (1 << 31)
        return self.s / float(1 << 30) - 1.0


def note(name):
    """Frequency of a note such as "C5" or "Eb4"."""
    steps = {"C": -9, "D": -7, "E": -5, "F": -4, "G": -2, "A": 0, "B": 2}
    n = steps[name[0]]
    rest = name[1:]
    if rest.startswith("b"):
        n -= 1
        rest = rest[1:]
    elif rest.startswith("#"):
        n += 1
        rest = rest[1:]
    return 440.0 * 2 ** ((n + 12 * (int(rest) - 4)) / 12.0)


class Track:
    def __init__(self, seconds, rate):
        self.rate = rate
        self.buf = [0.0] * int(seconds * rate)

    def tone(self, start, length, freq, amp=0.3, shape="sine", attack=0.005, release=0.05, slide=0.0, wrap=False):
        """A tone; `slide` moves its pitch by that factor over its length."""
        n = int(length * self.rate)
        s0 = int(start * self.rate)
        phase = 0.0
        for i in range(n):
            t = i / self.rate
            env = min(1.0, t / attack if attack else 1.0, (length - t) / release if release else 1.0)
            f = freq * (1 + slide * t / length)
            phase += f / self.rate
            p = phase % 1.0
            if shape == "sine":
                v = math.sin(2 * math.pi * p)
            elif shape == "square":
                v = 1.0 if p < 0.5 else -1.0
                v *= 0.5
            elif shape == "saw":
                v = (2 * p - 1) * 0.6
            else:  # triangle
                v = 4 * abs(p - 0.5) - 1
            k = s0 + i
            if wrap:
                k %= len(self.buf)
            if 0 <= k < len(self.buf):
                self.buf[k] += amp * max(0.0, env) * v

    def noise(self, start, length, amp=0.2, decay=20.0, seed=3, smooth=0.0, wrap=False):
        """A noise burst falling off at `decay` per second; `smooth` (0..1) darkens it."""
        gen = Noise(seed)
        n = int(length * self.rate)
        s0 = int(start * self.rate)
        last = 0.0
        for i in range(n):
            t = i / self.rate
            last = last * smooth + gen.next() * (1 - smooth)
            env = math.exp(-decay * t) * min(1.0, (length - t) / 0.005)
            k = s0 + i
            if wrap:
                k %= len(self.buf)
            if 0 <= k < len(self.buf):
                self.buf[k] += amp * env * last

    def write(self, path):
        peak = max(1e-9, max(abs(v) for v in self.buf))
        scale = min(1.0, 0.9 / peak)
        data = b"".join(struct.pack("<h", int(round(max(-1.0, min(1.0, v * scale)) * 32767))) for v in self.buf)
        with wave.open(str(path), "wb") as w:
            w.setnchannels(1)
            w.setsampwidth(2)
            w.setframerate(self.rate)
            w.writeframes(data)


def arpeggio(notes, step, length, amp=0.3, shape="triangle", tail=0.25):
    t = Track(step * (len(notes) - 1) + length + tail, CUE_RATE)
    for i, n in enumerate(notes):
        t.tone(i * step, length, note(n), amp, shape, release=length * 0.6)
    return t


def chord(notes, length, amp=0.22, shape="triangle"):
    t = Track(length + 0.05, CUE_RATE)
    for n in notes:
        t.tone(0, length, note(n), amp, shape, attack=0.01, release=length * 0.8)
    return t


def cues():
    out = {}
    click = Track(0.06, CUE_RATE)
    click.tone(0, 0.04, 1800, 0.35, "sine", attack=0.001, release=0.03)
    click.noise(0, 0.02, 0.25, decay=200)
    out["button_click"] = click
    out["level_complete"] = arpeggio(["C5", "E5", "G5", "C6", "E6"], 0.12, 0.35, shape="square", tail=0.3)
    out["level_fail"] = arpeggio(["G4", "Eb4", "C4", "G3"], 0.2, 0.4, shape="saw", tail=0.3)
    out["accept_mission"] = arpeggio(["G4", "D5"], 0.1, 0.2, shape="square")
    out["select_car"] = arpeggio(["E5", "A5"], 0.07, 0.12, shape="triangle", tail=0.05)
    bought = chord(["C5", "E5", "G5"], 0.45)
    bought.tone(0.05, 0.4, note("C7"), 0.12, "sine", release=0.35)
    out["purchased"] = bought
    go = Track(0.55, CUE_RATE)
    go.tone(0, 0.5, note("C4"), 0.3, "saw", attack=0.02, release=0.15, slide=1.0)
    go.tone(0, 0.5, note("G4"), 0.2, "square", attack=0.02, release=0.15, slide=1.0)
    out["lets_go"] = go
    out["check_point"] = arpeggio(["A5", "E6"], 0.09, 0.22, shape="sine", tail=0.1)
    out["coin"] = arpeggio(["B5", "E6"], 0.07, 0.2, shape="square", tail=0.05)
    out["parked"] = chord(["F4", "A4", "C5", "F5"], 0.6)
    buzz = Track(0.4, CUE_RATE)
    buzz.tone(0, 0.16, 110, 0.35, "square", release=0.03)
    buzz.tone(0.2, 0.18, 98, 0.35, "square", release=0.05)
    out["no_money"] = buzz
    whoosh = Track(0.4, CUE_RATE)
    whoosh.noise(0, 0.38, 0.5, decay=6, smooth=0.85, seed=11)
    whoosh.tone(0, 0.35, 300, 0.1, "sine", attack=0.05, release=0.2, slide=1.5)
    out["car_change"] = whoosh
    for name in ("three", "two", "one"):
        beep = Track(0.3, CUE_RATE)
        beep.tone(0, 0.25, 660, 0.35, "square", release=0.05)
        out[name] = beep
    final = Track(0.75, CUE_RATE)
    final.tone(0, 0.7, 1320, 0.3, "square", release=0.2)
    final.tone(0, 0.7, 660, 0.2, "square", release=0.2)
    out["go"] = final
    return out


def menu_loop():
    """Four bars of calm chords at 120 beats a minute: eight seconds."""
    t = Track(8.0, MUSIC_RATE)
    bars = [["C4", "E4", "G4"], ["A3", "C4", "E4"], ["F3", "A3", "C4"], ["G3", "B3", "D4"]]
    bass = ["C3", "A2", "F2", "G2"]
    for b, notes in enumerate(bars):
        for n in notes:
            t.tone(b * 2.0, 1.95, note(n), 0.12, "triangle", attack=0.08, release=0.5)
        t.tone(b * 2.0, 1.9, note(bass[b]), 0.2, "sine", attack=0.02, release=0.3)
        for k, n in enumerate([notes[0], notes[2], notes[1], notes[2]]):
            t.tone(b * 2.0 + k * 0.5, 0.35, note(n) * 2, 0.07, "sine", release=0.2)
    return t


def play_loop():
    """A driving beat with a bass line, 130 beats a minute, sixteen beats (about 7.4 s)."""
    beat = 60.0 / 130
    t = Track(16 * beat, MUSIC_RATE)
    line = ["E2", "E2", "G2", "A2"] * 4
    for i in range(16):
        at = i * beat
        t.tone(at, 0.1, 60, 0.45, "sine", attack=0.001, release=0.08, slide=-0.5)  # kick
        t.noise(at + beat / 2, 0.06, 0.12, decay=60, seed=5 + i)  # off-beat hat
        if i % 4 == 2:
            t.noise(at, 0.15, 0.25, decay=25, smooth=0.3, seed=40 + i)  # snare
        t.tone(at, beat * 0.9, note(line[i]), 0.18, "saw", attack=0.005, release=0.1)
        t.tone(at + beat / 2, beat * 0.4, note(line[i]) * 2, 0.08, "saw", attack=0.005, release=0.08)
    riff = ["B4", "D5", "E5", "D5", "B4", "A4", "G4", "A4"]
    for i, n in enumerate(riff):
        t.tone(i * 2 * beat, 1.6 * beat, note(n), 0.07, "square", attack=0.01, release=0.3)
    return t


# Each player car's engine: its firing note at idle (Hz), how many firing
# pulses make one turn of its note, and how rough it runs. One-second loops
# whose note divides the second evenly, so the loop joins without a click; the
# game raises the rate of the loop with the engine's speed.
ENGINES = {
    "engine_hatch": (60, [1.0, 0.5, 0.3, 0.15], 0.10),
    "engine_saloon": (52, [1.0, 0.6, 0.25, 0.12], 0.06),
    "engine_pickup": (36, [1.0, 0.8, 0.5, 0.35, 0.2], 0.16),
    "engine_muscle": (40, [1.0, 0.9, 0.6, 0.4, 0.25], 0.22),
    "engine_sports": (75, [1.0, 0.45, 0.35, 0.3, 0.2], 0.08),
}


def engine_loop(base, harmonics, rough):
    t = Track(1.0, CUE_RATE)
    n = len(t.buf)
    gen = Noise(int(base * 7))
    # A rough engine: each firing pulse a little louder or softer than the last.
    pulses = [1.0 + rough * gen.next() for _ in range(base)]
    for i in range(n):
        phase = base * i / n
        k = int(phase) % base
        v = sum(a * math.sin(2 * math.pi * (h + 1) * phase) for h, a in enumerate(harmonics))
        t.buf[i] = 0.25 * v * pulses[k]
    return t


def screech():
    """A tyre sliding: a wavering squeal over darkened noise, a one-second loop."""
    t = Track(1.0, CUE_RATE)
    n = len(t.buf)
    gen = Noise(17)
    last = 0.0
    for i in range(n):
        x = i / n
        last = last * 0.6 + gen.next() * 0.4
        squeal = math.sin(2 * math.pi * (1100 * x + 6 * math.sin(2 * math.pi * 3 * x)))
        # The noise fades out at both ends so the loop joins.
        edge = min(1.0, x / 0.05, (1 - x) / 0.05)
        t.buf[i] = 0.35 * squeal + 0.3 * last * edge
    return t


def thump():
    """A body knock: a low falling thud and a short crunch."""
    t = Track(0.35, CUE_RATE)
    t.tone(0, 0.3, 90, 0.6, "sine", attack=0.002, release=0.25, slide=-0.5)
    t.noise(0, 0.12, 0.35, decay=35, smooth=0.5, seed=23)
    return t


def main():
    out = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).resolve().parent.parent / "assets" / "audio"
    out.mkdir(parents=True, exist_ok=True)
    for name, track in cues().items():
        track.write(out / (name + ".wav"))
    menu_loop().write(out / "main_menu.wav")
    play_loop().write(out / "game_play.wav")
    for name, (base, harmonics, rough) in ENGINES.items():
        engine_loop(base, harmonics, rough).write(out / (name + ".wav"))
    screech().write(out / "tyre_screech.wav")
    thump().write(out / "thump.wav")


if __name__ == "__main__":
    main()
