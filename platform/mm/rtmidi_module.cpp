// Ports of the ALSA sequencer or JACK through RtMidi: the module the multimedia library loads
// when the devices are first listed (see internal/rtmidi_module.h). RtMidi throws when a backend
// is missing and prints from its constructors, so every call into it is wrapped: a failing
// backend gives zero ports, and nothing reaches the terminal. The loader has routed libjack's
// and libasound's messages to nowhere and set JACK_NO_START_SERVER before the first call.
#include <jack/jack.h>
#include <rtmidi/RtMidi.h>

#include <atomic>
#include <type_traits>

#include "internal/cerr_silencer.h"
#include "internal/rtmidi_module.h"
#include "mm/clock.h"

namespace mm::detail {

namespace {

constexpr const char* kClientName = "Zelmora";

void IgnoreError(RtMidiError::Type, const std::string&, void*) {}

// Creates an RtMidiIn or RtMidiOut for api quietly; null when the backend is not there.
template <typename Port>
std::unique_ptr<Port> MakePort(RtMidi::Api api)
{
    CerrSilencer quiet;
    try {
        auto port = std::make_unique<Port>(api, kClientName);
        port->setErrorCallback(&IgnoreError, nullptr);
        return port;
    } catch (...) {
        return nullptr;
    }
}

// The index of the port called name (ports may have moved since the list was made), else
// the index the list had.
template <typename Port>
int FindPort(Port& port, const std::string& name, unsigned listed)
{
    try {
        const unsigned n = port.getPortCount();
        for (unsigned i = 0; i < n; ++i)
            if (port.getPortName(i) == name) return static_cast<int>(i);
        return listed < n ? static_cast<int>(listed) : -1;
    } catch (...) {
        return -1;
    }
}

class RtOutput final : public MidiOut {
public:
    explicit RtOutput(std::unique_ptr<RtMidiOut> port) : port_(std::move(port)) {}
    ~RtOutput() override
    {
        try {
            port_->closePort();
        } catch (...) {
        }
    }
    void Send(const std::uint8_t* bytes, std::size_t size) noexcept override
    {
        try {
            port_->sendMessage(bytes, size);
        } catch (...) {
        }
    }

private:
    std::unique_ptr<RtMidiOut> port_;
};

class RtOutputDevice final : public OutputDevice {
public:
    RtOutputDevice(RtMidi::Api api, unsigned index, std::string name)
        : OutputDevice(std::move(name)), api_(api), index_(index) {}

    std::unique_ptr<MidiOut> Open(int& error) override
    {
        error = kMidiOpenFailed;
        auto port = MakePort<RtMidiOut>(api_);
        if (!port) return nullptr;
        const int i = FindPort(*port, Name(), index_);
        if (i < 0) return nullptr;
        try {
            CerrSilencer quiet;
            port->openPort(static_cast<unsigned>(i), "out");
            if (!port->isPortOpen()) return nullptr;
        } catch (...) {
            return nullptr;
        }
        error = kMidiOk;
        return std::make_unique<RtOutput>(std::move(port));
    }

private:
    RtMidi::Api api_;
    unsigned index_;
};

class RtInput final : public MidiIn {
public:
    RtInput(std::unique_ptr<RtMidiIn> port, MidiInCallback callback, void* context)
        : port_(std::move(port)), callback_(callback), context_(context)
    {
        port_->setCallback(&RtInput::Receive, this);
        port_->ignoreTypes(false, false, false);
    }
    ~RtInput() override
    {
        started_.store(false);
        try {
            port_->cancelCallback();
            port_->closePort();
        } catch (...) {
        }
        port_.reset(); // joins RtMidi's input thread
    }
    bool Start() override
    {
        started_.store(true);
        return true;
    }
    void Stop() override { started_.store(false); }

private:
    // RtMidi's input thread.
    static void Receive(double, std::vector<unsigned char>* message, void* self)
    {
        auto* in = static_cast<RtInput*>(self);
        if (!in->started_.load(std::memory_order_acquire) || message == nullptr || message->empty()) return;
        in->callback_(in->context_, message->data(), message->size(), NowMillis());
    }

    std::unique_ptr<RtMidiIn> port_;
    MidiInCallback callback_;
    void* context_;
    std::atomic<bool> started_{false};
};

class RtInputDevice final : public InputDevice {
public:
    RtInputDevice(RtMidi::Api api, unsigned index, std::string name)
        : InputDevice(std::move(name)), api_(api), index_(index) {}

    std::unique_ptr<MidiIn> Open(MidiInCallback callback, void* context, int& error) override
    {
        error = kMidiNoCallback;
        if (callback == nullptr) return nullptr;
        error = kMidiOpenFailed;
        auto port = MakePort<RtMidiIn>(api_);
        if (!port) return nullptr;
        const int i = FindPort(*port, Name(), index_);
        if (i < 0) return nullptr;
        try {
            CerrSilencer quiet;
            port->openPort(static_cast<unsigned>(i), "in");
            if (!port->isPortOpen()) return nullptr;
            error = kMidiOk;
            return std::make_unique<RtInput>(std::move(port), callback, context);
        } catch (...) {
            return nullptr;
        }
    }

private:
    RtMidi::Api api_;
    unsigned index_;
};

// Lists the ports of one backend; false when the backend does not answer.
bool ListPorts(RtMidi::Api api, std::vector<std::unique_ptr<OutputDevice>>& outputs,
               std::vector<std::unique_ptr<InputDevice>>& inputs)
{
    auto out = MakePort<RtMidiOut>(api);
    auto in = MakePort<RtMidiIn>(api);
    if (!out && !in) return false;
    try {
        CerrSilencer quiet;
        const unsigned nOut = out ? out->getPortCount() : 0;
        for (unsigned i = 0; i < nOut; ++i)
            outputs.push_back(std::make_unique<RtOutputDevice>(api, i, out->getPortName(i)));
        const unsigned nIn = in ? in->getPortCount() : 0;
        for (unsigned i = 0; i < nIn; ++i)
            inputs.push_back(std::make_unique<RtInputDevice>(api, i, in->getPortName(i)));
    } catch (...) {
    }
    return true;
}

// True when a JACK server answers. Asked first because RtMidi's JACK backend, created with no
// server, keeps a buffer it never frees.
bool JackServerRunning()
{
    jack_status_t status;
    jack_client_t* client = jack_client_open("Zelmora-probe", JackNoStartServer, &status);
    if (client == nullptr) return false;
    jack_client_close(client);
    return true;
}

void ListDevices(std::vector<std::unique_ptr<OutputDevice>>* outputs, std::vector<std::unique_ptr<InputDevice>>* inputs)
{
    // RtMidi's "unspecified" choice never falls back to JACK: try each backend in turn.
    if (ListPorts(RtMidi::LINUX_ALSA, *outputs, *inputs)) return;
    if (JackServerRunning()) ListPorts(RtMidi::UNIX_JACK, *outputs, *inputs);
}

} // namespace

} // namespace mm::detail

// The module's entry point (see internal/rtmidi_module.h); its type is checked here.
extern "C" __attribute__((visibility("default"))) void
zelmora_mm_rtmidi_devices(std::vector<std::unique_ptr<mm::OutputDevice>>* outputs,
                          std::vector<std::unique_ptr<mm::InputDevice>>* inputs)
{
    static_assert(std::is_same_v<decltype(&zelmora_mm_rtmidi_devices), mm::detail::RtMidiDevicesFunction>);
    mm::detail::ListDevices(outputs, inputs);
}
