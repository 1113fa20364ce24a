#!/usr/bin/python3
"""Writes the corpus files in the conventions of other programs: the forms a file may take that
the tools of this folder (LilyPond, abc2midi, MMA) do not write. Each file is checked by reading
it back with mido, the independent reader the round-trip test uses.

The bytes are put together here rather than by mido's writer, because mido always writes running
status, writes every system-exclusive message in the F0 form and cannot write an F7 escape.

Usage: conventions.py DIR  (writes conv_*.mid into DIR)"""
import os
import struct
import sys

import mido


def vlq(v):
    out = [v & 0x7F]
    v >>= 7
    while v:
        out.insert(0, 0x80 | (v & 0x7F))
        v >>= 7
    return bytes(out)


class Track:
    """Events at absolute ticks; written in time order, events at one tick in the order given.
    With running_status, a channel message whose status is the previous one's leaves it out.
    The end of track comes right after the last event, or at the tick end when that is later."""

    def __init__(self, running_status=True, end=0):
        self.events = []  # (tick, kind, bytes): kind "channel", "meta" or "sysex"
        self.running_status = running_status
        self.end = end

    def channel(self, tick, *data):
        self.events.append((tick, "channel", bytes(data)))

    def on(self, tick, ch, pitch, vel):
        self.channel(tick, 0x90 | ch, pitch, vel)

    def off(self, tick, ch, pitch, vel=64):
        self.channel(tick, 0x80 | ch, pitch, vel)

    def meta(self, tick, mtype, data):
        if isinstance(data, str):
            data = data.encode("latin-1")
        self.events.append((tick, "meta", bytes([0xFF, mtype]) + vlq(len(data)) + bytes(data)))

    def sysex(self, tick, first, data):
        """first: 0xF0 (data is what follows F0, its F7 included when the message ends) or
        0xF7 (an escape or a continuation packet: data as it is)."""
        self.events.append((tick, "sysex", bytes([first]) + vlq(len(data)) + bytes(data)))

    def chunk(self):
        body = bytearray()
        now = 0
        status = None
        for tick, kind, data in sorted(self.events, key=lambda e: e[0]):
            body += vlq(tick - now)
            now = tick
            if kind == "channel":
                body += data[1:] if self.running_status and data[0] == status else data
                status = data[0]
            else:
                body += data
                status = None  # meta and system-exclusive events end running status
        body += vlq(max(0, self.end - now)) + b"\xff\x2f\x00"
        return b"MTrk" + struct.pack(">I", len(body)) + bytes(body)


def smf(fmt, division, tracks):
    return b"MThd" + struct.pack(">IhhH", 6, fmt, len(tracks), division & 0xFFFF) + b"".join(
        t.chunk() for t in tracks)


GM_RESET = bytes([0x7E, 0x7F, 0x09, 0x01, 0xF7])
GS_RESET = bytes([0x41, 0x10, 0x42, 0x12, 0x40, 0x00, 0x7F, 0x00, 0x41, 0xF7])
XG_RESET = bytes([0x43, 0x10, 0x4C, 0x00, 0x00, 0x7E, 0x00, 0xF7])
MASTER_VOLUME = bytes([0x7F, 0x7F, 0x04, 0x01, 0x00, 0x60, 0xF7])


def conductor(tempo=500000, meter=(4, 2, 24, 8), name="Conductor", running_status=True):
    t = Track(running_status)
    t.meta(0, 0x03, name)
    if meter:
        t.meta(0, 0x58, bytes(meter))
    if tempo:
        t.meta(0, 0x51, struct.pack(">I", tempo)[1:])
    return t


def reset_file():
    """A file as a DAW writes it: a GM reset and a GS reset at the start, master volume, bank
    select and program per channel, running status with note-on velocity 0 as note-off, and
    every kind of channel message."""
    tempo = conductor(tempo=458716)  # 130.8 beats a minute
    tempo.meta(0, 0x59, bytes([0xFD, 0x00]))  # B flat major
    tempo.meta(3840, 0x51, struct.pack(">I", 413793)[1:])  # 145.0000 beats a minute
    piano = Track()
    piano.sysex(0, 0xF0, GM_RESET)
    piano.sysex(0, 0xF0, GS_RESET)
    piano.sysex(0, 0xF0, MASTER_VOLUME)
    piano.meta(0, 0x03, "Piano")
    piano.channel(0, 0xB0, 0, 0)     # bank select
    piano.channel(0, 0xB0, 32, 0)
    piano.channel(0, 0xC0, 0)        # acoustic grand
    piano.channel(0, 0xB0, 7, 100)
    piano.channel(0, 0xB0, 10, 40)
    for i in range(16):
        t = 480 * i
        piano.on(t, 0, 60 + i % 5, 70 + i)
        piano.on(t, 0, 64 + i % 5, 60 + i)
        piano.on(t + 240, 0, 60 + i % 5, 0)
        piano.on(t + 240, 0, 64 + i % 5, 0)
    piano.channel(7680, 0xE0, 0x00, 0x50)  # pitch bend
    piano.channel(7700, 0xE0, 0x00, 0x40)
    piano.channel(7720, 0xD0, 0x30)        # channel pressure
    piano.on(7720, 0, 72, 90)
    piano.channel(7740, 0xA0, 72, 0x20)    # polyphonic pressure
    piano.on(7900, 0, 72, 0)
    bass = Track()
    bass.sysex(0, 0xF0, XG_RESET)
    bass.meta(0, 0x03, "Bass")
    bass.channel(0, 0xC1, 33)
    for i in range(8):
        bass.on(960 * i, 1, 36 + (i % 3) * 5, 100)
        bass.off(960 * i + 900, 1, 36 + (i % 3) * 5, 0)
    return smf(1, 480, [tempo, piano, bass])


def sysex_file():
    """System exclusive in every form: F0 with its F7 end, a message sent in packets (F0 without
    an end, then F7 continuations, the last ending in F7), an F7 escape carrying real-time and
    other system bytes, a long message, and an empty F7 escape."""
    c = conductor(meter=(3, 2, 24, 8))
    t = Track()
    t.meta(0, 0x03, "System exclusive")
    t.sysex(0, 0xF0, GM_RESET)
    t.sysex(10, 0xF0, bytes([0x43, 0x12, 0x00]))   # a packet without its end
    t.sysex(20, 0xF7, bytes([0x43, 0x12, 0x00]))   # continuation
    t.sysex(30, 0xF7, bytes([0x07, 0xF7]))         # the last packet, with the end
    t.sysex(96, 0xF7, bytes([0xF8, 0xFA]))         # escaped clock and start
    t.sysex(96, 0xF7, bytes([0xF2, 0x10, 0x00]))   # escaped song position
    t.sysex(100, 0xF7, b"")
    long_message = bytes([0x7D]) + bytes((i * 7) % 128 for i in range(700)) + b"\xf7"
    t.sysex(192, 0xF0, long_message)
    t.on(192, 0, 60, 100)
    t.sysex(200, 0xF0, bytes([0x41, 0x10, 0x42, 0x12, 0x40, 0x00, 0x04, 0x7F, 0x3D, 0xF7]))
    t.on(288, 0, 60, 0)
    t.on(288, 0, 62, 100)
    t.on(384, 0, 62, 0)
    return smf(1, 96, [c, t])


def meta_file():
    """Every meta event kind, on the conductor track and on a note track: sequence number, the
    text kinds (texts of 300 characters and with bytes above 127 among them), channel prefix,
    port, SMPTE offset, key signatures, sequencer-specific and types no standard names."""
    c = Track()
    c.meta(0, 0x00, b"\x00\x07")             # sequence number
    c.meta(0, 0x03, "Meta kinds")
    c.meta(0, 0x02, "(c) 2026 Zelmora tests")
    c.meta(0, 0x01, "A text event, not a name")
    c.meta(0, 0x54, bytes([0x60, 0x00, 0x03, 0x00, 0x00]))  # SMPTE offset
    c.meta(0, 0x58, bytes([4, 2, 24, 8]))
    c.meta(0, 0x59, bytes([0x02, 0x00]))     # D major
    c.meta(0, 0x51, struct.pack(">I", 500000)[1:])
    c.meta(0, 0x06, "Intro")
    c.meta(384, 0x07, "Cue: door opens")
    c.meta(768, 0x06, "Verse")
    c.meta(768, 0x59, bytes([0xFE, 0x01]))   # B flat minor
    c.meta(1152, 0x01, "x" * 300)
    c.meta(1152, 0x01, "caf\xe9 na\xefve \xa9")
    t = Track()
    t.meta(0, 0x20, b"\x03")                 # channel prefix
    t.meta(0, 0x21, b"\x01")                 # port
    t.meta(0, 0x03, "Lead")
    t.meta(0, 0x04, "Lead Synth")
    t.meta(0, 0x08, "Saw Lead")              # program name
    t.meta(0, 0x09, "Port B")                # device name
    t.meta(0, 0x7F, bytes([0x00, 0x00, 0x41, 0x01, 0x02]))  # sequencer-specific
    t.meta(0, 0x60, bytes([1, 2, 3]))        # unknown types
    t.meta(0, 0x0A, "text kind 10")
    t.channel(0, 0xC3, 81)
    for i, word in enumerate(["Hel", "lo ", "world\r"]):
        t.meta(192 * i, 0x05, word)
        t.on(192 * i, 3, 67 + i, 96)
        t.off(192 * i + 190, 3, 67 + i, 64)
    t.meta(600, 0x4B, b"")                   # unknown, empty
    t.meta(600, 0x7F, b"")                   # empty sequencer-specific
    t.meta(1536, 0x01, "last text")
    return smf(1, 192, [c, t])


def channels_file():
    """Channel messages as a DAW leaves them: a track on two channels (a part with its drums),
    note-offs with release velocities, overlapping notes of one pitch (the second starts before
    the first ends, and each note-off ends the earliest), notes ended by note-on velocity 0 and
    by note-off, a track with no program change, and one note-off ending two notes started at one
    tick. Written without running status."""
    c = conductor(tempo=612245, meter=(4, 2, 24, 8), running_status=False)  # 98 beats a minute
    two = Track(running_status=False)
    two.meta(0, 0x03, "Guitar and drums")
    two.channel(0, 0xC2, 25)
    two.channel(0, 0xB9, 7, 90)
    for i in range(8):
        t = 240 * i
        two.on(t, 2, 52 + i, 80)
        two.on(t, 9, 36 if i % 2 == 0 else 38, 110)
        two.off(t + 60, 9, 36 if i % 2 == 0 else 38, 0)
        two.off(t + 200, 2, 52 + i, 20 + 10 * i)  # release velocities
    # Overlapping notes of one pitch: A on at 2000, again at 2100, off at 2200 (ends the first),
    # off at 2300 (ends the second), with different release velocities.
    two.on(2000, 2, 57, 100)
    two.on(2100, 2, 57, 60)
    two.off(2200, 2, 57, 11)
    two.off(2300, 2, 57, 99)
    # Three overlapping notes, two ending at one tick in order.
    two.on(2400, 2, 59, 90)
    two.on(2420, 2, 59, 80)
    two.on(2440, 2, 59, 70)
    two.off(2500, 2, 59, 1)
    two.off(2500, 2, 59, 2)
    two.on(2500, 2, 59, 0)
    # A note ended and started again at one tick (the note-off first), with note-on velocity 0.
    two.on(2600, 2, 60, 90)
    two.on(2700, 2, 60, 0)
    two.on(2700, 2, 60, 91)
    two.off(2800, 2, 60, 64)
    plain = Track(running_status=False)
    plain.meta(0, 0x03, "No program")
    for i in range(6):
        plain.on(320 * i, 4, 48 + 2 * i, 64)
        plain.off(320 * i + 320, 4, 48 + 2 * i, 64)  # note-off and next note-on at one tick
    return smf(1, 480, [c, two, plain])


def format0_file():
    """A format 0 file as simple tools and old sequencers write it: one track with every channel,
    the song's meta events, a GM reset, a channel prefix and program names, tempo and meter
    changes, and running status through it."""
    t = Track()
    t.meta(0, 0x03, "Format zero")
    t.meta(0, 0x58, bytes([6, 3, 24, 8]))   # 6/8
    t.meta(0, 0x51, struct.pack(">I", 648649)[1:])  # 92.5 beats a minute
    t.meta(0, 0x59, bytes([0x01, 0x00]))
    t.sysex(0, 0xF0, GM_RESET)
    t.channel(0, 0xC0, 73)
    t.channel(0, 0xC1, 32)
    t.meta(0, 0x20, b"\x09")
    t.meta(0, 0x04, "Drums")
    t.channel(0, 0xB9, 7, 110)
    for i in range(12):
        tick = 144 * i
        t.on(tick, 0, 72 + (i % 6), 90)
        if i % 3 == 0:
            t.on(tick, 1, 36 + i // 3, 100)
        t.on(tick, 9, 42, 70)
        t.on(tick + 60, 9, 42, 0)
        t.off(tick + 140, 0, 72 + (i % 6), 40)
        if i % 3 == 2:
            t.off(tick + 140, 1, 36 + (i - 2) // 3, 0)
    t.meta(864, 0x06, "Middle")
    t.meta(1728, 0x58, bytes([9, 3, 36, 8]))  # 9/8
    t.meta(1728, 0x51, struct.pack(">I", 600000)[1:])
    t.on(1728, 0, 60, 80)
    t.off(2160, 0, 60, 80)
    return smf(0, 96, [t])


def division_file(division):
    """A file at another division: notes on a grid of that division, a meter of 7/16 and then
    12/8, tempo changes of a whole and a fractional number of beats a minute."""
    c = conductor(tempo=541516, meter=(7, 4, 6, 8))   # 110.8 beats a minute, 7/16
    bar716 = division * 7 // 4
    c.meta(4 * bar716, 0x58, bytes([12, 3, 36, 8]))  # 12/8 from bar 5
    c.meta(4 * bar716, 0x51, struct.pack(">I", 483871)[1:])  # 124.0000... (124.00001)
    c.meta(4 * bar716 + 6 * division, 0x51, struct.pack(">I", 400000)[1:])  # 150
    t = Track()
    t.meta(0, 0x03, "Division %d" % division)
    t.channel(0, 0xC5, 11)
    step = division // 4  # sixteenths
    for i in range(28):
        t.on(i * step, 5, 60 + i % 12, 100 - i)
        t.off(i * step + step - 1, 5, 60 + i % 12, 30)
    start = 4 * bar716
    for i in range(24):
        t.on(start + i * division // 2, 5, 48 + i % 7, 90)
        t.off(start + i * division // 2 + division // 3, 5, 48 + i % 7, 50)
    return smf(1, division, [c, t])


def bare_file():
    """A file as the simplest tools write it: no tempo, no time signature, no program change,
    no track names."""
    t = Track()
    for i in range(10):
        t.on(96 * i, 0, 60 + i, 100)
        t.on(96 * i + 90, 0, 60 + i, 0)
    u = Track()
    for i in range(5):
        u.on(192 * i, 1, 48, 80)
        u.off(192 * i + 100, 1, 48, 0)
    return smf(1, 96, [t, u])


def smpte_file():
    """A file timed in frames (25 frames a second, 40 ticks a frame: 1000 ticks a second)."""
    t = Track()
    t.meta(0, 0x03, "Frames")
    for i in range(8):
        t.on(250 * i, 0, 64 + i, 100)
        t.off(250 * i + 200, 0, 64 + i, 0)
    return smf(1, 0xE728, [t])


def tail_file(off_on_bar_line):
    """Songs that end in silence: the last track's end of track lies bars after its last note,
    on a bar line (4/4 at 96 ticks a beat: a bar is 384 ticks); or its last note ends on a bar
    line with the end of track there. An earlier track ends later than its notes."""
    c = conductor()
    t = Track(end=2000)
    t.meta(0, 0x03, "Early")
    t.on(0, 0, 60, 100)
    t.off(200, 0, 60, 64)
    last = Track(end=0 if off_on_bar_line else 5 * 384)
    last.meta(0, 0x03, "Last")
    last.on(0, 1, 67, 90)
    last.off(2 * 384 if off_on_bar_line else 300, 1, 67, 40)
    return smf(1, 96, [c, t, last])


FILES = {
    "conv_resets.mid": reset_file,
    "conv_sysex.mid": sysex_file,
    "conv_meta.mid": meta_file,
    "conv_channels.mid": channels_file,
    "conv_format0.mid": format0_file,
    "conv_div96.mid": lambda: division_file(96),
    "conv_div960.mid": lambda: division_file(960),
    "conv_bare.mid": bare_file,
    "conv_smpte.mid": smpte_file,
    "conv_tail.mid": lambda: tail_file(False),
    "conv_tail_off.mid": lambda: tail_file(True),
}


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    for name, make in FILES.items():
        path = os.path.join(out, name)
        with open(path, "wb") as f:
            f.write(make())
        if name != "conv_sysex.mid":  # mido refuses escaped bytes above 127
            mido.MidiFile(path)


if __name__ == "__main__":
    main()
