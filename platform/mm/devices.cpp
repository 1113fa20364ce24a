// The device list (see mm/devices.h).
#include "mm/devices.h"

#include <atomic>
#include <mutex>

#include "internal/backends.h"
#include "internal/env.h"
#include "internal/quiet.h"

namespace mm {

namespace {

// Devices a caller installed with SetDevices, not owned here; while set they replace the system
// devices in Devices().
std::atomic<MidiDevices*> g_installed{nullptr};
std::atomic<MidiDevices*> g_current{nullptr}; // what SoundClick may use without building
// Guards building and releasing the system devices, and the g_current updates made with them.
std::mutex g_systemMutex;

// The system's devices, made at the first need. A local static, not a global: the library has
// no static initialiser, so a process that never lists devices never touches its code.
std::unique_ptr<MidiDevices>& SystemDevices()
{
    static std::unique_ptr<MidiDevices> system;
    return system;
}

} // namespace

MidiDevices::MidiDevices() = default;
MidiDevices::~MidiDevices() = default;

std::unique_ptr<MidiDevices> MidiDevices::FromSystem()
{
    detail::SilenceLibraries();
    auto d = std::make_unique<MidiDevices>();

    ClickSink* click = nullptr;
    // The mapper stays null when no sound font is found or the synth fails to start; click also
    // stays null when FluidSynth cannot be loaded, so clicks are then silent.
    d->mapper_ = detail::MakeBuiltinSynth(detail::Env("ZELMORA_AUDIO_WAV"), click);
    d->clickSink_ = click;

    const std::string capture = detail::Env("ZELMORA_MIDI_CAPTURE");
    // The environment's devices are added before the port devices, so they take the lowest ids:
    // with capture and loopback both set, outputs 0 and 1 are theirs.
    if (!capture.empty()) d->outputs_.push_back(detail::MakeCaptureDevice(capture));
    const std::string replay = detail::Env("ZELMORA_MIDI_REPLAY");
    if (!replay.empty()) d->inputs_.push_back(detail::MakeReplayDevice(replay));
    // Only the exact value "1" turns the loopback pair on.
    if (detail::Env("ZELMORA_MIDI_LOOPBACK") == "1") {
        std::unique_ptr<OutputDevice> out;
        std::unique_ptr<InputDevice> in;
        detail::MakeLoopbackPair(out, in);
        d->outputs_.push_back(std::move(out));
        d->inputs_.push_back(std::move(in));
    }

    detail::MakeRtMidiDevices(d->outputs_, d->inputs_);
    return d;
}

std::string MidiPortsProblem() { return detail::RtMidiProblem(); }

bool MidiDevices::OutputName(int id, std::string& name) const
{
    // The mapper has its own id outside outputs_, so it is checked before the range test.
    if (id == kMidiMapper) {
        if (!mapper_) return false;
        name = mapper_->Name();
        return true;
    }
    if (id < 0 || id >= OutputCount()) return false;
    name = outputs_[id]->Name();
    return true;
}

bool MidiDevices::InputName(int id, std::string& name) const
{
    if (id < 0 || id >= InputCount()) return false;
    name = inputs_[id]->Name();
    return true;
}

int MidiDevices::FindOutput(std::string_view name) const
{
    // The mapper is matched first, so it wins over an output of the same name; -2 is returned when
    // nothing matches.
    if (mapper_ && mapper_->Name() == name) return kMidiMapper;
    for (int i = 0; i < OutputCount(); ++i)
        if (outputs_[i]->Name() == name) return i;
    return -2;
}

int MidiDevices::FindInput(std::string_view name) const
{
    for (int i = 0; i < InputCount(); ++i)
        if (inputs_[i]->Name() == name) return i;
    return -2;
}

std::unique_ptr<MidiOut> MidiDevices::OpenOutput(int id, int* error)
{
    // An id that names no device never reaches Open, so it reports kMidiBadDeviceId.
    int e = kMidiBadDeviceId;
    std::unique_ptr<MidiOut> out;
    OutputDevice* device = id == kMidiMapper ? mapper_.get()
                           : (id >= 0 && id < OutputCount()) ? outputs_[id].get()
                                                             : nullptr;
    if (device) out = device->Open(e);
    // A device that returns nothing but left e at kMidiOk still reports a failure.
    if (!out && e == kMidiOk) e = kMidiOpenFailed;
    if (error) *error = out ? kMidiOk : e;
    return out;
}

std::string MidiDevices::OutputProblem(int id) const
{
    const OutputDevice* device = id == kMidiMapper ? mapper_.get()
                                 : (id >= 0 && id < OutputCount()) ? outputs_[id].get()
                                                                   : nullptr;
    return device ? device->Problem() : std::string();
}

std::unique_ptr<MidiIn> MidiDevices::OpenInput(int id, MidiInCallback callback, void* context, int* error)
{
    int e = kMidiBadDeviceId;
    std::unique_ptr<MidiIn> in;
    if (id >= 0 && id < InputCount()) in = inputs_[id]->Open(callback, context, e);
    if (!in && e == kMidiOk) e = kMidiOpenFailed;
    if (error) *error = in ? kMidiOk : e;
    return in;
}

void MidiDevices::SetMapper(std::unique_ptr<OutputDevice> device) { mapper_ = std::move(device); }
void MidiDevices::AddOutput(std::unique_ptr<OutputDevice> device) { outputs_.push_back(std::move(device)); }
void MidiDevices::AddInput(std::unique_ptr<InputDevice> device) { inputs_.push_back(std::move(device)); }

void MidiDevices::Click() noexcept
{
    if (clickSink_) clickSink_->Click();
}

void MidiDevices::ClickAccent() noexcept
{
    if (clickSink_) clickSink_->ClickAccent();
}

MidiDevices& Devices()
{
    // An installed set wins without taking the lock; otherwise the system set is built once under
    // the mutex, and g_current follows it so SoundClick can reach it.
    if (MidiDevices* d = g_installed.load(std::memory_order_acquire)) return *d;
    std::lock_guard lock(g_systemMutex);
    auto& system = SystemDevices();
    if (!system) {
        system = MidiDevices::FromSystem();
        g_current.store(system.get(), std::memory_order_release);
    }
    return *system;
}

void SetDevices(MidiDevices* devices)
{
    g_installed.store(devices, std::memory_order_release);
    std::lock_guard lock(g_systemMutex);
    // Uninstalling points SoundClick back at the system devices, or at none when they were never
    // built or were released.
    g_current.store(devices ? devices : SystemDevices().get(), std::memory_order_release);
}

void ReleaseSystemDevices()
{
    std::lock_guard lock(g_systemMutex);
    auto& system = SystemDevices();
    // g_current is cleared before the reset only when it points at the system set, so SoundClick
    // stops reaching devices about to be destroyed while an installed set stays current.
    if (g_current.load() == system.get()) g_current.store(nullptr);
    system.reset();
}

void SoundClick() noexcept
{
    // With no devices built or installed this is silent; it never builds them itself.
    if (MidiDevices* d = g_current.load(std::memory_order_acquire)) d->Click();
}

void SoundClickAccent() noexcept
{
    if (MidiDevices* d = g_current.load(std::memory_order_acquire)) d->ClickAccent();
}

} // namespace mm
