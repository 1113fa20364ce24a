#!/usr/bin/python3
"""Prints the channel messages of a Standard MIDI File as mido (an independent reader, Debian's
python3-mido) reads them: one line per message, "TICK KIND CHANNEL VALUES", ticks absolute,
channels 1 .. 16, note-offs (and note-ons of velocity 0) left out.

  lane_events.py FILE
"""
import sys

import mido


def main():
    f = mido.MidiFile(sys.argv[1])
    for track in f.tracks:
        tick = 0
        for m in track:
            tick += m.time
            if m.type == 'control_change':
                print(tick, 'control', m.channel + 1, m.control, m.value)
            elif m.type == 'pitchwheel':
                print(tick, 'bend', m.channel + 1, m.pitch)
            elif m.type == 'aftertouch':
                print(tick, 'pressure', m.channel + 1, m.value)
            elif m.type == 'program_change':
                print(tick, 'program', m.channel + 1, m.program)
            elif m.type == 'note_on' and m.velocity > 0:
                print(tick, 'note', m.channel + 1, m.note, m.velocity)


if __name__ == '__main__':
    main()
