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
}


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "corpus", "readfile")
    os.makedirs(out, exist_ok=True)
    for name, data in SEEDS.items():
        with open(os.path.join(out, name + ".mid"), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
