// Playing and recording what a file keeps: system-exclusive messages go out at their ticks (meta
// events send nothing), notes on their own channels and with their release velocities, every
// overlapping note of one pitch held to its end however many sound at once; incoming
// system-exclusive messages are recorded into the take.
#include <cstring>

#include "core/hooks.h"
#include "engine_support.h"

using etest::AddNote;
using Strings = std::vector<std::string>;

namespace {

class KeptPlay : public testing::Test, public etest::FakeSong {
protected:
    // A track built by the append path (as the reader builds one), on channel ch.
    TTrack* Appended(int ch = 1)
    {
        TTrack* t = song.AppNewTrack();
        t->SetChannel(ch);
        return t;
    }
};

TRawEvent* SysEx(Ticks start, std::initializer_list<unsigned char> data, unsigned char status = 0xF0)
{
    const std::vector<unsigned char> bytes(data);
    return new TRawEvent(start, status, 0, bytes.data(), static_cast<std::uint32_t>(bytes.size()));
}

} // namespace

TEST_F(KeptPlay, SystemExclusiveGoesOutAtItsTickAndMetaEventsSendNothing)
{
    TTrack* t = Track(1);
    AddNote(*t, 1, 0, 10, 60);
    t->GetFirst()->InsertEvent(SysEx(20, {0x7E, 0x7F, 0x09, 0x01, 0xF7}));
    const char text[] = "marker";
    t->GetFirst()->InsertEvent(
        new TRawEvent(30, 0xFF, 0x06, reinterpret_cast<const unsigned char*>(text), sizeof text - 1));
    // An escape holding a whole message goes out; a continuation packet alone does not.
    t->GetFirst()->InsertEvent(SysEx(40, {0xF0, 0x41, 0xF7}, 0xF7));
    t->GetFirst()->InsertEvent(SysEx(50, {0x12, 0x34, 0xF7}, 0xF7));
    ASSERT_EQ(Start(), 1);
    RunMs(10'000);
    // The memory device keeps the first three bytes of each message.
    EXPECT_EQ(Sent(), (Strings{"0: C0 02", "0: 90 3C 64", "10: 90 3C 00", "20: F0 7E 7F", "40: F0 41 F7"}));
}

TEST_F(KeptPlay, ATrackWithoutAProgramSendsNone)
{
    TTrack* t = Appended(3);
    t->AppNewCtrl(0, 0xB0, 7, 90); // a starting controller, no program change
    t->InsertNoteOff(10, t->AppNewNote(0, 60, 100));
    TTrack* file = Appended(4);
    file->AppNewCtrl(0, 0xC0, 9, 0); // the file's own program change, played in its place
    file->InsertNoteOff(10, file->AppNewNote(0, 62, 100));
    ASSERT_EQ(Start(), 1);
    RunMs(10'000);
    EXPECT_EQ(Sent(), (Strings{"0: B2 07 5A", "0: C3 09", "0: 92 3C 64", "0: 93 3E 64", "10: 92 3C 00", "10: 93 3E 00"}));
}

TEST_F(KeptPlay, NotesOnTheirOwnChannelsWithTheirReleaseVelocities)
{
    TTrack* t = Appended(2);
    TNote* own = t->AppNewNote(0, 60, 100, 5);
    t->InsertNoteOff(10, own, 33);
    TNote* plain = t->AppNewNote(0, 62, 90);
    t->InsertNoteOff(10, plain);
    t->AppNewCtrl(5, 0xB0, 7, 80, 9);
    ASSERT_EQ(Start(), 1);
    RunMs(10'000);
    EXPECT_EQ(Sent(), (Strings{"0: 94 3C 64", "10: 84 3C 21", "10: 91 3E 5A", "20: 91 3E 00", "25: B8 07 50"}));
}

// The timer step reads the messages' own channels while the song plays: a track with such
// messages keeps its channel until the song stops; a track without them changes at once.
TEST_F(KeptPlay, AChannelChangeWhilePlayingLeavesOwnChannelsAlone)
{
    TTrack* mixed = Appended(2);
    TNote* own = mixed->AppNewNote(0, 60, 100, 5);
    mixed->InsertNoteOff(1000, own, 33);
    TTrack* plain = Appended(3);
    plain->InsertNoteOff(1000, plain->AppNewNote(0, 62, 90));
    ASSERT_EQ(Start(), 1);
    EXPECT_FALSE(mixed->SetChannel(7));
    EXPECT_EQ(mixed->GetChannel(), 2);
    EXPECT_EQ(own->GetChannel(), 5);
    EXPECT_TRUE(plain->SetChannel(7));
    EXPECT_EQ(plain->GetChannel(), 7);
    RunMs(10'000);
    ASSERT_FALSE(song.IsPlaying());
    EXPECT_TRUE(mixed->SetChannel(7));
    EXPECT_EQ(own->GetChannel(), 0);
}

TEST_F(KeptPlay, OverlappingNotesOfOnePitchAreNotCutShort)
{
    // More notes of one pitch sound at once than the table's least capacity holds: each is
    // switched off at its own end, none earlier.
    const int n = TSong::kMaxSounding + 500;
    TTrack* t = Appended();
    std::vector<TNote*> notes;
    for (int i = 0; i < n; ++i)
        notes.push_back(t->AppNewNote(i % 100 == 0 && i > 0 ? 1 : 0, 60, 100));
    for (TNote* note : notes)
        ASSERT_NE(t->InsertNoteOff(note == notes.front() ? 1000 : 0, note), nullptr);
    ASSERT_EQ(Start(), 1);
    RunMs(60'000);
    int offs = 0;
    std::uint64_t firstOff = ~0ull;
    for (const auto& m : platform.out->Messages())
        if (m.bytes[0] == 0x90 && m.bytes[2] == 0) {
            ++offs;
            firstOff = std::min(firstOff, m.micros);
        }
    EXPECT_EQ(offs, n);
    EXPECT_GE(firstOff, 4000u * (1000 + n / 100 - 1)) << "a note was switched off before its end";
    EXPECT_GE(song.GetOffCapacity(), n);
}

class KeptRecord : public testing::Test, public etest::FakeSong {
protected:
    TTrack* Begin()
    {
        const int index = song.SetUpRecord(0, 0, 0);
        EXPECT_EQ(song.Record(), 1);
        song.SetUpPlay(0);
        EXPECT_EQ(song.Play(), 1);
        return song.GetTrack(index);
    }
};

TEST_F(KeptRecord, IncomingSystemExclusiveIsStoredInTheTake)
{
    Track(1);
    TTrack* take = Begin();
    const std::uint8_t reset[] = {0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7};
    ASSERT_TRUE(platform.in->Deliver(reset, sizeof reset, 400)); // tick 100
    platform.in->DeliverShort(0x643C90, 600);
    platform.in->DeliverShort(0x283C80, 800); // a note-off with release velocity 40
    ASSERT_TRUE(platform.in->Deliver(reset, sizeof reset, 2400)); // tick 600: bar 2
    song.Stop();
    RunMs(10'000);
    song.StoreRecord();
    ASSERT_EQ(song.GetTracksNum(), 2);
    ASSERT_EQ(song.GetTrack(1), take);
    Strings kept;
    Ticks base = 0;
    const TNote* note = nullptr;
    for (const TBar* bar = take->GetFirst(); bar; bar = bar->Next(), base += 480)
        for (const TEvent* e = bar->GetFirst(); e; e = e->Next()) {
            if (e->GetType() == EventType::Note)
                note = static_cast<const TNote*>(e);
            if (e->GetType() != EventType::Raw)
                continue;
            const auto* r = static_cast<const TRawEvent*>(e);
            kept.push_back(std::to_string(base + r->GetStart()) + " " + std::to_string(r->GetStatus()) + " " +
                           std::to_string(r->GetLength()));
            EXPECT_EQ(std::memcmp(r->GetData(), reset + 1, sizeof reset - 1), 0);
        }
    EXPECT_EQ(kept, (Strings{"100 240 5", "600 240 5"}));
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->GetRelease(), 40);
}

TEST_F(KeptRecord, AFullBufferSaysHowManyWereLeftOut)
{
    static std::string shown;
    SetMessageBoxHook(
        [](void*, HWND, const char* text, const char* caption, unsigned) {
            shown = std::string(caption) + ": " + text;
            return IDOK;
        },
        nullptr);
    Track(1);
    Begin();
    const std::uint8_t small[] = {0xF0, 0x01, 0xF7};
    for (std::size_t i = 0; i < TSong::kRecSysExCount + 3; ++i)
        platform.in->Deliver(small, sizeof small, 400);
    song.Stop();
    RunMs(10'000);
    song.StoreRecord();
    SetMessageBoxHook(nullptr, nullptr);
    EXPECT_EQ(shown, "Recording: 3 system-exclusive messages did not fit the recording's buffer (1024 KiB, 8192 "
                     "messages) and were not recorded");
}
