// Format 0 files opened with one track per channel: the split of files the tests build (several
// channels, running status across channels, one pitch sounding on two channels at once, tempo
// changes, events the reader skips), files cut short, and format 0 files made by csvmidi from
// the real songs of planetblupi-music-midi.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include "midifile/format0_split.h"
#include "model_check.h"
#include "read_harness.h"
#include "smf_bytes.h"
#include "smf_parse.h"

using namespace smf;
using Strings = std::vector<std::string>;

namespace {

// ReadFormat0 of bytes, into a new song.
ReadResult ReadSplit(const std::string& bytes, int* channels = nullptr)
{
    const std::string path = TempPath("f0.mid");
    WriteBytes(path, bytes);
    ReadResult result;
    TStringListBox list;
    TTestIO io(result.song.get());
    result.code = io.ReadFormat0(path.c_str(), &list, channels);
    result.lines = list.Lines();
    std::remove(path.c_str());
    return result;
}

// Writes song to a temporary file and returns its bytes.
std::string Save(TSong& song)
{
    TTestIO io(&song);
    const std::string path = TempPath("saved.mid");
    EXPECT_EQ(io.SaveFile(path.c_str()), 0);
    std::string bytes = ReadBytesOf(path);
    std::remove(path.c_str());
    return bytes;
}

// Division 96, 3 beats a bar (a bar is 288 ticks): channels 1, 2 and 10 in one track.
const std::string kBody =
    Meta(0, 0x03, "Zero") + Meta(0, 0x58, B({3, 2, 24, 8})) + Meta(0, 0x51, B({0x07, 0xA1, 0x20})) +
    B({0x00, 0xC0, 5, 0x00, 0xB0, 7, 90, 0x00, 0xC9, 0}) + // programs and a starting volume
    B({0x00, 0x90, 60, 100, 0x00, 0x91, 60, 90}) +       // pitch 60 on channels 1 and 2 at once
    B({0x10, 64, 80}) +                                  // running status: channel 2, pitch 64 at 16
    B({0x20, 0x99, 36, 127, 0x08, 36, 0}) +              // a drum at 48, its note-off under running status
    Meta(0x28, 0x51, B({0x09, 0x89, 0x68})) +            // 96 beats a minute from tick 96
    B({0x10, 0xF0, 0x02, 0x7E, 0xF7}) +                  // system exclusive at 112: skipped
    B({0x10, 0x80, 60, 0, 0x20, 0x81, 60, 0, 0x00, 0xE1, 0, 0x50}) + // offs at 128 and 160, a bend
    B({0x10, 0x91, 64, 0, 0x00, 0xB0, 10, 20}) +         // off as a note-on of velocity 0 at 176
    B({0x30, 0x90, 67, 70}) +                            // at 224, never ended
    Eot(0x40);                                           // the track ends at 288

bool HaveTool(const char* name)
{
    return std::system((std::string("command -v ") + name + " >/dev/null 2>&1").c_str()) == 0;
}

int Shell(const std::string& command)
{
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

TEST(Format0, AChannelPrefixGivesTheEventsAfterItToItsChannel)
{
    // A prefix for channel 2 (FF 20 01) and the name and marker after it, then a note on
    // channel 2, then a marker and a system-exclusive message that belong to the song again.
    const std::string body = Meta(0, 0x03, "Song") + Meta(0, 0x20, B({0x01})) + Meta(0, 0x03, "Two") +
                             Meta(5, 0x06, "in two") + Note(0, 1, 60, 100, 10) + Meta(0, 0x06, "song") +
                             B({0x00, 0xF0, 0x01, 0xF7}) + Note(0, 0, 62, 90, 5) + Eot();
    int channels = -1;
    const ReadResult r = ReadSplit(Header(0, 1, 96) + Chunk("MTrk", body), &channels);
    ASSERT_EQ(r.code, 0);
    EXPECT_EQ(channels, 2);
    ASSERT_EQ(r.song->GetTracksNum(), 3);
    EXPECT_EQ(Events(*r.song->GetTrack(0)), (Strings{"K 0 ff03 4", "K 15 ff06 4", "K 15 f0 1"}));
    EXPECT_EQ(Events(*r.song->GetTrack(1)), (Strings{"N 15+5 62 90"}));
    EXPECT_EQ(Events(*r.song->GetTrack(2)), (Strings{"K 0 ff20 1", "K 0 ff03 3", "K 5 ff06 6", "N 5+10 60 100"}));
    EXPECT_STREQ(r.song->GetTrack(2)->GetName(), "Two");
    EXPECT_EQ(ModelProblems(*r.song), "");
}

TEST(Format0, EveryEventLandsOnTheTrackOfItsChannel)
{
    int channels = -1;
    const ReadResult r = ReadSplit(Header(0, 1, 96) + Chunk("MTrk", kBody), &channels);
    ASSERT_EQ(r.code, 0);
    EXPECT_EQ(channels, 3);
    const TSong& s = *r.song;
    EXPECT_EQ(s.GetFormat(), 1); // saved as format 1
    EXPECT_STREQ(s.GetName(), "Zero");
    EXPECT_EQ(s.GetMeterUp(), 3);
    EXPECT_EQ(s.GetTempo(), 120); // the tempo at tick 0; the one at 96 is a change
    EXPECT_EQ(s.GetTempoChanges(), (std::vector<TTempoChange>{{96, 625'000}}));
    EXPECT_EQ(s.GetDivision(), 96);
    ASSERT_EQ(s.GetTracksNum(), 4);
    EXPECT_STREQ(s.GetTrack(0)->GetName(), "Zero");
    // The song's track keeps the name and the system-exclusive message; each channel's track
    // its own program change (channel 2 has none: it shows the default).
    EXPECT_EQ(Events(*s.GetTrack(0)), (Strings{"K 0 ff03 4", "K 112 f0 2"}));
    const int channel[] = {1, 2, 10};
    const int program[] = {5, 0, 0};
    const Strings events[] = {
        {"S c0 05 00", "S b0 07 5a", "N 0+128 60 100", "C 176 b0 0a 14", "N 224+64 67 70"},
        {"N 0+160 60 90", "N 16+160 64 80", "C 160 e0 00 50"},
        {"S c0 00 00", "N 48+8 36 127"},
    };
    for (int i = 0; i < 3; ++i) {
        const TTrack& t = *s.GetTrack(i + 1);
        EXPECT_EQ(t.GetChannel(), channel[i]) << i;
        EXPECT_EQ(t.GetProgram(), program[i]) << i;
        EXPECT_EQ(Events(t), events[i]) << "channel " << channel[i];
    }
    EXPECT_EQ(ModelProblems(s), "");

    // The listing is the reader's, of the split song.
    ASSERT_GE(r.lines.size(), 3u);
    EXPECT_EQ(r.lines[0], " file_O.K ");
    EXPECT_EQ(r.lines[1], "FORMAT 0 FILE SPLIT: 3 CHANNEL TRACKS");
    EXPECT_EQ(std::count(r.lines.begin(), r.lines.end(), " NEW TRACK"), 4);
    for (const char* line : {"SONG NAME: Zero", "TEMPO: 120", "TEMPO: 96", "16 SYSEX f0 KEPT: 2 BYTES",
                             "0 Note On : 91 3c 5a", "16 Note On : 91 40 50", "8 Note Off : 99 24 0"})
        EXPECT_NE(std::find(r.lines.begin(), r.lines.end(), line), r.lines.end()) << line;

    // Saved and read again, nothing changes but the (empty) names the writer gives the tracks.
    const ReadResult again = ReadSmf(Save(*r.song));
    ASSERT_EQ(again.code, 0);
    for (int i = 0; i < 4; ++i) {
        Strings back = Events(*again.song->GetTrack(i));
        if (i > 0 && !back.empty() && back[0] == "K 0 ff03 0")
            back.erase(back.begin());
        EXPECT_EQ(back, Events(*s.GetTrack(i))) << i;
    }
    EXPECT_EQ(again.song->GetTempoChanges(), s.GetTempoChanges());
}

TEST(Format0, TheSplitFileHoldsEveryEventAtItsTime)
{
    TFormat0Split split;
    ASSERT_TRUE(SplitFormat0("RIFF wrapper " + Header(0, 1, 96) + Chunk("MTrk", kBody), split));
    EXPECT_EQ(MidiFileFormat(split.file), 1);
    const auto chunks = Chunks(split.file);
    ASSERT_EQ(chunks.size(), 5u);
    EXPECT_EQ(chunks[0], (std::pair<std::string, std::string>{"MThd", B({0, 1, 0, 4, 0, 96})}));
    std::vector<std::vector<FileEvent>> tracks;
    for (std::size_t c = 1; c < chunks.size(); ++c) {
        const auto& [id, body] = chunks[c];
        EXPECT_EQ(id, "MTrk");
        tracks.push_back(ParseTrack(body));
        EXPECT_EQ(tracks.back().back(), (FileEvent{288, "\xFF\x2F"})) << "every track ends where the file's did";
    }
    // The song's track: the meta events and the system-exclusive event, at their times.
    Strings song;
    for (const FileEvent& e : tracks[0])
        song.push_back(std::to_string(e.tick) + ":" + std::to_string(static_cast<unsigned char>(e.bytes[0])) + "/" +
                       std::to_string(static_cast<unsigned char>(e.bytes[1])));
    EXPECT_EQ(song, (Strings{"0:255/3", "0:255/88", "0:255/81", "96:255/81", "112:240/126", "288:255/47"}));
    // Each channel's track holds only its channel's messages, status bytes written out.
    const int status[] = {0, 0, 1, 9};
    for (int t = 1; t < 4; ++t)
        for (std::size_t i = 0; i + 1 < tracks[t].size(); ++i)
            EXPECT_EQ(static_cast<unsigned char>(tracks[t][i].bytes[0]) & 0x0F, status[t]) << t << " " << i;
    EXPECT_EQ(tracks[3][1], (FileEvent{48, "\x99\x24\x7F"}));
    EXPECT_EQ(tracks[3][2], (FileEvent{56, std::string("\x99\x24\x00", 3)}));
}

TEST(Format0, OtherFormatsAreNotSplit)
{
    TFormat0Split split;
    EXPECT_FALSE(SplitFormat0(Header(1, 1, 96) + Chunk("MTrk", kBody), split));
    EXPECT_FALSE(SplitFormat0(Header(2, 1, 96) + Chunk("MTrk", kBody), split));
    EXPECT_FALSE(SplitFormat0("no header at all", split));
    EXPECT_EQ(MidiFileFormat(Header(2, 1, 96)), 2);
    EXPECT_EQ(MidiFileFormat("MTh"), -1);

    // ReadFormat0 then answers as the reader does.
    const ReadResult two = ReadSplit(Header(2, 1, 96) + Chunk("MTrk", kBody));
    EXPECT_EQ(two.code, 2);
    EXPECT_EQ(two.lines, ReadSmf(Header(2, 1, 96) + Chunk("MTrk", kBody)).lines);
    EXPECT_EQ(ReadSplit("nothing").code, 1);
    EXPECT_EQ(ReadSplit(Header(1, 1, 96) + Chunk("MTrk", kBody)).code, 0);
}

TEST(Format0, FilesCutShortAnywhereGiveASoundSong)
{
    const std::string file = Header(0, 1, 96) + Chunk("MTrk", kBody);
    for (std::size_t n = 0; n < file.size(); ++n) {
        const ReadResult r = ReadSplit(file.substr(0, n));
        // Cut inside the header: no header id (1), or a format read as all ones (2).
        EXPECT_EQ(r.code, n < 4 ? 1 : n < 10 ? 2 : 0) << n;
        if (r.code == 0) {
            EXPECT_EQ(ModelProblems(*r.song), "") << n;
            EXPECT_LE(r.song->GetTracksNum(), 4) << n;
        }
    }
    // Two track chunks (not what the format allows): merged by time.
    const ReadResult two = ReadSplit(Header(0, 2, 96) + Track(Note(10, 3, 50, 60, 5)) + Track(Note(5, 3, 51, 61, 20)));
    ASSERT_EQ(two.code, 0);
    ASSERT_EQ(two.song->GetTracksNum(), 2);
    EXPECT_EQ(Events(*two.song->GetTrack(1)), (Strings{"N 5+20 51 61", "N 10+5 50 60"}));
}

TEST(Format0, RealSongsMadeFormat0ByCsvmidiSplitIntoTheirChannels)
{
    const std::string dir = "/usr/share/planetblupi/music/";
    if (!HaveTool("csvmidi") || !HaveTool("midicsv") || !std::ifstream(dir + "music004.mid"))
        GTEST_SKIP() << "midicsv and planetblupi-music-midi are needed; scripts/install-deps.sh installs them";
    for (int i = 0; i <= 9; ++i) {
        const std::string name = dir + "music00" + std::to_string(i) + ".mid";
        const std::string zero = TempPath("zero.mid");
        ASSERT_EQ(Shell(std::string(MIDIFILE_TEST_DIR "/make_format0.sh ") + name + " " + zero), 0) << name;
        const std::string bytes = ReadBytesOf(zero);
        std::remove(zero.c_str());
        ASSERT_EQ(MidiFileFormat(bytes), 0) << name;
        ASSERT_EQ(ReadSmf(bytes).code, 2) << name;

        // Every track of the original holds one channel: the split gives the same tracks in
        // channel order, with the same notes and controllers.
        const ReadResult original = ReadSmf(ReadBytesOf(name));
        ASSERT_EQ(original.code, 0) << name;
        std::vector<const TTrack*> byChannel;
        for (int t = 1; t < original.song->GetTracksNum(); ++t)
            byChannel.push_back(original.song->GetTrack(t));
        std::stable_sort(byChannel.begin(), byChannel.end(),
                         [](const TTrack* a, const TTrack* b) { return a->GetChannel() < b->GetChannel(); });
        int channels = 0;
        const ReadResult split = ReadSplit(bytes, &channels);
        ASSERT_EQ(split.code, 0) << name;
        ASSERT_EQ(split.song->GetTracksNum(), 1 + int(byChannel.size())) << name;
        EXPECT_EQ(channels, int(byChannel.size())) << name;
        EXPECT_EQ(split.song->GetTempo(), original.song->GetTempo()) << name;
        EXPECT_EQ(split.song->GetMeterUp(), original.song->GetMeterUp()) << name;
        EXPECT_EQ(split.song->GetDivision(), original.song->GetDivision()) << name;
        std::size_t notes = 0;
        for (std::size_t k = 0; k < byChannel.size(); ++k) {
            const TTrack& t = *split.song->GetTrack(int(k) + 1);
            EXPECT_EQ(t.GetChannel(), byChannel[k]->GetChannel()) << name;
            EXPECT_EQ(t.GetProgram(), byChannel[k]->GetProgram()) << name;
            // The meta events of the channels' tracks (names, ports) are the song track's in the
            // format 0 file: compared without them.
            Strings events = Events(t), original = Events(*byChannel[k]);
            std::erase_if(events, [](const std::string& e) { return e[0] == 'K'; });
            std::erase_if(original, [](const std::string& e) { return e[0] == 'K'; });
            EXPECT_EQ(events, original) << name << " channel " << t.GetChannel();
            notes += std::count_if(events.begin(), events.end(), [](const std::string& e) { return e[0] == 'N'; });
        }
        EXPECT_GT(notes, 100u) << name;
        EXPECT_EQ(ModelProblems(*split.song), "") << name;
    }
}
