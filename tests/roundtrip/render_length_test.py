#!/usr/bin/python3
"""`zelmora --render FILE OUT.wav` lasts as long as FILE's bars at FILE's exact tempo, plus the
tail every render has after the song's end, within 10 ms.

Usage: render_length_test.py ZELMORA FILE

The expected length is computed with mido (not our reader): the file ends at the last event of
its longest track; its bars are that many ticks divided by the bar's ticks, rounded up, where a
bar lasts numerator x 4 / denominator beats of the time signature in force at tick 0 (4/4 when
the file has none); their time is summed through the file's tempo events in microseconds a
beat, exactly as the file gives them. The tail is measured, not assumed: a reference song of one
4/4 bar at 120 beats a minute (2 seconds) is rendered the same way, and what its WAV holds past
those 2 seconds is the tail of any song."""
import os
import struct
import subprocess
import sys
import tempfile
import wave

try:
    import mido
except ImportError:
    print("needs python3-mido (scripts/install-deps.sh installs it): skipped")
    sys.exit(77)

TOLERANCE = 0.010  # seconds
SKIP, UNAVAILABLE = 77, 69


def song_seconds(path):
    """(seconds, bars, bar ticks, tempo at tick 0) of FILE's bars through its tempo map."""
    midi = mido.MidiFile(path)
    division = midi.ticks_per_beat
    end = 0
    tempi = []
    meter = None
    for track in midi.tracks:
        tick = 0
        for msg in track:
            tick += msg.time
            if msg.type == "set_tempo":
                tempi.append((tick, msg.tempo))
            elif msg.type == "time_signature" and tick == 0 and meter is None:
                meter = (msg.numerator, msg.denominator)
        end = max(end, tick)
    numerator, denominator = meter or (4, 4)
    bar = numerator * 4 * division // denominator
    bars = max(1, -(-end // bar))
    ticks = bars * bar
    tempi.sort(key=lambda t: t[0])  # stable: at one tick the later one read is in force
    micros = 0.0
    at, tempo = 0, 500000
    for tick, value in tempi:
        if tick >= ticks:
            break
        micros += (tick - at) * tempo / division
        at, tempo = tick, value
    micros += (ticks - at) * tempo / division
    first = next((v for t, v in reversed(tempi) if t == 0), 500000)
    return micros / 1e6, bars, bar, first


def render(zelmora, path, wav):
    run = subprocess.run([zelmora, "--render", path, wav], capture_output=True, text=True, timeout=1200)
    if run.returncode == UNAVAILABLE:
        print("no built-in synth here (%s): skipped" % run.stderr.strip())
        sys.exit(SKIP)
    if run.returncode != 0:
        print("FAIL: zelmora --render %s exited with %d: %s" % (path, run.returncode, run.stderr.strip()))
        sys.exit(1)
    with wave.open(wav, "rb") as w:
        return w.getnframes() / w.getframerate()


def reference_file(path):
    """One bar of 4/4 at 120 beats a minute, 96 ticks a beat: 2 seconds (it ends a tick before the
    bar line, so that no reading of it could count a second bar)."""
    def meta(mtype, data):
        return b"\x00\xff" + bytes([mtype, len(data)]) + data
    body = (meta(0x58, bytes([4, 2, 24, 8])) + meta(0x51, struct.pack(">I", 500000)[1:])
            + b"\x00\x90\x3c\x64\x82\x7e\x80\x3c\x40\x01\xff\x2f\x00")  # a note of 382 ticks
    with open(path, "wb") as f:
        f.write(b"MThd" + struct.pack(">IhhH", 6, 1, 1, 96) + b"MTrk" + struct.pack(">I", len(body)) + body)


def main():
    if len(sys.argv) != 3:
        print(__doc__)
        return 64
    zelmora, path = sys.argv[1], sys.argv[2]
    if not os.path.exists(path):
        print("needs %s (planetblupi-music-midi): skipped" % path)
        return SKIP
    with tempfile.TemporaryDirectory(prefix="zelmora_render_") as tmp:
        reference = os.path.join(tmp, "reference.mid")
        reference_file(reference)
        tail = render(zelmora, reference, os.path.join(tmp, "reference.wav")) - 2.0
        seconds, bars, bar, tempo = song_seconds(path)
        got = render(zelmora, path, os.path.join(tmp, "song.wav"))
    want = seconds + tail
    print("%s: %d bars of %d ticks at %d us a beat (%.4f beats a minute) last %.3f s; with the tail of "
          "%.3f s every render has, %.3f s expected" % (os.path.basename(path), bars, bar, tempo, 60e6 / tempo,
                                                      seconds, tail, want))
    print("the WAV file lasts %.3f s: %+.3f s off" % (got, got - want))
    if abs(got - want) > TOLERANCE:
        print("FAIL: the render is %.1f ms %s than the file's bars at its tempo (allowed: %.0f ms)"
              % (abs(got - want) * 1000, "longer" if got > want else "shorter", TOLERANCE * 1000))
        return 1
    print("ok: within %.0f ms" % (TOLERANCE * 1000))
    return 0


if __name__ == "__main__":
    sys.exit(main())
