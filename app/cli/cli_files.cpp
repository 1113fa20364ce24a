// --listing FILE: the reader's listing lines on standard output, exit status the reader's code.
// --convert IN OUT: reads IN and writes OUT; exit status the reader's code, else the writer's.
#include <cstdio>

#include "cli/cli_import.h"
#include "cli/cli_io.h"
#include "cli/cli_modes.h"
#include "core/listbox.h"

int CliListing(const TCliArgs& args)
{
    TSong song(0);
    TStringListBox list;
    const int code = CliReadSong(args.words[0], song, &list);
    for (const std::string& line : list.Lines())
        std::printf("%s\n", line.c_str());
    return std::fflush(stdout) == 0 || code != 0 ? code : cli_exit::kIoError;
}

int CliConvert(const TCliArgs& args)
{
    TSong song(0);
    if (const int code = CliReadSongSplitting(args.words[0], song))
        return code;
    return CliSaveSong(args.words[1], song);
}
