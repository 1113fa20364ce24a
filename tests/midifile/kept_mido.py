#!/usr/bin/python3
"""Compares a MIDI file with the file the program wrote from it, with mido (an independent MIDI
library, Debian's python3-mido): every message of each track of IN must be in the same track of
OUT, at the same tick, in the same order, and OUT must hold nothing else, except an empty track
name at tick 0 where IN's track had no name. Tempo and time-signature events are left out on both
sides (the song's maps, written by another part of the program).

  kept_mido.py IN OUT    exit status 0 when they agree; else the first difference of each track
"""
import sys

import mido

SKIPPED = {'set_tempo', 'time_signature', 'end_of_track'}


def messages(path):
    tracks = []
    for track in mido.MidiFile(path, clip=True).tracks:
        tick, out = 0, []
        for m in track:
            tick += m.time
            if m.type in SKIPPED:
                continue
            out.append((tick, m.type, m.bytes()))
        tracks.append(out)
    return tracks


def main(src, dst):
    a, b = messages(src), messages(dst)
    if len(a) != len(b):
        print(f'{len(a)} tracks read, {len(b)} written')
        return 1
    bad = 0
    for index, (want, got) in enumerate(zip(a, b)):
        named = any(kind == 'track_name' for _, kind, _ in want)
        if not named and got and got[0][0] == 0 and got[0][2] == [0xFF, 0x03, 0x00]:
            got = got[1:]
        for k in range(max(len(want), len(got))):
            w = want[k] if k < len(want) else None
            g = got[k] if k < len(got) else None
            if w != g:
                print(f'track {index}, message {k}: read {w}, written {g}')
                bad += 1
                break
    return 1 if bad else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1], sys.argv[2]))
