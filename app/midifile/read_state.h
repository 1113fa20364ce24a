#pragma once
// What one ReadStream call keeps while it walks the chunks. The walk runs twice: a first,
// dry pass that only finds the meter in force at tick 0 (so that every track is built on its
// bar length), then the pass that lists and builds.
#include <cstdint>
#include <vector>

#include "core/listbox.h"
#include "midifile/listing_kind.h"
#include "songcore/songcore.h"

class TListingRecords;

struct TReadState {
    TListBox* List = nullptr;
    TListingRecords* Records = nullptr; ///< List itself when it keeps compact records, else null
    bool Dry = false;             ///< the first pass: parse only, no listing, no model
    /// The first pass stops at the first event that starts beyond this position (the last
    /// place in the file where the bytes FF 58 are).
    std::int64_t DryUntil = -1;

    TTrack* tpCurrent = nullptr;  ///< the track being built, null before the first MTrk chunk
    /// The notes sounding on one channel and pitch in this chunk, earliest first: a note-off
    /// ends the earliest (first in, first out), so overlapping notes of one pitch stay apart.
    struct TSounding {
        std::vector<TNote*> notes;
        std::size_t head = 0;     ///< notes before it have ended
        bool Empty() const { return head == notes.size(); }
    };
    /// Indexed by channel (0 .. 15) × 128 + pitch; made for the pass that builds.
    std::vector<TSounding> Sounding;
    int nSounding = 0;            ///< notes sounding in all of Sounding
    std::int64_t PlaceTick = -1;  ///< the tick of the events counted in Places
    int Places = 0;               ///< events of the track built at PlaceTick so far
    /// The place of an event built now among the track's events of its tick (0: first).
    int Place()
    {
        if (ChunkTime != PlaceTick) {
            PlaceTick = ChunkTime;
            Places = 0;
        }
        return Places++;
    }
    bool NameRead = false;        ///< the chunk's first name event (FF 03) was read
    bool InstrumentRead = false;  ///< the chunk's first instrument event (FF 04) was read
    std::vector<unsigned char> Bytes; ///< the data of the kept event being read
    int RunStatus = 0;            ///< last status byte read; 0 at each chunk
    bool TwoDataBytes = false;    ///< the running status has two data bytes
    bool FirstEvent = false;      ///< no channel message read yet in this chunk
    bool EndOfTrack = false;
    bool TrackCut = false;        ///< the model budget ran out: the rest of the chunk is not built
    bool TooLong = false;         ///< an event lies at or past TickLimit: the file is refused
    bool AnyTrackCut = false;     ///< some chunk was cut by the budget: the file is refused
    int nTrk = 0;                 ///< chunks read so far (MTrk or not)
    long nDelta = 0;              ///< delta time of the current event
    std::int64_t ChunkTime = 0;   ///< absolute tick of the current event in its chunk
    std::vector<TTempoChange> Tempi; ///< tempo changes after tick 0, in the order read
    std::vector<TMeterChange> Meters; ///< meter changes after tick 0, in the order read
    std::int64_t ChunkEnd = -1;   ///< where the chunk's length says it ends; -1 when unusable

    /// Bars and unfinished-list entries the model may still gain (each note crossing a bar
    /// line costs one): a floor plus one per byte of the file, so that a small file cannot
    /// make the reader take memory out of proportion to it.
    std::int64_t Budget = 0;
    /// The song's bars, fixed for the pass that builds (the meter map is the file's whole one,
    /// found by the first pass); null in the first pass.
    const TMeterMap* Bars = nullptr;
    /// The first tick of the first bar that would end past kNeverTicks: a song's length (bars
    /// times the bar length) must fit its 32-bit ticks, so no event may lie at or after it.
    std::int64_t TickLimit = 0;
    /// The bar Charge last met: its number and its ticks [BarFrom, BarTo). Most events fall in
    /// the bar of the event before, which then costs no division. It depends on the ticks
    /// alone (the bars are fixed for the pass), so every track may use it.
    std::int64_t BarIndex = 0, BarFrom = 0, BarTo = 0;

    TMeter StartMeter;            ///< first pass: the last usable meter read at tick 0
    bool HasStartMeter = false;   ///< first pass: a usable meter stands at tick 0
};

/// Lists a frequent line: as a record when the list keeps records, else formatted and added as
/// text. Nothing in the dry pass.
void ListEvent(TReadState& s, const TListingEvent& e);
