#!/usr/bin/env python3
"""Writes the demo song of Zelmora as a Standard MIDI File (format 1).

A short piece of our own: 28 bars of 4/4 at 112 beats per minute (about a minute), with a
melody, a bass line, sustained chords and a drum part. Usage: make_demo_song.py OUT.mid
"""
import struct
import sys

DIVISION = 96
TEMPO_BPM = 112
BAR = 4 * DIVISION

# The chord of each bar as (root pitch of the bass, chord pitches), a progression in A minor.
PROGRESSION = [
    (45, [57, 60, 64]), (41, [57, 60, 65]), (48, [55, 60, 64]), (43, [55, 59, 62]),
] * 7


def var_len(value):
    out = [value & 0x7F]
    value >>= 7
    while value:
        out.insert(0, (value & 0x7F) | 0x80)
        value >>= 7
    return bytes(out)


def track_chunk(events):
    """events: (absolute tick, bytes) in any order; note-offs sort before note-ons at a tick."""
    events = sorted(events, key=lambda e: (e[0], 0 if (e[1][0] & 0xF0) == 0x80 else 1))
    data = bytearray()
    now = 0
    for tick, msg in events:
        data += var_len(tick - now) + msg
        now = tick
    data += var_len(0) + b"\xff\x2f\x00"
    return b"MTrk" + struct.pack(">I", len(data)) + bytes(data)


def meta(kind, payload):
    return bytes([0xFF, kind]) + var_len(len(payload)) + payload


def note(events, ch, start, length, pitch, velocity):
    events.append((start, bytes([0x90 | ch, pitch, velocity])))
    events.append((start + length, bytes([0x80 | ch, pitch, 0])))


def conductor():
    mpq = 60_000_000 // TEMPO_BPM
    return [(0, meta(0x03, b"Zelmora Demo")),
            (0, meta(0x02, b"Made by the Zelmora project")),
            (0, meta(0x58, bytes([4, 2, 24, 8]))),
            (0, meta(0x51, struct.pack(">I", mpq)[1:]))]


def melody():
    ch = 0
    ev = [(0, meta(0x03, b"Melody")), (0, bytes([0xC0 | ch, 73])), (0, bytes([0xB0 | ch, 7, 100]))]
    # A motif of (beat offset in eighths, length in eighths, step in the chord + octave).
    motif = [(0, 2, 2), (2, 1, 1), (3, 1, 0), (4, 3, 1), (7, 1, 2)]
    for bar, (_, chord) in enumerate(PROGRESSION):
        if bar < 4 or bar >= 26:
            continue
        for off, length, step in motif:
            pitch = chord[step] + 12 + (2 if bar % 8 >= 4 and step == 1 else 0)
            note(ev, ch, bar * BAR + off * DIVISION // 2, length * DIVISION // 2 - 4, pitch, 92)
    return ev


def bass():
    ch = 1
    ev = [(0, meta(0x03, b"Bass")), (0, bytes([0xC0 | ch, 33])), (0, bytes([0xB0 | ch, 7, 110]))]
    for bar, (root, _) in enumerate(PROGRESSION):
        for beat, step in enumerate([0, 7, 12, 7]):
            note(ev, ch, bar * BAR + beat * DIVISION, DIVISION - 8, root + step, 100)
    return ev


def chords():
    ch = 2
    ev = [(0, meta(0x03, b"Strings")), (0, bytes([0xC0 | ch, 48])), (0, bytes([0xB0 | ch, 7, 80]))]
    for bar, (_, chord) in enumerate(PROGRESSION):
        for pitch in chord:
            note(ev, ch, bar * BAR, BAR - 6, pitch, 64)
    return ev


def drums():
    ch = 9
    ev = [(0, meta(0x03, b"Drums")), (0, bytes([0xB0 | ch, 7, 100]))]
    for bar in range(len(PROGRESSION)):
        for eighth in range(8):
            t = bar * BAR + eighth * DIVISION // 2
            note(ev, ch, t, 20, 42, 70 if eighth % 2 else 90)  # closed hi-hat
            if eighth in (0, 4):
                note(ev, ch, t, 30, 36, 110)  # bass drum
            if eighth in (2, 6):
                note(ev, ch, t, 30, 38, 100)  # snare
        if bar % 4 == 3:
            note(ev, ch, bar * BAR + 7 * DIVISION // 2, 30, 49 if bar == 27 else 46, 96)
    return ev


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    tracks = [conductor(), melody(), bass(), chords(), drums()]
    header = b"MThd" + struct.pack(">IHHH", 6, 1, len(tracks), DIVISION)
    with open(sys.argv[1], "wb") as f:
        f.write(header + b"".join(track_chunk(t) for t in tracks))


if __name__ == "__main__":
    main()
