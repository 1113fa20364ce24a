#!/usr/bin/python3
"""Round trip of Standard MIDI Files through `zelmora --convert`, judged by mido (a reader that is
not ours).

Usage: roundtrip_test.py ZELMORA FILE...

For each FILE: `zelmora --convert FILE OUT`, then every event of FILE is looked for in OUT, and
`zelmora --convert OUT OUT2` must give OUT's bytes exactly. Each difference is printed on a line
of its own, file by file, then counted by kind; the status is 1 when a file has any. The kinds:
lost (not in OUT), moved (the same event at another tick or in another track), changed (in its
place an event of its kind with other data: another channel, velocity, meter or tempo), added
(in OUT, not in FILE), reordered (within a tick), not stable (saved again, other bytes).

What "comes back" means:
- Kind and data: the same message, byte for byte. Meta events compare by type and data bytes,
  system-exclusive ones by their first byte (F0 or F7) and data bytes, channel messages by their
  bytes with their own channel. A note-on of velocity 0 is a note-off of velocity 0 (the
  standard makes them one message): either form may come back for the other. A note-off of any
  other velocity must come back as a note-off with that velocity. End-of-track events are not
  compared (a track may end at the end of its last bar).
- Time: the same tick. Where the division of OUT differs from FILE's (a file timed in SMPTE
  frames comes back in ticks of a beat), the same time in microseconds through each file's own
  tempo map; the tempo events of either file then are the map and are not compared as events.
- Track: the same track, except tempo and time-signature events, which come back in the first
  track (from whichever track they were in; an event equal in tick and data to one already
  matched there may be merged with it, as a map holds one tempo and one meter at a tick). A
  format 0 FILE comes back split: the first track, then one track per channel in channel order;
  each channel message goes to its channel's track; meta and system-exclusive events go to the
  first track, or to the track of the channel that a channel-prefix event put in force before
  them (cancelled by the next channel message).
- The song's length: the last track of OUT (the one whose end of track ends the song's bars) ends
  in the bar where FILE's last track ends (a format 0 FILE's only track): at the same tick, or
  anywhere in that bar after its last event, or at its end; never a bar earlier or later. Bars
  are counted as the song counts them, from tick 0 in the time signature in force there (4/4
  without one; where the file changes its meter later, a bar of the longest of its meters bounds
  the difference either way). Other tracks may end anywhere after their last event.
- Nothing added: every event of OUT must match one of FILE, except end of track and one track
  name in a track of FILE that had none.
- Order within one tick of one track: the events of that tick (from one track of FILE) that are
  not note-offs come back in their order (tempo events in their order among themselves, and
  time-signature events among themselves, anywhere among the others of their tick: the two form
  separate maps of the song, and a tempo and a meter at one tick do not depend on each other's
  order); note-offs may come in any order among
  the other events of their tick, except that the note-ons and note-offs of one channel and
  pitch keep their order (so a note ended and started again at one tick stays so, and where
  notes of one pitch overlap, the note-offs keep their first-in first-out order and release
  velocities).

mido reads the chunks, the times, running status and the channel messages. Its readers of meta
and system-exclusive events are replaced here by two small ones that keep the bytes as they are:
mido's own decode the known meta kinds (and refuse odd lengths), read F0 and F7 events alike and
refuse escaped bytes above 127.
"""
import os
import struct
import subprocess
import sys
import tempfile
from collections import Counter, defaultdict, deque

try:
    import mido
    import mido.midifiles.midifiles as mido_files
except ImportError:
    print("needs python3-mido (scripts/install-deps.sh installs it): skipped")
    sys.exit(77)

SHOWN_PER_KIND = 12  # lines printed for each kind of difference in one file; the rest are counted


class RawEvent:
    """A meta or system-exclusive event with its bytes as the file has them."""

    def __init__(self, status, mtype, data, time):
        self.status = status  # 0xFF, 0xF0 or 0xF7
        self.mtype = mtype    # the meta type, None for system exclusive
        self.data = data
        self.time = time


def _read_meta(infile, delta):
    mtype = mido_files.read_byte(infile)
    length = mido_files.read_variable_int(infile)
    return RawEvent(0xFF, mtype, bytes(mido_files.read_bytes(infile, length)), delta)


def _read_sysex(infile, delta, clip=False):
    # mido reads F0 and F7 events alike and refuses escaped bytes above 127: the status byte
    # was the last byte read, so it is read again here, and the data are kept as they are.
    infile.seek(infile.tell() - 1)
    status = mido_files.read_byte(infile)
    length = mido_files.read_variable_int(infile)
    return RawEvent(status, None, bytes(mido_files.read_bytes(infile, length)), delta)


mido_files.read_meta_message = _read_meta
mido_files.read_sysex = _read_sysex

META_NAMES = {
    0x00: "sequence number", 0x01: "text", 0x02: "copyright", 0x03: "track name",
    0x04: "instrument name", 0x05: "lyric", 0x06: "marker", 0x07: "cue point",
    0x08: "program name", 0x09: "device name", 0x20: "channel prefix", 0x21: "port",
    0x2F: "end of track", 0x51: "tempo", 0x54: "SMPTE offset", 0x58: "time signature",
    0x59: "key signature", 0x7F: "sequencer-specific",
}
CHANNEL_NAMES = {0x80: "note-off", 0x90: "note-on", 0xA0: "key pressure", 0xB0: "controller",
                 0xC0: "program change", 0xD0: "channel pressure", 0xE0: "pitch bend"}
TEMPO, METER, TRACK_NAME, CHANNEL_PREFIX, END = 0x51, 0x58, 0x03, 0x20, 0x2F


class Event:
    __slots__ = ("track", "pos", "tick", "time", "key", "kind")

    def __init__(self, track, pos, tick, key):
        self.track, self.pos, self.tick, self.key = track, pos, tick, key
        self.time = tick
        self.kind = kind_of(key)

    def is_note_end(self):
        return self.key[0] == "ch" and self.key[1] & 0xF0 == 0x80

    def note(self):
        """(channel, pitch) of a note-on or note-off, else None."""
        if self.key[0] == "ch" and self.key[1] & 0xF0 in (0x80, 0x90):
            return self.key[1] & 0x0F, self.key[2]
        return None

    def is_map(self):
        return self.key[0] == "meta" and self.key[1] in (TEMPO, METER)


def kind_of(key):
    if key[0] == "meta":
        return META_NAMES.get(key[1], "meta type 0x%02X" % key[1])
    if key[0] == "sysex":
        return "system exclusive (F0)" if key[1] == 0xF0 else "escape (F7)"
    return CHANNEL_NAMES[key[1] & 0xF0]


def show_key(key):
    if key[0] == "meta":
        data = key[2]
        if key[1] in (TEMPO,) and len(data) == 3:
            micros = int.from_bytes(data, "big")
            return "%s %d us (%.4f bpm)" % (kind_of(key), micros, 60e6 / micros if micros else 0)
        if key[1] == METER and len(data) >= 2:
            return "%s %d/%d %s" % (kind_of(key), data[0], 2 ** data[1], data[2:].hex(" "))
        if 0x01 <= key[1] <= 0x0F:
            text = data.decode("latin-1")
            return "%s %r" % (kind_of(key), text if len(text) <= 40 else text[:37] + "...")
        return "%s [%s]" % (kind_of(key), data[:16].hex(" ") + (" ..." if len(data) > 16 else ""))
    if key[0] == "sysex":
        data = key[2]
        return "%s [%s] (%d bytes)" % (kind_of(key), data[:12].hex(" ") + (" ..." if len(data) > 12 else ""), len(data))
    status = key[1]
    return "%s ch %d %s" % (kind_of(key), (status & 0x0F) + 1, " ".join(str(b) for b in key[2:]))


def division_of(path):
    """The header's division word: positive ticks a beat, or an SMPTE one (negative high byte)."""
    with open(path, "rb") as f:
        data = f.read()
    at = data.find(b"MThd")
    return struct.unpack(">h", data[at + 12:at + 14])[0]


def read_events(path):
    """(format, division, tracks, ends): each track a list of Events, end-of-track left out; ends
    the tick where each track ends (its end of track, else its last event)."""
    midi = mido.MidiFile(path)
    tracks = []
    ends = []
    for t, track in enumerate(midi.tracks):
        events = []
        tick = 0
        for pos, msg in enumerate(track):
            tick += msg.time
            if isinstance(msg, RawEvent):
                if msg.status == 0xFF:
                    if msg.mtype == END:
                        continue
                    key = ("meta", msg.mtype, msg.data)
                else:
                    key = ("sysex", msg.status, msg.data)
            else:
                raw = msg.bytes()
                if raw[0] & 0xF0 == 0x90 and raw[2] == 0:
                    raw = [0x80 | (raw[0] & 0x0F), raw[1], 0]  # note-on velocity 0: a note-off
                key = ("ch",) + tuple(raw)
            events.append(Event(t, pos, tick, key))
        tracks.append(events)
        ends.append(tick)
    return midi.type, division_of(path), tracks, ends


def tempo_map_micros(tracks, division):
    """A function from tick to whole microseconds through the file's tempo events."""
    if division < 0:
        per_second = -(division >> 8) * (division & 0xFF)
        return lambda tick: round(tick * 1e6 / per_second)
    changes = sorted((e.tick, int.from_bytes(e.key[2], "big")) for tr in tracks for e in tr
                     if e.key[0] == "meta" and e.key[1] == TEMPO and len(e.key[2]) == 3)
    points = [(0, 0.0, 500000)]  # (tick, micros at that tick, tempo from there)
    for tick, micros in changes:
        start, at, tempo = points[-1]
        points.append((tick, at + (tick - start) * tempo / division, micros))

    def to_micros(tick):
        lo = 0
        for i, p in enumerate(points):
            if p[0] <= tick:
                lo = i
        start, at, tempo = points[lo]
        return round(at + (tick - start) * tempo / division)
    return to_micros


def meter_bars(tracks, division):
    """(ticks of the song's bar, ticks of the longest bar of any of the file's meters, whether
    the file changes its meter after tick 0). The song's meter is the last time signature at
    tick 0 in file order; 4/4 without one."""
    def ticks(data):
        return data[0] * 4 * division // (2 ** data[1]) if len(data) >= 2 and data[1] < 8 and data[0] else 0
    signatures = [(e.tick, e.key[2]) for tr in tracks for e in tr if e.key[:2] == ("meta", METER)]
    start = ([ticks(d) for t, d in signatures if t == 0 and ticks(d)] or [4 * division])[-1]
    later = [ticks(d) for t, d in signatures if t > 0 and ticks(d)]
    return start, max([start] + later), any(b != start for b in later)


def ticks_at(to_micros, micros):
    """The first tick whose time through to_micros is at or after micros."""
    lo, hi = 0, 1 << 31
    while lo < hi:
        mid = (lo + hi) // 2
        if to_micros(mid) < micros:
            lo = mid + 1
        else:
            hi = mid
    return lo


def length_problems(fmt, in_ends, out_tracks, out_ends, out_div, to_out_ticks):
    """The song's length: OUT's last track ends in the bar where FILE's last track ends."""
    if not in_ends or not out_ends:
        return []
    want = to_out_ticks(in_ends[-1] if fmt != 0 else max(in_ends))
    got = out_ends[-1]
    bar, longest, changes = meter_bars(out_tracks, out_div)
    if bar <= 0:
        return []
    bars = lambda tick: -(-tick // bar)  # the bars a track ending at tick reaches
    if changes:
        ok = want - longest < got < want + longest
        rule = "within a bar of %d ticks" % longest
    else:
        ok = bars(got) == bars(want)
        rule = "in its bar (%d bars of %d ticks, now %d)" % (bars(want), bar, bars(got))
    if ok:
        return []
    return [("length", "end of track", "the last track ends at tick %d, not %s of tick %d" % (got, rule, want))]


def expected_tracks(fmt, in_tracks):
    """For each event of FILE, the tracks of OUT it may come back in."""
    allowed = {}
    if fmt == 0:
        channels = sorted({e.key[1] & 0x0F for tr in in_tracks for e in tr if e.key[0] == "ch"})
        track_of = {c: i + 1 for i, c in enumerate(channels)}
        for tr in in_tracks:
            prefix = None
            for e in tr:
                if e.key[0] == "ch":
                    allowed[id(e)] = (track_of[e.key[1] & 0x0F],)
                    prefix = None
                    continue
                if e.key[0] == "meta" and e.key[1] == CHANNEL_PREFIX and len(e.key[2]) == 1:
                    prefix = e.key[2][0]
                owner = track_of.get(prefix) if prefix is not None and not e.is_map() else None
                allowed[id(e)] = (0, owner) if owner else (0,)
        return allowed, 1 + len(channels)
    for tr in in_tracks:
        for e in tr:
            allowed[id(e)] = (0,) if e.is_map() else (e.track,)
    return allowed, len(in_tracks)


def where(e, seconds):
    return "track %d %s" % (e.track + 1, ("at %.6f s" % (e.time / 1e6)) if seconds else "tick %d" % e.tick)


def place(e, track=None):
    """Where an event is and what it is, without its data (a note keeps its pitch)."""
    return (e.track if track is None else track, e.time, e.kind, e.note()[1] if e.note() else None)


def compare(in_path, out_path):
    """The differences of OUT from FILE: a list of (kind of difference, event kind, line)."""
    fmt, in_div, in_tracks, in_ends = read_events(in_path)
    out_fmt, out_div, out_tracks, out_ends = read_events(out_path)
    problems = []
    seconds = in_div != out_div
    to_out_ticks = lambda tick: tick
    if seconds:
        maps = []
        for tracks, div in ((in_tracks, in_div), (out_tracks, out_div)):
            to_micros = tempo_map_micros(tracks, div)
            maps.append(to_micros)
            for tr in tracks:
                for e in tr:
                    e.time = to_micros(e.tick)
        to_out_ticks = lambda tick: ticks_at(maps[1], maps[0](tick))
    problems += length_problems(fmt, in_ends, out_tracks, out_ends, out_div, to_out_ticks)
    if seconds:
        # The tempo events are the map that gives the times; they are not compared as events.
        in_tracks = [[e for e in tr if not (e.key[0] == "meta" and e.key[1] == TEMPO)] for tr in in_tracks]
        out_tracks = [[e for e in tr if not (e.key[0] == "meta" and e.key[1] == TEMPO)] for tr in out_tracks]
    allowed, want_tracks = expected_tracks(fmt, in_tracks)
    if out_fmt != 1:
        problems.append(("format", "header", "OUT is format %d, not 1" % out_fmt))
    if len(out_tracks) != want_tracks:
        problems.append(("tracks", "header", "OUT has %d tracks, %d expected" % (len(out_tracks), want_tracks)))

    # Exact matches: the earliest unmatched event of OUT with the same key, time and track.
    index = defaultdict(deque)
    for tr in out_tracks:
        for e in tr:
            index[(e.track, e.time, e.key)].append(e)
    pairs = []  # (event of FILE, event of OUT)
    unmatched = []
    merged_maps = set()
    for tr in in_tracks:
        for e in tr:
            match = None
            for t in allowed[id(e)]:
                if index[(t, e.time, e.key)]:
                    match = index[(t, e.time, e.key)].popleft()
                    break
            if match:
                pairs.append((e, match))
                if e.is_map():
                    merged_maps.add((e.time, e.key))
            elif e.is_map() and (e.time, e.key) in merged_maps:
                pass  # the same tempo or meter at the same tick: one entry of the map
            else:
                unmatched.append(e)

    # What did not come back where it was: moved (the nearest event with the same key) or lost.
    rest = defaultdict(list)
    for q in index.values():
        for e in q:
            rest[e.key].append(e)
    left = []
    for e in unmatched:
        candidates = rest.get(e.key)
        if candidates:
            best = min(candidates, key=lambda o: (o.track not in allowed[id(e)], abs(o.time - e.time)))
            candidates.remove(best)
            belongs = "" if best.track in allowed[id(e)] else " (it belongs in track %s)" % " or ".join(
                str(t + 1) for t in allowed[id(e)])
            problems.append(("moved", e.kind, "%s: %s -> %s%s" % (show_key(e.key), where(e, seconds),
                                                                   where(best, seconds), belongs)))
        else:
            left.append(e)
    # Changed: in its place (track, time, kind; a note's pitch) another event of its kind.
    in_place = defaultdict(list)
    for key, candidates in rest.items():
        for o in candidates:
            in_place[place(o)].append(o)
    for e in left:
        spots = [in_place.get(place(e, t)) for t in allowed[id(e)]]
        spot = next((s for s in spots if s), None)
        if spot:
            other = spot.pop(0)
            rest[other.key].remove(other)
            problems.append(("changed", e.kind, "%s -> %s: %s" % (show_key(e.key), show_key(other.key), where(e, seconds))))
        else:
            problems.append(("lost", e.kind, "%s: %s" % (show_key(e.key), where(e, seconds))))
    named = {e.track for tr in in_tracks for e in tr if e.key[:2] == ("meta", TRACK_NAME)}
    if fmt == 0:
        named = {0} if named else set()
    extra_names = Counter()
    for key, left in rest.items():
        for e in sorted(left, key=lambda o: (o.track, o.pos)):
            if key[:2] == ("meta", TRACK_NAME) and e.track not in named and extra_names[e.track] == 0:
                extra_names[e.track] += 1  # a track may be given a name
                continue
            problems.append(("added", e.kind, "%s: %s" % (show_key(key), where(e, seconds))))

    # Order within a tick, among the events of one track of FILE that came back together.
    groups = defaultdict(list)
    for a, b in pairs:
        groups[(b.track, b.time, a.track)].append((a, b))
    for (track, time, _), group in sorted(groups.items(), key=lambda g: g[0]):
        group.sort(key=lambda p: p[0].pos)
        chains = [[p for p in group if not p[0].is_note_end() and not p[0].is_map()],
                  [p for p in group if p[0].key[:2] == ("meta", TEMPO)],
                  [p for p in group if p[0].key[:2] == ("meta", METER)]]
        notes = defaultdict(list)
        for p in group:
            if p[0].note():
                notes[p[0].note()].append(p)
        chains.extend(notes.values())
        for chain in chains:
            for (a1, b1), (a2, b2) in zip(chain, chain[1:]):
                if b2.pos < b1.pos:
                    problems.append(("reordered", a2.kind, "%s now before %s: %s" % (
                        show_key(a2.key), show_key(a1.key), where(b2, seconds))))
    return problems


def convert(zelmora, src, dst):
    run = subprocess.run([zelmora, "--convert", src, dst], capture_output=True, text=True, timeout=600)
    return run.returncode, run.stderr.strip()


def first_difference(a, b):
    for i, (x, y) in enumerate(zip(a, b)):
        if x != y:
            return i
    return min(len(a), len(b))


def check_file(zelmora, path, tmp):
    name = os.path.basename(path)
    out = os.path.join(tmp, name + ".out.mid")
    again = os.path.join(tmp, name + ".again.mid")
    print("== %s" % path)
    code, err = convert(zelmora, path, out)
    if code != 0:
        print("  FAIL: zelmora --convert exited with %d: %s" % (code, err))
        return Counter({("convert failed", "-"): 1})
    problems = compare(path, out)
    counts = Counter()
    shown = Counter()
    for diff, kind, line in problems:
        counts[(diff, kind)] += 1
        shown[diff] += 1
        if shown[diff] <= SHOWN_PER_KIND:
            print("  %s: %s" % (diff, line))
    for diff in sorted(shown):
        if shown[diff] > SHOWN_PER_KIND:
            print("  ... %d more %s" % (shown[diff] - SHOWN_PER_KIND, diff))
    code, err = convert(zelmora, out, again)
    if code != 0:
        print("  FAIL: converting the saved file again exited with %d: %s" % (code, err))
        counts[("second convert failed", "-")] += 1
    else:
        with open(out, "rb") as f1, open(again, "rb") as f2:
            first, second = f1.read(), f2.read()
        if first != second:
            at = first_difference(first, second)
            print("  not stable: saving the saved file again changes its bytes (%d bytes, then %d; first "
                  "difference at byte %d)" % (len(first), len(second), at))
            counts[("not stable", "bytes")] += 1
    if counts:
        parts = []
        for diff in sorted({d for d, _ in counts}):
            kinds = sorted((k, n) for (d, k), n in counts.items() if d == diff)
            parts.append("%s %d (%s)" % (diff, sum(n for _, n in kinds), ", ".join("%s %d" % kn for kn in kinds)))
        print("  FAIL %s: %s" % (name, "; ".join(parts)))
    else:
        print("  ok %s: every event came back, nothing added, saved again byte for byte" % name)
    return counts


def main():
    if len(sys.argv) < 3:
        print(__doc__)
        return 64
    zelmora = sys.argv[1]
    missing = [p for p in sys.argv[2:] if not os.path.exists(p)]
    if missing:
        print("needs %s (planetblupi-music-midi): skipped" % ", ".join(missing))
        return 77
    total = Counter()
    failed = []
    with tempfile.TemporaryDirectory(prefix="zelmora_roundtrip_") as tmp:
        for path in sys.argv[2:]:
            counts = check_file(zelmora, path, tmp)
            if counts:
                failed.append(os.path.basename(path))
            total.update(counts)
    if failed:
        print("FAILED %d of %d files: %s" % (len(failed), len(sys.argv) - 2, ", ".join(failed)))
        for (diff, kind), n in sorted(total.items()):
            print("  %-14s %-26s %d" % (diff, kind, n))
        return 1
    print("all %d files came back whole" % (len(sys.argv) - 2))
    return 0


if __name__ == "__main__":
    sys.exit(main())
