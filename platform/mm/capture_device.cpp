// "Capture": an output that appends one line per message to a file: the microseconds since it
// was opened (platform clock), then the bytes in hex ("1500 90 3C 64"). Each line goes out in
// one write() on a file opened for appending, formatted on the stack: no allocation, no lock.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "internal/backends.h"
#include "mm/clock.h"

namespace mm::detail {

namespace {

class CaptureOutput final : public MidiOut {
public:
    explicit CaptureOutput(int fd) : fd_(fd), opened_(NowMicros()) {}
    ~CaptureOutput() override { ::close(fd_); }

    void Send(const std::uint8_t* bytes, std::size_t size) noexcept override
    {
        static constexpr char kHex[] = "0123456789ABCDEF";
        char line[1024];
        std::size_t n = 0;
        // The decimal time, written backwards then reversed.
        std::uint64_t t = NowMicros() - opened_;
        char digits[24];
        std::size_t d = 0;
        do {
            digits[d++] = char('0' + t % 10);
            t /= 10;
        } while (t != 0);
        while (d > 0) line[n++] = digits[--d];
        for (std::size_t i = 0; i < size && n + 4 < sizeof line; ++i) {
            line[n++] = ' ';
            line[n++] = kHex[bytes[i] >> 4];
            line[n++] = kHex[bytes[i] & 0xF];
        }
        line[n++] = '\n';
        std::size_t done = 0;
        while (done < n) {
            const ssize_t w = ::write(fd_, line + done, n - done);
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0) return;
            done += std::size_t(w);
        }
    }

private:
    int fd_;
    std::uint64_t opened_;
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
