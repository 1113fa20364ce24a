// Offline rendering: the engine on a FakeClock/FakeTimer, the OfflineSynth as the mapper, and a
// loop that renders audio up to each timer deadline before firing it. Program's thread.
#include <algorithm>
#include <cmath>

#include "core/hooks.h"
#include "mm/clock.h"
#include "mm/devices.h"
#include "mm/fake_timer.h"
#include "mm/offline_synth.h"
#include "mm/wav_writer.h"
#include "songcore/render.h"
#include "songcore/song.h"

namespace {

// The platform pieces a render installs, put back to the defaults on scope exit.
class RenderPlatform {
public:
    RenderPlatform(mm::OfflineSynth& synth) : timer_(clock_)
    {
        devices_.SetMapper(synth.MakeDevice());
        devices_.SetClickSink(&synth);
        mm::SetClock(&clock_);
        mm::SetTimer(&timer_);
        mm::SetDevices(&devices_);
        SetBeepHook(&mm::SoundClick);
        SetAccentBeepHook(&mm::SoundClickAccent);
    }
    ~RenderPlatform()
    {
        SetAccentBeepHook(nullptr);
        SetBeepHook(nullptr);
        mm::SetDevices(nullptr);
        mm::SetTimer(nullptr);
        mm::SetClock(nullptr);
    }
    mm::FakeClock& Clock() { return clock_; }
    mm::FakeTimer& Timer() { return timer_; }

private:
    mm::FakeClock clock_;
    mm::FakeTimer timer_;
    mm::MidiDevices devices_;
};

// Writes the synth's audio up to a time on the render clock.
class AudioPump {
public:
    AudioPump(mm::OfflineSynth& synth, mm::WavWriter& wav) : synth_(synth), wav_(wav) {}
    void RenderTo(std::uint64_t micros)
    {
        const auto target = static_cast<std::uint64_t>(double(micros) * synth_.SampleRate() / 1e6);
        while (frames_ < target) {
            const int n = static_cast<int>(std::min<std::uint64_t>(kBlock, target - frames_));
            synth_.RenderS16(buffer_, n);
            ok_ = wav_.Write(buffer_, std::size_t(n)) && ok_;
            frames_ += std::uint64_t(n);
        }
    }
    std::uint64_t Frames() const { return frames_; }
    bool Ok() const { return ok_; }

private:
    static constexpr int kBlock = 1024;
    mm::OfflineSynth& synth_;
    mm::WavWriter& wav_;
    std::int16_t buffer_[2 * kBlock];
    std::uint64_t frames_ = 0;
    bool ok_ = true;
};

} // namespace

int RenderSongToWav(TSong& song, const char* wavPath, const RenderOptions& options, RenderStats* stats)
{
    if (song.IsPlaying() || song.IsRecording())
        return kRenderBusy;
    auto synth = mm::OfflineSynth::Create(options.soundFont ? options.soundFont : "", options.sampleRate);
    if (!synth)
        return kRenderNoSynth;
    mm::WavWriter wav;
    if (!wav.Open(wavPath, synth->SampleRate(), 2))
        return kRenderNoFile;

    std::uint64_t played = 0;
    AudioPump pump(*synth, wav);
    {
        RenderPlatform platform(*synth);
        song.SetUpPlay(0); // output selection 0: the mapper, here the offline synth
        // The song's length in time, through its tempo changes.
        const double songMicros =
            std::max(TempoSpanMs(song.TempoView(), song.GetTime(), song.GetLength()), 0.0) * 1000.0;
        const double limitMicros = options.maxSeconds > 0 ? options.maxSeconds * 1e6 : songMicros;
        bool stopAsked = false;
        if (song.Play()) {
            std::uint64_t deadline;
            while (song.IsPlaying() && platform.Timer().NextDeadline(deadline)) {
                if (!stopAsked && double(deadline) > limitMicros) {
                    song.Stop(); // taken at the next beat
                    stopAsked = true;
                }
                pump.RenderTo(deadline);
                platform.Timer().FireNext();
            }
        }
        played = platform.Clock().NowMicros();
        song.CloseDevices(); // the synth's output must close before the synth goes
    }
    pump.RenderTo(played + static_cast<std::uint64_t>(std::max(options.tailSeconds, 0.0) * 1e6));
    const bool closed = wav.Close();
    if (stats) {
        stats->frames = pump.Frames();
        stats->playSeconds = double(played) / 1e6;
    }
    return pump.Ok() && closed ? kRenderOk : kRenderWriteFailed;
}
