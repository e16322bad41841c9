"""Synthesises the four sound effects of Lumivesk (44.1 kHz, 16-bit, mono).

Usage: make_sounds.py OUTPUT_DIR

Every effect is built from sine partials and filtered noise with smooth
envelopes, normalised well below full scale and faded in and out over a few
milliseconds so that it starts and ends on silence without a click.
"""
import math
import os
import random
import struct
import sys
import wave

RATE = 44100


def silence(seconds):
    return [0.0] * int(RATE * seconds)


def mix_into(buffer, start_seconds, samples, gain=1.0):
    start = int(start_seconds * RATE)
    for i, s in enumerate(samples):
        if start + i < len(buffer):
            buffer[start + i] += gain * s


def bell(freq, seconds, decay, partials=((1.0, 1.0), (2.0, 0.3), (3.01, 0.12), (4.2, 0.05)), attack=0.002):
    """A soft bell: decaying sine partials, the higher ones dying away faster."""
    n = int(RATE * seconds)
    out = []
    for i in range(n):
        t = i / RATE
        a = min(1.0, t / attack)
        v = 0.0
        for ratio, amp in partials:
            v += amp * math.exp(-t * ratio / decay) * math.sin(2 * math.pi * freq * ratio * t)
        out.append(a * v)
    tail = min(n, int(RATE * 0.01))  # end the note smoothly even if it is cut short
    for i in range(tail):
        out[n - 1 - i] *= i / tail
    return out


def bandpass_noise(seconds, centre_at, q, seed, stages=2):
    """White noise through a band-pass filter (cascaded stages for a softer, darker colour)
    whose centre frequency follows centre_at(t)."""
    rng = random.Random(seed)
    n = int(RATE * seconds)
    out = [rng.uniform(-1.0, 1.0) for _ in range(n)]
    for _ in range(stages):
        x1 = x2 = y1 = y2 = 0.0
        for i in range(n):
            w0 = 2 * math.pi * centre_at(i / RATE) / RATE
            alpha = math.sin(w0) / (2 * q)
            a0, a1, a2 = 1 + alpha, -2 * math.cos(w0), 1 - alpha
            x0 = out[i]
            y0 = (alpha * x0 - alpha * x2 - a1 * y1 - a2 * y2) / a0
            x2, x1, y2, y1 = x1, x0, y1, y0
            out[i] = y0
    return out


def finish(samples, peak, fade_in=0.002, fade_out=0.012):
    """Normalises to the given peak and applies raised-cosine fades at both ends."""
    top = max(abs(s) for s in samples) or 1.0
    out = [s * peak / top for s in samples]
    n_in, n_out = int(RATE * fade_in), int(RATE * fade_out)
    for i in range(n_in):
        out[i] *= 0.5 - 0.5 * math.cos(math.pi * i / n_in)
    for i in range(n_out):
        out[-1 - i] *= 0.5 - 0.5 * math.cos(math.pi * i / n_out)
    out[0] = out[-1] = 0.0
    return out


def cursor_tick():
    """A short, soft glassy tick for moving a menu cursor (about 50 ms)."""
    buf = silence(0.05)
    mix_into(buf, 0, bell(1568.0, 0.05, 0.012, ((1.0, 1.0), (1.5, 0.35), (2.0, 0.15)), attack=0.0015))
    return finish(buf, 0.32, fade_out=0.008)


def confirm_chime():
    """Two rising bell notes, C6 then G6: a pleasant 'yes' (about 250 ms)."""
    buf = silence(0.26)
    mix_into(buf, 0.0, bell(1046.5, 0.26, 0.09))
    mix_into(buf, 0.055, bell(1568.0, 0.205, 0.08, attack=0.004), 0.9)
    return finish(buf, 0.5, fade_out=0.03)


def soft_miss():
    """A breathy whoosh falling in pitch over a low descending 'bwoo' (about 300 ms)."""
    seconds = 0.3
    buf = silence(seconds)
    whoosh = bandpass_noise(seconds, lambda t: 1800.0 * math.exp(-t * 5.0) + 350.0, 1.6, seed=32)
    for i in range(len(whoosh)):
        t = i / RATE
        whoosh[i] *= min(1.0, t / 0.06) * math.exp(-max(0.0, t - 0.06) / 0.07)
    mix_into(buf, 0, whoosh, 0.9)
    tone = []
    phase = 0.0
    for i in range(int(RATE * seconds)):
        t = i / RATE
        freq = 392.0 * math.exp(-t * 1.4)  # G4 sliding down towards D4
        phase += 2 * math.pi * freq / RATE
        env = min(1.0, t / 0.02) * math.exp(-t / 0.11)
        tone.append(env * (math.sin(phase) + 0.2 * math.sin(2 * phase)))
    mix_into(buf, 0, tone, 0.6)
    return finish(buf, 0.45, fade_out=0.04)


def magic_thump():
    """A soft low thump with a short sparkle of bells: a new row drops (about 500 ms)."""
    seconds = 0.5
    buf = silence(seconds)
    thump = []
    phase = 0.0
    for i in range(int(RATE * seconds)):
        t = i / RATE
        freq = 45.0 + 95.0 * math.exp(-t / 0.05)
        phase += 2 * math.pi * freq / RATE
        env = min(1.0, t / 0.004) * math.exp(-t / 0.12)
        thump.append(env * math.sin(phase))
    mix_into(buf, 0, thump, 1.0)
    dust = bandpass_noise(0.08, lambda t: 700.0, 0.9, seed=27)
    mix_into(buf, 0, [s * math.exp(-i / RATE / 0.018) for i, s in enumerate(dust)], 0.5)
    for k, freq in enumerate((2093.0, 2637.0, 3136.0, 3951.0, 4186.0)):
        mix_into(buf, 0.03 + 0.045 * k, bell(freq, 0.3, 0.06, ((1.0, 1.0), (2.0, 0.2)), attack=0.005), 0.11)
    return finish(buf, 0.6, fade_out=0.05)


EFFECTS = {
    "cursor18": cursor_tick,
    "cursor33": confirm_chime,
    "swing32": soft_miss,
    "bom27_a": magic_thump,
}


def write_wav(path, samples):
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", int(round(s * 32767))) for s in samples))


def main():
    out_dir = sys.argv[1]
    os.makedirs(out_dir, exist_ok=True)
    for name, make in EFFECTS.items():
        samples = make()
        write_wav(os.path.join(out_dir, name + ".wav"), samples)
        print(f"  {name}.wav {len(samples) / RATE * 1000:.0f} ms")


if __name__ == "__main__":
    main()
