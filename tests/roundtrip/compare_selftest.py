#!/usr/bin/python3
"""The round-trip comparison of roundtrip_test.py judged on pairs of files made here: a file
against itself and against forms the rules allow finds nothing; against each kind of change
(lost, moved, changed, added, reordered) it finds exactly that change.

Usage: compare_selftest.py"""
import os
import struct
import sys
import tempfile

sys.dont_write_bytecode = True  # nothing written beside the sources
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "corpus"))
import roundtrip_test  # noqa: E402  (exits 77 without mido)
from conventions import Track, smf, GM_RESET  # noqa: E402


def song(change=None):
    """A small song; change names one edit of it."""
    c = Track()
    c.meta(0, 0x03, "Song")
    c.meta(0, 0x58, bytes([6, 3, 24, 8]))
    if change != "tempo in track 2":
        c.meta(0, 0x51, struct.pack(">I", 465172)[1:])
    # The last note-off is at 300, in the second bar of 6/8 at 96 ticks a beat (288 ticks).
    t = Track(end={"ends at its bar's end": 576, "ends a bar later": 577, "silence cut": 700}.get(change, 0))
    if change != "no name":
        t.meta(0, 0x03, "Lead")
    if change == "tempo in track 2":
        t.meta(0, 0x51, struct.pack(">I", 465172)[1:])
    if change != "lost sysex":
        t.sysex(0, 0xF0, GM_RESET)
    if change == "added program":
        t.channel(0, 0xC0, 5)
    chord = [(60, 90), (64, 80)]
    for pitch, velocity in reversed(chord) if change == "reordered chord" else chord:
        t.on(0, 0, pitch, velocity)
    t.meta(0, 0x05, "La")
    t.on(96, 0, 60, 70)  # overlaps the first C
    if change == "off as note-on 0":
        t.on(150, 0, 64, 0)
    else:
        t.off(150, 0, 64, 0)
    offs = [(60, 11), (60, 99)] if change != "fifo broken" else [(60, 99), (60, 11)]
    off_tick = 200 if change != "moved off" else 210
    if change == "off after on":
        t.on(200, 0, 67, 90)
    for pitch, vel in offs:
        t.off(off_tick, 0, pitch, vel if change != "release velocity" or vel != 99 else 0)
    if change != "off after on":
        t.on(200, 0, 67, 90)
    t.off(300, 0, 67, 64)
    return smf(1, 96, [c, t])


# (change, the differences it must give as (kind of difference, event kind), or none)
CASES = [
    (None, []),
    ("no name", []),  # OUT gives an unnamed track a name: allowed (compared the other way round below)
    ("off as note-on 0", []),
    ("off after on", []),  # a note-off of another pitch after a note-on at its tick: any order
    ("lost sysex", [("lost", "system exclusive (F0)")]),
    ("added program", [("added", "program change")]),
    ("moved off", [("moved", "note-off"), ("moved", "note-off")]),
    ("release velocity", [("changed", "note-off")]),
    ("reordered chord", [("reordered", "note-on")]),
    ("fifo broken", [("reordered", "note-off")]),
    ("tempo in track 2", [("moved", "tempo")]),
    ("ends at its bar's end", []),
    ("ends a bar later", [("length", "end of track")]),
    ("silence cut", [("length", "end of track")]),  # FILE ends in the third bar, OUT in the second
]


def main():
    failures = 0
    with tempfile.TemporaryDirectory(prefix="zelmora_compare_") as tmp:
        base = os.path.join(tmp, "base.mid")
        with open(base, "wb") as f:
            f.write(song())
        for change, want in CASES:
            other = os.path.join(tmp, "other.mid")
            with open(other, "wb") as f:
                f.write(song(change))
            # The base file is FILE and the changed one OUT; "no name" and "silence cut" are the
            # other way round (FILE without the name, OUT with it; FILE with the silence).
            pair = (other, base) if change in ("no name", "silence cut") else (base, other)
            got = sorted((d, k) for d, k, _ in roundtrip_test.compare(*pair))
            ok = got == sorted(want)
            failures += not ok
            print("%s %-18s found %s" % ("ok  " if ok else "FAIL", change or "the same file", got or "nothing")
                  + ("" if ok else ", expected %s" % (sorted(want) or "nothing")))
    print("FAILED %d of %d cases" % (failures, len(CASES)) if failures else "all %d cases as expected" % len(CASES))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
