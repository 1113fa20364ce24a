#pragma once
// --play's choices of playing in time with others: --clock-in N (follow the MIDI clock of input
// N) and --jack-transport follow|master. Main thread.
#include "cli/cli_modes.h"
#include "frame/sync_link.h"

class TCliTransport;
class TSong;

struct TCliSyncChoice {
    int clockIn = -1; ///< the input whose clock is followed; -1: none
    TSyncJack jack = TSyncJack::Off;
    bool Any() const { return clockIn >= 0 || jack != TSyncJack::Off; }
};

/// Reads the options: 0, or (reported) 64 for a value that is not one, an input not listed,
/// or two masters at once.
int CliSyncOptions(const TCliArgs& args, TCliSyncChoice& choice);
/// Plays song through transport with the choice: a follower waits for the master's start and
/// ends at the song's end, the master's stop or Ctrl+C; a JACK master rolls the transport with
/// the song. 0, 69 (reported) when the input or JACK is not there, 130 after Ctrl+C.
int CliPlaySynced(TCliTransport& transport, TSong& song, const TCliSyncChoice& choice);
