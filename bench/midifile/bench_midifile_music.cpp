// Reading and writing a large file shaped like music (music_midi.h: 3 million notes in chords
// that overlap, notes of one pitch overlapping, release velocities, controllers), each as a
// whole process timed by /usr/bin/time -v: our reader and writer (midifile_rw_zelmora) against
// portsmf (midifile_rw_portsmf). The median of several runs; targets: CPU <= 0.5, peak <= 1.0.
// Usage: bench_midifile_music [RUNS]; bench_midifile_music --write FILE writes the file only
// (to profile the reader and writer on it).
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "music_midi.h"
#include "peer_timing.h"

int main(int argc, char** argv)
{
    namespace fs = std::filesystem;
    if (argc == 3 && std::string(argv[1]) == "--write")
        return WriteMusicFile(argv[2]) ? 0 : 1;
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    char pattern[] = "/tmp/zelmora_music_XXXXXX";
    if (!mkdtemp(pattern)) {
        std::perror("bench_midifile_music: mkdtemp");
        return 1;
    }
    const fs::path dir = pattern;
    const fs::path music = dir / "music.mid";
    if (!WriteMusicFile(music.string())) {
        std::fprintf(stderr, "bench_midifile_music: cannot write %s\n", music.c_str());
        return 1;
    }
    const std::string ours = ZELMORA_RW, peer = PORTSMF_RW, out = (dir / "out.mid").string();
    std::printf("Read + write of a file shaped like music (16 tracks of 4-note chords every 60 ticks at 480 a beat,\n"
                "notes of 50-230 ticks, 3 million notes, %.1f MB), whole process, median of %d runs\n"
                "(ours / portsmf; targets: CPU <= 0.5, peak <= 1.0)\n",
                double(fs::file_size(music)) / 1e6, runs);
    const auto [a, b] = Compare({ours, music.string(), out, "1"}, false, {peer, music.string(), out, "1"}, runs, dir);
    const double cpuRatio = a.cpu / b.cpu, rssRatio = a.rssMb / b.rssMb;
    std::printf("%-12s | cpu %6.2f s / %6.2f s = %5.2f %s | wall %6.2f s / %6.2f s = %5.2f | peak %7.1f MB / %7.1f MB = %5.2f %s%s\n",
                "music.mid", a.cpu, b.cpu, cpuRatio, Verdict(cpuRatio <= 0.5), a.wall, b.wall, a.wall / b.wall, a.rssMb,
                b.rssMb, rssRatio, Verdict(rssRatio <= 1.0), a.ok && b.ok ? "" : " (a run failed)");
    fs::remove_all(dir);
    return a.ok && b.ok ? 0 : 1;
}
