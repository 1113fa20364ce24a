// Whole processes timed by /usr/bin/time -v (see peer_timing.h).
#include "peer_timing.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct TRun {
    double cpu = 0;  ///< user + system seconds of the whole process
    double wall = 0; ///< seconds
    double rssMb = 0;
    bool ok = false;
};

// Parses the number right after the first occurrence of name with atof, or gives -1 when the label
// is absent. Example: "User time (seconds): 1.25" gives 1.25.
double Field(const std::string& report, const std::string& name)
{
    const std::size_t at = report.find(name);
    if (at == std::string::npos)
        return -1;
    return std::atof(report.c_str() + at + name.size());
}

// "Elapsed (wall clock) time (h:mm:ss or m:ss): 0:02.31"
double WallSeconds(const std::string& report)
{
    const std::string name = "Elapsed (wall clock) time (h:mm:ss or m:ss): ";
    const std::size_t at = report.find(name);
    if (at == std::string::npos)
        return -1;
    const std::string text = report.substr(at + name.size(), report.find('\n', at) - at - name.size());
    double total = 0;
    std::size_t from = 0;
    // Each colon-separated field multiplies the total so far by 60: "0:02.31" gives 2.31 and
    // "1:02:03" gives (1 × 60 + 2) × 60 + 3 = 3723.
    for (;;) {
        const std::size_t colon = text.find(':', from);
        total = total * 60 + std::atof(text.substr(from, colon - from).c_str());
        if (colon == std::string::npos)
            return total;
        from = colon + 1;
    }
}

TRun Timed(const std::vector<std::string>& command, const fs::path& dir, bool offscreen)
{
    const std::string report = (dir / "time.txt").string();
    // With -o the report goes to its own file, apart from the command's output, which goes to
    // /dev/null.
    std::vector<std::string> words = {"/usr/bin/time", "-v", "-o", report};
    words.insert(words.end(), command.begin(), command.end());
    std::vector<char*> argv;
    for (std::string& w : words)
        argv.push_back(w.data());
    argv.push_back(nullptr);
    // Drops any QT_QPA_PLATFORM entry, then adds offscreen only when asked, so the peer runs
    // without the setting and ours has at most one.
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        if (std::string(*e).rfind("QT_QPA_PLATFORM=", 0) != 0)
            env.emplace_back(*e);
    if (offscreen)
        env.emplace_back("QT_QPA_PLATFORM=offscreen");
    std::vector<char*> envp;
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0); // a failed run shows in its status
    pid_t pid = 0;
    TRun run;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    // When the spawn or the wait fails, the run is returned with zero figures and ok false.
    if (spawned != 0 || waitpid(pid, &status, 0) != pid)
        return run;
    std::ifstream in(report);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    run.cpu = Field(text, "User time (seconds): ") + Field(text, "System time (seconds): ");
    run.wall = WallSeconds(text);
    run.rssMb = Field(text, "Maximum resident set size (kbytes): ") / 1024.0;
    // A run is ok only when it exited normally with status 0 and its report held a wall time.
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0 && run.wall >= 0;
    return run;
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    // Takes its own copy to sort; with an even count it picks the upper middle, so {1, 2, 3, 4}
    // gives 3; empty gives 0.
    return v.empty() ? 0 : v[v.size() / 2];
}

} // namespace

// Runs each command `runs` times, the two taking turns, and gives the median of each figure.
std::pair<TFigures, TFigures> Compare(const std::vector<std::string>& ours, bool oursOffscreen,
                                      const std::vector<std::string>& peer, int runs, const fs::path& dir)
{
    std::vector<double> cpu[2], wall[2], rss[2];
    bool ok[2] = {true, true};
    // Each round runs ours, then the peer; both reuse the one report file, which each run rewrites
    // before it is read.
    for (int i = 0; i < runs; ++i) {
        for (int which = 0; which < 2; ++which) {
            const TRun r = which == 0 ? Timed(ours, dir, oursOffscreen) : Timed(peer, dir, false);
            // ok stays true only while every run of that command succeeds; a failed run's figures
            // still enter the medians.
            ok[which] = ok[which] && r.ok;
            cpu[which].push_back(r.cpu);
            wall[which].push_back(r.wall);
            rss[which].push_back(r.rssMb);
        }
    }
    auto figures = [&](int w) { return TFigures{Median(cpu[w]), Median(wall[w]), Median(rss[w]), ok[w]}; };
    return {figures(0), figures(1)};
}

const char* Verdict(bool met) { return met ? "met" : "MISSED"; }
