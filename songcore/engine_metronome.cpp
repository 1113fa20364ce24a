// The metronome of a beat: the beep on the audio path, or a note on channel 10 of the song's
// output whose note-off follows a 32nd note later on the engine's schedule (a tick of the song,
// or a wall-clock deadline during a count-in). A stop, a pause, the end of the song and the
// song's end of life switch a sounding one off. Called from the timer step (the run's owner);
// allocates nothing, locks nothing.
#include <algorithm>

#include "core/hooks.h"
#include "engine_internal.h"
#include "mm/midi_device.h"

void TSong::SetMidiMetronome(bool on, int accent, int beat)
{
    nMetronomeNotes = (std::clamp(accent, 0, 127)) | (std::clamp(beat, 0, 127) << 8);
    MidiMetronome = on ? 1 : 0;
}

void TSong::SoundMetronome(bool accent, bool countIn)
{
    if (!MidiMetronome.load() || !hMidiOut) {
        if (accent)
            MessageBeepAccent();
        else
            MessageBeep();
        return;
    }
    if (Metro.noteKey >= 0)
        MetronomeNoteOff(); // a beat shorter than the note: the last one ends first
    const int notes = nMetronomeNotes.load();
    const int key = accent ? (notes & 0x7F) : ((notes >> 8) & 0x7F);
    MidiOutMessage(hMidiOut, 0x90, kMetronomeChannel, key, accent ? kMetronomeAccentVelocity : kMetronomeBeatVelocity);
    Metro.noteKey = key;
    const Ticks length = MetronomeNoteTicks(nDivision);
    if (countIn) {
        Metro.offMicros = Metro.armedMicros + Metro.countIn.MicrosOf(length);
    } else {
        const Ticks now = nTime;
        Metro.offTick = now < kNeverTicks - length ? now + length : kNeverTicks - 1;
    }
}

void TSong::MetronomeNoteOff()
{
    if (Metro.noteKey < 0)
        return;
    MidiOutMessage(hMidiOut, 0x80, kMetronomeChannel, Metro.noteKey, 0);
    Metro.noteKey = -1;
}
