// The events of a track's bars as the writer puts them in the file: order, deltas, running
// status, note-offs, controllers at tick 0, system messages, many notes at once, and nothing
// sent to a device while saving.
#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "mm/devices.h"
#include "mm/test_devices.h"
#include "read_harness.h"
#include "smf_bytes.h"
#include "smf_parse.h"

using namespace smf;

namespace {

// The body of track n's chunk as the writer writes it.
std::string ChunkBody(TSong& song, int n)
{
    // Writes only track n's chunk to an unnamed temporary file, calling BeginWrite before
    // WriteTrackChunk. The position from ftell sizes the buffer, and the resize keeps only what
    // fread actually returned.
    TTestIO io(&song);
    std::FILE* f = std::tmpfile();
    io.BeginWrite(f);
    io.WriteTrackChunk(n, f);
    std::fflush(f);
    const long end = std::ftell(f);
    std::string bytes(static_cast<std::size_t>(end), '\0');
    std::rewind(f);
    const std::size_t got = std::fread(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    bytes.resize(got);
    // The chunk must start with MTrk and a length equal to the bytes after its eight-byte head.
    // Only the body is returned.
    EXPECT_EQ(bytes.substr(0, 8), "MTrk" + Be32(std::uint32_t(bytes.size() - 8)));
    return bytes.substr(8);
}

// Appends a note and gives it a note-off duration ticks later through InsertNoteOff; the result of
// that call is not checked here.
TNote* AppNote(TTrack* t, Ticks delta, int pitch, int velocity, Ticks duration)
{
    TNote* note = t->AppNewNote(delta, pitch, velocity);
    t->InsertNoteOff(duration, note);
    return note;
}

} // namespace

TEST(WriteTrackData, TheChunkOfAFirstTrackWithOneNote)
{
    TSong song(0);
    song.SetDivision(96);
    song.SetMeterUp(4);
    song.SetTempo(120);
    song.SetCopyWrite("(c)");
    TTrack* t = song.AppNewTrack();
    t->SetInstrument("");
    t->SetChannel(1);
    t->SetProgram(0);
    AppNote(t, 0, 60, 100, 192);
    const std::string body = ChunkBody(song, 0);
    // 0x07 0xA1 0x20 is 500000 microseconds a beat, which is 120 per minute. The note-off is a
    // note-on of velocity 0 after the delta 0x81 0x40, which is 192. Channel 1 as set comes out as
    // status nibble 0.
    EXPECT_EQ(body, B({0x00, 0xFF, 0x02, 0x03, 0x28, 0x63, 0x29, 0x00, 0xFF, 0x58, 0x04, 0x04, 0x02, 0x18, 0x08,
                       0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20, 0x00, 0xC0, 0x00,
                       0x00, 0x90, 0x3C, 0x64, 0x81, 0x40, 0x3C, 0x00, 0x00, 0xFF, 0x2F, 0x00}));
    EXPECT_EQ(body.size(), 37u); // no empty instrument is written
}

TEST(WriteTrackData, EventsAfterTheHead)
{
    struct Case {
        const char* what;
        std::function<void(TTrack*)> build;
        std::string events; // after the head, before the end of track
    };
    // Across the expected bytes, running status drops a repeated status byte, and each note-off is
    // a 0x90 note-on with velocity 0.
    const Case cases[] = {
        {"a note ending where the next starts: its note-off first",
         [](TTrack* t) {
             AppNote(t, 0, 60, 100, 96);
             AppNote(t, 0, 62, 100, 96);
         },
         B({0x00, 0x90, 0x3C, 0x64, 0x60, 0x3C, 0x00, 0x00, 0x3E, 0x64, 0x60, 0x3E, 0x00})},
        {"a controller at tick 0 of the first bar, before the note there",
         [](TTrack* t) {
             AppNote(t, 0, 60, 100, 96);
             t->GetFirst()->InsertCtrl(new TCtrl(0, 0xB0, 0x0A, 0x40));
         },
         B({0x00, 0xB0, 0x0A, 0x40, 0x00, 0x90, 0x3C, 0x64, 0x60, 0x3C, 0x00})},
        {"a note across bar lines keeps its length; overlapping notes end in order",
         [](TTrack* t) {
             TNote* n = t->AppNewNote(0, 60, 100);
             AppNote(t, 100, 64, 64, 10);
             // The delta counts from the track's last event, which is note 64's off at tick 110.
             // Note 60 therefore ends at 700, past two 288-tick bars, and its delta is 590 (0x84
             // 0x4E).
             t->InsertNoteOff(590, n);
         },
         B({0x00, 0x90, 0x3C, 0x64, 0x64, 0x40, 0x40, 0x0A, 0x40, 0x00, 0x84, 0x4E, 0x3C, 0x00})},
        {"system messages as escaped events, channel messages on the track's channel",
         [](TTrack* t) {
             // Channel 3 comes out as nibble 2 (0xB2, 0xD2). System messages become 0xF7 escapes
             // with a length. The left-out 0xF0's 5 ticks join the clock's delta, giving 0x0A.
             t->SetChannel(3);
             t->AppNewCtrl(10, 0xF2, 1, 2);    // song position
             t->AppNewCtrl(5, 0xB5, 7, 100);   // channel bits of the stored status ignored
             t->AppNewCtrl(5, 0xB0, 7, 90);    // running status
             t->AppNewCtrl(5, 0xF0, 1, 2);     // a lone system-exclusive status: left out
             t->AppNewCtrl(5, 0xF8, 0, 0);     // clock
             t->AppNewCtrl(5, 0xB0, 7, 80);    // the status again after the escape
             t->AppNewCtrl(5, 0xD0, 33, 99);   // one data byte
         },
         B({0x0A, 0xF7, 0x03, 0xF2, 0x01, 0x02, 0x05, 0xB2, 0x07, 0x64, 0x05, 0x07, 0x5A, 0x0A, 0xF7, 0x01, 0xF8,
            0x05, 0xB2, 0x07, 0x50, 0x05, 0xD2, 0x21})},
        {"a note of velocity 0 stays a note; a note of 0 ticks keeps its note-off",
         [](TTrack* t) {
             // The velocity of 0 is written as 0x01, so the note-on is not read as a note-off; the
             // 0-tick note still gets its note-off at delta 0.
             AppNote(t, 0, 60, 0, 10);
             AppNote(t, 5, 61, 90, 0);
         },
         B({0x00, 0x90, 0x3C, 0x01, 0x0A, 0x3C, 0x00, 0x05, 0x3D, 0x5A, 0x00, 0x3D, 0x00})},
        {"empty bars between events",
         [](TTrack* t) { AppNote(t, 288 * 5 + 7, 70, 1, 1); },
         Vlq(288 * 5 + 7) + B({0x90, 0x46, 0x01, 0x01, 0x46, 0x00})},
    };
    for (const Case& c : cases) {
        TSong song(0);
        song.SetDivision(96);
        song.SetMeterUp(3);
        // Track 0 stays empty so that the case's track is not the first; its head is then only an
        // empty name meta event.
        song.AppNewTrack();
        TTrack* t = song.AppNewTrack();
        // An instrument of one space is not written: the expected head holds no 0x04 event.
        t->SetInstrument(" ");
        c.build(t);
        // A track without a program given gets no program change.
        const std::string head = Meta(0, 0x03, "");
        EXPECT_EQ(ChunkBody(song, 1), head + c.events + Eot()) << c.what;
        EXPECT_EQ(song.GetOffNum(), 0) << c.what;
    }
}

// Note i starts at tick i and ends at 2i + n + 50. All n notes therefore sound together from tick
// n - 1, and each has its own length, i + n + 50.
TEST(WriteTrackData, EveryNoteKeepsItsLengthHoweverManySoundAtOnce)
{
    // More notes sounding at once than the song's sounding-note table holds.
    const int n = TSong::kMaxSounding + 300;
    const Ticks length = n + 50;
    TSong song(0);
    TTrack* t = song.AppNewTrack();
    std::vector<TNote*> notes;
    for (int i = 0; i < n; ++i)
        notes.push_back(t->AppNewNote(i == 0 ? 0 : 1, i % 128, 100));
    // clock is the tick of the track's last event, which each note-off's delta counts from: first
    // the last note-on at n - 1, then each earlier note-off.
    Ticks clock = n - 1;
    for (int i = 0; i < n; ++i) {
        const Ticks end = 2 * i + length; // every note a different length
        ASSERT_TRUE(t->InsertNoteOff(end - clock, notes[std::size_t(i)])) << i;
        clock = end;
    }
    std::map<int, std::multiset<std::int64_t>> ons, offs;
    for (const FileEvent& e : ParseTrack(ChunkBody(song, 0))) {
        // Velocity separates ons from offs, since note-offs come back as 0x90 with velocity 0.
        // Pitches repeat every 128 notes, so the ticks are kept in multisets per pitch.
        if ((e.bytes[0] & 0xF0) != 0x90)
            continue;
        (e.bytes[2] ? ons : offs)[e.bytes[1]].insert(e.tick);
    }
    std::size_t count = 0;
    for (auto& [pitch, starts] : ons) {
        std::multiset<std::int64_t> ends;
        // Each start s predicts the end 2s + length, so a note ended at the time of another note
        // of the same pitch changes the multiset.
        for (std::int64_t s : starts)
            ends.insert(2 * s + length);
        EXPECT_EQ(offs[pitch], ends) << pitch;
        count += starts.size();
    }
    EXPECT_EQ(count, std::size_t(n));
}

TEST(WriteTrackData, SavingSendsNothingToAnOpenOutput)
{
    // A memory output installed as the mapper records what is sent. SetUpPlay opens it once, Clear
    // empties the record, and a Count of 0 after SaveFile means saving sent nothing. The song's
    // scope closes before SetDevices(nullptr) unhooks the devices.
    mm::MidiDevices devices;
    auto memory = std::make_unique<mm::MemoryOutputDevice>();
    mm::MemoryOutputDevice* out = memory.get();
    devices.SetMapper(std::move(memory));
    mm::SetDevices(&devices);
    {
        TSong song(0);
        TTrack* t = song.AppNewTrack();
        t->AppNewCtrl(0, 0xB0, 7, 100);
        AppNote(t, 0, 60, 100, 96);
        t->GetFirst()->InsertCtrl(new TCtrl(0, 0xB0, 10, 20));
        song.SetUpPlay(0); // the mapper open, the timer not started
        ASSERT_EQ(out->OpenCount(), 1);
        out->Clear();
        TTestIO io(&song);
        const std::string path = TempPath("quiet.mid");
        EXPECT_EQ(io.SaveFile(path.c_str()), 0);
        EXPECT_EQ(out->Count(), 0u);
        song.Stop();
        std::remove(path.c_str());
    }
    mm::SetDevices(nullptr);
}
