// The yardstick of bench_midifile_peer: portsmf (a C++ Standard MIDI File library) reads a file
// into its sequence and writes it out again. Usage: midifile_rw_portsmf IN OUT [REPEAT]
#include <cstdio>
#include <cstdlib>
#include <cstring> // allegro.h uses memcpy without including it

#include <allegro.h>

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: midifile_rw_portsmf IN OUT [REPEAT]\n");
        return 2;
    }
    const int repeat = argc > 3 ? std::atoi(argv[3]) : 1;
    for (int i = 0; i < repeat; ++i) {
        Alg_seq seq(argv[1], true);
        if (seq.get_read_error() != alg_no_error) {
            std::fprintf(stderr, "midifile_rw_portsmf: %s: read failed (%d)\n", argv[1], int(seq.get_read_error()));
            return 1;
        }
        if (!seq.smf_write(argv[2])) {
            std::fprintf(stderr, "midifile_rw_portsmf: %s: write failed\n", argv[2]);
            return 1;
        }
    }
    return 0;
}
