#!/bin/sh
# Regenerates the round-trip corpus of this folder from its sources. Needs the Debian packages
# lilypond, abcmidi, mma and python3-mido (not installed by the project's install script: the
# test uses the committed .mid files, so run this only after changing a source).
# Usage: tests/roundtrip/corpus/make_corpus.sh
set -eu
cd "$(dirname "$0")"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

lilypond -s -dno-point-and-click -o "$tmp/air" lilypond_air.ly
cp "$tmp/air.midi" lilypond_air.mid

abc2midi abc_tunes.abc 1 -o abc_jig.mid >/dev/null
abc2midi abc_tunes.abc 2 -o abc_two_voices.mid >/dev/null

mma -f "$tmp/groove.mid" mma_groove.mma >/dev/null
cp "$tmp/groove.mid" mma_groove.mid

/usr/bin/python3 conventions.py .
ls -l ./*.mid
