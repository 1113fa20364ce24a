#!/usr/bin/env python3
"""Writes the seed corpus of the reader's fuzz target: small files, well formed and malformed
(each kind of input the reader must survive). Usage: make_seed_corpus.py DIR"""
import os
import struct
import sys


def vlq(v):
    out = [v & 0x7F]
    v >>= 7
    while v:
        out.insert(0, 0x80 | (v & 0x7F))
        v >>= 7
    return bytes(out)


def header(fmt=1, tracks=1, division=96, length=6):
    return b"MThd" + struct.pack(">IhhH", length, fmt, tracks, division & 0xFFFF)


def chunk(cid, body, length=None):
    return cid + struct.pack(">I", len(body) if length is None else length) + body


def meta(delta, mtype, data):
    return vlq(delta) + bytes([0xFF, mtype]) + vlq(len(data)) + data


EOT = b"\x00\xff\x2f\x00"
NOTE = b"\x00\x90\x3c\x64\x60\x80\x3c\x40"
TAIL = NOTE + EOT


def track(body):
    return chunk(b"MTrk", body + EOT)


SONG = (header(1, 3, 96)
        + track(meta(0, 3, b"Song") + meta(0, 2, b"(c)") + meta(0, 0x51, b"\x07\xa1\x20")
                + meta(0, 0x58, b"\x03\x02\x18\x08"))
        + track(meta(0, 3, b"Piano") + meta(0, 4, b"Grand") + b"\x00\xc5\x05\x05\xb5\x07\x64"
                + b"\x00\x95\x3c\x64\x60\x3e\x50\x60\x3c\x00\x30\x85\x3e\x40\x10\xe5\x00\x40")
        + track(b"\x10\xf0\x03\x7e\x7f\xf7\x00\xf7\x02\xaa\xbb" + meta(480, 6, b"mark") + NOTE))

SEEDS = {
    "song": SONG,
    "wrapped": b"RIFF\x20\x00\x00\x00RMIDdata" + SONG,
    "format0": header(0, 1) + track(NOTE),
    "tempo_zero": header() + track(meta(0, 0x51, b"\x00\x00\x00") + NOTE),
    "tempo_short": header() + track(meta(0, 0x51, b"\x07\xa1") + NOTE),
    "tempo_long": header() + track(meta(0, 0x51, b"\x07\xa1\x20\x01\x02") + NOTE),
    "timesig_short": header() + track(meta(0, 0x58, b"\x04") + NOTE),
    "timesig_zero": header() + track(meta(0, 0x58, b"\x00\x02\x18\x08") + NOTE),
    "timesig_late": header(1, 2) + track(NOTE * 4) + track(meta(700, 0x58, b"\x05\x02\x18\x08") + NOTE),
    "data_byte_high": header() + track(b"\x05\x90\xbc\x64\x00\x3c\xff" + NOTE),
    "starts_with_data": header() + track(b"\x04\x3c\x64" + NOTE),
    "system_byte": header() + track(b"\x04\xf8\x00\xf2\x01\x02" + NOTE),
    "big_unknown_chunk": header(1, 2) + chunk(b"XFIH", b"\x90" * 40000) + track(NOTE),
    "unknown_past_eof": header(1, 2) + track(NOTE) + chunk(b"JUNK", b"abc", 0xFFFFFFF0),
    "mtrk_past_eof": header(1, 2) + chunk(b"MTrk", TAIL, 0x7FFFFFFF) + track(NOTE),
    "mtrk_length_zero": header(1, 2) + chunk(b"MTrk", TAIL, 0) + track(NOTE),
    "mtrk_no_eot": header(1, 2) + chunk(b"MTrk", NOTE) + track(NOTE),
    "vlq_five_bytes": header(1, 2) + track(b"\x81\x80\x80\x80\x00\x90\x3c\x64") + track(NOTE),
    "meta_len_five_bytes": header(1, 2) + track(b"\x00\xff\x01\xff\xff\xff\xff\x7f") + track(NOTE),
    "meta_past_eof": header() + chunk(b"MTrk", NOTE + b"\x00\xff\x05\x8f\xff\xff\x7fa", 100),
    "more_tracks_claimed": header(1, 70) + track(NOTE),
    "seventy_tracks": header(1, 70) + b"".join(track(meta(0, 3, b"T%d" % t) + NOTE) for t in range(70)),
    "division_zero": header(1, 1, 0) + track(NOTE),
    "division_smpte": header(1, 1, 0xE728) + track(NOTE),
    "division_smpte_zero": header(1, 1, 0xE700) + track(NOTE),
    "header_long": header(1, 1, 96, 10) + b"\x00\x00\x00\x00" + track(NOTE),
    "sysex": header() + track(b"\x00\xf0\x05\x7e\x7f\x09\x01\xf7\x10\xf7\x03\x01\x02\x03" + NOTE),
    "sysex_past_eof": header() + chunk(b"MTrk", b"\x00\xf0\x8f\xff\xff\x7f\x01", 40),
    "name60": header(1, 2) + track(NOTE) + track(meta(0, 3, b"n" * 60) + meta(0, 4, b"i" * 60) + NOTE),
    "notice250": header() + track(meta(0, 2, b"c" * 250) + NOTE),
    "note_on_twice": header() + track(b"\x0a\x90\x3c\x64\x14\x90\x3c\x64\x0a\x80\x3c\x40"),
    "note_off_alone": header() + track(b"\x05\x80\x3c\x40" + NOTE),
    "notes_left_sounding": header(1, 2) + chunk(b"MTrk", b"\x00\x90\x3c\x64" + vlq(2000) + b"\xff\x2f\x00") + track(NOTE),
    "huge_rest_many_notes": header(1, 1, 1) + chunk(b"MTrk", b"\x00\x90\x00\x40" + b"".join(bytes([0, p, 0x40]) for p in range(1, 128)) + vlq(0x0FFFFFFF) + b"\xff\x2f\x00"),
    "truncated_in_note": header() + chunk(b"MTrk", b"\x00\x90\x3c\x64\x10\x80\x3c", 50),
    "truncated_header": b"MThd\x00\x00\x00\x06\x00",
    "empty": b"",
    # Events a lossless reader keeps: every form of system exclusive, every meta kind, meters
    # with their denominators and changes, exact tempi, channels and release velocities.
    "sysex_forms": header(1, 2) + track(meta(0, 0x58, b"\x04\x02\x18\x08"))
        + track(b"\x00\xf0\x05\x7e\x7f\x09\x01\xf7"          # GM reset
                + b"\x00\xf0\x0a\x41\x10\x42\x12\x40\x00\x7f\x00\x41\xf7"  # GS reset
                + b"\x05\xf0\x03\x43\x12\x00\x05\xf7\x02\x07\xf7"  # packets: F0 .., F7 continuation
                + b"\x00\xf7\x02\xf8\xfa\x00\xf7\x00"             # escapes: real-time, empty
                + b"\x00\xf0\x82\x2c" + bytes(range(0x7d, 0x7e)) + bytes(i % 128 for i in range(298)) + b"\xf7"
                + NOTE + b"\x00\x90\x3c\x64\x00\xf0\x01\xf7\x10\x3c\x00"),  # running status after sysex
    "meta_all_kinds": header(1, 2)
        + track(meta(0, 0x00, b"\x00\x01") + meta(0, 0x01, b"text") + meta(0, 0x02, b"(c)") + meta(0, 0x03, b"Song")
                + meta(0, 0x54, b"\x60\x00\x03\x00\x00") + meta(0, 0x58, b"\x06\x03\x24\x08")
                + meta(0, 0x59, b"\xfd\x01") + meta(0, 0x51, b"\x07\x19\x94") + meta(0, 0x06, b"Intro")
                + meta(96, 0x07, b"cue") + meta(0, 0x01, b"t" * 300))
        + track(meta(0, 0x20, b"\x03") + meta(0, 0x21, b"\x01") + meta(0, 0x03, b"Lead") + meta(0, 0x04, b"Synth")
                + meta(0, 0x08, b"Saw") + meta(0, 0x09, b"Port B") + meta(0, 0x7f, b"\x00\x00\x41\x01")
                + meta(0, 0x60, b"\x01\x02") + meta(0, 0x0a, b"ten") + meta(0, 0x05, b"La") + NOTE
                + meta(0, 0x05, b"la\r") + meta(0, 0x4b, b"") + meta(0, 0x7f, b"") + meta(0, 0x59, b"\x00")
                + meta(0, 0x20, b"") + meta(300, 0x06, b"after the notes")),
    "overlapping_notes": header(1, 2) + track(meta(0, 0x51, b"\x07\x19\x94"))
        + track(b"\x00\x92\x39\x64\x10\x92\x39\x3c\x10\x82\x39\x0b\x10\x82\x39\x63"  # overlap, releases
                + b"\x00\x92\x3b\x5a\x04\x3b\x50\x04\x3b\x46\x10\x82\x3b\x01\x00\x3b\x02\x00\x92\x3b\x00"
                + b"\x00\x92\x3c\x5a\x20\x3c\x00\x00\x3c\x5b\x20\x82\x3c\x40"  # ended and started at one tick
                + b"\x00\x99\x24\x6e\x00\xb9\x07\x5a\x08\x89\x24\x00"),  # a second channel in the track
    "meters": header(1, 3, 480)
        + track(meta(0, 0x58, b"\x07\x04\x06\x08") + meta(0, 0x51, b"\x08\x43\x2c")
                + meta(840 * 2, 0x58, b"\x0c\x03\x24\x08") + meta(0, 0x51, b"\x07\x62\x1f")
                + meta(1440, 0x58, b"\x02\x01\x30\x08") + meta(960, 0x58, b"\x03\x02\x18\x08"))
        + track(NOTE * 6 + meta(0, 0x58, b"\x05\x1f\x18\x08"))
        + track(meta(2000, 0x58, b"\x09\x03\x24\x08") + NOTE + meta(0, 0x58, b"\x04\x00\x18\x08")),
    "tempo_changes": header(1, 2, 192) + track(meta(0, 0x51, b"\x07\x19\x94") + meta(0, 0x51, b"\x07\x19\x95")
                                       + meta(100, 0x51, b"\x0a\x2c\x2b") + meta(0, 0x51, b"\x00\x00\x01"))
        + track(NOTE * 3),
    "format0_rich": header(0, 1) + track(meta(0, 0x58, b"\x06\x03\x18\x08") + b"\x00\xf0\x05\x7e\x7f\x09\x01\xf7"
                                      + meta(0, 0x20, b"\x09") + meta(0, 0x04, b"Drums") + b"\x00\xc0\x49\x00\xc9\x00"
                                      + b"\x00\x90\x3c\x64\x00\x99\x24\x64\x30\x89\x24\x00\x30\x80\x3c\x40"),
}


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "corpus", "readfile")
    os.makedirs(out, exist_ok=True)
    for name, data in SEEDS.items():
        with open(os.path.join(out, name + ".mid"), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
