#pragma once
// Programs the tests start (a JACK server, JACK clients, zelmora): started with extra
// environment settings and their output in files, stopped by their process id.
#include <sys/types.h>

#include <string>
#include <vector>

namespace rdtest {

/// A started program. Destroying it stops it (SIGTERM, then SIGKILL after 5 s).
class Child {
public:
    /// Starts argv[0] (looked up in PATH) with env added to this process's environment;
    /// standard output and error go to the files out and err ("" : /dev/null).
    Child(const std::vector<std::string>& argv, const std::vector<std::string>& env, const std::string& out = "",
          const std::string& err = "");
    ~Child();
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    bool Started() const { return pid_ > 0; }
    /// Its process id.
    pid_t Pid() const { return pid_; }
    /// True while it runs.
    bool Running();
    /// Waits up to seconds for its end; the exit status (128 + signal when killed by one), or
    /// -1 when it still runs.
    int Wait(double seconds);
    /// After Wait returned: true when the program ended by itself (exit), false when a
    /// signal killed it.
    bool Exited() const { return exited_; }
    /// Sends the signal sig.
    void Signal(int sig);
    /// Sends SIGTERM and waits up to 5 s, then SIGKILL. Returns the status.
    int Stop();

private:
    pid_t pid_ = -1;
    int status_ = -1;
    bool exited_ = false;
};

/// Runs a program to its end (at most seconds); its exit status, -1 on timeout (then killed).
int Run(const std::vector<std::string>& argv, const std::vector<std::string>& env, const std::string& out,
        double seconds);

/// The whole content of a file ("" when missing).
std::string ReadFile(const std::string& path);
/// A path in the temporary directory unique to this process.
std::string TempPath(const std::string& name);

} // namespace rdtest
