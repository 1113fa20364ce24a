// The command-line modes are built with the MIDI file tools; until then every mode reports
// that it is not available.
#include "command_line.h"

#include <cstdio>
#include <cstring>

bool IsCommandLineMode(int argc, char** argv) { return argc > 1 && std::strncmp(argv[1], "--", 2) == 0; }

int RunCommandLineMode(int, char** argv)
{
    std::fprintf(stderr, "zelmora: %s: this command-line mode is not available in this build\n", argv[1]);
    return 2;
}
