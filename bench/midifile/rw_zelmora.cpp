// Reads a Standard MIDI File into the song model and writes the song out again, as the program's
// File Open and File Save do, without a listing. Timed as a whole process by bench_midifile_peer.
// Usage: midifile_rw_zelmora IN OUT [REPEAT]
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "bench_io.h"

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: midifile_rw_zelmora IN OUT [REPEAT]\n");
        return 2;
    }
    const int repeat = argc > 3 ? std::atoi(argv[3]) : 1;
    for (int i = 0; i < repeat; ++i) {
        auto song = std::make_unique<TSong>(0);
        TBenchIO io(song.get());
        if (const int code = io.ReadFile(argv[1], 0, nullptr)) {
            std::fprintf(stderr, "midifile_rw_zelmora: %s: read failed (%d)\n", argv[1], code);
            return 1;
        }
        if (const int code = io.SaveFile(argv[2])) {
            std::fprintf(stderr, "midifile_rw_zelmora: %s: write failed (%d)\n", argv[2], code);
            return 1;
        }
    }
    return 0;
}
