// The song's tempo changes in files: the reader records every tempo event at its tick (the
// one at tick 0 is the song's tempo), the writer puts each change at its tick in the first track
// chunk, and a round trip keeps them exactly.
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model_check.h"
#include "read_harness.h"
#include "smf_bytes.h"
#include "smf_parse.h"

using namespace smf;
using Lines = std::vector<std::string>;
using Map = std::vector<TTempoChange>;

namespace {

std::string Tempo(std::uint32_t delta, std::uint32_t micros)
{
    return Meta(delta, 0x51, B({int(micros >> 16 & 0xFF), int(micros >> 8 & 0xFF), int(micros & 0xFF)}));
}

// Division 96. The first track: 96 beats per minute at tick 0, 60 from tick 480 and a tempo of
// 0 (refused) at 500. The second: notes around tempo changes at 240 (twice: the later wins) and
// at 1000, which the first track's 60 at 480 does not move.
const std::string kFile =
    Header(1, 2, 96) +
    Track(Meta(0, 0x03, "Rit") + Tempo(0, 625'000) + Meta(0, 0x58, B({4, 2, 24, 8})) + Tempo(480, 1'000'000) +
          Tempo(20, 0)) +
    Track(B({0x00, 0x90, 60, 100}) + Tempo(240, 500'000) + Tempo(0, 555'555) + B({0x00, 60, 0}) +
          B({0x00, 62, 90}) + Tempo(760, 800'000) + B({0x10, 62, 0}));

std::string Save(TSong& song)
{
    TTestIO io(&song);
    const std::string path = TempPath("tempo.mid");
    EXPECT_EQ(io.SaveFile(path.c_str()), 0);
    std::string bytes = ReadBytesOf(path);
    std::remove(path.c_str());
    return bytes;
}

// The tempo events of each track chunk as "tick:micros".
std::vector<Lines> TempoEvents(const std::string& file)
{
    std::vector<Lines> out;
    for (const auto& [id, body] : Chunks(file)) {
        if (id != "MTrk")
            continue;
        Lines chunk;
        for (const FileEvent& e : ParseTrack(body)) {
            if (e.bytes.size() < 2 || static_cast<unsigned char>(e.bytes[0]) != 0xFF || e.bytes[1] != 0x51)
                continue;
            const std::string& b = e.bytes;
            const auto at = b.size() - 3; // the data bytes end the event
            const unsigned micros = unsigned(static_cast<unsigned char>(b[at])) << 16 |
                                    unsigned(static_cast<unsigned char>(b[at + 1])) << 8 |
                                    unsigned(static_cast<unsigned char>(b[at + 2]));
            chunk.push_back(std::to_string(e.tick) + ":" + std::to_string(micros));
        }
        out.push_back(chunk);
    }
    return out;
}

} // namespace

TEST(TempoFile, ReaderRecordsEveryTempoEventAtItsTick)
{
    const ReadResult r = ReadSmf(kFile);
    ASSERT_EQ(r.code, 0);
    const TSong& song = *r.song;
    EXPECT_EQ(song.GetTempo(), 96);
    EXPECT_EQ(song.GetTempoChanges(), (Map{{240, 555'555}, {480, 1'000'000}, {1000, 800'000}}));
    // The listing shows each event's own tempo, as it always has.
    Lines tempo;
    for (const std::string& line : r.lines)
        if (line.rfind("TEMPO", 0) == 0)
            tempo.push_back(line);
    EXPECT_EQ(tempo, (Lines{"TEMPO: 96", "TEMPO: 60", "TEMPO: 96", "TEMPO: 120", "TEMPO: 108", "TEMPO: 75"}));
    // The tempo events still move the track's time.
    EXPECT_EQ(Events(*song.GetTrack(1)), (Lines{"N 0+240 60 100", "N 240+776 62 90"}));
    EXPECT_EQ(ModelProblems(song), "");
}

TEST(TempoFile, WriterPutsEveryChangeAtItsTickInTheFirstChunkAndARoundTripKeepsThem)
{
    const ReadResult first = ReadSmf(kFile);
    ASSERT_EQ(first.code, 0);
    const std::string written = Save(*first.song);
    EXPECT_EQ(TempoEvents(written), (std::vector<Lines>{{"0:625000", "240:555555", "480:1000000", "1000:800000"}, {}}));

    const ReadResult second = ReadSmf(written);
    ASSERT_EQ(second.code, 0);
    EXPECT_EQ(second.song->GetTempo(), 96);
    EXPECT_EQ(second.song->GetTempoChanges(), first.song->GetTempoChanges());
    for (int i = 0; i < 2; ++i) {
        Lines back = Events(*second.song->GetTrack(i));
        if (i > 0 && !back.empty() && back[0] == "K 0 ff03 0")
            back.erase(back.begin()); // the empty name the writer gives a track without one
        EXPECT_EQ(back, Events(*first.song->GetTrack(i))) << "track " << i;
    }
    EXPECT_EQ(Save(*second.song), written);
}

TEST(TempoFile, ChangesAmongTheFirstTracksEventsAndPastItsEnd)
{
    // Changes before, between and at the first track's notes (the note-off at 96 and the change
    // at 96 meet: the change comes first), inside a held note, and past the song's last bar.
    TSong song(0);
    song.SetDivision(96);
    song.SetMeterUp(4);
    song.SetTempo(120);
    TTrack* t = song.AppNewTrack();
    t->SetChannel(3);
    t->InsertNoteOff(96, t->AppNewNote(0, 60, 100));
    t->InsertNoteOff(200, t->AppNewNote(0, 64, 90));
    TTrack* u = song.AppNewTrack();
    u->InsertNoteOff(384, u->AppNewNote(0, 48, 80));
    song.SetLength();
    const Map map{{50, 400'000}, {96, 450'000}, {150, 700'000}, {5000, 900'000}};
    ASSERT_TRUE(song.SetTempoChanges(map));

    const std::string written = Save(song);
    EXPECT_EQ(TempoEvents(written), (std::vector<Lines>{{"0:500000", "50:400000", "96:450000", "150:700000",
                                                         "5000:900000"},
                                                        {}}));
    // The event after a change starts with a status byte (a reader need not carry running
    // status across a meta event), and the notes are where they were.
    ASSERT_EQ(Chunks(written).at(1).first, "MTrk");
    const std::string body = Chunks(written).at(1).second;
    int after = 0;
    for (std::size_t at = body.find("\xFF\x51\x03"); at != std::string::npos; at = body.find("\xFF\x51\x03", at + 1)) {
        std::size_t i = at + 6;
        while (i < body.size() && (static_cast<unsigned char>(body[i]) & 0x80))
            ++i; // the next event's delta
        ASSERT_LT(i + 1, body.size());
        EXPECT_GE(static_cast<unsigned char>(body[i + 1]), 0x80) << "after the change at byte " << at;
        ++after;
    }
    EXPECT_EQ(after, 5);
    std::vector<std::string> notes;
    for (const FileEvent& e : ParseTrack(body))
        if (!e.bytes.empty() && (static_cast<unsigned char>(e.bytes[0]) & 0xF0) == 0x90)
            notes.push_back(std::to_string(e.tick) + ":" + std::to_string(int(e.bytes[2])));
    EXPECT_EQ(notes, (Lines{"0:100", "96:0", "96:90", "296:0"}));

    const ReadResult back = ReadSmf(written);
    ASSERT_EQ(back.code, 0);
    EXPECT_EQ(back.song->GetTempoChanges(), map);
    EXPECT_EQ(back.song->GetTempo(), 120);
    EXPECT_EQ(Events(*back.song->GetTrack(0)), Events(*song.GetTrack(0)));
    EXPECT_EQ(back.song->GetBarsNum(), song.GetBarsNum()) << "the first track, not the last, is trimmed";
    EXPECT_EQ(Save(*back.song), written);
}
