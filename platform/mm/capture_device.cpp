// "Capture": an output that appends one line per message to a file: the microseconds since it
// was opened (platform clock), then the bytes in hex ("1500 90 3C 64"). Send runs on the
// engine's timer thread, which must not write files: it stamps the message and puts it in a
// preallocated single-producer ring; a writer thread of the output formats the lines and
// writes them. Closing the output writes what is left first, so the file is complete once the
// output is destroyed. Messages that find the ring full are counted and reported in the file.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <thread>

#include "internal/backends.h"
#include "mm/clock.h"
#include "mm/devices.h"

namespace mm {

namespace {
// The time base of the Capture output opened last (see mm/devices.h).
std::atomic<std::uint64_t> g_captureTimeBase{0};
} // namespace

std::uint64_t CaptureTimeBase() noexcept { return g_captureTimeBase.load(std::memory_order_acquire); }

} // namespace mm

namespace mm::detail {

namespace {

// One message, or a piece of a longer one (more set: the next entry continues it).
struct Entry {
    std::uint64_t micros;
    std::uint8_t size;
    bool more;
    std::uint8_t bytes[14];
};

class CaptureOutput final : public MidiOut {
public:
    explicit CaptureOutput(int fd) : fd_(fd), ring_(new Entry[kRingSize])
    {
        writer_ = std::thread([this] { WriteLines(); });
        opened_ = NowMicros(); // last: the time base is as close to the return as it can be
        g_captureTimeBase.store(opened_, std::memory_order_release);
    }

    ~CaptureOutput() override
    {
        quit_.store(true, std::memory_order_release);
        writer_.join();
        ::close(fd_);
    }

    // One thread at a time (the engine's contract); never blocks, allocates or writes.
    void Send(const std::uint8_t* bytes, std::size_t size) noexcept override
    {
        const std::uint64_t t = NowMicros() - opened_;
        const std::size_t pieces = size == 0 ? 1 : (size + sizeof(Entry::bytes) - 1) / sizeof(Entry::bytes);
        const std::size_t head = head_.load(std::memory_order_relaxed);
        if (head - tail_.load(std::memory_order_acquire) + pieces > kRingSize) {
            lost_.fetch_add(1, std::memory_order_relaxed);
            return;
        }
        for (std::size_t p = 0; p < pieces; ++p) {
            Entry& e = ring_[(head + p) % kRingSize];
            const std::size_t from = p * sizeof(Entry::bytes);
            const std::size_t n = std::min(sizeof(Entry::bytes), size - from);
            e.micros = t;
            e.size = static_cast<std::uint8_t>(n);
            e.more = p + 1 < pieces;
            std::memcpy(e.bytes, bytes + from, n);
        }
        head_.store(head + pieces, std::memory_order_release);
    }

private:
    static constexpr std::size_t kRingSize = 1 << 16;
    static constexpr auto kPollPeriod = std::chrono::milliseconds(2);

    // The writer thread: drains the ring every few milliseconds, and once more at the end.
    void WriteLines()
    {
        for (;;) {
            const bool last = quit_.load(std::memory_order_acquire);
            Drain();
            if (last) break;
            std::this_thread::sleep_for(kPollPeriod);
        }
        if (const std::size_t lost = lost_.load()) {
            char line[64];
            const int n = std::snprintf(line, sizeof line, "# %zu messages lost: the ring was full\n", lost);
            Write(line, std::size_t(n));
        }
    }

    void Drain()
    {
        static constexpr char kHex[] = "0123456789ABCDEF";
        char buffer[8192];
        std::size_t used = 0;
        std::size_t tail = tail_.load(std::memory_order_relaxed);
        const std::size_t head = head_.load(std::memory_order_acquire);
        bool lineOpen = false;
        while (tail != head) {
            const Entry& e = ring_[tail % kRingSize];
            if (used + 24 + 3 * sizeof(Entry::bytes) + 1 > sizeof buffer) {
                Write(buffer, used);
                used = 0;
            }
            if (!lineOpen) {
                // The decimal time, written backwards then reversed.
                char digits[24];
                std::size_t d = 0;
                std::uint64_t t = e.micros;
                do {
                    digits[d++] = char('0' + t % 10);
                    t /= 10;
                } while (t != 0);
                while (d > 0) buffer[used++] = digits[--d];
            }
            for (std::size_t i = 0; i < e.size; ++i) {
                buffer[used++] = ' ';
                buffer[used++] = kHex[e.bytes[i] >> 4];
                buffer[used++] = kHex[e.bytes[i] & 0xF];
            }
            lineOpen = e.more;
            if (!lineOpen) buffer[used++] = '\n';
            ++tail;
            if (!lineOpen) tail_.store(tail, std::memory_order_release);
        }
        Write(buffer, used);
    }

    void Write(const char* data, std::size_t n)
    {
        std::size_t done = 0;
        while (done < n) {
            const ssize_t w = ::write(fd_, data + done, n - done);
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0) return;
            done += std::size_t(w);
        }
    }

    int fd_;
    std::uint64_t opened_ = 0;
    std::unique_ptr<Entry[]> ring_;
    std::atomic<std::size_t> head_{0}; // written by Send
    std::atomic<std::size_t> tail_{0}; // written by the writer
    std::atomic<std::size_t> lost_{0};
    std::atomic<bool> quit_{false};
    std::thread writer_;
};

class CaptureDevice final : public OutputDevice {
public:
    explicit CaptureDevice(std::string path) : OutputDevice("Capture"), path_(std::move(path)) {}

    std::unique_ptr<MidiOut> Open(int& error) override
    {
        const int fd = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        if (fd < 0) {
            error = kMidiOpenFailed;
            return nullptr;
        }
        error = kMidiOk;
        return std::make_unique<CaptureOutput>(fd);
    }

private:
    std::string path_;
};

} // namespace

std::unique_ptr<OutputDevice> MakeCaptureDevice(const std::string& path)
{
    return std::make_unique<CaptureDevice>(path);
}

} // namespace mm::detail
