// The device list on a machine without a MIDI sequencer, JACK server or SoundFont: zero ports,
// no mapper, failing opens, and nothing printed by any library.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "mm/devices.h"
#include "mm/test_devices.h"
#include "support.h"

namespace {

// The printed-text, mapper, name and open checks all come before the stat probe, so they still run
// on a machine with an ALSA sequencer; only the two port counts at the end are skipped there.
TEST(DeviceList, NoSequencerNoServerNoSoundFontGivesNothingAndPrintsNothing)
{
    test::BareEnv env;
    std::unique_ptr<mm::MidiDevices> devices;
    // The capture covers both the listing and the failed mapper open, and its text is read only
    // after both, so output from either step would fail the first check.
    test::OutputCapture output;
    devices = mm::MidiDevices::FromSystem();
    // error starts at 0, so the kMidiBadDeviceId check below proves the failed open wrote its
    // code.
    int error = 0;
    auto out = devices->OpenOutput(mm::kMidiMapper, &error);
    const std::string printed = output.Text();

    EXPECT_EQ(printed, "") << "the libraries printed";
    EXPECT_FALSE(devices->HasMapper());
    // The sentinel value shows that a failing OutputName leaves its out parameter untouched.
    std::string name = "unchanged";
    EXPECT_FALSE(devices->OutputName(mm::kMidiMapper, name)) << "the mapper query fails";
    EXPECT_EQ(name, "unchanged");
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(error, mm::kMidiBadDeviceId);

    struct stat st;
    // Only the existence of the sequencer device node is checked; where it exists, ALSA ports may
    // be listed, so zero counts are expected only where it is absent.
    if (::stat("/dev/snd/seq", &st) == 0) GTEST_SKIP() << "this machine has an ALSA sequencer";
    EXPECT_EQ(devices->OutputCount(), 0);
    EXPECT_EQ(devices->InputCount(), 0);
}

// A do-nothing callback with the signature OpenInput takes, so the input open cases below fail or
// succeed on their id and allocation alone.
void Ignore(void*, const std::uint8_t*, std::size_t, std::uint32_t) {}

TEST(DeviceList, IdsNamesAndFailedOpens)
{
    mm::MidiDevices d;
    // The raw pointer is kept before ownership passes to d, so the recorded messages can be read
    // later; capacity 33 is one note-on plus the 32 messages of Reset, so the buffer ends exactly
    // full.
    auto* memory = new mm::MemoryOutputDevice("Memory A", 33);
    d.AddOutput(std::unique_ptr<mm::OutputDevice>(memory));
    d.AddOutput(std::make_unique<mm::MemoryOutputDevice>("Memory B", 16));
    d.AddInput(std::make_unique<mm::ManualInputDevice>("Keys"));
    d.SetMapper(std::make_unique<mm::MemoryOutputDevice>("Mapper", 16));

    EXPECT_EQ(d.OutputCount(), 2) << "the mapper is not counted";
    EXPECT_EQ(d.InputCount(), 1);
    std::string name;
    struct Case {
        int id;
        bool exists;
        const char* name;
    } outputs[] = {{mm::kMidiMapper, true, "Mapper"}, {0, true, "Memory A"}, {1, true, "Memory B"},
                   {2, false, ""}, {-2, false, ""}};
    // Ids 0 and 1 are the outputs in the order they were added, and kMidiMapper reaches the
    // mapper; 2 (one past the end) and -2 fail both the name query and the open with
    // kMidiBadDeviceId.
    for (const Case& c : outputs) {
        EXPECT_EQ(d.OutputName(c.id, name), c.exists) << c.id;
        if (c.exists) {
            EXPECT_EQ(name, c.name);
        }
        // error starts at -1 in each case, so even kMidiOk must have been written by OpenOutput.
        int error = -1;
        auto out = d.OpenOutput(c.id, &error);
        EXPECT_EQ(out != nullptr, c.exists) << c.id;
        EXPECT_EQ(error, c.exists ? mm::kMidiOk : mm::kMidiBadDeviceId) << c.id;
    }
    EXPECT_EQ(d.FindOutput("Memory B"), 1);
    EXPECT_EQ(d.FindOutput("Mapper"), mm::kMidiMapper);
    // An unknown name gives -2, the same value that fails as an output id above.
    EXPECT_EQ(d.FindOutput("none"), -2);
    EXPECT_EQ(d.FindInput("Keys"), 0);

    int error = -1;
    // Only one input exists, so id 1 is out of range even with a valid callback.
    EXPECT_EQ(d.OpenInput(1, &Ignore, nullptr, &error), nullptr);
    EXPECT_EQ(error, mm::kMidiBadDeviceId);
    EXPECT_EQ(d.OpenInput(0, nullptr, nullptr, &error), nullptr);
    EXPECT_EQ(error, mm::kMidiNoCallback);
    auto in = d.OpenInput(0, &Ignore, nullptr, &error);
    ASSERT_NE(in, nullptr);
    // While in is still open, the same input cannot be opened a second time.
    EXPECT_EQ(d.OpenInput(0, &Ignore, nullptr, &error), nullptr);
    EXPECT_EQ(error, mm::kMidiAllocated) << "one open input at a time";

    auto out = d.OpenOutput(0);
    // The packed form puts the status in the lowest byte: 0x90 is note on, channel 1, then key
    // 0x3C (60) and velocity 0x40 (64).
    out->ShortMsg(0x403C90);
    out->ShortMsg(0x00);     // not a message: ignored
    out->Reset();            // sustain off and all notes off on 16 channels
    const auto sent = memory->Messages();
    ASSERT_EQ(sent.size(), 33u);
    EXPECT_EQ(sent[0].Packed(), 0x403C90u);
    // 0x0040B0 is controller 0x40 (sustain) set to 0 on channel 1; sent[32], 0x007BBF, is
    // controller 0x7B (all notes off) on channel 16, the last of the 32 Reset messages.
    EXPECT_EQ(sent[1].Packed(), 0x0040B0u);
    EXPECT_EQ(sent[32].Packed(), 0x007BBFu);
    EXPECT_EQ(memory->Lost(), 0u);
    out->ShortMsg(0x403C90);
    // Count stays at the capacity of 33, and the refused message is counted by Lost instead.
    EXPECT_EQ(memory->Count(), 33u) << "full: further messages are counted as lost";
    EXPECT_EQ(memory->Lost(), 1u);
}

// A global counter, since the sink is reached through the installed device list rather than
// through the test's own variables.
int g_clicks = 0;
struct CountingSink : mm::ClickSink {
    void Click() noexcept override { ++g_clicks; }
};

// SoundClick goes to the click sink of the list installed with SetDevices, so two calls give two
// clicks; the list is uninstalled before d goes out of scope.
TEST(DeviceList, InstalledListAndClick)
{
    mm::MidiDevices d;
    CountingSink sink;
    d.SetClickSink(&sink);
    mm::SetDevices(&d);
    EXPECT_EQ(&mm::Devices(), &d);
    mm::SoundClick();
    mm::SoundClick();
    mm::SetDevices(nullptr);
    EXPECT_EQ(g_clicks, 2);
}

} // namespace
