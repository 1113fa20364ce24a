// The built-in synth's level, with its one fixed gain: real songs (music004 and music005 of
// Debian's planetblupi-music-midi) rendered by `zelmora --render` peak between -6 and -1 dBFS
// and no sample is clipped. And its audio written in real time to a WAV file
// (ZELMORA_AUDIO_WAV): a play ended by SIGTERM or SIGINT leaves a complete file, and the
// header on disk follows the audio while it plays.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <chrono>
#include <thread>

#include "../ci_skip.h"
#include "child_process.h"

namespace {

struct Level {
    double peakDbfs = -200;
    std::size_t clipped = 0; // samples at full scale
    double seconds = 0;
};

bool Measure(const std::string& wav, Level& level)
{
    const std::string bytes = rdtest::ReadFile(wav);
    if (bytes.size() < 44 || bytes.compare(0, 4, "RIFF") != 0) return false;
    std::uint32_t rate;
    std::memcpy(&rate, bytes.data() + 24, 4);
    const std::size_t n = (bytes.size() - 44) / 2;
    int peak = 0;
    for (std::size_t i = 0; i < n; ++i) {
        std::int16_t v;
        std::memcpy(&v, bytes.data() + 44 + 2 * i, 2);
        const int a = std::abs(int(v));
        peak = std::max(peak, a);
        level.clipped += a >= 32767;
    }
    level.peakDbfs = peak > 0 ? 20.0 * std::log10(peak / 32768.0) : -200;
    level.seconds = double(n) / 2 / rate;
    return true;
}

TEST(SynthLevel, RealSongsPeakBetweenMinus6AndMinus1DbfsWithoutClipping)
{
    if (::access("/usr/share/sounds/sf2/TimGM6mb.sf2", R_OK) != 0)
        SKIP_OR_FAIL_IN_CI("the SoundFont of timgm6mb-soundfont is not installed (scripts/install-deps.sh)");
    for (const char* name : {"music004.mid", "music005.mid"}) {
        const std::string song = std::string("/usr/share/planetblupi/music/") + name;
        if (::access(song.c_str(), R_OK) != 0)
            GTEST_SKIP() << song << " missing: install planetblupi-music-midi (scripts/install-deps.sh)";
        const std::string wav = rdtest::TempPath(std::string(name) + ".wav");
        ASSERT_EQ(rdtest::Run({ZELMORA_PROGRAM, "--render", song, wav},
                              {"ZELMORA_SOUNDFONT=/usr/share/sounds/sf2/TimGM6mb.sf2"}, "", 1100),
                  0)
            << name;
        Level level;
        ASSERT_TRUE(Measure(wav, level)) << name;
        std::remove(wav.c_str());
        EXPECT_GT(level.seconds, 60.0) << name << ": the whole song";
        EXPECT_GE(level.peakDbfs, -6.0) << name;
        EXPECT_LE(level.peakDbfs, -1.0) << name;
        EXPECT_EQ(level.clipped, 0u) << name;
        std::printf("%s: %.0f s, peak %.2f dBFS\n", name, level.seconds, level.peakDbfs);
    }
}

// The data size the header of a WAV file on disk gives, and the data on disk.
bool WavSizes(const std::string& path, std::uint32_t& header, std::size_t& data)
{
    const std::string bytes = rdtest::ReadFile(path);
    if (bytes.size() < 44) return false;
    std::memcpy(&header, bytes.data() + 40, 4);
    data = bytes.size() - 44;
    return true;
}

TEST(SynthLevel, PlayToTheWavTargetEndedByASignalLeavesACompleteFile)
{
    if (::access("/usr/share/sounds/sf2/TimGM6mb.sf2", R_OK) != 0 ||
        ::access("/usr/share/planetblupi/music/music004.mid", R_OK) != 0)
        SKIP_OR_FAIL_IN_CI("needs timgm6mb-soundfont and planetblupi-music-midi (scripts/install-deps.sh)");
    for (int sig : {SIGTERM, SIGINT}) {
        const std::string wav = rdtest::TempPath("signal.wav");
        rdtest::Child play({ZELMORA_PROGRAM, "--play", "/usr/share/planetblupi/music/music004.mid", "--output", "0"},
                           {"ZELMORA_SOUNDFONT=/usr/share/sounds/sf2/TimGM6mb.sf2", "ZELMORA_AUDIO_WAV=" + wav,
                            "ZELMORA_MIDI_CAPTURE=", "ZELMORA_MIDI_REPLAY=", "ZELMORA_MIDI_LOOPBACK=",
                            "JACK_DEFAULT_SERVER=zelmora-test-none"});
        ASSERT_TRUE(play.Started());
        // While it plays, the header on disk tells of the audio so far (rewritten once a second).
        std::uint32_t header = 0;
        std::size_t data = 0;
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (!(WavSizes(wav, header, data) && header >= 2 * 44100 * 4)) {
            ASSERT_LT(std::chrono::steady_clock::now(), limit) << "the header says " << header << " bytes";
            ASSERT_TRUE(play.Running());
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        EXPECT_LE(header, data);
        play.Signal(sig);
        EXPECT_EQ(play.Wait(60), 130) << "stopped by the signal " << sig << ", with the interrupted status";
        ASSERT_TRUE(WavSizes(wav, header, data));
        EXPECT_EQ(header, data) << "the end wrote the final sizes";
        std::remove(wav.c_str());
    }
}

// The window program, started with a song and left at its About box, ends on SIGTERM and
// SIGINT like a normal end: it exits (it is not killed) with 128 + the signal. Nothing played
// through the built-in synth, so its WAV target is left as it was (the file is made only when
// the synth opens to play; a play ended by a signal is the test above).
TEST(SynthLevel, WindowProgramEndedByASignalClosesItsDevices)
{
    if (::access("/usr/share/sounds/sf2/TimGM6mb.sf2", R_OK) != 0 ||
        ::access("/usr/share/planetblupi/music/music004.mid", R_OK) != 0)
        SKIP_OR_FAIL_IN_CI("needs timgm6mb-soundfont and planetblupi-music-midi (scripts/install-deps.sh)");
    for (int sig : {SIGTERM, SIGINT}) {
        const std::string wav = rdtest::TempPath("window-signal.wav"), config = rdtest::TempPath("config");
        const std::string old(100000, 'x');
        {
            std::FILE* f = std::fopen(wav.c_str(), "wb");
            ASSERT_NE(f, nullptr);
            std::fwrite(old.data(), 1, old.size(), f);
            std::fclose(f);
        }
        rdtest::Child program({ZELMORA_PROGRAM, "/usr/share/planetblupi/music/music004.mid"},
                              {"QT_QPA_PLATFORM=offscreen", "ZELMORA_SOUNDFONT=/usr/share/sounds/sf2/TimGM6mb.sf2",
                               "ZELMORA_AUDIO_WAV=" + wav, "ZELMORA_MIDI_CAPTURE=", "ZELMORA_MIDI_REPLAY=",
                               "ZELMORA_MIDI_LOOPBACK=", "JACK_DEFAULT_SERVER=zelmora-test-none",
                               "XDG_CONFIG_HOME=" + config},
                              "", config + ".err");
        ASSERT_TRUE(program.Started());
        // The devices are listed when the main window is made, after the signals are watched:
        // then FluidSynth (loaded only when the built-in synth is made) is in the process.
        const std::string maps = "/proc/" + std::to_string(program.Pid()) + "/maps";
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (rdtest::ReadFile(maps).find("libfluidsynth") == std::string::npos) {
            ASSERT_LT(std::chrono::steady_clock::now(), limit)
                << "the devices were never listed: " << rdtest::ReadFile(config + ".err");
            ASSERT_TRUE(program.Running());
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        program.Signal(sig);
        EXPECT_EQ(program.Wait(60), 128 + sig);
        EXPECT_TRUE(program.Exited()) << "ended its message loop instead of being killed by " << sig;
        EXPECT_TRUE(rdtest::ReadFile(wav) == old) << "the WAV target was left as it was";
        std::remove(wav.c_str());
        std::remove((config + ".err").c_str());
    }
}

} // namespace
