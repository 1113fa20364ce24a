/*
 * Starts the program in a forked child whose standard output and error go to files, then reaps it
 * and gathers those files, its exit status and its wall time into a ProgramRun. The parent keeps
 * only the pid, the two paths and whether it made the output file itself. Ends polls without
 * blocking and Finish blocks only when Ends has not reaped the child yet, so the status is
 * collected once. ErrSoFar reads the error file while the child still runs, and RunZelmora and
 * RunZelmoraTo start and finish in one call.
 */
#include "run_program.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

#include "read_harness.h"

namespace {

// A steady clock, so a change of the wall clock cannot bend the run times; only differences of it
// are used.
double Now()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// An empty text gives no lines; a last line without a newline still counts, and a final newline
// adds no empty line.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

} // namespace

std::vector<std::string> ProgramRun::ErrLines() const { return Lines(err); }
std::vector<std::string> ProgramRun::OutLines() const { return Lines(out); }

RunningProgram::RunningProgram(const std::vector<std::string>& args, const std::vector<std::string>& env,
                               const std::string& stdoutPath)
    : outPath_(stdoutPath.empty() ? TempPath("stdout.txt") : stdoutPath), errPath_(TempPath("stderr.txt")),
      ownOut_(stdoutPath.empty()), start_(Now())
{
    // The parent returns here at once; only the child, where fork gives 0, goes on.
    pid_ = ::fork();
    if (pid_ != 0)
        return;
    // The child: its outputs to files, the settings given, no display, the program. None of
    // the variables that give a display is passed on (QT_QPA_PLATFORM=offscreen, a headless
    // machine's usual setting, would give the window program one that never closes).
    const int out = ownOut_ ? ::open(outPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644)
                            : ::open(outPath_.c_str(), O_WRONLY);
    // Standard error always goes to a fresh, truncated file. A caller's stdoutPath is opened
    // without O_CREAT or O_TRUNC, so a device such as /dev/full stays what it is.
    const int err = ::open(errPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(out, 1);
    ::dup2(err, 2);
    // Cleared before env is applied, so a test can still give any of these back through env.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "ZELMORA_MIDI_CAPTURE",
                             "ZELMORA_MIDI_REPLAY", "ZELMORA_MIDI_LOOPBACK", "ZELMORA_AUDIO_WAV"})
        ::unsetenv(name);
    // putenv puts the given pointer itself into the environment, so each setting is duplicated
    // into storage that lives until execv.
    for (const std::string& e : env)
        ::putenv(::strdup(e.c_str()));
    // The path is also argv[0]; the pointers into args stay valid because nothing in the child
    // returns before execv replaces it or _exit ends it.
    std::vector<char*> argv{const_cast<char*>(ZELMORA_PROGRAM)};
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(ZELMORA_PROGRAM, argv.data());
    ::_exit(127);
}

void RunningProgram::Signal(int sig) { ::kill(pid_, sig); }

// Polls every 20 ms; once the child is reaped, this and later calls return true at once.
bool RunningProgram::Ends(double seconds)
{
    const double until = Now() + seconds;
    while (!reaped_) {
        if (::waitpid(pid_, &waitStatus_, WNOHANG) == pid_)
            reaped_ = true;
        else if (Now() > until)
            return false;
        else
            ::usleep(20 * 1000);
    }
    return true;
}

std::string RunningProgram::ErrSoFar() const { return ReadBytesOf(errPath_); }

ProgramRun RunningProgram::Finish()
{
    ProgramRun r;
    if (!reaped_)
        ::waitpid(pid_, &waitStatus_, 0);
    reaped_ = true;
    const int status = waitStatus_;
    r.seconds = Now() - start_;
    // A program killed by SIGTERM (15), for example, gives 143.
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    r.err = ReadBytesOf(errPath_);
    // Only an output file this object created is read and removed; a caller's path is left alone.
    if (ownOut_) {
        r.out = ReadBytesOf(outPath_);
        std::remove(outPath_.c_str());
    }
    std::remove(errPath_.c_str());
    return r;
}

ProgramRun RunZelmora(const std::vector<std::string>& args, const std::vector<std::string>& env)
{
    return RunningProgram(args, env).Finish();
}

ProgramRun RunZelmoraTo(const std::string& stdoutPath, const std::vector<std::string>& args,
                        const std::vector<std::string>& env)
{
    return RunningProgram(args, env, stdoutPath).Finish();
}
