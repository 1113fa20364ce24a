// The MIDI mapper: FluidSynth playing on the first audio driver that opens (pulseaudio, alsa,
// jack), or writing its audio in real time to a WAV file. The WAV file is created (an existing
// one replaced) only when the synth is first opened to play: listing the devices or a start
// that fails before the synth opens leaves it as it was; from that first opening to the end
// of the program the audio goes on into the one file. The metronome click is mixed into the
// same audio. FluidSynth is loaded here, when the synth is made; when it cannot be, the
// synth is still listed but does not open, and says why.
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>
#include <mutex>
#include <thread>

#include "internal/backends.h"
#include "internal/fluid_library.h"
#include "internal/quiet.h"
#include "internal/synth_core.h"
#include "mm/wav_writer.h"

namespace mm::detail {

namespace {

constexpr const char* kBuiltinSynthName = "FluidSynth built-in synth";

class BuiltinSynth final : public OutputDevice, public ClickSink {
public:
    explicit BuiltinSynth(const FluidLibrary& fluid) : OutputDevice(kBuiltinSynthName), fluid_(fluid), core_(fluid, 0) {}

    ~BuiltinSynth() override
    {
        if (driver_) fluid_.delete_fluid_audio_driver(driver_);
        if (wavThread_.joinable()) {
            {
                std::lock_guard lock(wavMutex_);
                wavQuit_ = true;
            }
            wavWake_.notify_all();
            wavThread_.join();
            wav_.Close();
        }
    }

    bool Start(const std::string& soundFont, const std::string& wavPath)
    {
        if (!core_.Load(soundFont)) return false;
        click_ = std::make_unique<ClickMixer>(core_.SampleRate());
        if (!wavPath.empty()) {
            // Only checked here: the file is made when the synth first opens.
            wavPath_ = wavPath;
            return WavCanBeMade(wavPath);
        }
        fluid_settings_t* s = core_.Settings();
        fluid_.fluid_settings_setint(s, "audio.jack.autoconnect", 1);
        for (const char* driver : {"pulseaudio", "alsa", "jack"}) {
            if (fluid_.fluid_settings_setstr(s, "audio.driver", driver) == FLUID_FAILED) continue;
            driver_ = fluid_.new_fluid_audio_driver2(s, &BuiltinSynth::Render, this);
            if (driver_) return true;
        }
        return false;
    }

    // Program thread.
    std::unique_ptr<MidiOut> Open(int& error) override
    {
        if (!wavPath_.empty() && !wavThread_.joinable()) {
            if (!wav_.Open(wavPath_, core_.SampleRate(), 2)) {
                problem_ = "its WAV file " + wavPath_ + " cannot be created (" + std::strerror(errno) + ")";
                error = kMidiOpenFailed;
                return nullptr;
            }
            wavThread_ = std::thread([this] { WriteWavInRealTime(); });
        }
        error = kMidiOk;
        return std::make_unique<Output>(core_);
    }

    std::string Problem() const override { return problem_; }

    void Click() noexcept override
    {
        if (click_) click_->Click();
    }

    void ClickAccent() noexcept override
    {
        if (click_) click_->Click(true);
    }

private:
    class Output final : public MidiOut {
    public:
        explicit Output(SynthCore& core) : core_(core) {}
        ~Output() override { core_.Reset(); }
        void Send(const std::uint8_t* bytes, std::size_t size) noexcept override { core_.Send(bytes, size); }
        void Reset() noexcept override { core_.Reset(); }

    private:
        SynthCore& core_;
    };

    // The audio driver's thread asks for len frames.
    static int Render(void* data, int len, int nfx, float* fx[], int nout, float* out[])
    {
        auto* self = static_cast<BuiltinSynth*>(data);
        int r;
        if (nfx == 0) {
            float* fxb[4] = {out[0], out[1], out[0], out[1]};
            r = self->fluid_.fluid_synth_process(self->core_.Synth(), len, 4, fxb, nout, out);
        } else {
            r = self->fluid_.fluid_synth_process(self->core_.Synth(), len, nfx, fx, nout, out);
        }
        if (nout >= 2) self->click_->Mix(out[0], out[1], len, 1);
        return r;
    }

    // Whether path can be created or replaced, found without touching it: an existing file
    // (not a folder) that may be written, or a folder that lets a file be made in it.
    static bool WavCanBeMade(const std::string& path)
    {
        struct stat st;
        if (::stat(path.c_str(), &st) == 0) return !S_ISDIR(st.st_mode) && ::access(path.c_str(), W_OK) == 0;
        const std::size_t slash = path.rfind('/');
        const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
        return ::access(folder.c_str(), W_OK | X_OK) == 0;
    }

    // Pulls the synth's audio block by block at the pace of the real clock.
    void WriteWavInRealTime()
    {
        constexpr int kFrames = 256;
        const std::uint64_t kSyncFrames = std::uint64_t(core_.SampleRate());
        float left[kFrames], right[kFrames];
        std::int16_t pcm[2 * kFrames];
        const auto block = std::chrono::nanoseconds(1'000'000'000LL * kFrames / core_.SampleRate());
        auto next = std::chrono::steady_clock::now();
        std::unique_lock lock(wavMutex_);
        while (!wavQuit_) {
            next += block;
            if (wavWake_.wait_until(lock, next, [this] { return wavQuit_; })) break;
            lock.unlock();
            std::memset(left, 0, sizeof left);
            std::memset(right, 0, sizeof right);
            float* out[2] = {left, right};
            float* fxb[4] = {left, right, left, right};
            fluid_.fluid_synth_process(core_.Synth(), kFrames, 4, fxb, 2, out);
            click_->Mix(left, right, kFrames, 1);
            for (int i = 0; i < kFrames; ++i) {
                pcm[2 * i] = ToS16(left[i]);
                pcm[2 * i + 1] = ToS16(right[i]);
            }
            wav_.Write(pcm, kFrames);
            // The header follows the data once a second: a run ended by a signal leaves a
            // playable file.
            if (wav_.FramesWritten() % kSyncFrames < kFrames) wav_.Sync();
            lock.lock();
        }
    }

    static std::int16_t ToS16(float v)
    {
        if (v > 1.0f) v = 1.0f;
        if (v < -1.0f) v = -1.0f;
        return static_cast<std::int16_t>(v * 32767.0f);
    }

    const FluidLibrary& fluid_; // resolved before the synth exists: no loading on the audio thread
    SynthCore core_;
    std::unique_ptr<ClickMixer> click_;
    fluid_audio_driver_t* driver_ = nullptr;

    std::string wavPath_; // the WAV target; empty: an audio driver plays
    std::string problem_; // why the last opening failed
    WavWriter wav_;
    std::thread wavThread_;
    std::mutex wavMutex_;
    std::condition_variable wavWake_;
    bool wavQuit_ = false;
};

// The built-in synth when FluidSynth cannot be loaded: listed, so that a person finds it where
// it always is, but it does not open, and it says why.
class UnavailableSynth final : public OutputDevice {
public:
    explicit UnavailableSynth(std::string problem) : OutputDevice(kBuiltinSynthName), problem_(std::move(problem)) {}
    std::unique_ptr<MidiOut> Open(int& error) override
    {
        error = kMidiOpenFailed;
        return nullptr;
    }
    std::string Problem() const override { return problem_; }

private:
    std::string problem_;
};

} // namespace

std::unique_ptr<OutputDevice> MakeBuiltinSynth(const std::string& wavPath, ClickSink*& clickSink)
{
    clickSink = nullptr;
    SilenceLibraries();
    const std::string soundFont = FindSoundFont();
    if (soundFont.empty()) return nullptr;
    std::string problem;
    const FluidLibrary* fluid = Fluid(&problem); // loads FluidSynth the first time
    if (fluid == nullptr) return std::make_unique<UnavailableSynth>(problem);
    auto synth = std::make_unique<BuiltinSynth>(*fluid);
    if (!synth->Start(soundFont, wavPath)) return nullptr;
    clickSink = synth.get();
    return synth;
}

} // namespace mm::detail
