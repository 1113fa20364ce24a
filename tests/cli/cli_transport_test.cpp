// zelmora --play, --record and --render, run as a program, through the "Capture" output and
// the "Replay" input (output 1 and input 0 when the built-in synth is left out).
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "model_check.h"
#include "read_harness.h"
#include "run_program.h"
#include "smf_bytes.h"
#include "../ci_skip.h"

using namespace smf;

namespace {

// One line of the capture file: the microseconds first, then each message byte written in hex.
struct Captured {
    std::uint64_t micros;
    std::vector<int> bytes;
};

// Each line of the capture file becomes one Captured, in file order. An empty capture gives an
// empty vector. A word that is not hex makes std::stoi throw.
std::vector<Captured> ReadCapture(const std::string& path)
{
    std::vector<Captured> out;
    std::istringstream in(ReadBytesOf(path));
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        Captured c{};
        words >> c.micros;
        for (std::string hex; words >> hex;)
            c.bytes.push_back(std::stoi(hex, nullptr, 16));
        out.push_back(c);
    }
    return out;
}

// Every note-on captured is followed by its note-off; returns the number of notes.
int CheckNotesEnd(const std::vector<Captured>& messages)
{
    // Channel and key share one int: channel 2, key 60 gives 2 << 8 | 60 = 572, the number shown
    // in a failure message.
    std::map<int, int> sounding; // channel << 8 | key -> count
    int notes = 0;
    for (const Captured& m : messages) {
        // Masking with 0xE0 keeps only 0x80 to 0x9F, note-offs and note-ons of every channel;
        // other messages and short ones are skipped.
        if (m.bytes.size() != 3 || (m.bytes[0] & 0xE0) != 0x80)
            continue;
        const int key = (m.bytes[0] & 0x0F) << 8 | m.bytes[1];
        // A note-on of velocity 0 falls to the else branch and ends a note, as a note-off does.
        if ((m.bytes[0] & 0xF0) == 0x90 && m.bytes[2] > 0) {
            ++sounding[key];
            ++notes;
        } else {
            --sounding[key];
        }
    }
    // A count above zero is a note left sounding; below zero is a note-off with no note-on before
    // it.
    for (const auto& [key, count] : sounding)
        EXPECT_EQ(count, 0) << "key " << key;
    return notes;
}

// Counts only note-ons that start a sound, so a velocity-0 note-on used as a note-off is not
// counted.
int NoteOns(const std::vector<Captured>& messages)
{
    int n = 0;
    for (const Captured& m : messages)
        n += m.bytes.size() == 3 && (m.bytes[0] & 0xF0) == 0x90 && m.bytes[2] > 0;
    return n;
}

// The settings that give the virtual devices and leave the built-in synth out.
std::vector<std::string> Devices(const std::string& capture, const std::string& replay = "")
{
    // A SoundFont path that does not exist keeps the built-in synth out, which moves "Capture" to
    // output 1 and "Replay" to input 0.
    std::vector<std::string> env{"ZELMORA_SOUNDFONT=/nonexistent.sf2", "ZELMORA_MIDI_CAPTURE=" + capture};
    if (!replay.empty())
        env.push_back("ZELMORA_MIDI_REPLAY=" + replay);
    return env;
}

std::string FileWith(const std::string& bytes)
{
    const std::string path = TempPath("song.mid");
    WriteBytes(path, bytes);
    return path;
}

// Division 96, 120 beats per minute (a tick is 5.2 ms), 4 beats per bar.
std::string Song(const std::string& notes)
{
    // The tempo bytes 07 A1 20 are 500,000 microseconds a quarter, so a tick at division 96 is
    // about 5,208 µs. The second track starts with a program change, program 40 on channel 2, at
    // delta 0.
    return Header(1, 2, 96) + Track(Meta(0, 0x58, B({4, 2, 24, 8})) + Meta(0, 0x51, B({0x07, 0xA1, 0x20}))) +
           Track(B({0x00, 0xC2, 40}) + notes);
}

} // namespace

TEST(CommandLine, PlayThroughCapture)
{
    const std::string capture = TempPath("capture.txt");
    // The second note's delta of 96 follows the first note's 96 ticks, putting it at tick 192: 192
    // × 5,208 µs ≈ 1 s.
    const std::string song = FileWith(Song(Note(0, 2, 60, 100, 96) + Note(96, 2, 64, 90, 48)));
    const ProgramRun r = RunZelmora({"--play", song, "--output", "1"}, Devices(capture));
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<Captured> m = ReadCapture(capture);
    std::vector<std::vector<int>> notes;
    // Reads bytes[0] without a size check, so every captured line is expected to hold at least one
    // byte.
    for (const Captured& c : m)
        if ((c.bytes[0] & 0xE0) == 0x80)
            notes.push_back(c.bytes);
    // The file's note-offs, with their release velocity.
    EXPECT_EQ(notes, (std::vector<std::vector<int>>{{0x92, 60, 100}, {0x82, 60, 64}, {0x92, 64, 90}, {0x82, 64, 64}}));
    EXPECT_EQ(CheckNotesEnd(m), 2);
    // The program change reaches "Capture" before any note.
    EXPECT_EQ(m.front().bytes, (std::vector<int>{0xC2, 40}));
    // The second note starts two beats (1 s) after the first.
    std::uint64_t first = 0, second = 0;
    for (const Captured& c : m) {
        if (c.bytes.size() == 3 && c.bytes[0] == 0x92 && c.bytes[2] > 0)
            (c.bytes[1] == 60 ? first : second) = c.micros;
    }
    // Allows 50 ms of scheduling lateness either way around the 1 s gap.
    EXPECT_NEAR(double(second - first), 1e6, 50e3);
    // The position at every beat, from 1:1; the song ends within its bar.
    const std::vector<std::string> lines = r.ErrLines();
    ASSERT_GE(lines.size(), 3u) << r.err;
    EXPECT_EQ(lines[0], "1:1");
    EXPECT_EQ(lines[1], "1:2");
    std::remove(capture.c_str());
    std::remove(song.c_str());
}

TEST(CommandLine, PlayStopsOnCtrlCWithEveryNoteOff)
{
    const std::string capture = TempPath("capture.txt");
    // A chord of three notes lasting 50 s.
    const std::string chord = B({0x00, 0x92, 60, 100, 0x00, 64, 100, 0x00, 67, 100}) + Vlq(9600) +
                              B({0x82, 60, 0, 0x00, 64, 0, 0x00, 67, 0});
    const std::string song = FileWith(Song(chord));
    RunningProgram p({"--play", song, "--output", "1"}, Devices(capture));
    // Ctrl+C once the chord sounds (its three note-ons have reached "Capture").
    const bool sounding = WaitFor([&] { return NoteOns(ReadCapture(capture)) == 3; }, 30);
    p.Signal(SIGINT);
    const ProgramRun r = p.Finish();
    ASSERT_TRUE(sounding) << r.err;
    // 130 is 128 plus SIGINT's number, 2.
    EXPECT_EQ(r.status, 130) << r.err;
    EXPECT_EQ(CheckNotesEnd(ReadCapture(capture)), 3);
    // Stopped long before the song's 25 bars were through: the last position shown is early.
    const std::vector<std::string> lines = r.ErrLines();
    // sscanf leaves bar and beat untouched on lines that are not positions, so they end up holding
    // the last position printed.
    int bar = 0, beat = 0;
    for (const std::string& line : lines)
        std::sscanf(line.c_str(), "%d:%d", &bar, &beat);
    EXPECT_GE(bar, 1) << r.err;
    EXPECT_LT(bar, 20) << r.err;
    std::remove(capture.c_str());
    std::remove(song.c_str());
}

TEST(CommandLine, PlayErrors)
{
    const std::string capture = TempPath("capture.txt");
    const std::string song = FileWith(Song(Note(0, 0, 60, 100, 10)));
    struct Case {
        const char* what;
        std::vector<std::string> args;
        std::vector<std::string> env;
        int status;
    };
    // Each case's text is only a prefix of the single error line. The missing-file case checks
    // just "zelmora: ", since the rest of its message is not fixed here.
    const Case cases[] = {
        {"zelmora: output 7: no such device (zelmora --devices lists them)", {"--play", song, "--output", "7"},
         Devices(capture), 69},
        {"zelmora: no MIDI output device", {"--play", song}, {"ZELMORA_SOUNDFONT=/nonexistent.sf2"}, 69},
        {"zelmora: ", {"--play", TempPath("missing.mid"), "--output", "1"}, Devices(capture), 8},
    };
    for (const Case& c : cases) {
        const ProgramRun r = RunZelmora(c.args, c.env);
        EXPECT_EQ(r.status, c.status) << c.what;
        ASSERT_EQ(r.ErrLines().size(), 1u) << c.what << "\n" << r.err;
        EXPECT_EQ(r.ErrLines()[0].rfind(c.what, 0), 0u) << r.err;
        // Each refusal must come before anything is sent, so the capture file stays empty.
        EXPECT_EQ(ReadCapture(capture).size(), 0u) << c.what << ": nothing is sent";
    }
    std::remove(song.c_str());
}

TEST(CommandLine, RecordFromReplay)
{
    const std::string capture = TempPath("capture.txt"), replay = TempPath("replay.txt"), out = TempPath("take.mid");
    // Times in milliseconds; a tick is 1000 / 192 ms at 120 beats per minute and division 96.
    WriteBytes(replay, "200 90 3C 64\n500 80 3C 00\n600 B0 07 50\n700 90 40 60\n1000 90 40 00\n");
    const ProgramRun r = RunZelmora({"--record", out, "--seconds", "1.5"}, Devices(capture, replay));
    ASSERT_EQ(r.status, 0) << r.err;
    const ReadResult take = ReadSmf(ReadBytesOf(out));
    ASSERT_EQ(take.code, 0);
    // Track 0 is the new song's empty track; the take is always track 1.
    ASSERT_EQ(take.song->GetTracksNum(), 2); // the new song's empty track, then the take
    std::vector<std::string> events = Events(*take.song->GetTrack(1));
    // A leading empty track name is dropped so that the count of three takes only the replayed
    // events.
    if (!events.empty() && events[0] == "K 0 ff03 0")
        events.erase(events.begin()); // the (empty) name the writer gives the take
    ASSERT_EQ(events.size(), 3u) << ::testing::PrintToString(events);
    // "N start+duration pitch velocity", within a few ticks of the replayed times.
    int start = 0, duration = 0, pitch = 0, velocity = 0;
    ASSERT_EQ(std::sscanf(events[0].c_str(), "N %d+%d %d %d", &start, &duration, &pitch, &velocity), 4);
    EXPECT_NEAR(start, 38, 5);
    EXPECT_NEAR(duration, 58, 5);
    EXPECT_EQ(pitch, 60);
    EXPECT_EQ(velocity, 100);
    EXPECT_EQ(events[1].substr(0, 2), "C ");
    EXPECT_NE(events[1].find("b0 07 50"), std::string::npos);
    ASSERT_EQ(std::sscanf(events[2].c_str(), "N %d+%d %d %d", &start, &duration, &pitch, &velocity), 4);
    EXPECT_NEAR(start, 134, 5);
    EXPECT_EQ(pitch, 64);
    for (const std::string& p : {capture, replay, out})
        std::remove(p.c_str());
}

TEST(CommandLine, RecordWithASongPlayingAlong)
{
    const std::string capture = TempPath("capture.txt"), replay = TempPath("replay.txt"), out = TempPath("take.mid");
    const std::string song = FileWith(Song(Note(0, 2, 72, 80, 96)));
    // Replays key 0x30 (48) at velocity 0x50 (80) on channel 1, half a second into the one-second
    // take.
    WriteBytes(replay, "300 91 30 50\n600 81 30 00\n");
    // The song plays to "Capture" while "Replay" is recorded, and both end up in the take as
    // separate tracks.
    const ProgramRun r = RunZelmora({"--record", out, "--song", song, "--output", "1", "--input", "0", "--seconds", "1"},
                                    Devices(capture, replay));
    ASSERT_EQ(r.status, 0) << r.err;
    const ReadResult take = ReadSmf(ReadBytesOf(out));
    ASSERT_EQ(take.code, 0);
    ASSERT_EQ(take.song->GetTracksNum(), 3);
    const ReadResult original = ReadSmf(ReadBytesOf(song));
    std::vector<std::string> played = Events(*take.song->GetTrack(1));
    if (!played.empty() && played[0] == "K 0 ff03 0")
        played.erase(played.begin()); // the (empty) name the writer gives a track without one
    // The song's track is written back with the same events; only an added empty name is allowed.
    EXPECT_EQ(played, Events(*original.song->GetTrack(1)));
    std::vector<std::string> recorded = Events(*take.song->GetTrack(2));
    if (!recorded.empty() && recorded[0] == "K 0 ff03 0")
        recorded.erase(recorded.begin()); // the (empty) name the writer gives the take
    ASSERT_EQ(recorded.size(), 1u);
    EXPECT_NE(recorded[0].find(" 48 80"), std::string::npos) << recorded[0];
    // One note on "Capture" shows the song really played, not just that it was copied into the
    // take.
    EXPECT_EQ(CheckNotesEnd(ReadCapture(capture)), 1); // the song's note was played
    for (const std::string& p : {capture, replay, out, song})
        std::remove(p.c_str());
}

TEST(CommandLine, RecordErrors)
{
    const std::string capture = TempPath("capture.txt"), out = TempPath("never.mid");
    const ProgramRun noInput = RunZelmora({"--record", out, "--seconds", "1"}, Devices(capture));
    // 69 is EX_UNAVAILABLE, because no input device exists without a replay file.
    EXPECT_EQ(noInput.status, 69);
    EXPECT_EQ(noInput.ErrLines().size(), 1u) << noInput.err;
    const ProgramRun badSeconds = RunZelmora({"--record", out, "--seconds", "soon"}, Devices(capture));
    // 64 is EX_USAGE, because "soon" is not a number of seconds.
    EXPECT_EQ(badSeconds.status, 64);
    EXPECT_EQ(badSeconds.ErrLines().size(), 1u) << badSeconds.err;
    // Neither refusal writes the take file, so reading it gives nothing.
    EXPECT_EQ(ReadBytesOf(out), "");
}

TEST(CommandLine, RenderToAWavWithSound)
{
    const char* font = "/usr/share/sounds/sf2/TimGM6mb.sf2";
    struct stat st;
    if (::stat(font, &st) != 0)
        SKIP_OR_FAIL_IN_CI(font << " is missing (Debian package timgm6mb-soundfont; scripts/install-deps.sh installs it)");
    const std::string song = FileWith(Song(Note(0, 0, 60, 100, 384) + Note(0, 0, 67, 100, 384))), wav = TempPath("out.wav");
    const ProgramRun r = RunZelmora({"--render", song, wav}, {"ZELMORA_SOUNDFONT=" + std::string(font)});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string data = ReadBytesOf(wav);
    // A canonical WAV header is 44 bytes, with the sample rate as a little-endian 32-bit value at
    // offset 24.
    ASSERT_GT(data.size(), 44u);
    EXPECT_EQ(data.substr(0, 4), "RIFF");
    EXPECT_EQ(data.substr(8, 4), "WAVE");
    // 16-bit stereo: the two seconds of music (and a tail) are all there.
    const auto u32 = [&](std::size_t at) {
        return std::uint32_t(std::uint8_t(data[at])) | std::uint32_t(std::uint8_t(data[at + 1])) << 8 |
               std::uint32_t(std::uint8_t(data[at + 2])) << 16 | std::uint32_t(std::uint8_t(data[at + 3])) << 24;
    };
    const std::uint32_t rate = u32(24);
    ASSERT_GT(rate, 0u);
    // 16-bit stereo is 4 bytes a frame. Both notes last 384 ticks, four beats, which is 2 s at 120
    // beats a minute.
    EXPECT_GE(double(data.size() - 44) / (rate * 4.0), 2.0);
    int loudest = 0;
    for (std::size_t i = 44; i + 1 < data.size(); i += 2) {
        // Samples are little-endian signed 16-bit, read as pairs of bytes from the end of the
        // header.
        const int sample = std::int16_t(std::uint8_t(data[i]) | std::uint8_t(data[i + 1]) << 8);
        loudest = std::max(loudest, std::abs(sample));
    }
    // A peak above 1000 out of 32767 shows that notes sounded, not silence.
    EXPECT_GT(loudest, 1000);
    // The refusals: no SoundFont is 69, a WAV file that cannot be created 73; neither writes.
    struct Refusal {
        std::string font, wav, line;
        int status;
    };
    // The parent directory does not exist, so the WAV file cannot be created.
    const std::string unwritable = TempPath("no-such-dir") + "/out.wav", other = TempPath("other.wav");
    const Refusal refusals[] = {
        {"/nonexistent.sf2", other, "zelmora: no SoundFont for the built-in synth", 69},
        {font, unwritable, "zelmora: " + unwritable + ": cannot be created", 73},
    };
    for (const Refusal& c : refusals) {
        const ProgramRun bad = RunZelmora({"--render", song, c.wav}, {"ZELMORA_SOUNDFONT=" + c.font});
        EXPECT_EQ(bad.status, c.status) << bad.err;
        ASSERT_EQ(bad.ErrLines().size(), 1u) << bad.err;
        EXPECT_EQ(bad.ErrLines()[0].rfind(c.line, 0), 0u) << bad.err;
        struct stat none;
        // stat must fail: a refused render leaves no file behind, not even an empty one.
        EXPECT_NE(::stat(c.wav.c_str(), &none), 0) << c.wav;
    }
    std::remove(song.c_str());
    std::remove(wav.c_str());
}
