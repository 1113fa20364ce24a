#pragma once
// Runs the built zelmora program with arguments and extra environment settings, keeping its
// standard output, standard error and exit status. No display is passed on (DISPLAY,
// WAYLAND_DISPLAY and QT_QPA_PLATFORM are cleared; a test gives them back in env).
#include <string>
#include <sys/types.h>
#include <unistd.h>
#include <vector>

struct ProgramRun {
    int status = -1; ///< exit status; 128 + signal when killed by one
    std::string out, err;
    double seconds = 0; ///< wall time
    /// The lines of err / out.
    std::vector<std::string> ErrLines() const;
    std::vector<std::string> OutLines() const;
};

/// A started program; Finish waits for it.
class RunningProgram {
public:
    /// stdoutPath: where standard output goes ("": a file of its own, read by Finish).
    RunningProgram(const std::vector<std::string>& args, const std::vector<std::string>& env = {},
                   const std::string& stdoutPath = "");
    /// Sends a signal to the program.
    void Signal(int sig);
    /// Waits up to seconds for the program to end by itself; false when it still runs.
    bool Ends(double seconds);
    /// What the program has written to standard error so far.
    std::string ErrSoFar() const;
    ProgramRun Finish();

private:
    pid_t pid_ = -1;
    std::string outPath_, errPath_;
    bool ownOut_ = true;
    double start_ = 0;
    bool reaped_ = false;
    int waitStatus_ = 0;
};

/// Starts the program and waits for it.
ProgramRun RunZelmora(const std::vector<std::string>& args, const std::vector<std::string>& env = {});
/// The same with standard output going to stdoutPath (such as /dev/full); out stays empty.
ProgramRun RunZelmoraTo(const std::string& stdoutPath, const std::vector<std::string>& args,
                        const std::vector<std::string>& env = {});

/// Checks done() every 20 ms until it holds or `seconds` have passed (a generous limit: the
/// program may run under a sanitizer on a loaded machine).
template <class F> bool WaitFor(F done, double seconds)
{
    for (int i = 0; i < int(seconds * 50); ++i) {
        if (done())
            return true;
        ::usleep(20 * 1000);
    }
    return done();
}
