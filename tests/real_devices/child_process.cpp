/*
 * Starts test programs with posix_spawnp, with this process's environment plus overrides, standard
 * input from /dev/null, and output sent to files. Wait polls waitpid every 10 ms and caches the
 * result, and Running, Stop and the destructor all go through it. Once a child is reaped, pid_ is
 * -1 and later calls return the cached status. Run combines start, wait and a stop on timeout.
 */
#include "child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

namespace rdtest {

Child::Child(const std::vector<std::string>& argv, const std::vector<std::string>& env, const std::string& out,
             const std::string& err)
{
    std::vector<std::string> envStrings;
    for (char** e = environ; *e; ++e) envStrings.emplace_back(*e);
    for (const std::string& add : env) {
        // The name keeps its "=", so "X=1" removes inherited "X=" entries but not "XY=" ones.
        const std::string name = add.substr(0, add.find('=') + 1);
        for (auto it = envStrings.begin(); it != envStrings.end();)
            it = it->compare(0, name.size(), name) == 0 ? envStrings.erase(it) : it + 1;
        envStrings.push_back(add);
    }
    std::vector<char*> args, envp;
    // The pointers point into argv and envStrings, which must outlive the spawn call.
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    for (const std::string& e : envStrings) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    // O_TRUNC makes each start overwrite the file's earlier content.
    posix_spawn_file_actions_addopen(&actions, 1, out.empty() ? "/dev/null" : out.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, err.empty() ? "/dev/null" : err.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = -1;
    // On failure pid_ stays -1, so Started is false and Wait and Stop return status_ (-1).
    if (posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), envp.data()) == 0) pid_ = pid;
    posix_spawn_file_actions_destroy(&actions);
}

Child::~Child()
{
    if (Running()) Stop();
}

bool Child::Running()
{
    // Wait(0) polls exactly once, because the deadline is checked only after the first waitpid.
    return Wait(0) == -1 && pid_ > 0;
}

int Child::Wait(double seconds)
{
    if (pid_ <= 0) return status_;
    const auto limit = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
        int status = 0;
        const pid_t r = ::waitpid(pid_, &status, WNOHANG);
        if (r == pid_) {
            pid_ = -1;
            exited_ = WIFEXITED(status);
            // exit(3) gives 3; a kill by SIGKILL (9) gives 137.
            status_ = exited_ ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            return status_;
        }
        if (r < 0) {
            // On a waitpid error the child is forgotten, and status_ keeps its earlier value.
            pid_ = -1;
            return status_;
        }
        if (std::chrono::steady_clock::now() >= limit) return -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

void Child::Signal(int sig)
{
    if (pid_ > 0) ::kill(pid_, sig);
}

int Child::Stop()
{
    if (pid_ <= 0) return status_;
    ::kill(pid_, SIGTERM);
    if (Wait(5) != -1) return status_;
    ::kill(pid_, SIGKILL);
    // Returns -1 if the process is still not reaped after 60 s.
    return Wait(60);
}

int Run(const std::vector<std::string>& argv, const std::vector<std::string>& env, const std::string& out,
        double seconds)
{
    Child child(argv, env, out);
    if (!child.Started()) return -1;
    const int status = child.Wait(seconds);
    // On timeout the program is stopped, but -1 is returned rather than the kill status.
    if (status == -1) child.Stop();
    return status;
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    // A file that failed to open leaves the stream empty, so the result is "".
    s << in.rdbuf();
    return s.str();
}

std::string TempPath(const std::string& name)
{
    const char* dir = std::getenv("TMPDIR");
    // The pid keeps paths apart between test processes running at once; with pid 42 and no TMPDIR,
    // "a.log" gives /tmp/zelmora-rd-42-a.log.
    return std::string(dir ? dir : "/tmp") + "/zelmora-rd-" + std::to_string(::getpid()) + "-" + name;
}

} // namespace rdtest
