#!/usr/bin/python3
"""Fumora's sounds, synthesised from nothing but arithmetic.

usage: synth.py OUTDIR
Writes blow2.wav, hurt.wav, good.wav and levelstart.wav (44.1 kHz, 16-bit
mono) and happydays.wav (the music before MP3 encoding, 44.1 kHz, 16-bit
stereo). Noise comes from seeded generators and nothing depends on the clock,
so every run writes the same bytes.

Every note is shaped by an envelope that starts and ends at zero with a
raised-cosine curve: no note starts or stops on a jump, which the ear hears as
a click and a spectrogram shows as a vertical line through every frequency.
"""
import math
import os
import random
import sys
import wave
from array import array

RATE = 44100
TAU = 2.0 * math.pi

# Peaks of the effects, in dBFS. The game plays them over the music and over each other: Space
# held blows every 0.34 s, and a blow, the tail of the one before, a hit's "good" and a "hurt"
# can all sound at once. Their peaks added up stay below full scale, and the blows' steady layer
# sits a few LU over the music rather than burying it.
PEAK_DBFS = {"blow2": -10.3, "hurt": -10.0, "good": -12.0, "levelstart": -9.0}


def midi_hz(note):
    return 440.0 * 2.0 ** ((note - 69) / 12.0)


def db(x):
    return 10.0 ** (x / 20.0)


def smooth(x):
    """0 below 0, 1 above 1, a raised-cosine S in between (no corner at either end)."""
    if x <= 0.0:
        return 0.0
    if x >= 1.0:
        return 1.0
    return 0.5 - 0.5 * math.cos(math.pi * x)


def gate(t, attack, hold, release):
    """Rises over `attack`, stays at 1 until `hold`, falls to 0 over `release`."""
    return smooth(t / attack) * (1.0 - smooth((t - hold) / release))


def normalise(buf, peak_dbfs):
    peak = max(abs(v) for v in buf) or 1.0
    k = db(peak_dbfs) / peak
    return array("d", (v * k for v in buf))


def fade_ends(buf, fade_in_s, fade_out_s):
    n_in = int(fade_in_s * RATE)
    n_out = int(fade_out_s * RATE)
    n = len(buf)
    for i in range(min(n_in, n)):
        buf[i] *= smooth(i / n_in)
    for i in range(min(n_out, n)):
        buf[n - 1 - i] *= smooth(i / n_out)
    return buf


def write_wav(path, channels):
    """channels: one or two equally long sequences of floats in -1..1."""
    pcm = array("h")
    for frame in zip(*channels):
        for v in frame:
            pcm.append(max(-32767, min(32767, int(round(v * 32767.0)))))
    if sys.byteorder != "little":
        pcm.byteswap()
    with wave.open(path, "wb") as w:
        w.setnchannels(len(channels))
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(pcm.tobytes())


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
    """A puff of breath: a low rush of noise whose centre rises then sinks, pressed a little
    so it carries without a high peak, with a faint airy hiss on top. It keeps out of 1-5 kHz,
    where the tune's lead sings."""
    rnd = random.Random(1101)
    n = int(0.42 * RATE)
    body_filter, hiss_filter = StateVariable(), StateVariable()
    body, hiss = [], []
    for i in range(n):
        t = i / n
        centre = 260.0 + 600.0 * math.sin(math.pi * min(1.0, t * 1.3)) ** 1.5
        x = rnd.uniform(-1.0, 1.0)
        low, band, _ = body_filter.step(x, centre, 1.0)
        body.append(band + 0.5 * low)
        _, band, _ = hiss_filter.step(x, 7000.0, 1.0)
        hiss.append(band)
    rms = math.sqrt(sum(v * v for v in body) / n)
    # a soft saturation that lowers the noise's peaks, then two low-passes take the top off it
    # again: the rush is darker than the breath's hiss, which stays faint
    top, top2 = StateVariable(), StateVariable()
    out = []
    for i in range(n):
        t = i / n
        env = smooth(t / 0.08) * (1.0 - t) ** 1.2
        pressed = math.tanh(body[i] / rms)
        dark, _, _ = top.step(pressed, 1000.0, 1.3)
        dark, _, _ = top2.step(dark, 1400.0, 1.3)
        out.append((dark + 0.03 * hiss[i]) * env)
    return fade_ends(normalise(out, PEAK_DBFS["blow2"]), 0.004, 0.03)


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
        out.append(x * smooth(t / 0.004))
    return fade_ends(normalise(out, PEAK_DBFS["hurt"]), 0.002, 0.05)


def bell(freq, t, ring=6.0):
    """A small glassy bell, t seconds after the strike (before its envelope); `ring` is how
    fast its fundamental dies away."""
    return (math.sin(TAU * freq * t) * math.exp(-t * ring)
            + 0.45 * math.sin(TAU * freq * 2.76 * t) * math.exp(-t * 14.0)
            + 0.2 * math.sin(TAU * freq * 5.4 * t) * math.exp(-t * 30.0))


def good():
    """A bright pop followed by two quick rising chimes."""
    n = int(0.62 * RATE)
    out = [0.0] * n
    # the pop: a sine chirp blip, shaped so it has died away by 60 ms
    phase = 0.0
    for i in range(int(0.06 * RATE)):
        t = i / RATE
        phase += TAU * (500.0 + 9000.0 * t) / RATE
        out[i] += 0.7 * math.sin(phase) * math.exp(-t * 70.0) * gate(t, 0.003, 0.03, 0.03)
    # The chimes ring short, and the higher one answers softer: they sit where the tune's lead
    # sings, and a hit comes often.
    for start, note, gain in ((0.02, 88, 0.5), (0.10, 95, 0.35)):  # E6, B6
        s = int(start * RATE)
        f = midi_hz(note)
        for i in range(n - s):
            t = i / RATE
            out[s + i] += gain * bell(f, t, 14.0) * smooth(t / 0.006)
    return fade_ends(normalise(out, PEAK_DBFS["good"]), 0.002, 0.12)


BRASS_RELEASE = 0.22  # s: the chord dies away rather than stops


def brass(freq, t, length):
    """A soft synth-horn note: a few harmonics, slight vibrato, swelling brightness."""
    # vibrato 0.4 % deep, as a swing of the phase so the pitch stays put on average
    vibrato = 0.004 * freq / 5.5 * smooth(t / 0.15)
    bright = min(1.0, 0.4 + t * 4.0)
    p = TAU * freq * t + vibrato * math.sin(TAU * 5.5 * t)
    v = (math.sin(p) + 0.5 * bright * math.sin(2 * p) + 0.3 * bright * math.sin(3 * p)
         + 0.15 * bright * math.sin(4 * p) + 0.07 * bright * math.sin(5 * p))
    return v * gate(t, 0.025, length, BRASS_RELEASE)


def level_start():
    """A short fanfare: quick rising arpeggio, then a held major chord."""
    n = int(1.35 * RATE)
    out = [0.0] * n
    notes = [(0.00, 0.09, [67]), (0.11, 0.09, [72]), (0.22, 0.09, [76]),
             (0.36, 0.64, [79, 76, 72, 60])]  # G4 C5 E5, then C major
    for start, length, chord in notes:
        s = int(start * RATE)
        for note in chord:
            f = midi_hz(note)
            gain = 0.5 if note >= 72 else 0.3
            for i in range(min(n - s, int((length + BRASS_RELEASE) * RATE))):
                out[s + i] += gain * brass(f, i / RATE, length)
    # a little shimmer on the last chord, struck softly
    s = int(0.36 * RATE)
    for i in range(n - s):
        t = i / RATE
        out[s + i] += 0.12 * bell(midi_hz(91), t) * smooth(t / 0.012)
    return fade_ends(normalise(out, PEAK_DBFS["levelstart"]), 0.002, 0.15)


# --- music -----------------------------------------------------------------
# 120 beats a minute, 56 bars of 4/4: A (16 bars), B (16), A' (16) and a bridge
# (8), exactly 112 s. Every note is rendered into a circular pair of buffers,
# so the tails of the bridge ring on into the first bar of A and the loop has
# no seam at all.

BEAT = 22050  # frames: 120 bpm
BAR = 4 * BEAT

TRIADS = {"C": (60, 64, 67), "Am": (57, 60, 64), "F": (53, 57, 60), "G": (55, 59, 62),
          "Dm": (57, 62, 65), "Em": (55, 59, 64), "Bb": (58, 62, 65), "D7": (54, 57, 60, 62),
          "G7": (53, 55, 59, 62)}
ROOTS = {"C": 36, "Am": 33, "F": 41, "G": 31, "Dm": 38, "Em": 40, "Bb": 34, "D7": 38,
         "G7": 31}

# One chord per bar ("Dm/G": two chords of half a bar each).
CHORDS_A = ["C", "Am", "F", "G", "C", "Am", "Dm/G", "C",
            "F", "G", "Em", "Am", "F", "G", "C", "G"]
CHORDS_B = ["F", "C", "Dm", "Bb", "F", "C", "Bb", "C",
            "Dm", "Bb", "F", "C", "Bb", "C", "Dm", "G"]
CHORDS_BRIDGE = ["Am", "F", "C", "G", "Am", "F", "D7", "G7"]

# (beat in bar, length in beats, MIDI note), one row per bar.
MELODY_A = [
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
MELODY_B = [
    [(0, 1.5, 81), (1.5, .5, 79), (2, 1, 77), (3, 1, 72)],
    [(0, 2, 76), (2, 1, 79), (3, 1, 72)],
    [(0, 1.5, 74), (1.5, .5, 77), (2, 1, 81), (3, 1, 79)],
    [(0, 3, 77), (3, .5, 74), (3.5, .5, 77)],
    [(0, 1.5, 81), (1.5, .5, 82), (2, 1, 84), (3, 1, 81)],
    [(0, 1, 79), (1, 1, 76), (2, 2, 72)],
    [(0, 1, 74), (1, 1, 77), (2, 1, 82), (3, 1, 81)],
    [(0, 4, 79)],
    [(0, 1, 77), (1, 1, 81), (2, 1.5, 86), (3.5, .5, 84)],
    [(0, 2, 82), (2, 1, 77), (3, 1, 74)],
    [(0, 1, 72), (1, 1, 77), (2, 1, 81), (3, 1, 84)],
    [(0, 3, 84), (3, 1, 79)],
    [(0, 1, 82), (1, .5, 81), (1.5, .5, 79), (2, 2, 77)],
    [(0, 1, 76), (1, 1, 79), (2, 2, 84)],
    [(0, 1.5, 81), (1.5, .5, 79), (2, 2, 77)],
    [(0, 1, 74), (1, 1, 79), (2, 1, 83), (3, 1, 86)],
]
MELODY_BRIDGE = [
    [(0, 2, 76), (2, 2, 72)],
    [(0, 2, 77), (2, 2, 81)],
    [(0, 3, 79), (3, 1, 76)],
    [(0, 4, 74)],
    [(0, 2, 81), (2, 2, 84)],
    [(0, 2, 84), (2, 1, 81), (3, 1, 77)],
    [(0, 2, 78), (2, 2, 81)],
    [(0, 2, 79), (2, 1, 77), (3, 1, 74)],
]
C_MAJOR = (0, 2, 4, 5, 7, 9, 11)


def third_up(note):
    """The note two steps up the C major scale (a diatonic third)."""
    octave, pitch = divmod(note, 12)
    step = C_MAJOR.index(pitch) + 2
    return 12 * (octave + step // 7) + C_MAJOR[step % 7]


def restruck(row):
    """A bar in a new rhythm: notes of a beat or more are struck again on their offbeat, and
    the bar's last note is pushed an eighth early (an anticipation of the next bar)."""
    out = []
    for i, (beat, beats, note) in enumerate(row):
        if i == len(row) - 1 and beat >= 0.5 and beats >= 1:
            beat, beats = beat - 0.5, beats + 0.5
        if beats >= 1:
            out.append((beat, 0.5, note))
            out.append((beat + 0.5, beats - 0.5, note))
        else:
            out.append((beat, beats, note))
    return out


# A' sings A's tune a third higher, restruck, on a reed lead: a new line over the same chords.
MELODY_A2 = [restruck([(b, l, third_up(n)) for b, l, n in row]) for row in MELODY_A]

# A' adds a slow counter-line on the flute in its second half: (beat, beats, note).
COUNTER_A2 = [
    [(0, 4, 72)], [(0, 4, 74)], [(0, 2, 71), (2, 2, 67)], [(0, 4, 69)],
    [(0, 4, 69)], [(0, 2, 71), (2, 2, 74)], [(0, 4, 72)], [(0, 4, 71)],
]

# Stereo places, -1 (left) to 1 (right).
PAN = {"mallet": -0.3, "flute": 0.3, "glock": -0.55, "pluck": 0.5, "lead": 0.2,
       "bass": 0.0, "kick": 0.0, "clap": -0.15, "shaker": 0.6}


def v_mallet(t, f, length):
    # a marimba-like mallet: fundamental, a hollow fourth harmonic that rings long enough to
    # carry the tune up into 1-5 kHz, where it cuts through the effects, and a woody tick
    return gate(t, 0.004, length, 0.12) * (
        math.exp(-t * 3.2) * math.sin(TAU * f * t)
        + 0.7 * math.exp(-t * 5.0) * math.sin(TAU * 4.0 * f * t)
        + 0.12 * math.exp(-t * 30.0) * math.sin(TAU * 9.2 * f * t))


def v_lead(t, f, length):
    # A's lead: a soft reed, odd harmonics falling off as 1/n, none above 12 kHz
    vibrato = 0.004 * f / 5.0 * smooth((t - 0.1) / 0.2)
    p = TAU * f * t + vibrato * math.sin(TAU * 5.0 * t)
    v = 0.0
    for n in (1, 3, 5, 7, 9):
        if n * f < 12000.0:
            v += math.sin(n * p) / n
    return gate(t, 0.012, length, 0.08) * (0.75 + 0.25 * math.exp(-t * 6.0)) * v


def v_flute(t, f, length):
    # a soft flute: a sine with a breath of overtones, and a gentle vibrato that grows on long
    # notes
    vibrato = 0.005 * f / 5.2 * smooth((t - 0.15) / 0.3)  # 0.5 % deep, as a phase swing
    p = TAU * f * t + vibrato * math.sin(TAU * 5.2 * t)
    return gate(t, 0.04, length, 0.15) * (0.9 + 0.1 * math.exp(-t * 4.0)) * (
        math.sin(p) + 0.3 * math.sin(2 * p) + 0.15 * math.sin(3 * p) + 0.08 * math.sin(4 * p))


def v_glock(t, f, length):
    return gate(t, 0.003, length, 0.3) * (
        math.exp(-t * 4.0) * math.sin(TAU * f * t)
        + 0.3 * math.exp(-t * 12.0) * math.sin(TAU * 2.76 * f * t))


def v_pluck(t, f, length):
    # a short offbeat chord pluck, with a bright top that fades first
    return gate(t, 0.004, length, 0.05) * math.exp(-t * 14.0) * (
        math.sin(TAU * f * t) + 0.4 * math.sin(TAU * 2 * f * t) + 0.15 * math.sin(TAU * 3 * f * t)
        + 0.25 * math.exp(-t * 10.0) * (math.sin(TAU * 4 * f * t) + 0.6 * math.sin(TAU * 6 * f * t)))


def v_pad(t, f, length):
    # a soft string pad: five harmonics falling off fast, slow swell
    p = TAU * f * t
    return gate(t, 0.12, length, 0.25) * (
        math.sin(p) + 0.35 * math.sin(2 * p) + 0.16 * math.sin(3 * p)
        + 0.07 * math.sin(4 * p) + 0.03 * math.sin(5 * p))


def v_bass(t, f, length):
    return gate(t, 0.006, length, 0.05) * math.exp(-t * 2.5) * (
        math.sin(TAU * f * t) + 0.3 * math.sin(TAU * 2 * f * t) + 0.08 * math.sin(TAU * 3 * f * t))


def v_kick(t, _f, length):
    # a soft kick drum; it sweeps its own pitch, so the note does not matter
    return gate(t, 0.002, length, 0.08) * math.exp(-t * 14.0) * math.sin(
        TAU * (50.0 * t + 60.0 * (1 - math.exp(-t * 30.0)) / 30.0))


def v_tom(t, _f, length):
    # A's tighter, higher drum: the kick's shape pitched up and shortened
    return gate(t, 0.002, length, 0.06) * math.exp(-t * 20.0) * math.sin(
        TAU * (75.0 * t + 90.0 * (1 - math.exp(-t * 40.0)) / 40.0))


def noise_burst(seed, length, decay, highpass):
    """Seeded white noise under an envelope; highpass: 0 keeps all, 1 only the top."""
    rnd = random.Random(seed)
    n = int(length * RATE)
    out = array("d")
    prev = 0.0
    for i in range(n):
        t = i / RATE
        x = rnd.uniform(-1.0, 1.0)
        out.append((x - highpass * prev) * math.exp(-t * decay) * gate(t, 0.002, length - 0.02,
                                                                        0.02))
        prev = x
    return out


# How long each voice's release lasts: a note is rendered until it has died away.
RELEASE = {v_mallet: 0.12, v_flute: 0.15, v_glock: 0.3, v_pluck: 0.05, v_pad: 0.25,
           v_bass: 0.05, v_kick: 0.08, v_lead: 0.08, v_tom: 0.06}


class Track:
    """A stereo loop that notes are mixed into; anything past the end wraps to the start."""

    def __init__(self, frames):
        self.left = array("d", bytes(8 * frames))
        self.right = array("d", bytes(8 * frames))
        self.notes = {}  # every distinct note is rendered once
        self.level = 1.0  # the current section's level, on every note added
        # the drum sounds: a few seeded noise takes of the shaker, so repeats differ
        self.drums = {"clap": [noise_burst(5505, 0.12, 30.0, 0.6)],
                      "shaker": [noise_burst(4404 + k, 0.06, 70.0, 1.0) for k in range(4)],
                      "hat": [noise_burst(6606 + k, 0.04, 90.0, 1.0) for k in range(4)]}

    def render(self, voice, note, beats):
        key = (voice, note, beats)
        if key not in self.notes:
            f = midi_hz(note)
            length = beats * BEAT / RATE
            n = int((length + RELEASE[voice]) * RATE)
            self.notes[key] = array("d", (voice(i / RATE, f, length) for i in range(n)))
        return self.notes[key]

    def add(self, start, samples, gain, pan):
        """Mixes samples in from frame `start` with constant-power panning."""
        angle = (pan + 1.0) * math.pi / 4.0
        gain *= self.level
        for buf, g in ((self.left, gain * math.cos(angle)), (self.right, gain * math.sin(angle))):
            n = len(buf)
            s = start % n
            done = 0
            while done < len(samples):
                e = min(n, s + len(samples) - done)
                part = samples[done:done + e - s]
                buf[s:e] = array("d", [a + g * b for a, b in zip(buf[s:e], part)])
                done += e - s
                s = 0

    def note(self, start, voice, note, beats, gain, pan):
        self.add(start, self.render(voice, note, beats), gain, pan)

    def hit(self, start, drum, take, gain, pan):
        takes = self.drums[drum]
        self.add(start, takes[take % len(takes)], gain, pan)


def bars_of(chord_row):
    """A bar's chords as (beat offset, beats, chord name)."""
    halves = chord_row.split("/")
    span = 4 // len(halves)
    return [(h * span, span, c) for h, c in enumerate(halves)]


def play_melody(track, bar0, rows, voice, gain, pan, octave=0, echo=True):
    for b, row in enumerate(rows):
        for beat, beats, note in row:
            start = (bar0 + b) * BAR + int(beat * BEAT)
            track.note(start, voice, note + 12 * octave, beats, gain, pan)
            if echo:
                # a dotted-quarter echo that bounces to the other side
                track.note(start + 3 * BEAT // 2, voice, note + 12 * octave, beats,
                           0.3 * gain, -pan)
                track.note(start + 3 * BEAT, voice, note + 12 * octave, beats, 0.1 * gain, pan)


def section_a2(track, bar0):
    """A' over A's chords: the reed lead's new line, mallet arpeggios in eighths, octave bass
    in eighths, a pad, a tighter drum on every beat and hats on the sixteenths."""
    play_melody(track, bar0, MELODY_A2, v_lead, 0.2, PAN["lead"])
    play_melody(track, bar0 + 8, COUNTER_A2, v_flute, 0.16, -PAN["flute"], echo=False)
    for b, chord_row in enumerate(CHORDS_A):
        t0 = (bar0 + b) * BAR
        for beat0, span, chord in bars_of(chord_row):
            h0 = t0 + beat0 * BEAT
            tones = TRIADS[chord]
            root = ROOTS[chord]
            for k in range(2 * span):
                at = h0 + k * BEAT // 2
                track.note(at, v_bass, root + (12 if k % 2 else 0), 0.4, 0.42, PAN["bass"])
                up = (0, 1, 2, 1)[k % 4]
                track.note(at, v_mallet, tones[up] + 12, 0.45, 0.16, -PAN["mallet"])
            for i, note in enumerate(tones):
                track.note(h0, v_pad, note, span - 0.25, 0.04, (-0.7, 0.7, 0.0)[i % 3])
        for beat in range(4):
            track.note(t0 + beat * BEAT, v_tom, 0, 0.3, 0.4, PAN["kick"])
        for beat in (1, 3):
            track.hit(t0 + beat * BEAT, "clap", 0, 0.12, PAN["clap"])
        for k in range(16):
            track.hit(t0 + k * BEAT // 4, "hat", k, 0.07 if k % 2 else 0.035, -PAN["shaker"])


def section_a(track, bar0):
    """The tune on the mallet over a bouncy bass and offbeat plucks."""
    play_melody(track, bar0, MELODY_A, v_mallet, 0.42, PAN["mallet"])
    for b, chord_row in enumerate(CHORDS_A):
        t0 = (bar0 + b) * BAR
        for beat0, span, chord in bars_of(chord_row):
            h0 = t0 + beat0 * BEAT
            root = ROOTS[chord]
            bass = ((0, .9, root), (1.5, .4, root), (2, .9, root + 7), (3, .9, root + 12))
            for beat, beats, note in bass[:2] if span == 2 else bass:
                track.note(h0 + int(beat * BEAT), v_bass, note, beats, 0.5, PAN["bass"])
            for k in range(span):
                for note in TRIADS[chord]:
                    track.note(h0 + int((k + 0.5) * BEAT), v_pluck, note, 0.3, 0.11,
                               PAN["pluck"])
        for beat in (0, 2):
            track.note(t0 + beat * BEAT, v_kick, 0, 0.3, 0.45, PAN["kick"])
        if b % 2:
            track.hit(t0 + 3 * BEAT, "clap", 0, 0.12, PAN["clap"])
        shaker(track, t0, 8)


def section_b(track, bar0):
    """The flute sings a longer line over a pad and a walking bass; bells answer."""
    play_melody(track, bar0, MELODY_B, v_flute, 0.3, PAN["flute"])
    for b, chord in enumerate(CHORDS_B):
        t0 = (bar0 + b) * BAR
        triad = TRIADS[chord]
        for i, note in enumerate(triad):
            # the pad chord is spread across the field, one tone per place
            track.note(t0, v_pad, note, 3.75, 0.06, (-0.7, 0.7, 0.0)[i % 3])
        root = ROOTS[chord]
        for k, step in enumerate((0, 7, 12, 7)):
            track.note(t0 + k * BEAT, v_bass, root + step, 0.9, 0.45, PAN["bass"])
        if b % 2:
            # a little bell answer in the gap at the end of every second bar
            for k, note in enumerate((triad[0] + 24, triad[1] + 24, triad[2] + 24)):
                track.note(t0 + (2 * BEAT + k * BEAT // 2), v_glock, note, 0.5, 0.12,
                           PAN["glock"])
        for beat in (0, 2):
            track.note(t0 + beat * BEAT, v_kick, 0, 0.3, 0.4, PAN["kick"])
        for beat in (1, 3):
            track.hit(t0 + beat * BEAT, "clap", 0, 0.12, PAN["clap"])
        shaker(track, t0, 8)


def section_bridge(track, bar0):
    """Quieter: pad, rippling bells that bounce left and right, then the drums come back."""
    play_melody(track, bar0, MELODY_BRIDGE, v_flute, 0.26, PAN["flute"])
    for b, chord in enumerate(CHORDS_BRIDGE):
        t0 = (bar0 + b) * BAR
        tones = TRIADS[chord]
        for i, note in enumerate(tones):
            track.note(t0, v_pad, note, 3.75, 0.055, (-0.7, 0.7, 0.0, 0.3)[i % 4])
        for k in range(8):
            note = tones[k % len(tones)] + 12 + (12 if k >= 4 else 0)
            track.note(t0 + k * BEAT // 2, v_glock, note, 0.5, 0.09, -0.6 if k % 2 else 0.6)
        root = ROOTS[chord]
        if b < 4:
            track.note(t0, v_bass, root, 3.5, 0.5, PAN["bass"])
        else:
            for beat in (0, 2):
                track.note(t0 + beat * BEAT, v_bass, root, 1.8, 0.5, PAN["bass"])
                track.note(t0 + beat * BEAT, v_kick, 0, 0.3, 0.4, PAN["kick"])
            shaker(track, t0, 8 if b >= 6 else 4)
        if b == 7:
            # a roll of claps into the top of the tune, growing louder
            for k in range(8):
                track.hit(t0 + 2 * BEAT + k * BEAT // 4, "clap", 0, 0.04 + 0.012 * k,
                          PAN["clap"])


def shaker(track, t0, per_bar):
    for k in range(per_bar):
        g = 0.09 if k % 2 else 0.045
        if per_bar == 4:
            g = 0.07
        track.hit(t0 + k * BAR // per_bar, "shaker", k, g, PAN["shaker"])


# The form: name, bars, what plays, level in dB. The levels keep the sections within a loudness
# unit of each other, so the blows sit the same few LU over every one: A' the fullest, and the
# sparse bridge played up to make up for its thinner band.
SECTIONS = [("A", 16, section_a, 0.0), ("B", 16, section_b, -0.3),
            ("A'", 16, section_a2, 0.7), ("bridge", 8, section_bridge, 1.7)]


# The music's peak, in dBFS: it puts the tune's loudness 3.6 to 4.5 LU under the blows' layer.
MUSIC_PEAK_DBFS = -9.0


def music():
    frames = sum(bars for _, bars, _, _ in SECTIONS) * BAR
    track = Track(frames)
    bar = 0
    for _, bars, make, level_db in SECTIONS:
        track.level = db(level_db)
        make(track, bar)
        bar += bars
    peak = max(max(track.left), -min(track.left), max(track.right), -min(track.right))
    k = db(MUSIC_PEAK_DBFS) / peak
    return [array("d", (v * k for v in track.left)), array("d", (v * k for v in track.right))]


def main():
    outdir = sys.argv[1]
    for name, make in (("blow2", blow), ("hurt", hurt), ("good", good),
                       ("levelstart", level_start)):
        write_wav(os.path.join(outdir, name + ".wav"), [make()])
    write_wav(os.path.join(outdir, "happydays.wav"), music())


if __name__ == "__main__":
    main()
