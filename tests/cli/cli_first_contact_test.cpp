// What a new user meets first, run as a program: --devices on a machine without devices,
// --version and --help, the start without a usable display (also when the display passes the
// check but the toolkit cannot use it), and the manual page.
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "read_harness.h"
#include "run_program.h"

namespace {

int Count(const std::string& text, const std::string& word)
{
    int n = 0;
    for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1))
        ++n;
    return n;
}

// A socket where an X server would listen (display :number, abstract name, as libxcb looks for
// first) that accepts connections and closes them at once: the display check connects, the
// toolkit cannot speak X with it.
class FakeXServer {
public:
    FakeXServer()
    {
        fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        for (number_ = 4000 + ::getpid() % 2000; number_ < 8000; ++number_) {
            const std::string path = "/tmp/.X11-unix/X" + std::to_string(number_);
            sockaddr_un addr{};
            addr.sun_family = AF_UNIX;
            std::memcpy(addr.sun_path + 1, path.data(), path.size());
            const auto len = socklen_t(offsetof(sockaddr_un, sun_path) + 1 + path.size());
            if (::bind(fd_, reinterpret_cast<sockaddr*>(&addr), len) == 0)
                break;
        }
        ::listen(fd_, 8);
        thread_ = std::thread([this] {
            while (!stop_) {
                const int c = ::accept(fd_, nullptr, nullptr);
                if (c >= 0)
                    ::close(c);
            }
        });
    }
    ~FakeXServer()
    {
        stop_ = true;
        ::shutdown(fd_, SHUT_RDWR); // wakes the accept
        thread_.join();
        ::close(fd_);
    }
    std::string Display() const { return ":" + std::to_string(number_); }

private:
    int fd_ = -1;
    int number_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

} // namespace

TEST(FirstContact, DevicesSaysWhyNothingWasFoundAndWhatToDo)
{
    // No SoundFont, no sequencer ports, no JACK server on the test machine's environment.
    const ProgramRun none = RunZelmora({"--devices"}, {"ZELMORA_SOUNDFONT=/nonexistent.sf2"});
    EXPECT_EQ(none.status, 0);
    EXPECT_EQ(none.out, "");
    ASSERT_EQ(none.ErrLines().size(), 1u) << none.err;
    const std::string line = none.ErrLines()[0];
    for (const char* part : {"zelmora: no MIDI devices found: ", "SoundFont", "ALSA sequencer", "JACK server",
                             "ZELMORA_AUDIO_WAV"})
        EXPECT_NE(line.find(part), std::string::npos) << part << " in: " << line;
    // With a device the list is as before and nothing is said.
    const std::string capture = TempPath("capture.txt");
    const ProgramRun one = RunZelmora({"--devices"}, {"ZELMORA_SOUNDFONT=/nonexistent.sf2", "ZELMORA_MIDI_CAPTURE=" + capture});
    EXPECT_EQ(one.status, 0);
    EXPECT_EQ(one.OutLines(), std::vector<std::string>{"output 1 Capture"});
    EXPECT_EQ(one.err, "");
}

TEST(FirstContact, VersionAndHelp)
{
    const ProgramRun v = RunZelmora({"--version"});
    EXPECT_EQ(v.status, 0);
    ASSERT_EQ(v.OutLines().size(), 1u) << v.out;
    // "zelmora X.Y (songcore X.Y)"
    unsigned a = 0, b = 0, c = 0, d = 0;
    char tail = 0;
    EXPECT_EQ(std::sscanf(v.OutLines()[0].c_str(), "zelmora %u.%u (songcore %u.%u%c", &a, &b, &c, &d, &tail), 5)
        << v.out;
    EXPECT_EQ(tail, ')');
    EXPECT_EQ(v.err, "");
    const ProgramRun h = RunZelmora({"--help"});
    EXPECT_EQ(h.status, 0);
    EXPECT_NE(h.out.find("zelmora --version"), std::string::npos) << h.out;
    const ProgramRun extra = RunZelmora({"--version", "now"});
    EXPECT_EQ(extra.status, 64);
    EXPECT_EQ(extra.ErrLines().size(), 1u);
}

TEST(FirstContact, NoDisplayIsOneLineSayingEachRemedyOnce)
{
    const ProgramRun r = RunZelmora({});
    EXPECT_EQ(r.status, 2);
    ASSERT_EQ(r.ErrLines().size(), 1u) << r.err;
    EXPECT_EQ(r.ErrLines()[0].rfind("zelmora: no display: DISPLAY is not set. ", 0), 0u) << r.err;
    for (const char* remedy : {"desktop", "xvfb-run", "QT_QPA_PLATFORM=offscreen", "--listing"})
        EXPECT_EQ(Count(r.err, remedy), 1) << remedy << " in: " << r.err;
}

TEST(FirstContact, ADisplayTheToolkitCannotUseEndsLikeNoDisplay)
{
    FakeXServer x;
    const ProgramRun r = RunZelmora({}, {"DISPLAY=" + x.Display(), "QT_QPA_PLATFORM=xcb"});
    // Ended by itself with status 2 (a signal would give 128 + its number, 134 for the abort).
    EXPECT_EQ(r.status, 2) << r.err;
    ASSERT_EQ(r.ErrLines().size(), 1u) << r.err;
    EXPECT_EQ(r.ErrLines()[0],
              "zelmora: no display: cannot connect to the X server of DISPLAY=\"" + x.Display() +
                  "\". Start it on a desktop, under xvfb-run or with QT_QPA_PLATFORM=offscreen, or use a "
                  "command-line mode such as 'zelmora --listing FILE'.");
}

TEST(FirstContact, ManualPageRendersWithoutWarnings)
{
    const std::string out = TempPath("man.txt"), err = TempPath("man-err.txt");
    const std::string command = "MANWIDTH=80 man --warnings -E UTF-8 -l '" + std::string(ZELMORA_MANPAGE) + "' >'" +
                                out + "' 2>'" + err + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << ReadBytesOf(err);
    EXPECT_EQ(ReadBytesOf(err), "");
    const std::string page = ReadBytesOf(out);
    for (const char* section : {"NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "ENVIRONMENT", "EXIT STATUS", "FILES"})
        EXPECT_NE(page.find(section), std::string::npos) << section;
    // The page names every mode the program has.
    const ProgramRun help = RunZelmora({"--help"});
    for (const char* mode : {"--listing", "--convert", "--devices", "--play", "--record", "--render", "--version"}) {
        EXPECT_NE(help.out.find(mode), std::string::npos) << mode;
        EXPECT_NE(page.find(mode), std::string::npos) << mode;
    }
}
