#!/usr/bin/python3
"""Lists with mido (an independent MIDI library, Debian's python3-mido) what a file says about its
bars: every time signature as "meter TICK N/D" and every note-on as "note TICK PITCH", each with
its absolute tick, in the order of the tracks and then of the events.

  meter_mido.py FILE
"""
import sys

import mido


def main(path):
    for track in mido.MidiFile(path, clip=True).tracks:
        tick = 0
        for m in track:
            tick += m.time
            if m.type == 'time_signature':
                print(f'meter {tick} {m.numerator}/{m.denominator}')
            elif m.type == 'note_on' and m.velocity > 0:
                print(f'note {tick} {m.note}')
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1]))
