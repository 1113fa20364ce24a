// Offline rendering through the built-in synth: sound where the notes are, silence elsewhere.
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cstdlib>
#include <fstream>

#include "engine_support.h"
#include "../ci_skip.h"

using etest::AddNote;

namespace {

// The 16-bit stereo samples of a WAV file written by the platform's writer.
std::vector<std::int16_t> ReadWav(const std::string& path, int& rate)
{
    // The whole file is read into memory; a path that cannot be opened gives no bytes and so the
    // empty result below.
    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::int16_t> samples;
    // Under 44 bytes is too short for a RIFF header with a fmt chunk, so nothing is returned and
    // rate is left untouched.
    if (bytes.size() < 44)
        return samples;
    // The rate is taken from byte 24, which assumes the fmt chunk directly follows the 12-byte
    // RIFF header.
    std::memcpy(&rate, bytes.data() + 24, 4);
    // Chunks are walked from just past the RIFF header; each is a 4-byte id, a 4-byte size, then
    // its body.
    std::size_t at = 12;
    while (at + 8 <= bytes.size()) {
        std::uint32_t size;
        std::memcpy(&size, bytes.data() + at + 4, 4);
        if (std::string(bytes.data() + at, 4) == "data") {
            // The size is clipped to the bytes actually present and halved into 16-bit samples,
            // with channels interleaved: a data size of 8 gives 4 samples, 2 frames.
            const std::size_t n = std::min<std::size_t>(size, bytes.size() - at - 8) / 2;
            samples.resize(n);
            std::memcpy(samples.data(), bytes.data() + at + 8, n * 2);
            break;
        }
        // Chunks other than data are skipped by header plus body.
        at += 8 + size;
    }
    return samples;
}

// The largest absolute sample between two times in seconds.
int Peak(const std::vector<std::int16_t>& s, int rate, double from, double to)
{
    int peak = 0;
    // Seconds become indexes of interleaved stereo samples, two per frame: 1.0 s at 44100 starts
    // at index 88200; the end is clamped to the buffer.
    const auto a = std::size_t(from * rate) * 2, b = std::min(s.size(), std::size_t(to * rate) * 2);
    for (std::size_t i = a; i < b; ++i)
        peak = std::max(peak, std::abs(int(s[i])));
    return peak;
}

TEST(Render, SoundWhereTheNotesAreAndSilenceElsewhere)
{
    // The test runs only when the system SoundFont is readable or ZELMORA_SOUNDFONT is set.
    if (::access("/usr/share/sounds/sf2/TimGM6mb.sf2", R_OK) != 0 && !std::getenv("ZELMORA_SOUNDFONT"))
        SKIP_OR_FAIL_IN_CI("no General MIDI SoundFont on this machine");
    TSong song(0);
    song.SetMeterUp(4); // 120 beats a minute: a bar of 2 s
    TTrack* t = song.AppNewTrack();
    t->InsertEmpty(nullptr, 2);
    t->SetProgram(0);
    AddNote(*t, 1, 240, 120, 60, 110); // 1.0 s .. 1.5 s
    AddNote(*t, 2, 240, 60, 67, 110);  // 3.0 s .. 3.25 s
    const std::string path = std::string("/tmp/zelmora-render-") + std::to_string(::getpid()) + ".wav";
    RenderStats stats;
    RenderOptions options;
    options.tailSeconds = 1.5;
    // The render plays two bars at 2 s each, then adds the 1.5 s tail.
    ASSERT_EQ(RenderSongToWav(song, path.c_str(), options, &stats), kRenderOk);
    EXPECT_NEAR(stats.playSeconds, 4.0, 0.01); // the play ends with the track
    int rate = 0;
    const auto samples = ReadWav(path, rate);
    // The file is removed before the asserts, so a failing check leaves no file behind.
    std::remove(path.c_str());
    ASSERT_EQ(rate, 44100);
    EXPECT_EQ(samples.size(), stats.frames * 2);
    // 4.0 s of play plus the 1.5 s tail gives 5.5 s.
    EXPECT_NEAR(double(stats.frames) / rate, 5.5, 0.01);
    // Below 30 counts as silence and above 300 as sound; each window keeps clear of the note
    // edges, e.g. 1.02 to 1.45 for the note at 1.0 to 1.5 s.
    EXPECT_LT(Peak(samples, rate, 0.0, 0.99), 30) << "silence before the first note";
    EXPECT_GT(Peak(samples, rate, 1.02, 1.45), 300) << "the first note";
    EXPECT_LT(Peak(samples, rate, 2.4, 2.99), 30) << "silence between the notes";
    EXPECT_GT(Peak(samples, rate, 3.02, 3.2), 300) << "the second note";
    EXPECT_LT(Peak(samples, rate, 4.5, 5.5), 30) << "silence after the end";
    EXPECT_FALSE(song.IsPlaying());
}

bool Exists(const std::string& path)
{
    return ::access(path.c_str(), F_OK) == 0;
}

TEST(Render, RefusesASongThatPlaysPausesOrRecordsAndLeavesItAsItWas)
{
    const std::string path = std::string("/tmp/zelmora-render-busy-") + std::to_string(::getpid()) + ".wav";
    enum { kPlaying, kPaused, kRecording };
    for (int state : {kPlaying, kPaused, kRecording}) {
        etest::FakeSong s;
        TTrack* t = s.Track(2);
        AddNote(*t, 1, 100, 200, 60);
        if (state == kRecording) {
            ASSERT_GE(s.song.SetUpRecord(0, 0, 0), 0);
        } else {
            ASSERT_EQ(s.Start(), 1);
            // At 4 ms a tick this runs to tick 150, past the note-on at 100.
            s.RunMs(150 * 4);
            if (state == kPaused) {
                s.song.Pause();
                // A pause is taken only at the next beat, so the clock is run on until it is
                // reached.
                s.RunMs(1000);
                ASSERT_TRUE(s.song.IsPausing());
            }
        }
        // The count taken before the refused render shows that the render itself sent nothing.
        const std::size_t sent = s.platform.out->Count();
        EXPECT_EQ(RenderSongToWav(s.song, path.c_str()), kRenderBusy) << state;
        EXPECT_FALSE(Exists(path)) << "no file is made";
        EXPECT_EQ(s.platform.out->Count(), sent) << "nothing was sent";
        EXPECT_EQ(s.song.IsRecording(), state == kRecording);
        EXPECT_EQ(s.song.IsPausing(), state == kPaused);
        EXPECT_EQ(s.song.IsTimerRunning(), state == kPlaying) << "the play goes on on its own timer";
        if (state == kRecording)
            s.song.ForgetRecord();
        s.song.Stop();
        // The stop is also taken at a beat; the long run lets it end before the next state.
        s.RunMs(100'000);
        EXPECT_FALSE(s.song.IsPlaying());
    }
}

TEST(Render, RefusesAMissingSoundFontAndAFileThatCannotBeMade)
{
    TSong song(0);
    TTrack* t = song.AppNewTrack();
    t->InsertEmpty(nullptr, 1);
    AddNote(*t, 1, 0, 10, 60);
    const std::string path = std::string("/tmp/zelmora-render-none-") + std::to_string(::getpid()) + ".wav";
    RenderOptions noFont;
    noFont.soundFont = "/nonexistent/zelmora.sf2";
    // The missing SoundFont is caught before any file is created.
    EXPECT_EQ(RenderSongToWav(song, path.c_str(), noFont), kRenderNoSynth);
    EXPECT_FALSE(Exists(path));

    // The checks after this need a synth that loads, so that the failure comes from the output
    // path.
    if (::access("/usr/share/sounds/sf2/TimGM6mb.sf2", R_OK) != 0 && !std::getenv("ZELMORA_SOUNDFONT"))
        SKIP_OR_FAIL_IN_CI("no General MIDI SoundFont on this machine");
    const std::string inMissingDir = "/nonexistent-zelmora-dir/song.wav";
    EXPECT_EQ(RenderSongToWav(song, inMissingDir.c_str()), kRenderNoFile);
    EXPECT_FALSE(song.IsPlaying());
    // Time 0 shows that the song never advanced.
    EXPECT_EQ(song.GetTime(), 0) << "the song did not play";
    // A directory in the place of the file.
    EXPECT_EQ(RenderSongToWav(song, "/tmp"), kRenderNoFile);
}

} // namespace
