// --listing FILE: the reader's listing lines on standard output as they are read, exit status the reader's code.
// --convert IN OUT: reads IN and writes OUT; exit status the reader's code, else the writer's
// (64 for a wrong edit option: nothing is read then; or for an edit the song refuses: nothing
// is written then).
#include <cstdio>

#include "cli/cli_edit.h"
#include "cli/cli_import.h"
#include "cli/cli_io.h"
#include "cli/cli_modes.h"
#include "core/listbox.h"

int CliListing(const TCliArgs& args)
{
    TSong song(0);
    // Each line goes out as the reader gives it: none is kept.
    TStreamListBox list(stdout);
    const int code = CliReadSong(args.words[0], song, &list);
    const int written = CliFinishOutput();
    return code != 0 ? code : list.Good() ? written : cli_exit::kIoError;
}

int CliConvert(const TCliArgs& args)
{
    TCliEdits edits;
    if (!ParseCliEdits(args, edits))
        return cli_exit::kUsage;
    TSong song(0);
    if (const int code = CliReadSongSplitting(args.words[0], song))
        return code;
    if (const int code = ApplyCliEdits(song, edits, args.words[0]))
        return code;
    return CliSaveSong(args.words[1], song);
}
