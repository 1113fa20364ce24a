// FluidSynth is loaded when the first synth is made, and RtMidi (with libjack and libasound)
// when the devices are first listed, not when the process starts: a process that links the
// multimedia library but never plays does not map them (nor the libraries they pull in). Its own
// process (ctest runs it alone), since each load is once per process and for good.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "mm/devices.h"
#include "mm/offline_synth.h"
#include "support.h"
#include "../ci_skip.h"

namespace {

// True when a file whose name contains name is mapped into this process.
bool Mapped(const std::string& name)
{
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);) {
        const auto slash = line.rfind('/');
        if (slash != std::string::npos && line.find(name, slash) != std::string::npos) return true;
    }
    return false;
}

TEST(SynthLibrary, LoadedWhenTheFirstSynthIsMadeNotBefore)
{
    ASSERT_TRUE(Mapped("libzelmora-mm.so")) << "the maps show the libraries linked";
    EXPECT_FALSE(Mapped("libfluidsynth.so")) << "linking the device library loads no FluidSynth";
    for (const char* library : {"librtmidi.so", "libjack.so", "libasound.so", "libzelmora-mm-rtmidi.so"})
        EXPECT_FALSE(Mapped(library)) << "linking the device library loads no " << library;

    {
        test::BareEnv env; // no SoundFont: no synth to make
        auto devices = mm::MidiDevices::FromSystem();
        EXPECT_FALSE(devices->HasMapper());
    }
    EXPECT_FALSE(Mapped("libfluidsynth.so")) << "listing the devices without a SoundFont loads none";
    // Listing them loaded the module of ALSA and JACK ports, from beside the library.
    EXPECT_TRUE(Mapped("libzelmora-mm-rtmidi.so"));
    EXPECT_TRUE(Mapped("librtmidi.so"));
    EXPECT_EQ(mm::MidiPortsProblem(), "");

    test::ScopedEnv font("ZELMORA_SOUNDFONT", nullptr);
    auto synth = mm::OfflineSynth::Create({}, 44100);
    if (!synth) SKIP_OR_FAIL_IN_CI("no General MIDI SoundFont installed");
    EXPECT_TRUE(Mapped("libfluidsynth.so.3")) << "made a synth: FluidSynth is loaded";
    EXPECT_EQ(mm::SynthLibraryProblem(), "");

    // And it plays through the resolved functions: a note is heard.
    synth->ShortMsg(0x643C90);
    std::vector<std::int16_t> buf(2 * 44100 / 5);
    ASSERT_TRUE(synth->RenderS16(buf.data(), int(buf.size() / 2)));
    double sum = 0;
    for (auto v : buf) sum += double(v) * v;
    EXPECT_GT(std::sqrt(sum / double(buf.size())), 100.0);
}

} // namespace
