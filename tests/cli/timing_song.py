#!/usr/bin/python3
"""Makes and reads the small songs of the timing tests with mido (an independent MIDI library):
Debian's python3-mido. Times of notes and tempo events: tempo_song.py.

  timing_song.py tempo DST    division 480, 465,172 microseconds a quarter (music005's tempo,
                              128.98 beats a minute): 28 notes an eighth apart
  timing_song.py meters DST   division 480: 3/4 at tick 0 (36 clocks a click), 2/2 at 1440
                              written in the second track (48 clocks), 6/8 at 2880 (12 clocks),
                              notes around them
  timing_song.py list FILE    every time signature: "track tick numerator denominator clocks
                              32nds", track by track
"""
import sys

import mido


def tempo(dst):
    out = mido.MidiFile(type=1, ticks_per_beat=480)
    first = mido.MidiTrack([mido.MetaMessage('time_signature', numerator=4, denominator=4),
                            mido.MetaMessage('set_tempo', tempo=465172)])
    notes = mido.MidiTrack([mido.Message('program_change', program=0)])
    for k in range(28):
        notes.append(mido.Message('note_on', note=60 + k % 12, velocity=90, time=0 if k == 0 else 120))
        notes.append(mido.Message('note_off', note=60 + k % 12, time=120))
    out.tracks += [first, notes]
    out.save(dst)


def meters(dst):
    out = mido.MidiFile(type=1, ticks_per_beat=480)
    first = mido.MidiTrack([
        mido.MetaMessage('time_signature', numerator=3, denominator=4, clocks_per_click=36),
        mido.MetaMessage('set_tempo', tempo=500000),
        mido.MetaMessage('time_signature', numerator=6, denominator=8, clocks_per_click=12, time=2880)])
    notes = mido.MidiTrack([mido.Message('program_change', program=0)])
    last = 0
    for tick in (0, 720, 1440, 2160, 2880, 3600):
        if tick == 1440:
            notes.append(mido.MetaMessage('time_signature', numerator=2, denominator=2, clocks_per_click=48,
                                          time=tick - last))
            last = tick
        notes.append(mido.Message('note_on', note=60, velocity=90, time=tick - last))
        notes.append(mido.Message('note_off', note=60, time=240))
        last = tick + 240
    out.tracks += [first, notes]
    out.save(dst)


def listing(path):
    for index, track in enumerate(mido.MidiFile(path).tracks):
        tick = 0
        for m in track:
            tick += m.time
            if m.type == 'time_signature':
                print(index, tick, m.numerator, m.denominator, m.clocks_per_click, m.notated_32nd_notes_per_beat)


if __name__ == '__main__':
    {'tempo': tempo, 'meters': meters, 'list': listing}[sys.argv[1]](sys.argv[2])
