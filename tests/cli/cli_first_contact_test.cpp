// What a new user meets first, run as a program: --devices on a machine without devices,
// --version and --help, the start without a usable display (also when the display passes the
// check but the toolkit cannot use it), and the manual page.
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <sys/socket.h>
#include <sys/stat.h>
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
//
// With stopsReading, the toolkit's connection (the second one; the first is the display check)
// is instead shut for reading before the toolkit's first write, so that write meets a peer that
// takes nothing more — what a server that goes away at that moment does. libxcb reads the
// Xauthority file between its connect and its first write; XAUTHORITY names a pipe that this
// server holds open for writing until it has shut that connection and seen the pipe opened by
// the toolkit (the reader then reads to its end and goes on).
class FakeXServer {
public:
    explicit FakeXServer(bool stopsReading = false)
    {
        if (stopsReading) {
            authority_ = TempPath("xauthority-pipe");
            ::unlink(authority_.c_str());
            if (::mkfifo(authority_.c_str(), 0600) == 0)
                authorityWriter_ = ::open(authority_.c_str(), O_RDWR | O_CLOEXEC); // never blocks
            // Opens from now on are the toolkit's.
            opened_ = ::inotify_init1(IN_CLOEXEC);
            ::inotify_add_watch(opened_, authority_.c_str(), IN_OPEN);
            wake_ = ::eventfd(0, EFD_CLOEXEC);
        }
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
        thread_ = std::thread([this, stopsReading] {
            for (int accepted = 0; !stop_;) {
                const int c = ::accept(fd_, nullptr, nullptr);
                if (c < 0)
                    continue;
                if (++accepted == 2 && stopsReading) {
                    ::shutdown(c, SHUT_RD);
                    held_ = c;
                    if (WaitForTheToolkitsOpen())
                        ReleaseAuthorityReader();
                } else {
                    ::close(c);
                }
            }
        });
    }
    ~FakeXServer()
    {
        stop_ = true;
        ::shutdown(fd_, SHUT_RDWR); // wakes the accept
        if (wake_ >= 0)
            ::eventfd_write(wake_, 1); // and the wait for the pipe's opening
        thread_.join();
        ::close(fd_);
        if (held_ >= 0)
            ::close(held_);
        ReleaseAuthorityReader();
        for (const int fd : {opened_, wake_})
            if (fd >= 0)
                ::close(fd);
        if (!authority_.empty())
            ::unlink(authority_.c_str());
    }
    std::string Display() const { return ":" + std::to_string(number_); }
    /// The settings a program needs to reach this server.
    std::vector<std::string> Environment() const
    {
        std::vector<std::string> env{"DISPLAY=" + Display(), "QT_QPA_PLATFORM=xcb"};
        if (!authority_.empty())
            env.push_back("XAUTHORITY=" + authority_);
        return env;
    }

private:
    // True once the pipe was opened (by the toolkit), false when woken for the end.
    bool WaitForTheToolkitsOpen()
    {
        pollfd fds[2] = {{opened_, POLLIN, 0}, {wake_, POLLIN, 0}};
        while (::poll(fds, 2, -1) < 0) {
        }
        return (fds[0].revents & POLLIN) != 0;
    }
    // The reader of the pipe sees its end once the last writer has closed it.
    void ReleaseAuthorityReader()
    {
        if (authorityWriter_ >= 0)
            ::close(authorityWriter_);
        authorityWriter_ = -1;
    }

    int fd_ = -1;
    int number_ = 0;
    int held_ = -1;
    std::string authority_;
    int authorityWriter_ = -1;
    int opened_ = -1; // inotify: the pipe opened
    int wake_ = -1;   // eventfd: the server ends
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
    // The server closes the toolkit's connection at once, or stops reading it before the
    // toolkit's first write: either way the program ends by itself with status 2 and its one
    // line (a signal would give 128 + its number: 134 for an abort, 141 for the write).
    for (const bool stopsReading : {false, true}) {
        SCOPED_TRACE(stopsReading ? "stops reading before the first write" : "closes at once");
        FakeXServer x(stopsReading);
        const ProgramRun r = RunZelmora({}, x.Environment());
        EXPECT_EQ(r.status, 2) << r.err;
        ASSERT_EQ(r.ErrLines().size(), 1u) << r.err;
        EXPECT_EQ(r.ErrLines()[0],
                  "zelmora: no display: cannot connect to the X server of DISPLAY=\"" + x.Display() +
                      "\". Start it on a desktop, under xvfb-run or with QT_QPA_PLATFORM=offscreen, or use a "
                      "command-line mode such as 'zelmora --listing FILE'.");
    }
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
