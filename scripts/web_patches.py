#!/usr/bin/env python3
"""Picks the instrument patches the game's MIDI pieces need, for the browser build.

The browser plays MIDI with SDL2_mixer's built-in Timidity, which needs GUS patches. A whole
General MIDI set is far too big to download, so this reads the pieces, finds the programs and
drum notes they use and the range of notes each program plays, and writes a timidity.cfg with
only those patches. Inside a patch only the samples whose key range meets the notes played
are kept: a piano-range patch for an instrument that plays one octave sheds most of its size.
A program the set lacks is played by the nearest program of the same General MIDI family.

The programs come from PATCH_CFG, the Timidity configuration the Windows build ships (its
patch names are relative to PATCH_DIR), so both builds play the same instruments.

usage: web_patches.py OUT_DIR PATCH_CFG PATCH_DIR MIDI_FILE...
"""
import math
import os
import struct
import sys


def read_varlen(data, i):
    value = 0
    while True:
        byte = data[i]
        i += 1
        value = (value << 7) | (byte & 0x7F)
        if not byte & 0x80:
            return value, i


def midi_usage(path):
    """{program: (lowest, highest) note} for melodic channels and the set of drum notes."""
    data = open(path, "rb").read()
    if data[:4] != b"MThd":
        sys.exit(f"{path}: not a standard MIDI file")
    pos = 8 + struct.unpack(">I", data[4:8])[0]
    programs, drums = {}, set()
    while pos + 8 <= len(data):
        length = struct.unpack(">I", data[pos + 4:pos + 8])[0]
        track = data[pos + 8:pos + 8 + length]
        is_track = data[pos:pos + 4] == b"MTrk"
        pos += 8 + length
        if not is_track:
            continue
        i, status, channel_program = 0, 0, {}
        while i < len(track):
            _, i = read_varlen(track, i)
            byte = track[i]
            if byte == 0xFF:
                length, i = read_varlen(track, i + 2)
                i += length
                continue
            if byte in (0xF0, 0xF7):
                length, i = read_varlen(track, i + 1)
                i += length
                continue
            if byte & 0x80:
                status = byte
                i += 1
            kind, channel = status & 0xF0, status & 0x0F
            if kind in (0xC0, 0xD0):
                if kind == 0xC0:
                    channel_program[channel] = track[i]
                i += 1
                continue
            note, velocity = track[i], track[i + 1]
            i += 2
            if kind == 0x90 and velocity > 0:
                if channel == 9:
                    drums.add(note)
                else:
                    program = channel_program.get(channel, 0)
                    low, high = programs.get(program, (note, note))
                    programs[program] = (min(low, note), max(high, note))
    return programs, drums


def read_cfg(path, base):
    """(patch directory, {program: file}, {drum note: file}) from a Timidity config whose
    relative names start in base unless it says otherwise."""
    tones, drums, table = {}, {}, None
    for line in open(path, encoding="latin-1"):
        words = line.split("#")[0].split()
        if not words:
            continue
        if words[0] == "dir":
            base = words[1]
        elif words[0] == "bank":
            table = tones if words[1] == "0" else None
        elif words[0] == "drumset":
            table = drums if words[1] == "0" else None
        elif words[0].isdigit() and table is not None and len(words) > 1:
            table[int(words[0])] = (words[1], " ".join(words[2:]))
    return base, tones, drums


def frequency(note):
    """The note's frequency in thousandths of a hertz, as GUS patches count."""
    return int(440000 * math.pow(2, (note - 69) / 12))


def halve_rate(header, body):
    """The sample at half its rate when it was recorded at 40 kHz or more: every pair of
    frames is averaged, and the loop points (bytes, with sixteenths of a frame in the
    fractions byte) are halved. 22 kHz keeps everything these pieces play, at half the
    download."""
    rate = struct.unpack("<H", header[20:22])[0]
    mode = header[55]
    if rate < 40000 or not mode & 1:
        return header, body
    signed = not mode & 2
    frames = struct.unpack(("<%dh" if signed else "<%dH") % (len(body) // 2), body[:len(body) // 2 * 2])
    halved = [(frames[i] + frames[i + 1]) // 2 for i in range(0, len(frames) - 1, 2)]
    new_body = struct.pack(("<%dh" if signed else "<%dH") % len(halved), *halved)
    fractions = header[7]
    loop_start, loop_end = struct.unpack("<II", header[12:20])

    def half(position, fraction):
        sixteenths = (position // 2) * 16 + fraction  # in sixteenths of a frame
        sixteenths //= 2
        return (sixteenths // 16) * 2, sixteenths % 16

    start, start_fraction = half(loop_start, fractions & 0x0F)
    end, end_fraction = half(loop_end, fractions >> 4)
    out = bytearray(header)
    out[7] = start_fraction | (end_fraction << 4)
    out[8:12] = struct.pack("<I", len(new_body))
    out[12:20] = struct.pack("<II", start, min(end, len(new_body)))
    out[20:22] = struct.pack("<H", rate // 2)
    return bytes(out), new_body


def trim_patch(data, low_note, high_note):
    """The patch with only the samples whose key range meets low_note..high_note (one step of
    margin for pitch bends). Timidity picks the sample whose range holds the note, else the
    one with the nearest root, so a note in the range finds the same sample as before."""
    if data[:11] not in (b"GF1PATCH110", b"GF1PATCH100") or data[82] > 1 or data[151] > 1:
        return data
    low, high = frequency(low_note - 1), frequency(high_note + 1)
    count, pos, kept = data[198], 239, []
    for _ in range(count):
        header = data[pos:pos + 96]
        length = struct.unpack("<I", header[8:12])[0]
        sample_low, sample_high = struct.unpack("<II", header[22:30])
        if sample_high >= low and sample_low <= high:
            kept.append(b"".join(halve_rate(header, data[pos + 96:pos + 96 + length])))
        pos += 96 + length
    if not kept:
        return data
    body = b"".join(kept)
    out = bytearray(data[:239])
    out[85:87] = struct.pack("<H", len(kept))
    out[89:93] = struct.pack("<I", len(body))
    out[147:151] = struct.pack("<I", len(body))
    out[194:198] = struct.pack("<I", len(body))
    out[198] = len(kept)
    return bytes(out) + body


def main():
    if len(sys.argv) < 5:
        sys.exit(__doc__)
    out_dir, cfg_path, patch_dir, midi_files = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4:]
    base, tones, drum_patches = read_cfg(cfg_path, patch_dir)
    programs, drums = {}, set()
    for path in midi_files:
        used, hit = midi_usage(path)
        drums |= hit
        for program, (low, high) in used.items():
            old = programs.get(program, (low, high))
            programs[program] = (min(old[0], low), max(old[1], high))

    def stand_in(program):
        family = range(program - program % 8, program - program % 8 + 8)
        near = sorted((p for p in family if p in tones), key=lambda p: abs(p - program))
        return near[0] if near else None

    # One file may serve several programs: keep the union of their notes.
    ranges, lines = {}, ["# Written by scripts/web_patches.py: only what the pieces play.",
                         "dir /timidity", "bank 0"]
    for program in sorted(programs):
        source = program if program in tones else stand_in(program)
        if source is None:
            print(f"web_patches: no patch for program {program}, it stays silent",
                  file=sys.stderr)
            continue
        name, options = tones[source]
        low, high = programs[program]
        old = ranges.get(name, (low, high))
        ranges[name] = (min(old[0], low), max(old[1], high))
        lines.append(f" {program}\t{os.path.basename(name)} {options}".rstrip())
    lines.append("drumset 0")
    for note in sorted(drums):
        if note in drum_patches:
            name, options = drum_patches[note]
            ranges.setdefault(name, None)
            lines.append(f" {note}\t{os.path.basename(name)} {options}".rstrip())
    os.makedirs(out_dir, exist_ok=True)
    total = 0
    for name, notes in ranges.items():
        data = open(os.path.join(base, name), "rb").read()
        data = trim_patch(data, *(notes or (0, 127)))
        with open(os.path.join(out_dir, os.path.basename(name)), "wb") as out:
            out.write(data)
        total += len(data)
    with open(os.path.join(out_dir, "timidity.cfg"), "w") as out:
        out.write("\n".join(lines) + "\n")
    print(f"web_patches: {len(ranges)} patches, {total} bytes", file=sys.stderr)


if __name__ == "__main__":
    main()
