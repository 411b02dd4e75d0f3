#!/usr/bin/python3
"""Fumora's sounds, synthesised from nothing but arithmetic.

usage: synth.py OUTDIR
Writes blow2.wav, hurt.wav, good.wav, levelstart.wav and happydays.wav (the
music before MP3 encoding) as 44.1 kHz, 16-bit mono. Noise comes from seeded
generators, so every run writes the same bytes.
"""
import math
import os
import random
import struct
import sys
import wave

RATE = 44100
TAU = 2.0 * math.pi


def midi_hz(note):
    return 440.0 * 2.0 ** ((note - 69) / 12.0)


def db(x):
    return 10.0 ** (x / 20.0)


def normalise(buf, peak_dbfs):
    peak = max(abs(v) for v in buf) or 1.0
    k = db(peak_dbfs) / peak
    return [v * k for v in buf]


def fade_ends(buf, fade_in_s, fade_out_s):
    n_in = int(fade_in_s * RATE)
    n_out = int(fade_out_s * RATE)
    for i in range(min(n_in, len(buf))):
        buf[i] *= i / n_in
    for i in range(min(n_out, len(buf))):
        buf[len(buf) - 1 - i] *= i / n_out
    return buf


def write_wav(path, buf):
    frames = bytearray()
    for v in buf:
        s = int(round(v * 32767.0))
        frames += struct.pack("<h", max(-32767, min(32767, s)))
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(bytes(frames))


class StateVariable:
    """Chamberlin state-variable filter; cutoff and resonance may change per sample."""

    def __init__(self):
        self.low = 0.0
        self.band = 0.0

    def step(self, x, cutoff_hz, q):
        f = 2.0 * math.sin(math.pi * min(cutoff_hz, RATE / 6.0) / RATE)
        self.low += f * self.band
        high = x - self.low - q * self.band
        self.band += f * high
        return self.low, self.band, high


# --- effects ---------------------------------------------------------------

def blow():
    """A breathy whoosh: band-passed noise whose centre rises then sinks."""
    rnd = random.Random(1101)
    n = int(0.42 * RATE)
    svf = StateVariable()
    soft = 0.0
    out = []
    for i in range(n):
        t = i / n
        env = min(1.0, t / 0.12) * (1.0 - t) ** 1.6
        centre = 700.0 + 2200.0 * math.sin(math.pi * min(1.0, t * 1.3)) ** 1.5
        _, band, _ = svf.step(rnd.uniform(-1.0, 1.0), centre, 0.55)
        soft += 0.35 * (band - soft)  # take the hiss off the top
        out.append(soft * env)
    return fade_ends(normalise(out, -3.0), 0.004, 0.02)


def hurt():
    """A low, rounded bump: a falling sine thump with a soft, dull knock."""
    rnd = random.Random(2202)
    n = int(0.36 * RATE)
    svf = StateVariable()
    out = []
    phase = 0.0
    for i in range(n):
        t = i / RATE
        freq = 55.0 + 130.0 * math.exp(-t * 18.0)
        phase += TAU * freq / RATE
        body = math.sin(phase) * math.exp(-t * 9.0)
        low, _, _ = svf.step(rnd.uniform(-1.0, 1.0), 500.0, 1.2)
        knock = low * math.exp(-t * 40.0) * 1.6
        x = math.tanh(1.8 * (body + knock))
        out.append(x * min(1.0, t / 0.003))
    return fade_ends(normalise(out, -3.0), 0.002, 0.03)


def bell(freq, t):
    """A small glassy bell, t seconds after the strike."""
    return (math.sin(TAU * freq * t) * math.exp(-t * 6.0)
            + 0.45 * math.sin(TAU * freq * 2.76 * t) * math.exp(-t * 14.0)
            + 0.2 * math.sin(TAU * freq * 5.4 * t) * math.exp(-t * 30.0))


def good():
    """A bright pop followed by two quick rising chimes."""
    n = int(0.62 * RATE)
    out = [0.0] * n
    # the pop: a sine chirp blip
    phase = 0.0
    for i in range(int(0.05 * RATE)):
        t = i / RATE
        phase += TAU * (500.0 + 9000.0 * t) / RATE
        out[i] += 0.7 * math.sin(phase) * math.exp(-t * 90.0) * min(1.0, t / 0.001)
    for start, note in ((0.02, 88), (0.10, 95)):  # E6, B6
        s = int(start * RATE)
        f = midi_hz(note)
        for i in range(n - s):
            t = i / RATE
            out[s + i] += 0.5 * bell(f, t) * min(1.0, t / 0.002)
    return fade_ends(normalise(out, -3.0), 0.001, 0.08)


def brass(freq, t, length):
    """A soft synth-horn note: a few harmonics, slight vibrato, swelling brightness."""
    vib = 1.0 + 0.004 * math.sin(TAU * 5.5 * t) * min(1.0, t / 0.15)
    a = min(1.0, t / 0.018)
    r = 1.0 if t < length else max(0.0, 1.0 - (t - length) / 0.08)
    bright = min(1.0, 0.4 + t * 4.0)
    p = TAU * freq * vib * t
    v = (math.sin(p) + 0.5 * bright * math.sin(2 * p) + 0.3 * bright * math.sin(3 * p)
         + 0.15 * bright * math.sin(4 * p) + 0.07 * bright * math.sin(5 * p))
    return v * a * r


def level_start():
    """A short fanfare: quick rising arpeggio, then a held major chord."""
    n = int(1.35 * RATE)
    out = [0.0] * n
    notes = [(0.00, 0.10, [67]), (0.11, 0.10, [72]), (0.22, 0.10, [76]),
             (0.36, 0.80, [79, 76, 72, 60])]  # G4 C5 E5, then C major
    for start, length, chord in notes:
        s = int(start * RATE)
        for note in chord:
            f = midi_hz(note)
            gain = 0.5 if note >= 72 else 0.3
            for i in range(min(n - s, int((length + 0.08) * RATE))):
                out[s + i] += gain * brass(f, i / RATE, length)
    # a little shimmer on the last chord
    s = int(0.36 * RATE)
    for i in range(n - s):
        t = i / RATE
        out[s + i] += 0.12 * bell(midi_hz(91), t)
    return fade_ends(normalise(out, -3.0), 0.002, 0.1)


# --- music -----------------------------------------------------------------
# 120 beats a minute, 16 bars of 4/4: exactly 32 s. Every note is rendered into
# a circular buffer, so the tails of the last bar ring on into the first and the
# tune loops with no seam at all.

BPM = 120.0
BEAT = 60.0 / BPM
BARS = 16

CHORDS = ["C", "Am", "F", "G", "C", "Am", "Dm/G", "C",
          "F", "G", "Em", "Am", "F", "G", "C", "G"]
TRIADS = {"C": (60, 64, 67), "Am": (57, 60, 64), "F": (53, 57, 60), "G": (55, 59, 62),
          "Dm": (57, 62, 65), "Em": (55, 59, 64)}
ROOTS = {"C": 36, "Am": 33, "F": 41, "G": 31, "Dm": 38, "Em": 40}

# (beat in bar, length in beats, MIDI note), one row per bar.
MELODY = [
    [(0, .5, 76), (.5, .5, 79), (1, 1, 84), (2, .5, 83), (2.5, .5, 81), (3, 1, 79)],
    [(0, 1, 76), (1, .5, 81), (1.5, .5, 79), (2, 1, 76), (3, 1, 72)],
    [(0, .5, 77), (.5, .5, 81), (1, 1, 84), (2, .5, 81), (2.5, .5, 77), (3, 1, 81)],
    [(0, 1.5, 79), (1.5, .5, 77), (2, .5, 76), (2.5, .5, 74), (3, 1, 71)],
    [(0, .5, 76), (.5, .5, 79), (1, .5, 84), (1.5, .5, 86), (2, 1, 88), (3, 1, 84)],
    [(0, .5, 81), (.5, .5, 84), (1, 1, 88), (2, .5, 86), (2.5, .5, 84), (3, 1, 81)],
    [(0, 1, 77), (1, 1, 81), (2, .5, 79), (2.5, .5, 81), (3, 1, 83)],
    [(0, 2, 84), (2, 1, 79), (3, 1, 76)],
    [(0, 1, 81), (1, .5, 84), (1.5, .5, 81), (2, 1, 77), (3, 1, 81)],
    [(0, 1, 83), (1, .5, 86), (1.5, .5, 83), (2, 2, 79)],
    [(0, .5, 79), (.5, .5, 76), (1, .5, 79), (1.5, .5, 83), (2, 1, 88), (3, 1, 86)],
    [(0, 1, 84), (1, .5, 83), (1.5, .5, 81), (2, 2, 76)],
    [(0, .5, 77), (.5, .5, 79), (1, .5, 81), (1.5, .5, 84), (2, 1, 86), (3, 1, 84)],
    [(0, .5, 83), (.5, .5, 81), (1, 1, 79), (2, .5, 74), (2.5, .5, 79), (3, 1, 83)],
    [(0, 1, 84), (1, .5, 76), (1.5, .5, 79), (2, 1, 84), (3, 1, 88)],
    [(0, 1.5, 86), (1.5, .5, 83), (2, 1, 79), (3, 1, 74)],
]


def add_note(buf, start_s, dur_s, voice, *args):
    n = len(buf)
    s = int(round(start_s * RATE))
    for i in range(int(dur_s * RATE)):
        buf[(s + i) % n] += voice(i / RATE, *args)


def v_melody(t, f, length):
    # a mellow mallet: fundamental, a hollow octave, a quick woody click
    a = min(1.0, t / 0.006)
    d = math.exp(-t * 3.2)
    r = 1.0 if t < length else max(0.0, 1.0 - (t - length) / 0.12)
    return a * r * (d * math.sin(TAU * f * t)
                    + 0.35 * math.exp(-t * 6.0) * math.sin(TAU * 2 * f * t)
                    + 0.12 * math.exp(-t * 40.0) * math.sin(TAU * 4 * f * t))


def v_bass(t, f, length):
    a = min(1.0, t / 0.008)
    r = 1.0 if t < length else max(0.0, 1.0 - (t - length) / 0.05)
    return a * r * math.exp(-t * 2.5) * (math.sin(TAU * f * t) + 0.3 * math.sin(TAU * 2 * f * t))


def v_chord(t, f):
    # short offbeat pluck
    a = 0.22 * min(1.0, t / 0.004)
    return a * math.exp(-t * 14.0) * (math.sin(TAU * f * t) + 0.4 * math.sin(TAU * 2 * f * t)
                                     + 0.15 * math.sin(TAU * 3 * f * t))


def v_kick(t):
    return math.sin(TAU * (50.0 * t + 60.0 * (1 - math.exp(-t * 30.0)) / 30.0)) * math.exp(-t * 14.0)


def music():
    n = int(round(BARS * 4 * BEAT * RATE))
    mel = [0.0] * n
    acc = [0.0] * n
    for bar in range(BARS):
        t0 = bar * 4 * BEAT
        for beat, length, note in MELODY[bar]:
            add_note(mel, t0 + beat * BEAT, length * BEAT + 0.14, v_melody, midi_hz(note), length * BEAT)
        # a bar holds one chord, or two ("Dm/G") for half a bar each
        halves = CHORDS[bar].split("/")
        span = 4 // len(halves)
        for h, chord in enumerate(halves):
            h0 = t0 + h * span * BEAT
            root = ROOTS[chord]
            bass = ((0, .9, root), (1.5, .4, root), (2, .9, root + 7), (3, .9, root + 12))
            for beat, length, note in bass[:2] if span == 2 else bass:
                add_note(acc, h0 + beat * BEAT, length * BEAT + 0.05, v_bass, midi_hz(note), length * BEAT)
            for k in range(span):
                for note in TRIADS[chord]:
                    add_note(acc, h0 + (k + 0.5) * BEAT, 0.3, v_chord, midi_hz(note))
        for beat in (0, 2):
            add_note(acc, t0 + beat * BEAT, 0.3, lambda t: 0.9 * v_kick(t))
    # a light echo on the melody, three eighths late, run round the loop twice
    d = int(round(1.5 * BEAT * RATE))
    wet = [0.0] * n
    for _ in range(2):
        for i in range(n):
            wet[i] = mel[i] + 0.28 * wet[i - d]
    # shaker: high-passed seeded noise on every eighth, offbeats stronger
    rnd = random.Random(4404)
    hat = [0.0] * n
    for k in range(BARS * 8):
        s = int(round(k * 0.5 * BEAT * RATE))
        g = 0.16 if k % 2 else 0.08
        prev = 0.0
        for i in range(int(0.06 * RATE)):
            x = rnd.uniform(-1.0, 1.0)
            hat[(s + i) % n] += g * (x - prev) * math.exp(-i / RATE * 70.0)
            prev = x
    mix = [0.42 * wet[i] + 0.5 * acc[i] + hat[i] for i in range(n)]
    return normalise(mix, -6.0)


def main():
    outdir = sys.argv[1]
    for name, make in (("blow2", blow), ("hurt", hurt), ("good", good),
                       ("levelstart", level_start), ("happydays", music)):
        write_wav(os.path.join(outdir, name + ".wav"), make())


if __name__ == "__main__":
    main()
