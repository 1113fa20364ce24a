#!/usr/bin/python3
"""Checks the note edits of zelmora --convert with mido (an independent MIDI library): Debian's
python3-mido. The expected notes are worked out here from the input file, on their own.

  edit_song.py check BASE OUT [--tracks L] [--quantize G[,S]] [--transpose N] [--velocity-scale P]
      compares the note-ons (tick, key, velocity) and note-offs (tick, key) of OUT, track by
      track, with BASE's notes edited as the options say (quantize, then transpose, then
      velocity; the notes paired as mido pairs them, the oldest open note of a key first);
      prints "ok", or the differences and exits with status 1. BASE is the same input converted without
      edits, so that only the edits are compared (a format 0 input is split there, tracks
      numbered as the program numbers them).
  edit_song.py format0 SRC DST
      writes SRC's tracks merged into one, as a format 0 file
  edit_song.py notes FILE
      prints "track start length key velocity channel" for every note
"""
from fractions import Fraction
import math
import sys

import mido


def notes_of(track):
    """The notes of a track as [start, length, key, velocity, channel], a note-off ending the
    oldest open note of its key and channel."""
    notes, open_notes, tick = [], {}, 0
    for m in track:
        tick += m.time
        if m.type == 'note_on' and m.velocity > 0:
            n = [tick, 0, m.note, m.velocity, m.channel]
            open_notes.setdefault((m.channel, m.note), []).append(n)
            notes.append(n)
        elif m.type in ('note_on', 'note_off'):
            held = open_notes.get((m.channel, m.note))
            if held:
                n = held.pop(0)
                n[1] = tick - n[0]
    return notes


def song_tracks(f):
    return [notes_of(t) for t in f.tracks]


def bar_length(f):
    for t in f.tracks:
        for m in t:
            if m.type == 'time_signature':
                return m.numerator * f.ticks_per_beat * 4 // m.denominator
    return 4 * f.ticks_per_beat


def half_up(x):
    return math.floor(x + Fraction(1, 2))


def grid_lines(start, grid, tpb, bar):
    """The grid lines of the bar holding start, and the next bar's start: line k of a bar at
    the bar's start + round(k x step), half a tick rounding up."""
    step = Fraction(4 * tpb, int(grid.rstrip('t.').split('/')[1]))
    if grid.endswith('t'):
        step *= Fraction(2, 3)
    elif grid.endswith('.'):
        step *= Fraction(3, 2)
    bar_start = start - start % bar
    lines = [bar_start + half_up(k * step) for k in range(int(bar / step) + 2) if k * step < bar]
    return lines + [bar_start + bar]


def quantize(start, length, grid, strength, tpb, bar, track_end):
    """The new start: towards the nearest line (a tie: the later) by strength percent; when the
    note would then end past the track's end, towards the line before."""
    lines = grid_lines(start, grid, tpb, bar)
    best = min(lines, key=lambda line: (abs(line - start), -line))
    moved = start + half_up(Fraction((best - start) * strength, 100))
    if moved + length > track_end and best > 0:
        before = max([line for line in grid_lines(best - 1, grid, tpb, bar) if line < best])
        moved = start + half_up(Fraction((before - start) * strength, 100))
    return min(moved, track_end - length)


def track_end(track, bar):
    """The end of the program's track: its last event's bar, whole."""
    tick = sum(m.time for m in track)
    return -(-tick // bar) * bar


def expected(f, options):
    """Note-ons (tick, key, velocity) and note-offs (tick, key) of each track after the edits."""
    tpb, bar = f.ticks_per_beat, bar_length(f)
    chosen = [int(x) for x in options['--tracks'].split(',')] if '--tracks' in options else range(len(f.tracks))
    out = []
    for index, track in enumerate(f.tracks):
        ons, offs = [], []
        end = track_end(track, bar)
        for start, length, key, velocity, channel in notes_of(track):
            if index in chosen:
                if '--quantize' in options:
                    grid, _, strength = options['--quantize'].partition(',')
                    start = quantize(start, length, grid, int(strength or 100), tpb, bar, end)
                if '--transpose' in options and ('--tracks' in options or channel != 9):
                    key += int(options['--transpose'])
                if '--velocity-scale' in options:
                    velocity = max(1, min(127, half_up(Fraction(velocity * int(options['--velocity-scale']), 100))))
            ons.append((start, key, velocity))
            offs.append((start + length, key))
        out.append((sorted(ons), sorted(offs)))
    return out


def events(f):
    """Note-ons and note-offs of each track as they are written."""
    out = []
    for track in f.tracks:
        ons, offs, tick = [], [], 0
        for m in track:
            tick += m.time
            if m.type == 'note_on' and m.velocity > 0:
                ons.append((tick, m.note, m.velocity))
            elif m.type in ('note_on', 'note_off'):
                offs.append((tick, m.note))
        out.append((sorted(ons), sorted(offs)))
    return out


def difference(want, got):
    missing = sorted(set(want) - set(got))[:3]
    extra = sorted(set(got) - set(want))[:3]
    return '%d expected, %d written; expected but missing %s; written but not expected %s' % (
        len(want), len(got), missing, extra)


def check(base, dst, args):
    options = dict(zip(args[0::2], args[1::2]))
    want = expected(mido.MidiFile(base), options)
    got = events(mido.MidiFile(dst))
    if len(want) != len(got):
        print('tracks: %d expected, %d written' % (len(want), len(got)))
        return 1
    bad = 0
    for index, ((want_on, want_off), (got_on, got_off)) in enumerate(zip(want, got)):
        if want_on != got_on:
            print('track %d note-ons: %s' % (index, difference(want_on, got_on)))
            bad = 1
        if want_off != got_off:
            print('track %d note-offs: %s' % (index, difference(want_off, got_off)))
            bad = 1
    if not bad:
        print('ok')
    return bad


def format0(src, dst):
    f = mido.MidiFile(src)
    out = mido.MidiFile(type=0, ticks_per_beat=f.ticks_per_beat)
    out.tracks.append(mido.merge_tracks(f.tracks))
    out.save(dst)


def main():
    if sys.argv[1] == 'check':
        return check(sys.argv[2], sys.argv[3], sys.argv[4:])
    if sys.argv[1] == 'format0':
        format0(sys.argv[2], sys.argv[3])
        return 0
    if sys.argv[1] == 'notes':
        for index, notes in enumerate(song_tracks(mido.MidiFile(sys.argv[2]))):
            for n in notes:
                print(index, *n[:5])
        return 0
    return 2


if __name__ == '__main__':
    sys.exit(main())
