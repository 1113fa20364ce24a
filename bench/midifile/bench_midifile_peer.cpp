// Reading and writing Standard MIDI Files against a peer library, each as a whole process timed
// by /usr/bin/time -v in the same run: our reader and writer (midifile_rw_zelmora) against
// portsmf (midifile_rw_portsmf) on a generated file of 3 million notes and on the real songs of
// planetblupi-music-midi; then opening the large file in the program (zelmora_open_bench, the
// listing window scrolled to its end) against `zelmora --convert` of the same file.
// Each figure is the median of several runs; the ratios are judged against the targets.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "huge_midi.h"
#include "peer_timing.h"

namespace {

namespace fs = std::filesystem;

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
