// Reading and writing Standard MIDI Files against a peer library, each as a whole process timed
// by /usr/bin/time -v in the same run: our reader and writer (midifile_rw_zelmora) against
// portsmf (midifile_rw_portsmf) on a generated file of 3 million notes and on the real songs of
// planetblupi-music-midi; then opening the large file in the program (zelmora_open_bench, the
// listing window scrolled to its end) against `zelmora --convert` of the same file.
// Each figure is the median of several runs; the ratios are judged against the targets.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "huge_midi.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct TRun {
    double cpu = 0;  ///< user + system seconds of the whole process
    double wall = 0; ///< seconds
    double rssMb = 0;
    bool ok = false;
};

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
    std::vector<std::string> words = {"/usr/bin/time", "-v", "-o", report};
    words.insert(words.end(), command.begin(), command.end());
    std::vector<char*> argv;
    for (std::string& w : words)
        argv.push_back(w.data());
    argv.push_back(nullptr);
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
    if (spawned != 0 || waitpid(pid, &status, 0) != pid)
        return run;
    std::ifstream in(report);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    run.cpu = Field(text, "User time (seconds): ") + Field(text, "System time (seconds): ");
    run.wall = WallSeconds(text);
    run.rssMb = Field(text, "Maximum resident set size (kbytes): ") / 1024.0;
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0 && run.wall >= 0;
    return run;
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

struct TFigures {
    double cpu, wall, rssMb;
    bool ok;
};

// Runs each command `runs` times, the two taking turns, and gives the median of each figure.
std::pair<TFigures, TFigures> Compare(const std::vector<std::string>& ours, bool oursOffscreen,
                                      const std::vector<std::string>& peer, int runs, const fs::path& dir)
{
    std::vector<double> cpu[2], wall[2], rss[2];
    bool ok[2] = {true, true};
    for (int i = 0; i < runs; ++i) {
        for (int which = 0; which < 2; ++which) {
            const TRun r = which == 0 ? Timed(ours, dir, oursOffscreen) : Timed(peer, dir, false);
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

} // namespace

int main(int argc, char** argv)
{
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    char pattern[] = "/tmp/zelmora_peer_XXXXXX";
    if (!mkdtemp(pattern)) {
        std::perror("bench_midifile_peer: mkdtemp");
        return 1;
    }
    const fs::path dir = pattern;
    const fs::path huge = dir / "large.mid";
    if (!WriteHugeFile(huge.string())) {
        std::fprintf(stderr, "bench_midifile_peer: cannot write %s\n", huge.c_str());
        return 1;
    }
    const std::string ours = ZELMORA_RW, peer = PORTSMF_RW, out = (dir / "out.mid").string();
    bool allOk = true;

    std::printf("Read + write, whole process, median of %d runs (ours / portsmf; targets: CPU <= 0.5, peak <= 1.0)\n", runs);
    // The process's own peak with no file read (the libraries it loads), so that a small song's
    // share of the peak can be seen beside the whole.
    const auto [base, peerBase] = Compare({ours, huge.string(), out, "0"}, false, {peer, huge.string(), out, "0"}, runs, dir);
    std::printf("Process baseline (nothing read): peak %.1f MB, portsmf %.1f MB\n", base.rssMb, peerBase.rssMb);
    std::printf("%-28s %5s | %8s %8s %6s | %8s %8s %6s | %9s %9s %6s | %13s |\n", "file", "x", "cpu s", "peer", "ratio",
                "wall s", "peer", "ratio", "peak MB", "peer", "ratio", "above base");
    std::vector<std::pair<fs::path, int>> files = {{huge, 1}};
    for (int i = 0; i <= 9; ++i) {
        const fs::path song = "/usr/share/planetblupi/music/music00" + std::to_string(i) + ".mid";
        if (fs::exists(song))
            files.emplace_back(song, 200); // read and written 200 times in one process
    }
    for (const auto& [file, repeat] : files) {
        const std::string x = std::to_string(repeat);
        const auto [a, b] = Compare({ours, file.string(), out, x}, false, {peer, file.string(), out, x}, runs, dir);
        allOk = allOk && a.ok && b.ok;
        const double cpuRatio = a.cpu / b.cpu, rssRatio = a.rssMb / b.rssMb;
        const double aboveRatio = (a.rssMb - base.rssMb) / std::max(0.1, b.rssMb - peerBase.rssMb);
        std::printf("%-28s %5d | %8.2f %8.2f %6.2f | %8.2f %8.2f %6.2f | %9.1f %9.1f %6.2f | %13.2f | cpu %s, peak %s%s\n",
                    file.filename().c_str(), repeat, a.cpu, b.cpu, cpuRatio, a.wall, b.wall, a.wall / b.wall,
                    a.rssMb, b.rssMb, rssRatio, aboveRatio, Verdict(cpuRatio <= 0.5), Verdict(rssRatio <= 1.0),
                    a.ok && b.ok ? "" : " (a run failed)");
    }

    const std::string zelmora = ZELMORA_PROGRAM, openBench = ZELMORA_OPEN_BENCH;
    if (fs::exists(zelmora) && fs::exists(openBench)) {
        std::printf("\nOpening the large file in the program (listing window to its end) against zelmora --convert\n"
                    "(targets: time <= 2.0, peak <= 1.5)\n");
        const auto [a, b] = Compare({openBench, huge.string()}, true, {zelmora, "--convert", huge.string(), out}, runs, dir);
        allOk = allOk && a.ok && b.ok;
        std::printf("%-28s | wall %6.2f s / %6.2f s = %5.2f %s | cpu %6.2f s / %6.2f s | peak %7.1f MB / %7.1f MB = %5.2f %s%s\n",
                    "open / convert", a.wall, b.wall, a.wall / b.wall, Verdict(a.wall / b.wall <= 2.0), a.cpu, b.cpu,
                    a.rssMb, b.rssMb, a.rssMb / b.rssMb, Verdict(a.rssMb / b.rssMb <= 1.5),
                    a.ok && b.ok ? "" : " (a run failed)");
    } else {
        std::printf("\n(%s or %s not built: the program's open is not measured)\n", zelmora.c_str(), openBench.c_str());
    }
    fs::remove_all(dir);
    return allOk ? 0 : 1;
}
