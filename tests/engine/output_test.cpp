// What a note sends (velocity, transposition, mute, solo), the packing of messages, and the
// sounding-note table.
#include <algorithm>
#include <random>

#include "engine_support.h"
#include "mm/midi_device.h"

using etest::AddNote;
using Strings = std::vector<std::string>;

namespace {

// Each test gets a fresh fake song whose platform records what is sent and posted, with each sent
// message stamped by its tick.
class Output : public testing::Test, public etest::FakeSong {};

// One row per case: the note's pitch and velocity, the volume and transposition of track and song,
// whether the track is muted or another track is solo, and the note-on bytes expected.
struct NoteCase {
    int pitch, velocity, trackVolume, songVolume, songTranspose, trackTranspose;
    bool mute, otherSolo;
    const char* on; // the note-on sent
};

TEST(OutputCases, NoteOnAppliesVolumesTranspositionMuteAndSolo)
{
    const NoteCase cases[] = {
        {60, 100, 10, 100, 0, 0, false, false, "90 3C 64"},
        {60, 101, 5, 100, 0, 0, false, false, "90 3C 32"},  // 101 × 5 × 100 / 1000 = 50.5
        {60, 100, 10, 200, 0, 0, false, false, "90 3C 7F"}, // 200 limited to 127
        {60, 100, 10, 100, 0, 0, true, false, "90 3C 00"},  // muted
        {60, 100, 10, 100, 0, 0, false, true, "90 3C 00"},  // another track is solo
        {125, 100, 10, 100, 2, 3, false, false, "90 7F 64"},
        {10, 100, 10, 100, -100, -30, false, false, "90 00 64"},
        {60, 100, 10, 100, -12, 5, false, false, "90 35 64"},
    };
    // A fresh song per case keeps each case's volumes, transposition and solo from reaching the
    // next case.
    for (const NoteCase& c : cases) {
        etest::FakeSong s;
        TTrack* t = s.Track(1);
        TTrack* other = s.Track(1);
        AddNote(*t, 1, 10, 10, c.pitch, c.velocity);
        t->SetVolume(c.trackVolume);
        t->SetMute(c.mute);
        t->SetTranspose(c.trackTranspose);
        s.song.SetVolume(c.songVolume);
        s.song.SetTranspose(c.songTranspose);
        if (c.otherSolo)
            s.song.SetSolo(other);
        ASSERT_EQ(s.Start(), 1);
        s.RunMs(1000);
        const auto sent = s.platform.out->Messages();
        // The three messages are the played track's program, the note-on at tick 10 and the
        // note-off at tick 20.
        ASSERT_EQ(sent.size(), 3u) << c.on; // the empty track sends nothing
        EXPECT_EQ(etest::Bytes(sent[1]), c.on);
        // The note-off repeats the note-on's status and key with velocity 0.
        EXPECT_EQ(etest::Bytes(sent[2]), std::string(c.on).substr(0, 6) + "00") << "the note-off's key";
    }
}

TEST_F(Output, NoteOffSwitchesOffTheKeySwitchedOnAfterATranspositionChange)
{
    TTrack* t = Track(1);
    AddNote(*t, 1, 10, 100, 60);
    t->SetTranspose(2);
    ASSERT_EQ(Start(), 1);
    platform.timer.FireNext(); // note-on at 10
    // Raised to 7 after the note-on, yet the note-off still names key 0x3E (60 + 2), the key that
    // was switched on.
    t->SetTranspose(7);
    RunMs(10'000);
    EXPECT_EQ(Sent(), (Strings{"0: C0 02", "10: 90 3E 64", "110: 90 3E 00"}));
}

TEST_F(Output, ChannelSixteenSendsOnStatusCF)
{
    TTrack* t = Track(1, 16);
    AddNote(*t, 1, 0, 10, 60);
    song.SetChannelProgram(16, 33);
    ASSERT_EQ(Start(), 1);
    RunMs(10'000);
    // Channel 16 is the low nibble F, and program 33 is sent as 0x21.
    EXPECT_EQ(Sent(), (Strings{"0: CF 21", "0: 9F 3C 64", "10: 9F 3C 00"}));
}

TEST_F(Output, SystemStatusIsSentUnchangedAndDataBytesStayBelow128)
{
    TTrack* t = Track(1, 5);
    song.SetUpPlay(0);
    mm::MidiOut* out = song.GetMidiOut();
    ASSERT_NE(out, nullptr);
    // The system status 0xF2 goes out as it is, with no channel added; a return of 0 means the
    // message was sent.
    EXPECT_EQ(song.MidiOutMessage(out, 0xF2, 4, 0x10, 0x20), 0);
    // Channel 4 makes the status B4, and the data bytes are cut to seven bits: 0x87 becomes 07 and
    // 0xFF becomes 7F.
    EXPECT_EQ(song.MidiOutMessage(out, 0xB0, 4, 0x87, 0xFF), 0);
    // A null output returns 1 and sends nothing, so only two messages reach the device.
    EXPECT_EQ(song.MidiOutMessage(nullptr, 0x90, 0, 1, 1), 1);
    const auto sent = platform.out->Messages();
    ASSERT_EQ(sent.size(), 2u) << "an empty track sends no program";
    EXPECT_EQ(etest::Bytes(sent[0]), "F2 10 20");
    EXPECT_EQ(etest::Bytes(sent[1]), "B4 07 7F");
    (void)t;
}

// `keep` owns each note, so the pointers stay valid while the sounding table holds them; with the
// real start at 0, the end read back by GetRealEnd is `end`.
TNote* NoteEnding(std::vector<std::unique_ptr<TNote>>& keep, Ticks end)
{
    keep.push_back(std::make_unique<TNote>(0, end, 60, 1));
    keep.back()->nRealStart = 0;
    return keep.back().get();
}

TEST_F(Output, SoundingTablePopsNotesByTheirEnd)
{
    std::vector<std::unique_ptr<TNote>> keep;
    song.CleanMidiOff();
    for (Ticks end : {300, 100, 200})
        song.InsertMidiOff(NoteEnding(keep, end));
    std::vector<Ticks> ends;
    while (song.GetOffNum() > 0) {
        ends.push_back(song.GetOff(1)->GetRealEnd());
        song.RemoveMidiOff();
    }
    EXPECT_EQ(ends, (std::vector<Ticks>{100, 200, 300}));
    // An emptied table answers slot 1 with npLatestTime.
    EXPECT_EQ(song.GetOff(1), song.npLatestTime);
}

TEST_F(Output, SoundingTableHoldsEveryNoteThatCanSoundAtOnce)
{
    std::vector<std::unique_ptr<TNote>> keep;
    std::vector<Ticks> ends(TSong::kMaxSounding);
    for (std::size_t i = 0; i < ends.size(); ++i)
        ends[i] = Ticks(i % 977) * 13;
    std::shuffle(ends.begin(), ends.end(), std::mt19937(7));
    song.CleanMidiOff();
    for (Ticks end : ends)
        song.InsertMidiOff(NoteEnding(keep, end));
    EXPECT_EQ(song.GetOffNum(), TSong::kMaxSounding);
    // The slot just past a full table holds npLatestTime.
    EXPECT_EQ(song.GetOff(TSong::kMaxSounding + 1), song.npLatestTime);
    std::vector<Ticks> popped;
    while (song.GetOffNum() > 0) {
        popped.push_back(song.GetOff(1)->GetRealEnd());
        song.RemoveMidiOff();
    }
    std::sort(ends.begin(), ends.end());
    // The popped ends equal the sorted input, duplicates included, so a full table loses no note
    // and gives each one back in order of its end.
    EXPECT_EQ(popped, ends);
}

} // namespace
