#pragma once
// The bar commands on the song's time line: cut, copy, paste (insert and merge) and insert
// empty bars of one track, with the song's meter map and tempo map edited with the bars.
//
// The rule: bar i of every track is the meter map's bar i. A command that removes bars of a
// track (cut) takes the meters of those bars out of the map, and one that adds bars (paste
// insert, insert empty) puts the meters of the new bars into it (a pasted bar keeps the meter it
// was copied with; an empty bar gets the meter of the bar it is inserted in front of). The
// other tracks keep their events in their bars, each at its ticks from its bar's start, in the
// bars' new meters. A tempo change inside cut bars goes with them (and comes back with a paste
// of those bars), one after them moves with the music; bars inserted move the changes from
// their place on by their length. Merge and clear leave both maps as they are (merge puts the
// clipboard's tempo changes at their places in the bars merged into). Where an event would lie
// past the end of its bar in the new map, the command is refused and nothing changes.
// Program thread, not while the song plays.
#include <cstdint>
#include <string>
#include <vector>

#include "songcore/export.h"
#include "songcore/meter.h"
#include "songcore/tempo_map.h"

class TSong;
class TTrack;

/// What bars copied or cut carry besides their events: each bar's meter and length (a bar cut
/// short by a meter change keeps its length) and the tempo changes inside them, their ticks
/// counted from the first bar's start.
struct SONGCORE_API TBarClip {
    std::vector<TMeter> meters;
    std::vector<Ticks> lengths;
    std::vector<TTempoChange> tempi;
    Ticks Length() const;
};

/// The clip of count bars of the song's time line from bar first (from 0).
SONGCORE_API TBarClip ClipOfBars(const TSong& song, std::int32_t first, std::int32_t count);

/// Cuts count bars from bar first (from 0) of track t into clipboard (a new, empty track of the
/// song) and clip. Returns "" when done, or the sentence saying why nothing was changed.
SONGCORE_API std::string CutSongBars(TSong& song, int t, std::int32_t first, std::int32_t count, TTrack& clipboard,
                                     TBarClip& clip);
/// Pastes clipboard (with clip) into track t at bar place (from 0; past the last bar: at the
/// end): inserted in front of that bar, or merged into the bars from it on. Returns "" or why
/// nothing was changed.
SONGCORE_API std::string PasteSongBars(TSong& song, int t, std::int32_t place, const TTrack& clipboard,
                                       const TBarClip& clip, bool merge);
/// Inserts count empty bars into track t in front of bar place (from 0; past the last bar: at
/// the end). Returns "" or why nothing was changed.
SONGCORE_API std::string InsertEmptySongBars(TSong& song, int t, std::int32_t place, std::int32_t count);
