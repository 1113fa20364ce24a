#pragma once
// Value copies of what an edit changes: a track (its properties, and when asked its starting
// controllers and bars with every event and both lists of each bar, in their order) and the
// song's settings. Taking a copy only reads the song; putting one back rebuilds the track so
// that it is equal, event for event and list node for list node, to the track it was taken
// from. Program thread. Taking may run while the song plays (it reads what the timer step only
// reads); putting back only while it does not.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "songcore/export.h"
#include "songcore/meter.h"
#include "songcore/tempo_map.h"

class TTrack;
class TSong;

/// One event of a track image: a note, a controller or a kept event, as it sits in its bar.
struct SONGCORE_API TEventImage {
    Ticks start = 0;
    Ticks duration = 0; ///< notes; for a kept event its index in TTrackImage::raws
    std::int16_t type = 0; ///< EventType::Note, EventType::Ctrl or EventType::Raw
    std::int16_t pitch = 0;
    std::int16_t velocity = 0;
    unsigned char d1 = 0, d2 = 0, d3 = 0; ///< controllers; kept events: status and meta type in d1, d2;
                                          ///< notes: the note-off's place (TNote::nOffPlace) in d2, d3
    unsigned char release = 0; ///< notes: the note-off's velocity or TNote::kOffByNoteOn
    unsigned char channel = 0; ///< notes and controllers: own channel, 0 for the track's
    bool operator==(const TEventImage&) const = default;
};

/// The properties of a track a person edits or plays with.
struct SONGCORE_API TTrackProperties {
    std::string name;
    std::string instrument;
    int channel = 1;
    int transpose = 0;
    // Settings changed while listening: kept by a track put back in place (PutTrackImage with
    // listening false), restored with a track that comes back into the song.
    int mute = 0;
    int loop = 0;
    int volume = 10;
    bool operator==(const TTrackProperties&) const = default;
};

/// A copy of one track. Events are stored bar after bar; the lists of each bar refer to them
/// by their index in `events`.
struct SONGCORE_API TTrackImage {
    TTrackProperties properties;
    bool hasContent = false; ///< the members below were taken
    std::vector<TEventImage> starting; ///< starting controllers, in list order
    std::vector<TEventImage> events;
    std::vector<std::string> raws; ///< the data of the kept events, in the order of events
    std::vector<std::uint32_t> barEnd;        ///< bar i holds events [barEnd[i-1], barEnd[i])
    std::vector<std::uint32_t> unfinished;    ///< indices into events, bar after bar
    std::vector<std::uint32_t> unfinishedEnd; ///< bar i: unfinished [end[i-1], end[i])
    std::vector<std::uint32_t> ctrlList;      ///< indices into events, bar after bar
    std::vector<std::uint32_t> ctrlEnd;       ///< bar i: ctrlList [end[i-1], end[i])

    Ticks BarsNum() const { return static_cast<Ticks>(barEnd.size()); }
    /// Memory held by the copy, in bytes (what the edit history counts).
    std::size_t Bytes() const;
    bool operator==(const TTrackImage&) const = default;
};

/// The song's settings a person edits: title, tempo and its map, meter and its map, volume, transposition and the
/// program of every channel. The metronome, the master loop and the solo track are listening settings and
/// not part of it.
struct SONGCORE_API TSongSettings {
    std::string name;
    int tempo = 0;                ///< whole beats per minute, as displays show it
    std::int32_t tempoMicros = 0; ///< the tempo itself: microseconds per quarter note
    TMeter meter;                 ///< the meter at tick 0 (putting it back leaves the bars alone)
    bool meterEvent = true;       ///< the song has a time signature at tick 0
    bool tempoEvent = true;       ///< the song has a tempo event at tick 0
    int volume = 0;
    int transpose = 0;
    int programs[16] = {};
    std::uint32_t programsGiven = 0; ///< TSong::GetProgramsGiven
    std::vector<TTempoChange> tempoChanges; ///< the tempo map after tick 0
    std::vector<TMeterChange> meterChanges; ///< the meter map after tick 0 (bars are the tracks')
    bool operator==(const TSongSettings&) const = default;
};

/// A copy of track t: its properties, and its bars and starting controllers when content is set.
SONGCORE_API TTrackImage TakeTrackImage(const TTrack& t, bool content);
/// Makes t equal to image: the properties (mute, loop and volume only when listening is set)
/// and, when the image holds them, the bars and starting controllers. The display cursors are
/// moved back to the bars they showed when the track still has them. Not while playing.
SONGCORE_API void PutTrackImage(TTrack& t, const TTrackImage& image, bool listening);
SONGCORE_API TSongSettings TakeSongSettings(const TSong& s);
/// Makes the song's settings equal to settings. Not while playing.
SONGCORE_API void PutSongSettings(TSong& s, const TSongSettings& settings);
