#!/usr/bin/python3
"""Measures what the game sent to its sound output, recorded by SDL's disk driver.

usage: mixmeter.py RECORDING MUSIC_PCM [--series FILE] [--check]
       mixmeter.py RECORDING MUSIC_PCM --edges

RECORDING is the disk driver's file: signed 16-bit stereo at 44.1 kHz, native byte order.
MUSIC_PCM is the music as SDL_mixer decodes it, one loop in the same format (the tests'
decode_sound writes it).
The music is found in the recording by cross-correlation and subtracted, which leaves the
effects: the game's mixer adds its plays sample for sample, so below the limiter's threshold
the difference is exactly what the effects added.

Prints the full-scale samples, the peaks, and the loudness (ITU-R BS.1770 K-weighted, gated
integrated loudness in LUFS) of the music alone, the effects alone and the mix, over the part
of the recording where effects play, over all of it and in each section of the tune (A, B, A'
and the bridge, placed by where the music is in its loop): while the section played, where the
recording holds 10 s of it, or else the whole recording's effects against that section of the
loop. Then how far the effects are over the music in each octave. --series writes the short-term
loudness (3 s) of the three every 0.5 s, for a plot. --check exits 1 when a sample reaches full
scale, when the effects are not 3 to 6 LU over the music overall or in a section, or when they
are more than 6 dB over it in the 1, 2 or 4 kHz octave, where the tune's lead sings.

--edges looks at the edges of the exact silences instead (a mute, a pause), and exits 1 on a
click at one: a sound cut at full strength steps by a whole sample's size at the edge, and a
fade barely moves there. Within 1 ms of an edge no step from one sample to the next may be larger
than the 99th percentile of the music's own steps; within 10 ms, none larger than that or than
the sound takes by itself in the 50 ms beyond (the blows' breath takes larger steps than the
tune), with a quarter more for what the sound does differently from one moment to the next. The
silence before the first sound is left out: the music starts as it starts.
"""
import argparse
import math
import sys

import numpy as np

RATE = 44100
FULL_SCALE = 32767
EFFECTS_OVER_MUSIC_LU = (3.0, 6.0)
# The tune's form (assets/sound/synth.py): name, first and last second in the loop.
SECTIONS = [("A", 0, 32), ("B", 32, 64), ("A'", 64, 96), ("bridge", 96, 112)]
SECTION_MEASURED = 10 * RATE  # frames of a section the recording needs for a figure
# Octave bands by their centres; in the checked ones the effects stay within this of the music.
OCTAVES = [125, 250, 500, 1000, 2000, 4000, 8000]
CHECKED_OCTAVES = (1000, 2000, 4000)
EFFECTS_OVER_MUSIC_DB = 6.0
# The game's output limiter (fsoundLimit in audio/fsound.cpp): unchanged up to the threshold,
# bent towards the ceiling above it.
LIMIT_THRESHOLD = 23197
LIMIT_CEILING = 32766


def read_pcm(path):
    data = np.fromfile(path, dtype="<i2" if sys.byteorder == "little" else ">i2")
    data = data[: len(data) // 2 * 2]
    return data.reshape(-1, 2).astype(np.float64)


def biquad_response(b, a, freqs):
    z = np.exp(-2j * np.pi * freqs / RATE)
    return (b[0] + b[1] * z + b[2] * z * z) / (a[0] + a[1] * z + a[2] * z * z)


def k_weighting(freqs):
    """Magnitude of BS.1770's K-weighting (shelf and high-pass, designed for this rate)."""
    # the high shelf: +4 dB above about 1.7 kHz
    f0, gain_db, q = 1681.974450955533, 3.999843853973347, 0.7071752369554196
    k = math.tan(math.pi * f0 / RATE)
    vh = 10.0 ** (gain_db / 20.0)
    vb = vh ** 0.4996667741545416
    a0 = 1.0 + k / q + k * k
    shelf_b = [(vh + vb * k / q + k * k) / a0, 2.0 * (k * k - vh) / a0,
               (vh - vb * k / q + k * k) / a0]
    shelf_a = [1.0, 2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0]
    # the high-pass near 38 Hz
    f0, q = 38.13547087602444, 0.5003270373238773
    k = math.tan(math.pi * f0 / RATE)
    a0 = 1.0 + k / q + k * k
    hp_b = [1.0, -2.0, 1.0]
    hp_a = [1.0, 2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0]
    return np.abs(biquad_response(shelf_b, shelf_a, freqs) * biquad_response(hp_b, hp_a, freqs))


def weighted_power(x):
    """K-weighted power per sample, summed over the channels (full scale = 1)."""
    n = len(x)
    size = 1 << (n + 8192 - 1).bit_length()
    freqs = np.fft.rfftfreq(size, 1.0 / RATE)
    weight = k_weighting(freqs)
    power = np.zeros(n)
    for ch in range(x.shape[1]):
        y = np.fft.irfft(np.fft.rfft(x[:, ch] / FULL_SCALE, size) * weight, size)[:n]
        power += y * y
    return power


def block_loudness(power, block, hop):
    """Loudness (LUFS) of every block of `block` samples, one every `hop`."""
    cumulative = np.concatenate(([0.0], np.cumsum(power)))
    starts = np.arange(0, len(power) - block + 1, hop)
    mean = (cumulative[starts + block] - cumulative[starts]) / block
    return -0.691 + 10.0 * np.log10(np.maximum(mean, 1e-20)), starts


def integrated(power):
    """Gated integrated loudness: 400 ms blocks, 75 % overlap, -70 LUFS and -10 LU gates."""
    loud, _ = block_loudness(power, int(0.4 * RATE), int(0.1 * RATE))
    loud = loud[loud > -70.0]
    if len(loud) == 0:
        return -math.inf
    energy = lambda l: np.mean(10.0 ** ((l + 0.691) / 10.0))
    relative = -0.691 + 10.0 * math.log10(energy(loud)) - 10.0
    loud = loud[loud > relative]
    return -0.691 + 10.0 * math.log10(energy(loud))


def align_music(recording, loop):
    """The music as it sounds in the recording: the loop, started where it starts there."""
    probe = min(len(recording), 6 * RATE)
    head = min(len(loop), 2 * RATE)
    a = recording[:probe].sum(axis=1)
    b = loop[:head].sum(axis=1)
    size = 1 << (probe + head).bit_length()
    corr = np.fft.irfft(np.fft.rfft(a, size) * np.conj(np.fft.rfft(b, size)), size)[:probe]
    start = int(np.argmax(corr))
    music = np.zeros_like(recording)
    at = start
    while at < len(recording):
        take = min(len(loop), len(recording) - at)
        music[at:at + take] = loop[:take]
        at += take
    return music, start


# A silence at least this long (exact zeros on both channels) has edges to look at.
SILENCE = int(0.05 * RATE)
EDGE = int(0.001 * RATE)
EDGE_WINDOW = int(0.01 * RATE)
BEYOND = int(0.05 * RATE)
# Room over the sound's own steps beyond the window for how it varies from moment to moment.
VARIATION = 1.25


def silences(mix):
    """(start, end) frames of every exact silence of at least SILENCE frames."""
    quiet = np.concatenate(([False], ~mix.any(axis=1), [False]))
    changes = np.flatnonzero(quiet[1:] != quiet[:-1])
    return [(a, b) for a, b in zip(changes[::2], changes[1::2]) if b - a >= SILENCE]


def check_edges(mix, loop):
    """Prints the steps near each edge of a silence; returns how many edges have a click."""
    music_steps = float(np.percentile(np.abs(np.diff(loop, axis=0)), 99))
    steps = np.abs(np.diff(mix, axis=0)).max(axis=1)  # steps[i] is from frame i to i + 1
    # (what, frame, steps nearest the silence first, steps beyond the window)
    edges = []
    for start, end in silences(mix):
        if start == 0:
            continue  # before the first sound
        if start > EDGE_WINDOW:
            edges.append(("into silence", start, steps[start - EDGE_WINDOW:start][::-1],
                          steps[max(0, start - EDGE_WINDOW - BEYOND):start - EDGE_WINDOW]))
        if end + EDGE_WINDOW < len(mix):
            edges.append(("out of silence", end, steps[end - 1:end - 1 + EDGE_WINDOW],
                          steps[end - 1 + EDGE_WINDOW:end - 1 + EDGE_WINDOW + BEYOND]))
    print(f"the music's own steps: 99th percentile {music_steps:.0f}")
    bad = 0
    for what, at, near, beyond in edges:
        at_edge, within, own = near[:EDGE].max(), near.max(), beyond.max(initial=0)
        click = at_edge > music_steps or within > VARIATION * max(music_steps, own)
        bad += click
        print(f"{what} at {at / RATE:.3f} s: largest step {at_edge:.0f} within 1 ms, "
              f"{within:.0f} within 10 ms, {own:.0f} in the 50 ms beyond: "
              f"{'a click' if click else 'ok'}")
    return bad


def octave_power(x, centre):
    """Power of a stretch in the octave around `centre` (both channels)."""
    spectrum = np.abs(np.fft.rfft(x, axis=0)) ** 2
    freqs = np.fft.rfftfreq(len(x), 1.0 / RATE)
    band = (freqs >= centre / math.sqrt(2.0)) & (freqs < centre * math.sqrt(2.0))
    return spectrum[band].sum()


def by_section(power_music, power_effects, positions, power_loop):
    """(name, music LUFS, effects LUFS, where) of every section: while it played, when enough of
    it was recorded, or else the effects of the whole recording against that section of the
    loop, as if it had played under them."""
    out = []
    for name, first, last in SECTIONS:
        inside = (positions >= first * RATE) & (positions < last * RATE)
        if inside.sum() >= SECTION_MEASURED:
            out.append((name, integrated(power_music[inside]), integrated(power_effects[inside]),
                        "while it played"))
        else:
            out.append((name, integrated(power_loop[first * RATE:last * RATE]),
                        integrated(power_effects), "not reached: the loop's"))
    return out


def db(x):
    return 20.0 * math.log10(max(x, 1e-9) / FULL_SCALE)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("recording")
    parser.add_argument("music")
    parser.add_argument("--series")
    parser.add_argument("--check", action="store_true")
    parser.add_argument("--edges", action="store_true")
    args = parser.parse_args()

    mix = read_pcm(args.recording)
    loop = read_pcm(args.music)
    if args.edges:
        bad = check_edges(mix, loop)
        if bad:
            print(f"mixmeter: {bad} edges of a silence with a click", file=sys.stderr)
        return 1 if bad else 0
    if len(mix) < RATE:
        print("mixmeter: less than a second recorded", file=sys.stderr)
        return 1
    music, start = align_music(mix, loop)
    effects = mix - music
    # The stretch where effects play: from the first to the last 400 ms block with an effect.
    active = np.abs(effects).max(axis=1) > 64
    first = int(np.argmax(active))
    last = len(active) - int(np.argmax(active[::-1]))
    if not active.any():
        first, last = 0, len(mix)
    span = slice(max(first, start), last)

    full = int(np.count_nonzero(np.abs(mix) >= FULL_SCALE))
    # The sum the limiter was given, where it bent it (its curve undone).
    size = np.abs(mix)
    over = size > LIMIT_THRESHOLD
    room = LIMIT_CEILING - LIMIT_THRESHOLD
    bent = np.clip((size[over] - LIMIT_THRESHOLD) / room, 0.0, 0.999999)
    unlimited = max(size.max(), (LIMIT_THRESHOLD + room * np.arctanh(bent)).max(initial=0.0))
    pm, pe, px = weighted_power(music[span]), weighted_power(effects[span]), weighted_power(mix[span])
    music_lufs, effects_lufs, mix_lufs = integrated(pm), integrated(pe), integrated(px)
    short_mix, _ = block_loudness(px, 3 * RATE, RATE // 2)
    print(f"recorded {len(mix) / RATE:.1f} s, music from {start / RATE:.2f} s, "
          f"effects over {(span.stop - span.start) / RATE:.1f} s")
    print(f"full-scale samples {full}; above the limiter's threshold {int(over.sum())}, "
          f"the sum there up to {db(unlimited):.1f} dBFS")
    print(f"peak: mix {db(np.abs(mix).max()):.1f} dBFS, music {db(np.abs(music).max()):.1f}, "
          f"effects (the mix less the music) {db(np.abs(effects).max()):.1f}")
    print(f"loudness: music {music_lufs:.1f} LUFS, effects {effects_lufs:.1f}, "
          f"mix {mix_lufs:.1f} (short-term max {short_mix.max():.1f}); "
          f"effects over music {effects_lufs - music_lufs:+.1f} LU")

    positions = (np.arange(span.start, span.stop) - start) % len(loop)
    sections = by_section(pm, pe, positions, weighted_power(loop))
    for name, m, e, where in sections:
        print(f"  {name} ({where}): music {m:.1f} LUFS, effects {e:.1f}, "
              f"effects over music {e - m:+.1f} LU")
    octaves = [(c, 10.0 * math.log10(max(octave_power(effects[span], c), 1e-9)
                                     / max(octave_power(music[span], c), 1e-9)))
               for c in OCTAVES]
    print("effects over music by octave: "
          + ", ".join(f"{c / 1000:g} kHz {d:+.1f} dB" for c, d in octaves))

    if args.series:
        series = [block_loudness(p, 3 * RATE, RATE // 2) for p in (pm, pe, px)]
        with open(args.series, "w") as out:
            out.write("# seconds  music  effects  mix (short-term LUFS, 3 s)\n")
            for i, s in enumerate(series[0][1]):
                t = (span.start + s + 1.5 * RATE) / RATE
                out.write(f"{t:.2f} " + " ".join(f"{max(v[0][i], -70.0):.2f}" for v in series)
                          + "\n")

    if args.check:
        low, high = EFFECTS_OVER_MUSIC_LU
        problems = []
        if full:
            problems.append(f"{full} samples at full scale")
        if not low <= effects_lufs - music_lufs <= high:
            problems.append(f"effects {effects_lufs - music_lufs:+.1f} LU over the music, "
                            f"not {low:+.0f} to {high:+.0f}")
        for name, m, e, _ in sections:
            if not low <= e - m <= high:
                problems.append(f"effects {e - m:+.1f} LU over the music in {name}, "
                                f"not {low:+.0f} to {high:+.0f}")
        for c, d in octaves:
            if c in CHECKED_OCTAVES and d > EFFECTS_OVER_MUSIC_DB:
                problems.append(f"effects {d:+.1f} dB over the music in the {c / 1000:g} kHz "
                                f"octave, more than {EFFECTS_OVER_MUSIC_DB:+.0f}")
        for p in problems:
            print("mixmeter: " + p, file=sys.stderr)
        return 1 if problems else 0
    return 0


if __name__ == "__main__":
    sys.exit(main())
