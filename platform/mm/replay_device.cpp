// "Replay": an input that, once started, delivers the messages of a text file at their times.
// Each line holds the milliseconds after the start, then the bytes in hex ("250 90 3C 64" or
// "250 903C64"); blank lines and lines starting with '#' are skipped, as are malformed ones.
// A thread of its own waits for each time on the real clock; the timestamp handed to the
// callback is the intended time (the start's platform-clock milliseconds plus the line's), so
// a recording made from it does not depend on how late the thread woke.
#include <algorithm>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <thread>
#include <vector>

#include "internal/backends.h"
#include "mm/clock.h"

namespace mm::detail {

namespace {

struct ReplayEvent {
    std::uint32_t millis;
    std::size_t offset; // into the byte store
    std::size_t size;
};

struct ReplayScript {
    std::vector<ReplayEvent> events;
    std::vector<std::uint8_t> bytes;
};

int HexValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    c = char(std::tolower(static_cast<unsigned char>(c)));
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Parses one line into the script; false when it is not a message line.
bool ParseLine(const std::string& line, ReplayScript& script)
{
    std::size_t i = 0;
    while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
    if (i == line.size() || line[i] == '#' || !std::isdigit(static_cast<unsigned char>(line[i])))
        return false;
    std::uint64_t ms = 0;
    while (i < line.size() && std::isdigit(static_cast<unsigned char>(line[i]))) {
        ms = ms * 10 + std::uint64_t(line[i++] - '0');
        if (ms > 0xFFFFFFFFu) return false;
    }
    const std::size_t start = script.bytes.size();
    int high = -1;
    for (; i < line.size(); ++i) {
        const char c = line[i];
        if (std::isspace(static_cast<unsigned char>(c))) {
            if (high >= 0) break; // a lone hex digit
            continue;
        }
        const int v = HexValue(c);
        if (v < 0) break;
        if (high < 0) {
            high = v;
        } else {
            script.bytes.push_back(std::uint8_t(high << 4 | v));
            high = -1;
        }
    }
    const std::size_t size = script.bytes.size() - start;
    if (high >= 0 || i < line.size() || size == 0 || script.bytes[start] < 0x80) {
        script.bytes.resize(start);
        return false;
    }
    script.events.push_back(ReplayEvent{std::uint32_t(ms), start, size});
    return true;
}

class ReplayInput final : public MidiIn {
public:
    ReplayInput(ReplayScript script, MidiInCallback callback, void* context)
        : script_(std::move(script)), callback_(callback), context_(context) {}
    ~ReplayInput() override { Stop(); }

    bool Start() override
    {
        Stop();
        stop_ = false;
        thread_ = std::thread([this] { Run(); });
        return true;
    }

    void Stop() override
    {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        wake_.notify_all();
        if (thread_.joinable()) thread_.join();
    }

private:
    void Run()
    {
        const auto start = std::chrono::steady_clock::now();
        const std::uint32_t startMillis = NowMillis();
        for (const ReplayEvent& e : script_.events) {
            {
                std::unique_lock lock(mutex_);
                if (wake_.wait_until(lock, start + std::chrono::milliseconds(e.millis), [this] { return stop_; }))
                    return;
            }
            callback_(context_, script_.bytes.data() + e.offset, e.size, startMillis + e.millis);
        }
    }

    const ReplayScript script_;
    MidiInCallback callback_;
    void* context_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stop_ = false;
    std::thread thread_;
};

class ReplayDevice final : public InputDevice {
public:
    explicit ReplayDevice(std::string path) : InputDevice("Replay"), path_(std::move(path)) {}

    std::unique_ptr<MidiIn> Open(MidiInCallback callback, void* context, int& error) override
    {
        if (callback == nullptr) {
            error = kMidiNoCallback;
            return nullptr;
        }
        std::ifstream in(path_);
        if (!in) {
            error = kMidiOpenFailed;
            return nullptr;
        }
        ReplayScript script;
        std::string line;
        while (std::getline(in, line)) ParseLine(line, script);
        // Lines out of time order are delivered in time order (a stable sort keeps ties).
        std::stable_sort(script.events.begin(), script.events.end(),
                         [](const ReplayEvent& a, const ReplayEvent& b) { return a.millis < b.millis; });
        error = kMidiOk;
        return std::make_unique<ReplayInput>(std::move(script), callback, context);
    }

private:
    std::string path_;
};

} // namespace

std::unique_ptr<InputDevice> MakeReplayDevice(const std::string& path)
{
    return std::make_unique<ReplayDevice>(path);
}

} // namespace mm::detail
