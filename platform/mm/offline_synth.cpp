// The offline synth (see mm/offline_synth.h).
#include "mm/offline_synth.h"

#include "internal/synth_core.h"
#include "mm/midi_message.h"

namespace mm {

struct OfflineSynth::Impl {
    // Both parts run at the same sample rate, so the render methods can mix clicks into exactly
    // the frames the synth just wrote.
    Impl(const detail::FluidLibrary& fluid, int sampleRate) : core(fluid, sampleRate), click(sampleRate) {}
    detail::SynthCore core;
    detail::ClickMixer click;
};

namespace {

class OfflineDevice final : public OutputDevice {
public:
    // Holds a reference, so the OfflineSynth must outlive this device and every output opened from
    // it.
    OfflineDevice(std::string name, OfflineSynth& synth) : OutputDevice(std::move(name)), synth_(synth) {}
    std::unique_ptr<MidiOut> Open(int& error) override
    {
        error = kMidiOk;
        return std::make_unique<Output>(synth_);
    }

private:
    class Output final : public MidiOut {
    public:
        explicit Output(OfflineSynth& synth) : synth_(synth) {}
        // Every output forwards to the one synth, so all outputs of a device share its voices and
        // state.
        void Send(const std::uint8_t* bytes, std::size_t size) noexcept override { synth_.Send(bytes, size); }
        void Reset() noexcept override { synth_.Reset(); }

    private:
        OfflineSynth& synth_;
    };
    OfflineSynth& synth_;
};

} // namespace

std::unique_ptr<OfflineSynth> OfflineSynth::Create(const std::string& soundFont, int sampleRate)
{
    const std::string path = detail::FindSoundFont(soundFont);
    // Null for a SoundFont that cannot be found, a rate of 0 or below, FluidSynth failing to load,
    // or a SoundFont that fails to load.
    if (path.empty() || sampleRate <= 0) return nullptr;
    const detail::FluidLibrary* fluid = detail::Fluid(); // loads FluidSynth the first time
    if (fluid == nullptr) return nullptr;
    auto impl = std::make_unique<Impl>(*fluid, sampleRate);
    if (!impl->core.Load(path)) return nullptr;
    return std::unique_ptr<OfflineSynth>(new OfflineSynth(std::move(impl)));
}

OfflineSynth::OfflineSynth(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
OfflineSynth::~OfflineSynth() = default;

int OfflineSynth::SampleRate() const { return impl_->core.SampleRate(); }

void OfflineSynth::Send(const std::uint8_t* bytes, std::size_t size) noexcept { impl_->core.Send(bytes, size); }

void OfflineSynth::ShortMsg(std::uint32_t packed) noexcept
{
    std::uint8_t bytes[3];
    if (const std::size_t n = UnpackShortMessage(packed, bytes)) Send(bytes, n);
}

void OfflineSynth::Reset() noexcept { impl_->core.Reset(); }
void OfflineSynth::Click() noexcept { impl_->click.Click(); }
void OfflineSynth::ClickAccent() noexcept { impl_->click.Click(true); }

bool OfflineSynth::RenderS16(std::int16_t* buf, int frames) noexcept
{
    // Writes interleaved stereo: left from offset 0 and right from offset 1, each with stride 2,
    // so buf must hold 2 × frames samples, 512 for 256 frames.
    if (impl_->core.Fluid().fluid_synth_write_s16(impl_->core.Synth(), frames, buf, 0, 2, buf, 1, 2) == FLUID_FAILED)
        return false;
    // The click is added only after the synth has written the frames, so it sits on top of the
    // synth's output.
    impl_->click.MixS16(buf, frames);
    return true;
}

bool OfflineSynth::RenderFloat(float* buf, int frames) noexcept
{
    if (impl_->core.Fluid().fluid_synth_write_float(impl_->core.Synth(), frames, buf, 0, 2, buf, 1, 2) == FLUID_FAILED)
        return false;
    // Left and right are the even and odd samples of the same buffer, stepped by 2, as the synth
    // wrote them.
    impl_->click.Mix(buf, buf + 1, frames, 2);
    return true;
}

std::string SynthLibraryProblem()
{
    std::string problem;
    // Returns what Fluid writes into problem while loading FluidSynth.
    detail::Fluid(&problem);
    return problem;
}

std::unique_ptr<OutputDevice> OfflineSynth::MakeDevice(std::string name)
{
    return std::make_unique<OfflineDevice>(std::move(name), *this);
}

} // namespace mm
