#!/usr/bin/python3
"""Makes and reads the real song with tempo changes of the end-to-end tests, with mido (an
independent MIDI library): Debian's python3-mido.

  tempo_song.py make SRC DST TICKS   the first TICKS ticks of SRC (a whole number of bars: every
                                     track ends there), every note ended there, with a
                                     faster bar (150 beats a minute) from bar 3 and a ritardando
                                     over bars 4 and 5: one change a beat, down to 60 beats a
                                     minute
  tempo_song.py tempos FILE          every tempo event: "tick microseconds", in tick order
  tempo_song.py notes FILE           every note-on: "seconds channel key", and "length SECONDS"
"""
import sys

import mido


def make(src, dst, cut):
    f = mido.MidiFile(src)
    beat = f.ticks_per_beat
    bar = 4 * beat
    out = mido.MidiFile(type=1, ticks_per_beat=beat)
    for index, track in enumerate(f.tracks):
        events, tick, held = [], 0, {}
        for m in track:
            tick += m.time
            if m.type == 'end_of_track':
                continue
            if tick >= cut:
                break
            events.append((tick, m))
            if m.type in ('note_on', 'note_off'):
                key = (m.channel, m.note)
                if m.type == 'note_on' and m.velocity > 0:
                    held[key] = held.get(key, 0) + 1
                elif held.get(key, 0) > 0:
                    held[key] -= 1
        for (channel, note), n in sorted(held.items()):
            events += [(cut, mido.Message('note_off', channel=channel, note=note))] * n
        if index == 0:
            events.append((2 * bar, mido.MetaMessage('set_tempo', tempo=400000)))
            for k in range(8):
                events.append((3 * bar + k * beat, mido.MetaMessage('set_tempo', tempo=500000 + (k + 1) * 62500)))
        events.sort(key=lambda e: e[0])
        merged, last = mido.MidiTrack(), 0
        for tick, m in events:
            merged.append(m.copy(time=tick - last))
            last = tick
        merged.append(mido.MetaMessage('end_of_track', time=cut - last))  # the song ends at the cut
        out.tracks.append(merged)
    out.save(dst)


def tempos(path):
    found = []
    for track in mido.MidiFile(path).tracks:
        tick = 0
        for m in track:
            tick += m.time
            if m.type == 'set_tempo':
                found.append((tick, m.tempo))
    for tick, tempo in sorted(found, key=lambda e: e[0]):
        print(tick, tempo)


def notes(path):
    f = mido.MidiFile(path)
    seconds = 0.0
    for m in f:  # merged tracks, times in seconds through the tempo changes
        seconds += m.time
        if m.type == 'note_on' and m.velocity > 0:
            print('%.6f %d %d' % (seconds, m.channel, m.note))
    print('length %.6f' % f.length)


if __name__ == '__main__':
    if sys.argv[1] == 'make':
        make(sys.argv[2], sys.argv[3], int(sys.argv[4]))
    elif sys.argv[1] == 'tempos':
        tempos(sys.argv[2])
    else:
        notes(sys.argv[2])
