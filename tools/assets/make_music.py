"""Writes the two General MIDI pieces of Lumivesk from the note tables in this file.

Usage: make_music.py OUTPUT_DIR

hana.mid plays on the title and settings menus: a calm waltz in F major for
flute, music box, harp, strings and cello. peterwolf.mid plays during a game:
a light march in G major for clarinet, flute, pizzicato strings, bassoon,
glockenspiel and soft percussion. Both melodies were written for this game.

Melodies are written bar by bar as "pitch:beats" tokens ("r" is a rest); the
accompaniment is generated from one chord symbol per bar. Every piece ends on
a bar line with all notes released, and its last bar leads back to its first,
so the music loops without a seam.
"""
import os
import struct
import sys

TICKS = 480  # ticks per quarter note

NOTE_CLASSES = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}


def pitch(name):
    """'C5' -> 72, 'F#4' -> 66, 'Bb3' -> 58."""
    pc = NOTE_CLASSES[name[0]]
    rest = name[1:]
    while rest and rest[0] in "#b":
        pc += 1 if rest[0] == "#" else -1
        rest = rest[1:]
    return 12 * (int(rest) + 1) + pc


def chord_tones(symbol):
    """Pitch classes of a chord symbol such as 'F', 'Dm', 'A7', 'Gm7', 'C/E'; returns (root, tones, bass)."""
    name, _, bass_name = symbol.partition("/")
    split = 2 if len(name) > 1 and name[1] in "#b" else 1
    root = pitch(name[:split] + "0") % 12
    quality = name[split:]
    bass = pitch(bass_name + "0") % 12 if bass_name else root
    third = 3 if quality.startswith("m") else 4
    tones = [root, (root + third) % 12, (root + 7) % 12]
    if quality.endswith("7"):
        tones.append((root + 10) % 12)
    return root, tones, bass


class Part:
    """One instrument: a MIDI channel, a General MIDI program and its notes (start, length, key, velocity)."""

    def __init__(self, name, channel, program, volume=100, pan=64, reverb=40):
        self.name, self.channel, self.program = name, channel, program
        self.volume, self.pan, self.reverb = volume, pan, reverb
        self.notes = []

    def add(self, start_beats, beats, key, velocity):
        self.notes.append((round(start_beats * TICKS), round(beats * TICKS), key, velocity))


def melody(part, bars, beats_per_bar, first_bar, velocity, transpose=0, accent=8, legato=0.92):
    """Adds melody bars ('E5:1 D5:.5 ...'), checking that every bar is full."""
    for i, bar in enumerate(bars):
        t = 0.0
        for token in bar.split():
            name, beats = token.split(":")
            beats = float(beats)
            if name != "r":
                v = velocity + (accent if t == 0 else 0)
                part.add((first_bar + i) * beats_per_bar + t, beats * legato, pitch(name) + transpose, v)
            t += beats
        assert abs(t - beats_per_bar) < 1e-9, f"bar {first_bar + i} has {t} beats: {bar}"


def voicing(tones, low, count=3):
    """Chord tones placed in the octave above 'low', lowest first."""
    keys = sorted(low + (pc - low) % 12 for pc in tones)
    return keys[:count]


def scale_step(key, steps, scale):
    """Moves a key by diatonic steps in a major scale given as pitch classes."""
    ordered = sorted(scale)
    octave, pc = divmod(key, 12)
    below = max(p for p in ordered if p <= pc) if any(p <= pc for p in ordered) else ordered[-1] - 12
    index = ordered.index(below % 12) if below >= 0 else len(ordered) - 1
    if below < 0:
        octave -= 1
    index += steps
    octave += index // len(ordered)
    return 12 * octave + ordered[index % len(ordered)]


# ------------------------------------------------------------------ hana: title waltz

HANA_TEMPO = 84
HANA_CHORDS = (["F", "Dm", "Bb", "C"] +                              # intro
               ["F", "C/E", "Dm", "Am", "Bb", "F/A", "Gm7", "C"] +   # A
               ["F", "C/E", "Dm", "Am", "Bb", "C", "F", "F"] +       # A'
               ["Bb", "C", "Am", "Dm", "Gm", "Am", "Bb", "C"] +      # B
               ["F", "C/E", "Dm", "Am", "Bb", "C", "F", "F"] +       # A''
               ["Bb", "F/A", "Gm7", "C"])                            # outro, back to the intro

HANA_A = ["A4:1 C5:1 F5:1", "E5:2 D5:1", "D5:1 F5:1 A5:1", "G5:2 E5:1",
          "F5:1.5 E5:.5 D5:1", "C5:1 A4:1 C5:1", "D5:1.5 C5:.5 Bb4:1", "C5:2 r:1"]
HANA_A2 = ["A4:1 C5:1 F5:1", "E5:2 D5:1", "D5:1 F5:1 A5:1", "C6:2 A5:1",
           "Bb5:1.5 A5:.5 G5:1", "G5:1 F5:1 E5:1", "F5:3", "r:3"]
HANA_B = ["D6:1 C6:1 Bb5:1", "C6:1.5 Bb5:.5 G5:1", "A5:1 C6:1 E6:1", "D6:2 A5:1",
          "Bb5:1 A5:1 G5:1", "A5:1 G5:1 E5:1", "F5:1 G5:1 A5:1", "G5:2 E5:1"]
HANA_OUTRO = ["D5:3", "C5:3", "Bb4:1.5 A4:.5 G4:1", "G4:2 r:1"]


def hana():
    beats = 3
    flute = Part("Flute", 0, 73, volume=92, pan=58, reverb=60)
    musicbox = Part("Music Box", 1, 10, volume=80, pan=76, reverb=70)
    harp = Part("Harp", 2, 46, volume=96, pan=48, reverb=60)
    strings = Part("Strings", 3, 49, volume=70, pan=80, reverb=70)
    cello = Part("Cello", 4, 42, volume=78, pan=54, reverb=50)

    melody(flute, HANA_A, beats, 4, 78)
    melody(flute, HANA_A2, beats, 12, 80)
    melody(musicbox, HANA_B, beats, 20, 70, legato=0.8)
    melody(flute, HANA_B, beats, 20, 56, transpose=-12)
    melody(flute, HANA_A2, beats, 28, 80)
    melody(musicbox, HANA_A2[:7] + ["r:3"], beats, 28, 52, transpose=12, legato=0.7)
    melody(flute, HANA_OUTRO, beats, 36, 70)

    for bar, symbol in enumerate(HANA_CHORDS):
        root, tones, bass = chord_tones(symbol)
        start = bar * beats
        low = 41 + (root - 41) % 12  # harp's lowest note, F2 up to E3
        third = tones[1] - root if tones[1] >= root else tones[1] + 12 - root
        arp = [low, low + 7, low + 12, low + 12 + third, low + 19, low + 12 + third]
        for k, key in enumerate(arp):
            harp.add(start + 0.5 * k, 0.5 if k < 5 else 0.45, key, 58 if k == 0 else 46)
        for key in voicing(tones, 57):
            strings.add(start, beats - 0.05, key, 40)
        cello_key = 36 + (bass - 36) % 12  # C2 up to B2
        cello.add(start, beats - 0.1, cello_key, 52)
    return HANA_TEMPO, (3, 2), len(HANA_CHORDS) * beats, [flute, musicbox, harp, strings, cello]


# ------------------------------------------------------------------ peterwolf: play march

WOLF_TEMPO = 104
WOLF_CHORDS = (["G", "Em", "C", "D7"] +                                  # intro
               ["G", "D/F#", "Em", "C", "G", "C", "A7", "D7"] +          # A
               ["G", "D/F#", "Em", "C", "C", "D7", "G", "G"] +           # A'
               ["Em", "Am", "D", "G", "C", "A7", "D", "D7"] +            # B
               ["G", "D/F#", "Em", "C", "C", "D7", "G", "G"] +           # A''
               ["C", "D", "G", "D7"])                                    # outro, back to the intro

WOLF_A = ["D5:.5 B4:.5 G4:.5 B4:.5 D5:1 G5:1", "F#5:.5 E5:.5 D5:.5 C5:.5 A4:2",
          "B4:.5 C5:.5 D5:.5 E5:.5 G5:1 E5:1", "E5:1.5 D5:.5 C5:1 r:1",
          "D5:.5 B4:.5 G4:.5 B4:.5 D5:1 G5:1", "A5:.5 G5:.5 E5:.5 C5:.5 E5:1 G5:1",
          "E5:.5 C#5:.5 A4:.5 C#5:.5 E5:1 G5:1", "F#5:1.5 E5:.5 D5:1 r:1"]
WOLF_A2 = WOLF_A[:4] + ["E5:.5 G5:.5 C6:.5 G5:.5 E5:1 C5:1", "D5:.5 F#5:.5 A5:.5 F#5:.5 C6:1 A5:1",
                        "B5:1.5 A5:.5 G5:1 D5:1", "G5:1 r:3"]
WOLF_B = ["E5:1.5 F#5:.5 G5:1 B5:1", "A5:2 C6:1 A5:1", "F#5:1.5 E5:.5 D5:1 A5:1", "B5:2 G5:1 D5:1",
          "E5:1.5 F#5:.5 G5:1 C6:1", "C#6:1.5 B5:.5 A5:1 G5:1", "F#5:1 A5:1 D6:1 C6:.5 A5:.5", "F#5:2 r:2"]
WOLF_OUTRO = ["E5:.5 D5:.5 C5:.5 D5:.5 E5:1 G5:1", "F#5:.5 E5:.5 D5:.5 E5:.5 F#5:1 A5:1",
              "G5:1 D5:1 B4:1 G4:1", "A4:.5 B4:.5 C5:.5 A4:.5 F#4:1 r:1"]

G_MAJOR = [7, 9, 11, 0, 2, 4, 6]


def wolf():
    beats = 4
    clarinet = Part("Clarinet", 0, 71, volume=96, pan=56, reverb=40)
    flute = Part("Flute", 1, 73, volume=84, pan=76, reverb=50)
    pizz = Part("Pizzicato", 2, 45, volume=92, pan=44, reverb=40)
    bassoon = Part("Bassoon", 3, 70, volume=90, pan=64, reverb=30)
    glock = Part("Glockenspiel", 4, 9, volume=64, pan=84, reverb=60)
    drums = Part("Percussion", 9, 0, volume=70, pan=64, reverb=30)

    melody(clarinet, WOLF_A, beats, 4, 80, legato=0.7)
    melody(clarinet, WOLF_A2, beats, 12, 80, legato=0.7)
    melody(flute, WOLF_B, beats, 20, 78, legato=0.9)
    melody(clarinet, WOLF_A2, beats, 28, 82, legato=0.7)
    # In the last A the flute joins a third above the clarinet.
    first_new = len(flute.notes)
    melody(flute, WOLF_A2, beats, 28, 62, legato=0.7)
    flute.notes[first_new:] = [(s, d, scale_step(k, 2, G_MAJOR), v) for s, d, k, v in flute.notes[first_new:]]
    melody(clarinet, WOLF_OUTRO, beats, 36, 76, legato=0.7)

    # Glockenspiel sparkles on the downbeats of the second A.
    for i, bar in enumerate(WOLF_A2):
        first = bar.split()[0].split(":")[0]
        if first != "r" and i % 2 == 0:
            glock.add((12 + i) * beats, 1.0, pitch(first) + 12, 52)

    for bar, symbol in enumerate(WOLF_CHORDS):
        root, tones, bass = chord_tones(symbol)
        start = bar * beats
        low = 40 + (bass - 40) % 12   # E2 up to D#3
        fifth = 40 + (root + 7 - 40) % 12
        bassoon.add(start, 0.6, low, 70)
        bassoon.add(start + 2, 0.6, fifth if fifth != low else low + 12, 62)
        for beat in (1, 3):
            for key in voicing(tones, 55):
                pizz.add(start + beat, 0.4, key, 52 if beat == 1 else 46)
        if bar >= 20 and bar < 28:  # the B section gets running pizzicato eighths
            for k in range(0, 8, 2):
                pizz.add(start + 0.5 * k + 0.5, 0.3, voicing(tones, 67)[(k // 2) % 3], 36)
        for k in range(8):
            drums.add(start + 0.5 * k, 0.25, 70, 30 if k % 2 else 22)  # maracas
        if bar % 8 == 4:
            drums.add(start, 1.5, 81, 44)  # open triangle at each section
    return WOLF_TEMPO, (4, 2), len(WOLF_CHORDS) * beats, [clarinet, flute, pizz, bassoon, glock, drums]


# ------------------------------------------------------------------ MIDI file writing

def varlen(value):
    out = [value & 0x7F]
    value >>= 7
    while value:
        out.append(0x80 | (value & 0x7F))
        value >>= 7
    return bytes(reversed(out))


def track_chunk(events, end_tick):
    """events: (tick, order, bytes); note-offs sort before note-ons at the same tick."""
    data = bytearray()
    now = 0
    for tick, _, payload in sorted(events, key=lambda e: (e[0], e[1])):
        assert tick <= end_tick
        data += varlen(tick - now) + payload
        now = tick
    data += varlen(end_tick - now) + b"\xff\x2f\x00"
    return b"MTrk" + struct.pack(">I", len(data)) + bytes(data)


def meta_text(kind, text):
    raw = text.encode("ascii")
    return bytes((0xFF, kind)) + varlen(len(raw)) + raw


def write_midi(path, title, tempo_bpm, time_signature, total_beats, parts):
    end_tick = total_beats * TICKS
    conductor = [(0, 0, meta_text(0x03, title)),
                 (0, 1, bytes((0xFF, 0x58, 4, time_signature[0], time_signature[1], 24, 8))),
                 (0, 2, b"\xff\x51\x03" + struct.pack(">I", round(60_000_000 / tempo_bpm))[1:])]
    chunks = [track_chunk(conductor, end_tick)]
    for part in parts:
        ch = part.channel
        events = [(0, 0, meta_text(0x03, part.name)),
                  (0, 1, bytes((0xC0 | ch, part.program))),
                  (0, 2, bytes((0xB0 | ch, 7, part.volume))),
                  (0, 3, bytes((0xB0 | ch, 10, part.pan))),
                  (0, 4, bytes((0xB0 | ch, 91, part.reverb)))]
        for start, length, key, velocity in part.notes:
            stop = min(start + max(length, 1), end_tick)
            assert 0 <= key < 128 and 0 < velocity < 128 and start < stop
            events.append((start, 10, bytes((0x90 | ch, key, velocity))))
            events.append((stop, 5, bytes((0x80 | ch, key, 0))))
        chunks.append(track_chunk(events, end_tick))
    header = b"MThd" + struct.pack(">IHHH", 6, 1, len(chunks), TICKS)
    with open(path, "wb") as f:
        f.write(header + b"".join(chunks))
    return total_beats * 60.0 / tempo_bpm


def main():
    out_dir = sys.argv[1]
    os.makedirs(out_dir, exist_ok=True)
    for name, make in (("hana", hana), ("peterwolf", wolf)):
        tempo, signature, total_beats, parts = make()
        seconds = write_midi(os.path.join(out_dir, name + ".mid"), name, tempo, signature, total_beats, parts)
        print(f"  {name}.mid {seconds:.1f} s")


if __name__ == "__main__":
    main()
