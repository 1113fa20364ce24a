#include "bench_songs.h"

#include <cmath>

namespace {

TTrack* NewTrack(TSong& song, int bars, int channel, int program)
{
    TTrack* t = song.AppNewTrack();
    t->InsertEmpty(nullptr, bars);
    t->SetChannel(channel);
    t->SetProgram(program);
    return t;
}

void Note(TTrack* t, int bar, Ticks start, Ticks duration, int pitch, int velocity)
{
    t->GetFirst()->Next(bar)->InsertNote(new TNote(start, duration, pitch, velocity));
}

void Ctrl(TTrack* t, int bar, Ticks start, int number, int value)
{
    t->GetFirst()->Next(bar)->InsertCtrl(new TCtrl(start, 0xB0, static_cast<unsigned char>(number),
                                                   static_cast<unsigned char>(value)));
}

int Bars(const TSong& song, double seconds)
{
    const double barMs = double(song.GetTickTime()) * song.BarLength();
    return std::max(1, static_cast<int>(std::ceil(seconds * 1000.0 / barMs)));
}

} // namespace

void MakeDenseSong(TSong& song, int division, double seconds)
{
    song.SetMeterUp(4);
    song.SetDivision(division);
    song.SetTempo(120);
    const int bars = Bars(song, seconds);
    TTrack* t = NewTrack(song, bars, 1, 0);
    // Pitch cycles through 36..95 and velocity through 64..123. For example, bar 2 at tick 70
    // gives pitch 36 + 72 % 60 = 48 and velocity 64 + 10 = 74.
    const Ticks length = song.BarLength();
    for (int bar = 0; bar < bars; ++bar) {
        TBar* b = t->GetFirst()->Next(bar);
        for (Ticks tick = 0; tick < length; ++tick)
            b->AppNewNote(tick, 1, 36 + (tick + bar) % 60, 64 + tick % 60); // in order: append
    }
}

void MakeArrangement(TSong& song, double seconds)
{
    song.SetMeterUp(4);
    song.SetDivision(480);
    song.SetTempo(132);
    const int bars = Bars(song, seconds);
    const Ticks beat = 480, eighth = 240, sixteenth = 120;
    TTrack* kick = NewTrack(song, bars, 10, 0);
    TTrack* snare = NewTrack(song, bars, 10, 0);
    TTrack* hats = NewTrack(song, bars, 10, 0);
    TTrack* bass = NewTrack(song, bars, 2, 33);
    // A one-bar track set to loop, so its single bar repeats through the whole song.
    TTrack* chords = NewTrack(song, bars, 3, 0);
    TTrack* lead = NewTrack(song, bars, 4, 80);
    // One note every 60 ticks, each offset by 7 ticks. Velocity is 40 + t % 50; at t = 60 that is
    // 50.
    TTrack* pad = NewTrack(song, bars, 5, 89);
    TTrack* shaker = NewTrack(song, 1, 11, 0);
    shaker->SetLoop(1);
    for (Ticks t = 0; t < 4 * beat; t += sixteenth / 2)
        Note(shaker, 0, t + 7, 30, 70, 40 + t % 50);
    const int roots[4] = {45, 41, 48, 43};
    for (int bar = 0; bar < bars; ++bar) {
        const int root = roots[bar % 4];
        for (int b = 0; b < 4; ++b) {
            Note(kick, bar, b * beat, 60, 36, 110);
            if (b % 2)
                Note(snare, bar, b * beat + 3, 60, 38, 100);
            Note(chords, bar, b * beat, beat - 20, root + 12, 70);
            // Hats play every sixteenth: on each eighth (t % 240 == 0) the pitch is 46, and
            // between eighths it is 42.
            Note(chords, bar, b * beat, beat - 20, root + 16, 70);
            Note(chords, bar, b * beat, beat - 20, root + 19, 70);
        }
        // Odd bars step 360 ticks and even bars step 240.
        for (Ticks t = 0; t < 4 * beat; t += sixteenth)
            Note(hats, bar, t, 40, t % eighth ? 42 : 46, 60 + t % 40);
        for (Ticks t = 0; t < 4 * beat; t += eighth)
            Note(bass, bar, t, eighth - 30, root - 12 + (t / eighth % 3 == 2 ? 7 : 0), 95);
        for (Ticks t = 0; t < 4 * beat; t += (bar % 2 ? sixteenth * 3 : eighth))
            Note(lead, bar, t, sixteenth, root + 24 + (t / sixteenth) % 7, 80 + (t / 7) % 40);
        Note(pad, bar, 0, 4 * beat, root + 7, 50);
        for (Ticks t = 0; t < 4 * beat; t += 30)
            Ctrl(pad, bar, t, 1, int((t / 30 + bar * 7) % 128));
    }
}
