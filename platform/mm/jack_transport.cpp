// The JACK transport client (see mm/jack_transport.h): libjack is loaded with dlopen when a
// client is opened, so that a process that never syncs never maps it.
#include "mm/jack_transport.h"

#include <dlfcn.h>
#include <jack/jack.h>
#include <jack/transport.h>

#include <atomic>

#include "internal/quiet.h"

namespace mm {

// The base destructor is virtual, so destroying the object Open returns runs Client's destructor,
// which gives back the timebase and closes the client.
JackTransport::~JackTransport() = default;

namespace {

// The few functions of libjack used here.
struct JackApi {
    // Each member has the exact type of the libjack function it holds, so calls through it are
    // checked against jack/jack.h while libjack itself is only opened at run time.
    decltype(&jack_client_open) client_open = nullptr;
    decltype(&jack_client_close) client_close = nullptr;
    decltype(&jack_activate) activate = nullptr;
    decltype(&jack_set_process_callback) set_process_callback = nullptr;
    decltype(&jack_set_timebase_callback) set_timebase_callback = nullptr;
    decltype(&jack_release_timebase) release_timebase = nullptr;
    decltype(&jack_transport_query) transport_query = nullptr;
    decltype(&jack_transport_start) transport_start = nullptr;
    decltype(&jack_transport_stop) transport_stop = nullptr;
    decltype(&jack_transport_locate) transport_locate = nullptr;
    decltype(&jack_get_sample_rate) get_sample_rate = nullptr;
};

// dlsym returns a plain pointer, which is cast to the function-pointer type F; a missing symbol
// leaves f null and makes Bind return false.
template <class F>
bool Bind(void* lib, const char* name, F& f)
{
    f = reinterpret_cast<F>(::dlsym(lib, name));
    return f != nullptr;
}

// libjack, loaded once for the process (never unloaded: its threads may outlive a client).
const JackApi* LoadJack(std::string& problem)
{
    // api and ok are function-local statics, so the library is opened and bound once, by whichever
    // thread calls first, and every later call reuses that result.
    static JackApi api;
    static bool ok = [] {
        void* lib = ::dlopen("libjack.so.0", RTLD_NOW | RTLD_LOCAL);
        if (!lib)
            return false;
        // Called after dlopen because SilenceLibraries only installs handlers in libraries the
        // process has already loaded.
        detail::SilenceLibraries(); // libjack prints its errors otherwise
        // The && chain stops at the first missing symbol and leaves the later members null, but
        // api is handed out only when every one of them bound.
        return Bind(lib, "jack_client_open", api.client_open) && Bind(lib, "jack_client_close", api.client_close) &&
               Bind(lib, "jack_activate", api.activate) &&
               Bind(lib, "jack_set_process_callback", api.set_process_callback) &&
               Bind(lib, "jack_set_timebase_callback", api.set_timebase_callback) &&
               Bind(lib, "jack_release_timebase", api.release_timebase) &&
               Bind(lib, "jack_transport_query", api.transport_query) &&
               Bind(lib, "jack_transport_start", api.transport_start) &&
               Bind(lib, "jack_transport_stop", api.transport_stop) &&
               Bind(lib, "jack_transport_locate", api.transport_locate) &&
               Bind(lib, "jack_get_sample_rate", api.get_sample_rate);
    }();
    // A failed load is not retried: each later call sets the same problem and returns null.
    if (!ok)
        problem = "the JACK library (libjack.so.0) is not installed";
    return ok ? &api : nullptr;
}

class Client final : public JackTransport {
public:
    Client(const JackApi& api, jack_client_t* client) : api_(api), client_(client)
    {
        // Registered at construction with this as its argument, so the process callback can run as
        // soon as the client is activated and reads this object until client_close has returned.
        api_.set_process_callback(client_, &Client::Process, this);
    }
    ~Client() override
    {
        // Only a client whose BecomeMaster succeeded gives the timebase back.
        if (master_)
            api_.release_timebase(client_);
        api_.client_close(client_); // the callbacks have returned once it returns
    }

    void SetListener(JackTransportListener listener, void* context) override
    {
        context_.store(context);
        listener_.store(listener);
    }

    bool BecomeMaster(JackBbtSource source, void* context, std::string& problem) override
    {
        sourceContext_ = context;
        source_ = source;
        // Not conditional: the program was asked to be the master.
        if (api_.set_timebase_callback(client_, 0, &Client::Timebase, this) != 0) {
            problem = "the JACK server did not make zelmora its timebase master";
            return false;
        }
        // Read by the destructor to decide whether to release the timebase.
        master_ = true;
        return true;
    }

    bool Activate(std::string& problem) override
    {
        if (api_.activate(client_) != 0) {
            problem = "the JACK server did not activate zelmora's transport client";
            return false;
        }
        return true;
    }

    JackTransportState Query() const override
    {
        // pos is zeroed so fields JACK leaves unset read as 0; the BBT fields of s are copied only
        // when JACK marks them valid and otherwise keep their constructed values.
        jack_position_t pos{};
        const jack_transport_state_t state = api_.transport_query(client_, &pos);
        JackTransportState s;
        s.rolling = state == JackTransportRolling;
        s.frame = pos.frame;
        s.rate = pos.frame_rate;
        s.bbtValid = (pos.valid & JackPositionBBT) != 0;
        if (s.bbtValid) {
            s.bbt.bar = pos.bar;
            s.bbt.beat = pos.beat;
            s.bbt.tick = pos.tick;
            s.bbt.barStartTick = pos.bar_start_tick;
            s.bbt.beatsPerBar = pos.beats_per_bar;
            s.bbt.beatType = pos.beat_type;
            s.bbt.ticksPerBeat = pos.ticks_per_beat;
            s.bbt.beatsPerMinute = pos.beats_per_minute;
        }
        return s;
    }

    void Start() override { api_.transport_start(client_); }
    void Stop() override { api_.transport_stop(client_); }
    void Locate(std::uint64_t frame) override { api_.transport_locate(client_, jack_nframes_t(frame)); }
    // The server's current sample rate, asked on each call.
    std::uint32_t Rate() const override { return api_.get_sample_rate(client_); }

private:
    // JACK's process thread: a change of the rolling state, or a frame other than the one
    // the last cycle leads to, is a change for the listener.
    static int Process(jack_nframes_t frames, void* self)
    {
        auto* c = static_cast<Client*>(self);
        // With no listener the cycle returns before querying, and the last-cycle fields keep their
        // old values.
        const JackTransportListener listener = c->listener_.load();
        if (!listener)
            return 0;
        jack_position_t pos{};
        const jack_transport_state_t state = c->api_.transport_query(c->client_, &pos);
        // Returning before the last-cycle fields are updated keeps lastRolling_ false from the
        // stopped cycles, so the first rolling cycle differs and is reported.
        if (state == JackTransportStarting)
            return 0; // about to roll (a start, a locate while rolling): told once it rolls
        const bool rolling = state == JackTransportRolling;
        // A rolling transport should have advanced by the previous cycle's length and a stopped
        // one stayed put: rolling at frame 1000 with 256-frame cycles expects 1256, so 1256 or
        // 1000 is no move while 48000 is reported.
        const std::uint64_t expected = c->lastRolling_ ? c->lastFrame_ + c->lastFrames_ : c->lastFrame_;
        const bool moved = c->first_ || (pos.frame != expected && pos.frame != c->lastFrame_);
        if (c->first_ || rolling != c->lastRolling_ || moved)
            listener(c->context_.load(), rolling, pos.frame);
        // Updated on every cycle that is not Starting, so the next cycle compares against this
        // one.
        c->first_ = false;
        c->lastRolling_ = rolling;
        c->lastFrame_ = pos.frame;
        c->lastFrames_ = frames;
        return 0;
    }

    // JACK's process thread, as the timebase master.
    static void Timebase(jack_transport_state_t, jack_nframes_t, jack_position_t* pos, int, void* self)
    {
        auto* c = static_cast<Client*>(self);
        JackBbt b;
        // With no source, or when the source returns false, the BBT bit is cleared so other
        // clients do not read the BBT fields as valid.
        if (!c->source_ || !c->source_(c->sourceContext_, pos->frame, pos->frame_rate, b)) {
            pos->valid = jack_position_bits_t(pos->valid & ~JackPositionBBT);
            return;
        }
        pos->valid = jack_position_bits_t(pos->valid | JackPositionBBT);
        pos->bar = b.bar;
        pos->beat = b.beat;
        pos->tick = b.tick;
        pos->bar_start_tick = b.barStartTick;
        pos->beats_per_bar = b.beatsPerBar;
        pos->beat_type = b.beatType;
        pos->ticks_per_beat = b.ticksPerBeat;
        pos->beats_per_minute = b.beatsPerMinute;
    }

    const JackApi& api_;
    jack_client_t* client_;
    // Atomic because SetListener may run on another thread while Process reads them on JACK's
    // process thread.
    std::atomic<JackTransportListener> listener_{nullptr};
    std::atomic<void*> context_{nullptr};
    JackBbtSource source_ = nullptr; // set before the timebase callback is installed
    void* sourceContext_ = nullptr;
    bool master_ = false;
    // The process thread's own.
    bool first_ = true;
    bool lastRolling_ = false;
    std::uint64_t lastFrame_ = 0;
    std::uint32_t lastFrames_ = 0;
};

} // namespace

std::unique_ptr<JackTransport> JackTransport::Open(const std::string& name, std::string& problem)
{
    // LoadJack fills problem when libjack or one of its functions cannot be found.
    const JackApi* api = LoadJack(problem);
    if (!api)
        return nullptr;
    detail::SilenceLibraries(); // also sets JACK_NO_START_SERVER
    jack_status_t status{};
    // JackNoStartServer makes the open fail instead of launching a server when none runs; status
    // then tells a missing server from a refusal.
    jack_client_t* client = api->client_open(name.c_str(), JackNoStartServer, &status);
    if (!client) {
        problem = (status & JackServerFailed) ? "no JACK server is running" : "the JACK server refused a client";
        return nullptr;
    }
    // api points at LoadJack's static, so the Client's reference to it stays valid for the life of
    // the process.
    return std::make_unique<Client>(*api, client);
}

} // namespace mm
