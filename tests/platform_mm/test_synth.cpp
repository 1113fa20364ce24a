// The built-in synth as the mapper (writing a WAV file in real time, since these machines have
// no sound card), the offline synth, the click, and the WAV writer.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <span>
#include <thread>
#include <vector>

#include "mm/devices.h"
#include "mm/offline_synth.h"
#include "mm/wav_writer.h"
#include "support.h"
#include "../ci_skip.h"

namespace {

using namespace std::chrono_literals;

// The fields of a parsed WAV file, with samples interleaved left and right as they are stored.
struct Wav {
    int channels = 0, rate = 0, bits = 0;
    std::vector<std::int16_t> samples;
};

// Little-endian read that starts at the highest byte and shifts down: the bytes 44 AC 00 00 give
// 0xAC44 = 44100.
std::uint32_t Le(const unsigned char* p, int n)
{
    std::uint32_t v = 0;
    for (int i = n - 1; i >= 0; --i) v = v << 8 | p[i];
    return v;
}

// The parser assumes the 44-byte header with the data chunk right after the format chunk; offsets
// 22, 24 and 34 hold channels, sample rate and bits per sample.
bool ReadWav(const std::string& path, Wav& wav)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<unsigned char> b((std::istreambuf_iterator<char>(in)), {});
    if (b.size() < 44 || std::memcmp(b.data(), "RIFF", 4) || std::memcmp(b.data() + 8, "WAVE", 4)) return false;
    // Both header sizes must match the file's real length: RIFF size = file size − 8, data size =
    // file size − 44. A header that lags behind the written audio therefore fails here.
    if (Le(&b[4], 4) != b.size() - 8 || Le(&b[40], 4) != b.size() - 44) return false;
    wav.channels = int(Le(&b[22], 2));
    wav.rate = int(Le(&b[24], 4));
    wav.bits = int(Le(&b[34], 2));
    // An odd trailing byte is dropped by the division by 2.
    wav.samples.resize((b.size() - 44) / 2);
    std::memcpy(wav.samples.data(), b.data() + 44, wav.samples.size() * 2);
    return true;
}

double Rms(const std::int16_t* s, std::size_t n)
{
    double sum = 0;
    for (std::size_t i = 0; i < n; ++i) sum += double(s[i]) * s[i];
    // An empty range gives 0 instead of dividing by zero.
    return n ? std::sqrt(sum / n) : 0;
}

int Peak(const std::vector<std::int16_t>& s)
{
    int p = 0;
    // Compared as int, since the magnitude of −32768 does not fit in int16.
    for (auto v : s) p = std::max(p, std::abs(int(v)));
    return p;
}

std::vector<std::int16_t> Render(mm::OfflineSynth& synth, double seconds)
{
    // The buffer holds seconds × rate stereo frames, two samples each.
    std::vector<std::int16_t> buf(std::size_t(seconds * synth.SampleRate()) * 2);
    const int block = 512;
    // Rendering goes in 512-frame blocks with a shorter last one: 0.2 s at 44100 Hz is 8820
    // frames, so 17 full blocks and one of 116.
    for (std::size_t f = 0; f < buf.size() / 2; f += block) {
        const int n = int(std::min<std::size_t>(block, buf.size() / 2 - f));
        // A failing block is a non-fatal failure, so the rest still renders and the buffer keeps
        // its size.
        EXPECT_TRUE(synth.RenderS16(buf.data() + 2 * f, n));
    }
    return buf;
}

TEST(WavWriter, HeaderAndSizes)
{
    test::TempPath file(".wav");
    mm::WavWriter w;
    ASSERT_TRUE(w.Open(file.str(), 22050, 2));
    std::vector<std::int16_t> frames(200);
    // 200 samples make 100 stereo frames, with distinct values from −10000 to 9900 so that any
    // reordering or offset shows in the comparison.
    for (int i = 0; i < 200; ++i) frames[i] = std::int16_t(i * 100 - 10000);
    // Write counts frames, not samples: 100 frames here are all 200 values.
    ASSERT_TRUE(w.Write(frames.data(), 100));
    EXPECT_EQ(w.FramesWritten(), 100u);
    ASSERT_TRUE(w.Close());
    Wav wav;
    ASSERT_TRUE(ReadWav(file.str(), wav));
    EXPECT_EQ(wav.channels, 2);
    EXPECT_EQ(wav.rate, 22050);
    EXPECT_EQ(wav.bits, 16);
    EXPECT_EQ(wav.samples, frames);
    EXPECT_FALSE(w.Open("/nonexistent/dir/x.wav", 44100, 2));
}

TEST(WavWriter, SyncMakesTheFileOnDiskPlayableWhileStillOpen)
{
    test::TempPath file(".wav");
    mm::WavWriter w;
    ASSERT_TRUE(w.Open(file.str(), 22050, 2));
    std::vector<std::int16_t> frames(2000, 1234);
    ASSERT_TRUE(w.Write(frames.data(), 1000));
    // After Sync the header's sizes match the data on disk, so the strict size check in ReadWav
    // passes before Close: 1000 frames are 2000 samples.
    ASSERT_TRUE(w.Sync());
    Wav wav; // read as a killed writer would leave it
    ASSERT_TRUE(ReadWav(file.str(), wav)) << "the header's sizes match the data on disk";
    EXPECT_EQ(wav.samples, frames);
    ASSERT_TRUE(w.Write(frames.data(), 500));
    ASSERT_TRUE(w.Sync());
    ASSERT_TRUE(ReadWav(file.str(), wav));
    // 1000 + 500 frames give 3000 samples, so the later data follows the first rather than
    // overwriting it.
    EXPECT_EQ(wav.samples.size(), 3000u) << "appended after the header was rewritten";
    ASSERT_TRUE(w.Close());
}

// The sizes in the header of a WAV file on disk, and the file's size.
bool HeaderSizes(const std::string& path, std::uint32_t& riff, std::uint32_t& data, std::uintmax_t& size)
{
    std::ifstream in(path, std::ios::binary);
    unsigned char h[44];
    // A file shorter than the 44-byte header fails here, which lets the polling loop below wait
    // until the header exists.
    if (!in.read(reinterpret_cast<char*>(h), sizeof h)) return false;
    in.seekg(0, std::ios::end);
    // Seeking to the end and asking the position gives the file's length in bytes.
    size = std::uintmax_t(in.tellg());
    riff = Le(h + 4, 4);
    data = Le(h + 40, 4);
    return true;
}

TEST(Mapper, WavTargetsHeaderFollowsTheAudioSoAKilledRunLeavesAPlayableFile)
{
    test::BareEnv env;
    test::ScopedEnv font("ZELMORA_SOUNDFONT", nullptr);
    test::TempPath wavPath(".wav");
    test::ScopedEnv target("ZELMORA_AUDIO_WAV", wavPath.str().c_str());
    auto devices = mm::MidiDevices::FromSystem();
    if (!devices->HasMapper()) SKIP_OR_FAIL_IN_CI("no General MIDI SoundFont installed");
    auto out = devices->OpenOutput(mm::kMidiMapper); // the WAV file is made when the synth opens
    ASSERT_NE(out, nullptr);
    // Without closing anything: wait until the header on disk tells of more than a second.
    std::uint32_t riff = 0, data = 0;
    std::uintmax_t size = 0;
    // One second of 16-bit stereo at 44100 Hz is 44100 × 4 = 176400 bytes of data.
    const std::uint32_t second = 44100 * 4;
    const auto limit = std::chrono::steady_clock::now() + 60s;
    // The output is never closed, so only a header that the writer updates while running can pass
    // this loop; it fails after 60 s.
    while (!(HeaderSizes(wavPath.str(), riff, data, size) && data >= second)) {
        ASSERT_LT(std::chrono::steady_clock::now(), limit) << "the header still says " << data << " bytes";
        std::this_thread::sleep_for(20ms);
    }
    // The RIFF size counts everything after its own 8 bytes: 44 − 8 = 36 header bytes plus the
    // data.
    EXPECT_EQ(riff, data + 36);
    EXPECT_LE(data, size - 44) << "the header never promises more than is on disk";
    // A stereo 16-bit frame is 4 bytes, so a whole number of frames has data % 4 == 0.
    EXPECT_EQ(data % 4, 0u) << "whole stereo frames";
}

TEST(OfflineSynth, SoundWhereTheNoteIsSilenceElsewhere)
{
    test::ScopedEnv font("ZELMORA_SOUNDFONT", nullptr);
    auto synth = mm::OfflineSynth::Create({}, 44100);
    if (!synth) SKIP_OR_FAIL_IN_CI("no General MIDI SoundFont installed");
    ASSERT_EQ(synth->SampleRate(), 44100);

    const auto before = Render(*synth, 0.2);
    // Velocity 0x64 is 100; 0x003C80 below is the matching note off for key 60.
    synth->ShortMsg(0x643C90); // note on, channel 1, middle C
    const auto during = Render(*synth, 0.3);
    synth->ShortMsg(0x003C80);
    // Two seconds are rendered and discarded so the release has ended before the last block is
    // measured.
    Render(*synth, 2.0); // the release fades
    const auto after = Render(*synth, 0.2);

    // 16-bit output is dithered: silence is within a step or two of zero.
    EXPECT_LT(Rms(before.data(), before.size()), 2.0);
    EXPECT_GT(Rms(during.data(), during.size()), 100.0);
    // The bound after the note is looser than the one before it, to allow a faint tail of the
    // release.
    EXPECT_LT(Rms(after.data(), after.size()), 10.0);
}

TEST(OfflineSynth, ResetSilencesAndClickIsAudible)
{
    test::ScopedEnv font("ZELMORA_SOUNDFONT", nullptr);
    auto synth = mm::OfflineSynth::Create();
    if (!synth) SKIP_OR_FAIL_IN_CI("no General MIDI SoundFont installed");
    // Note on for key 0x40 (64) at full velocity 0x7F, so a surviving note would be clearly
    // measurable.
    synth->ShortMsg(0x7F4090);
    Render(*synth, 0.1);
    synth->Reset();
    Render(*synth, 2.0);
    const auto quiet = Render(*synth, 0.1);
    EXPECT_LT(Rms(quiet.data(), quiet.size()), 10.0) << "reset released the note";
    synth->Click();
    const auto click = Render(*synth, 0.05);
    // The click is measured by its peak, not RMS, since it is short within the 0.05 s block.
    EXPECT_GT(Peak(click), 5000) << "the click is loud enough to hear";
    const auto afterClick = Render(*synth, 0.05);
    EXPECT_LE(Peak(afterClick), 2) << "and short (dither aside)";
    // The bar's first beat: louder, and a higher tone (more sign changes in the same time).
    synth->ClickAccent();
    const auto accent = Render(*synth, 0.05);
    // The accent's peak must exceed 1.25 times the plain click's peak.
    EXPECT_GT(Peak(accent), Peak(click) * 5 / 4) << "the accent is louder";
    auto crossings = [](const std::vector<std::int16_t>& s) {
        int n = 0;
        // Sign changes are counted on the left channel only (every second sample), over the first
        // 441 frames; more crossings in the same span mean a higher tone.
        for (std::size_t i = 2; i < s.size() && i < 2 * 441; i += 2) n += (s[i] > 0) != (s[i - 2] > 0);
        return n;
    };
    EXPECT_GT(crossings(accent), crossings(click) * 3 / 2) << "and higher";
    EXPECT_LE(Peak(Render(*synth, 0.05)), 2) << "and short";
    synth->Click();
    // After an accent, the next plain click must peak within 3 of the first plain click, so the
    // accent does not stick.
    EXPECT_NEAR(Peak(Render(*synth, 0.05)), Peak(click), 3) << "the next plain click is plain again";
}

// System-exclusive messages, whole (F0 ... F7): the GM and GS resets put every controller back
// (a channel whose volume was 0 sounds again), the GM master volume scales the whole synth.
TEST(OfflineSynth, TakesTheGmAndGsResetsAndTheMasterVolume)
{
    test::ScopedEnv font("ZELMORA_SOUNDFONT", nullptr);
    auto synth = mm::OfflineSynth::Create({}, 44100);
    if (!synth) SKIP_OR_FAIL_IN_CI("no General MIDI SoundFont installed");
    const std::uint8_t gmOn[] = {0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7};
    const std::uint8_t gsReset[] = {0xF0, 0x41, 0x10, 0x42, 0x12, 0x40, 0x00, 0x7F, 0x00, 0x41, 0xF7};
    // Each call holds key 60 for 0.3 s and then renders 2 s of release, so every call starts from
    // silence; it returns the RMS of the held part only.
    auto noteRms = [&] {
        synth->ShortMsg(0x643C90);
        const auto during = Render(*synth, 0.3);
        synth->ShortMsg(0x003C80);
        Render(*synth, 2.0);
        return Rms(during.data(), during.size());
    };
    const double full = noteRms();
    ASSERT_GT(full, 100.0);
    for (const auto& [name, reset] : {std::pair<const char*, std::span<const std::uint8_t>>{"GM", gmOn},
                                      std::pair<const char*, std::span<const std::uint8_t>>{"GS", gsReset}}) {
        // Controller 7 (volume) set to 0 on channel 1 mutes the note before each reset is sent.
        synth->ShortMsg(0x0007B0); // channel 1's volume to 0
        EXPECT_LT(noteRms(), 10.0) << name;
        synth->Send(reset.data(), reset.size());
        // After the reset the note must come back within 5% of the first level.
        EXPECT_NEAR(noteRms(), full, full * 0.05) << name << " reset: the volume is back";
    }
    // Master volume 8192 of 16383 (lsb first): half the amplitude; 0: silence; a reset: full.
    const std::uint8_t half[] = {0xF0, 0x7F, 0x7F, 0x04, 0x01, 0x00, 0x40, 0xF7};
    const std::uint8_t none[] = {0xF0, 0x7F, 0x7F, 0x04, 0x01, 0x00, 0x00, 0xF7};
    synth->Send(half, sizeof half);
    // The amplitude scales linearly, so the RMS ratio to the full level should be about 0.5.
    EXPECT_NEAR(noteRms() / full, 0.5, 0.05);
    synth->Send(none, sizeof none);
    EXPECT_LT(noteRms(), 10.0);
    // The GM reset also puts the master volume back, after it was set to 0.
    synth->Send(gmOn, sizeof gmOn);
    EXPECT_NEAR(noteRms(), full, full * 0.05);
}

TEST(OfflineSynth, MissingSoundFontGivesNone)
{
    // Both an explicit missing path and the same through the environment variable give no synth.
    EXPECT_EQ(mm::OfflineSynth::Create("/nonexistent/x.sf2"), nullptr);
    test::ScopedEnv font("ZELMORA_SOUNDFONT", "/nonexistent/y.sf2");
    EXPECT_EQ(mm::OfflineSynth::Create(), nullptr);
}

TEST(Mapper, AbsentWithoutSoundFontEvenWithAWavTarget)
{
    test::BareEnv env; // the SoundFont setting points nowhere
    test::TempPath wav(".wav");
    test::ScopedEnv target("ZELMORA_AUDIO_WAV", wav.str().c_str());
    auto devices = mm::MidiDevices::FromSystem();
    std::string name;
    // A WAV target alone offers no mapper; the name query for it fails too.
    EXPECT_FALSE(devices->HasMapper());
    EXPECT_FALSE(devices->OutputName(mm::kMidiMapper, name));
}

// Listing the devices leaves an existing WAV target as it was; the first opening of the synth replaces it, a later one goes on in it.
TEST(Mapper, TheWavTargetIsMadeOnlyWhenTheSynthOpens)
{
    test::BareEnv env;
    test::ScopedEnv font("ZELMORA_SOUNDFONT", nullptr);
    test::TempPath wavPath(".wav");
    // Content that is not a WAV file, so a replacement can be told apart by its RIFF start.
    const std::string old(100000, 'x');
    {
        std::ofstream f(wavPath.str(), std::ios::binary);
        f << old;
    }
    test::ScopedEnv target("ZELMORA_AUDIO_WAV", wavPath.str().c_str());
    auto devices = mm::MidiDevices::FromSystem();
    if (!devices->HasMapper()) GTEST_SKIP() << "no General MIDI SoundFont installed";
    const auto contents = [&] {
        std::ifstream in(wavPath.str(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    // The comparison comes right after FromSystem, so listing the devices alone must not have
    // touched the file.
    EXPECT_TRUE(contents() == old) << "listed, not opened: the file is as it was (" << contents().size() << " bytes)";
    {
        // The output is closed at the end of this block before the header is read.
        auto out = devices->OpenOutput(mm::kMidiMapper);
        ASSERT_NE(out, nullptr);
    }
    std::uint32_t riff = 0, data = 0;
    std::uintmax_t size = 0;
    ASSERT_TRUE(HeaderSizes(wavPath.str(), riff, data, size));
    EXPECT_EQ(contents().substr(0, 4), "RIFF") << "replaced by the synth's audio";
    auto again = devices->OpenOutput(mm::kMidiMapper);
    ASSERT_NE(again, nullptr) << "a second opening goes on in the same file";
    again.reset();
    // Dropping the device list ends the synth, and only then are the final sizes written.
    devices.reset();
    ASSERT_TRUE(HeaderSizes(wavPath.str(), riff, data, size));
    // Finished, the data size plus the 44-byte header is exactly the file's length.
    EXPECT_EQ(std::uintmax_t(data) + 44, size) << "finished with its final sizes";

    // A target that cannot be made: no synth is offered, and nothing is made.
    const std::string nowhere = wavPath.str() + ".missing/x.wav";
    test::ScopedEnv bad("ZELMORA_AUDIO_WAV", nowhere.c_str());
    auto none = mm::MidiDevices::FromSystem();
    EXPECT_FALSE(none->HasMapper());
}

TEST(Mapper, BuiltInSynthWritesItsAudioToTheWavTarget)
{
    test::BareEnv env;
    test::ScopedEnv font("ZELMORA_SOUNDFONT", nullptr);
    test::TempPath wavPath(".wav");
    test::ScopedEnv target("ZELMORA_AUDIO_WAV", wavPath.str().c_str());
    auto devices = mm::MidiDevices::FromSystem();
    if (!devices->HasMapper()) SKIP_OR_FAIL_IN_CI("no General MIDI SoundFont installed");
    std::string name;
    ASSERT_TRUE(devices->OutputName(mm::kMidiMapper, name));
    EXPECT_FALSE(name.empty());
    // The name is limited to 31 characters.
    EXPECT_LE(name.size(), 31u) << "fits the Devices menu's product name";

    // The audio written so far, as the header (kept current once a second) tells.
    auto written = [&] {
        std::uint32_t riff = 0, data = 0;
        std::uintmax_t size = 0;
        // Frames written so far, 4 bytes each; 0 while the header cannot be read yet.
        return HeaderSizes(wavPath.str(), riff, data, size) ? data / 4 : 0u;
    };
    // Polls every 10 ms for up to 60 s, since the audio is written in real time.
    auto waitFor = [&](std::uint32_t frames) {
        const auto limit = std::chrono::steady_clock::now() + 60s;
        while (written() < frames && std::chrono::steady_clock::now() < limit) std::this_thread::sleep_for(10ms);
        return written() >= frames;
    };
    const std::uint32_t rate = 44100;
    std::uint32_t noteFrom = 0;
    {
        auto out = devices->OpenOutput(mm::kMidiMapper);
        ASSERT_NE(out, nullptr);
        // At least a second of silence is written before the note starts.
        ASSERT_TRUE(waitFor(rate)) << "silence first";
        out->ShortMsg(0x643C90);
        // The frame count when the note was sent, up to the header's update interval before the
        // real onset.
        noteFrom = written();
        ASSERT_TRUE(waitFor(noteFrom + rate)) << "a second of the note";
        out->ShortMsg(0x003C80);
    }
    devices.reset(); // ends the synth and finishes the file

    Wav wav;
    ASSERT_TRUE(ReadWav(wavPath.str(), wav));
    EXPECT_EQ(wav.channels, 2);
    const std::size_t frames = wav.samples.size() / 2;
    EXPECT_GE(frames, std::size_t(noteFrom) + rate) << "written in real time up to the note's end";
    // The first tenth of a second (rate / 10 frames, two samples each) must be exactly 0, since
    // the mapper's silence is digital zero, unlike the dithered offline output.
    EXPECT_EQ(Rms(wav.samples.data(), std::size_t(wav.rate) / 10 * 2), 0.0) << "silent before the note";
    // Any real note rises far above 200, while silence stays at 0.
    EXPECT_GT(Peak(wav.samples), 200) << "the note is in the file (silence is 0)";
}

} // namespace
