#pragma once
// Helpers for the multimedia tests: temporary files, environment settings restored after the
// test, and a capture of what the process writes to standard output and error.
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace test {

/// A unique path under the temporary directory, removed at the end of scope.
class TempPath {
public:
    explicit TempPath(const std::string& suffix)
    {
        const char* dir = std::getenv("TMPDIR");
        std::string tmpl = std::string(dir ? dir : "/tmp") + "/zelmora-mm-XXXXXX";
        std::vector<char> buf(tmpl.begin(), tmpl.end());
        buf.push_back('\0');
        const int fd = ::mkstemp(buf.data());
        if (fd >= 0) ::close(fd);
        base_ = buf.data();
        path_ = base_ + suffix;
        ::unlink(base_.c_str());
    }
    ~TempPath() { ::unlink(path_.c_str()); }
    const std::string& str() const { return path_; }

private:
    std::string base_, path_;
};

/// Sets (or with value null, unsets) an environment variable for the scope.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name)
    {
        if (const char* old = std::getenv(name)) { had_ = true; old_ = old; }
        if (value) ::setenv(name, value, 1); else ::unsetenv(name);
    }
    ~ScopedEnv()
    {
        if (had_) ::setenv(name_.c_str(), old_.c_str(), 1); else ::unsetenv(name_.c_str());
    }

private:
    std::string name_, old_;
    bool had_ = false;
};

/// The environment of a machine with only the settings a test gives: no virtual device, no
/// JACK server to be found, no SoundFont unless the test sets one.
struct BareEnv {
    ScopedEnv capture{"ZELMORA_MIDI_CAPTURE", nullptr};
    ScopedEnv replay{"ZELMORA_MIDI_REPLAY", nullptr};
    ScopedEnv loop{"ZELMORA_MIDI_LOOPBACK", nullptr};
    ScopedEnv wav{"ZELMORA_AUDIO_WAV", nullptr};
    ScopedEnv font{"ZELMORA_SOUNDFONT", "/nonexistent/zelmora.sf2"};
    ScopedEnv jack{"JACK_DEFAULT_SERVER", "zelmora-test-no-such-server"};
};

/// Everything written to file descriptors 1 and 2 while alive ends up in Text().
class OutputCapture {
public:
    OutputCapture() : file_(".txt")
    {
        fflush(stdout);
        fflush(stderr);
        const int fd = ::open(file_.str().c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        saved1_ = ::dup(1);
        saved2_ = ::dup(2);
        ::dup2(fd, 1);
        ::dup2(fd, 2);
        ::close(fd);
    }
    ~OutputCapture() { Restore(); }
    std::string Text()
    {
        Restore();
        std::ifstream in(file_.str());
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

private:
    void Restore()
    {
        if (saved1_ < 0) return;
        fflush(stdout);
        fflush(stderr);
        ::dup2(saved1_, 1);
        ::dup2(saved2_, 2);
        ::close(saved1_);
        ::close(saved2_);
        saved1_ = saved2_ = -1;
    }
    TempPath file_;
    int saved1_ = -1, saved2_ = -1;
};

inline std::vector<std::string> ReadLines(const std::string& path)
{
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
}

inline void WriteFile(const std::string& path, const std::string& text)
{
    std::ofstream(path) << text;
}

} // namespace test
