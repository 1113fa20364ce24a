#!/usr/bin/python3
"""The summary --info prints, computed independently with mido (Debian's python3-mido), and
the songs its test reads.

  info_song.py info FILE          the summary of a format 1 FILE: "track N CHANNEL PROGRAM NOTES
                                  BARS NAME", "length B bars S s", "meter BAR N/D",
                                  "tempo BAR:BEAT:TICK BPM"
  info_song.py make SRC DST       the first 4 bars of SRC (every note ended there), then 2 bars
                                  of 6/4 and 2 of 2/4 (the notes of SRC's bars 5 .. 8 go on),
                                  with tempo changes at 3:2:0, 6:1:0 and 8:2:60
  info_song.py format0 SRC DST    SRC as a format 0 file (mido merges its tracks)
  info_song.py channels FILE      each channel in use, in order: "CHANNEL PROGRAM NOTES"
"""
import bisect
import sys

import mido


def meter_map(f):
    """(tick, numerator, denominator) entries: the first at tick 0, each change starting a bar."""
    changes = {}
    for track in f.tracks:
        tick = 0
        for m in track:
            tick += m.time
            if m.type == 'time_signature':
                changes[tick] = (m.numerator, m.denominator)
    first = changes.pop(0, (4, 4))
    entries = [(0, first[0], first[1])]
    for tick in sorted(changes):
        if changes[tick] != entries[-1][1:]:
            entries.append((tick, changes[tick][0], changes[tick][1]))
    return entries


def bar_starts(f, entries, end):
    """Every bar start up to and including the first at or after tick end."""
    q = f.ticks_per_beat
    starts, tick, k = [0], 0, 0
    while True:
        n, d = entries[k][1], entries[k][2]
        nxt = entries[k + 1][0] if k + 1 < len(entries) else None
        step = n * 4 * q // d
        tick += step
        if nxt is not None and tick >= nxt:
            tick = nxt
            k += 1
        starts.append(tick)
        if tick >= end:
            return starts


def position(f, entries, tick):
    q = f.ticks_per_beat
    starts = bar_starts(f, entries, tick + 1)
    bar = bisect.bisect_right(starts, tick) - 1
    meter = [e for e in entries if e[0] <= starts[bar]][-1]
    beat_len = 4 * q // meter[2]
    off = tick - starts[bar]
    return '%d:%d:%d' % (bar + 1, off // beat_len + 1, off % beat_len)


class Bars:
    """The bar starts of the file's meter map past its last tick."""

    def __init__(self, f, entries):
        end = max(sum(m.time for m in track) for track in f.tracks)
        self.starts = bar_starts(f, entries, end + 1)
        self.starts = bar_starts(f, entries, self.starts[-1] + 1)

    def of(self, tick):
        """The bar (from 0) holding tick."""
        return bisect.bisect_right(self.starts, tick) - 1


def info(path):
    """The reader's bars: a track's bars reach its last event kept in a bar (events of tick 0
    other than notes are its starting events; tempo, meter and end of track are the song's),
    a note's bars its last tick; the last track's reach the end of its chunk as well."""
    f = mido.MidiFile(path)
    entries = meter_map(f)
    grid = Bars(f, entries)
    counts = []
    for i, track in enumerate(f.tracks):
        tick, channel, program, notes, name = 0, None, None, 0, ''
        named, reach, sounding = False, -1, {}
        for m in track:
            tick += m.time
            if m.type == 'track_name' and not named:
                name, named = m.name[:51], True
            if m.type in ('set_tempo', 'time_signature', 'end_of_track'):
                continue
            if m.type == 'note_on' and m.velocity > 0:
                notes += 1
                sounding.setdefault((m.channel, m.note), []).append(tick)
                reach = max(reach, grid.of(tick))
            elif m.type in ('note_on', 'note_off'):
                starts = sounding.get((m.channel, m.note))
                if starts:
                    start = starts.pop(0)
                    reach = max(reach, grid.of(max(start, tick - 1)))
            elif tick > 0:
                reach = max(reach, grid.of(tick))
            if hasattr(m, 'channel'):
                if channel is None:
                    channel = m.channel + 1
                if m.type == 'program_change' and program is None:
                    program = m.program
        if i == len(f.tracks) - 1:
            # The last track keeps its bars up to its end of track, but none that begins there.
            reach = max(reach, grid.of(max(tick - 1, 0)))
        counts.append(reach + 1)
        line = 'track %d %d %s %d %d' % (i, channel or 1, '-' if program is None else program, notes, reach + 1)
        print(line + (' ' + name if name else ''))
    bars = max(counts)
    tempos = {}
    for track in f.tracks:
        tick = 0
        for m in track:
            tick += m.time
            if m.type == 'set_tempo':
                tempos[tick] = m.tempo
    first = tempos.pop(0, 500000)
    changes = [(0, first)] + sorted(tempos.items())
    # Seconds to the end of the last bar, summed tick span by tick span.
    last = grid.starts[bars]
    seconds = 0.0
    for k, (tick, micros) in enumerate(changes):
        upto = min(changes[k + 1][0] if k + 1 < len(changes) else last, last)
        if upto > tick:
            seconds += (upto - tick) * micros / f.ticks_per_beat / 1e6
    print('length %d bars %.2f s' % (bars, seconds))
    for tick, n, d in entries:
        print('meter %s %d/%d' % (position(f, entries, tick).split(':')[0], n, d))
    for tick, micros in changes:
        print('tempo %s %.2f' % (position(f, entries, tick), 60e6 / micros))


def make(src, dst):
    f = mido.MidiFile(src)
    q = f.ticks_per_beat
    cut = 16 * q + 2 * 6 * q + 2 * 2 * q  # 4 bars of 4/4, 2 of 6/4, 2 of 2/4: 32 quarters
    out = mido.MidiFile(type=1, ticks_per_beat=q)
    for index, track in enumerate(f.tracks):
        events, tick, held = [], 0, {}
        for m in track:
            tick += m.time
            if m.type in ('end_of_track', 'time_signature') or (m.type == 'set_tempo' and tick > 0):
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
            events.append((0, mido.MetaMessage('time_signature', numerator=4, denominator=4)))
            events.append((16 * q, mido.MetaMessage('time_signature', numerator=6, denominator=4)))
            events.append((28 * q, mido.MetaMessage('time_signature', numerator=2, denominator=4)))
            events.append((8 * q + q, mido.MetaMessage('set_tempo', tempo=400000)))
            events.append((16 * q, mido.MetaMessage('set_tempo', tempo=600000)))
            events.append((30 * q + q + 60, mido.MetaMessage('set_tempo', tempo=465172)))
        events.sort(key=lambda e: e[0])
        merged, last = mido.MidiTrack(), 0
        for tick, m in events:
            merged.append(m.copy(time=tick - last))
            last = tick
        merged.append(mido.MetaMessage('end_of_track', time=cut - last))
        out.tracks.append(merged)
    out.save(dst)


def format0(src, dst):
    f = mido.MidiFile(src)
    out = mido.MidiFile(type=0, ticks_per_beat=f.ticks_per_beat)
    out.tracks.append(mido.merge_tracks(f.tracks))
    out.save(dst)


def channels(path):
    found = {}
    for track in mido.MidiFile(path).tracks:
        for m in track:
            if not hasattr(m, 'channel'):
                continue
            c = found.setdefault(m.channel + 1, [None, 0])
            if m.type == 'program_change' and c[0] is None:
                c[0] = m.program
            if m.type == 'note_on' and m.velocity > 0:
                c[1] += 1
    for channel in sorted(found):
        program, notes = found[channel]
        print('%d %s %d' % (channel, '-' if program is None else program, notes))


if __name__ == '__main__':
    mode = sys.argv[1]
    if mode == 'info':
        info(sys.argv[2])
    elif mode == 'make':
        make(sys.argv[2], sys.argv[3])
    elif mode == 'channels':
        channels(sys.argv[2])
    elif mode == 'format0':
        format0(sys.argv[2], sys.argv[3])
    else:
        sys.exit('unknown mode ' + mode)
