// The built-in synth's level, with its one fixed gain: real songs (music004 and music005 of
// Debian's planetblupi-music-midi) rendered by `zelmora --render` peak between -6 and -1 dBFS
// and no sample is clipped.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstring>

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
        GTEST_SKIP() << "the SoundFont of timgm6mb-soundfont is not installed (scripts/install-deps.sh)";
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

} // namespace
