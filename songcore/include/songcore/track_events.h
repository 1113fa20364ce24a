#pragma once
// Every event of a track as plain values at absolute ticks: notes, the channel messages the
// model keeps as controllers (controllers, program changes, pitch bends, channel and key
// pressure) and the kept system-exclusive and meta events. Finding them, putting new ones in,
// taking them out and changing them, keeping each bar's chain and controller list in order and
// every note listed in the bars it reaches; and the checks that hold a value to what MIDI
// allows, each refusal a sentence a person can read. The starting events of a track (the
// controllers and kept events of tick 0 it sends at its start) count as events at tick 0, in
// front of those of its first bar. Program thread, only while the song does not play (the
// timer step walks the bars then); the value checks and the byte texts on any thread.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "songcore/event.h"

class TTrack;

/// What an event is, as a person sees it.
enum class TEventKind : std::uint8_t {
    Note,
    Controller,      ///< B0: controller number, value
    ProgramChange,   ///< C0: program
    PitchBend,       ///< E0: -8192 .. 8191
    ChannelPressure, ///< D0: value
    PolyPressure,    ///< A0: key, value
    SysEx,           ///< a system-exclusive message (F0 form, or a file's F7 form)
    Meta,            ///< a kept meta event (text, marker, key signature, ...)
};
inline constexpr int kEventKinds = 8;

/// The kind's name: "Note", "Controller", "Program change", "Pitch bend", "Channel pressure",
/// "Key pressure", "System exclusive", "Meta event".
SONGCORE_API const char* EventKindName(TEventKind kind);
/// The kind of e (a note, a TCtrl or a TRawEvent; anything else counts as Meta).
SONGCORE_API TEventKind EventKindOf(const TEvent& e);
/// Whether events of this kind have a channel.
inline bool HasChannel(TEventKind kind)
{
    return kind != TEventKind::SysEx && kind != TEventKind::Meta;
}

/// An event as values.
struct SONGCORE_API TEventValues {
    TEventKind kind = TEventKind::Note;
    Ticks start = 0; ///< the absolute tick in its track
    int channel = 0; ///< channel messages: own channel 1 .. 16, or 0: the track's
    /// Note: the pitch; Controller: its number; PolyPressure: the key; ProgramChange: the
    /// program; Meta: the meta type; PitchBend, ChannelPressure, SysEx: 0.
    int number = 0;
    /// Note: the velocity; Controller, PolyPressure, ChannelPressure: the value; PitchBend:
    /// -8192 .. 8191 (0: centre); ProgramChange, Meta, SysEx: 0.
    int value = 0;
    Ticks duration = 0; ///< Note: its length in ticks
    /// SysEx: the whole message as sent, its status first (F0 ... F7, or a file's F7 form);
    /// Meta: the data after the length.
    std::vector<unsigned char> bytes;
    bool operator==(const TEventValues&) const = default;
};

/// An event of a track and its absolute start tick.
struct SONGCORE_API TEventAt {
    TEvent* event = nullptr;
    Ticks start = 0;
    explicit operator bool() const { return event != nullptr; }
};

/// The values of e, which starts at absolute tick start.
SONGCORE_API TEventValues ValuesOf(const TEvent& e, Ticks start);
inline TEventValues ValuesOf(const TEventAt& e)
{
    return ValuesOf(*e.event, e.start);
}

// Finding.

/// Every event of t that starts in [from, to), in the track's order: time order, and within a
/// tick the order they are played in (the starting events first at tick 0).
SONGCORE_API std::vector<TEventAt> TrackEventsIn(const TTrack& t, Ticks from, Ticks to);
/// The events of t at tick, in that order.
SONGCORE_API std::vector<TEventAt> TrackEventsAt(const TTrack& t, Ticks tick);
/// The first event of t at tick of like's kind and, for a channel message, like's channel and
/// number (pitch, controller number, key); for a meta event like's type; any system-exclusive
/// message. An empty TEventAt when there is none.
SONGCORE_API TEventAt FindTrackEvent(const TTrack& t, Ticks tick, const TEventValues& like);
/// The number of events of t (every kind).
SONGCORE_API std::size_t CountTrackEvents(const TTrack& t);

// Changing. Each takes values that CheckEventValues accepts (others are refused: nothing is
// changed and the result is empty). Bars are added at the track's end when an event or a
// note's sound reaches past it, and the song's length follows.

/// Puts a new event with values v into t: a note stays a note of its own (as the note
/// commands place them), a channel message or kept event goes after those of its tick.
/// Returns the new event and its start.
SONGCORE_API TEventAt InsertTrackEvent(TTrack& t, const TEventValues& v);
/// Takes e (an event of t) out of t and deletes it. Returns false, changing nothing, when e is
/// not an event of t.
SONGCORE_API bool RemoveTrackEvent(TTrack& t, TEvent* e);
/// Gives e (an event of t at absolute tick e.start) the values v. An event whose start stays
/// and whose kind stays within its class (note; channel message; the same kept status and
/// meta type) is changed where it is, keeping its place among the events of its tick;
/// otherwise it is taken out and a new event put in. Returns the event that holds v now
/// (empty when refused).
SONGCORE_API TEventAt ChangeTrackEvent(TTrack& t, TEventAt e, const TEventValues& v);

// Checks. Each returns "" when the value is good, else the sentence that says why not.

/// The whole set of values: start not negative, channel 0 .. 16, pitch, controller number,
/// key, program and values 0 .. 127 (velocity 1 .. 127), pitch bend -8192 .. 8191, length not
/// negative, a system-exclusive message F0 .. F7 with data bytes below 0x80 between them, a
/// meta type 0 .. 127 that is neither tempo, time signature nor end of track.
SONGCORE_API std::string CheckEventValues(const TEventValues& v);
/// A 7-bit value of what (e.g. "The velocity"): low .. high.
SONGCORE_API std::string CheckRange(const char* what, long long value, long long low, long long high);
/// A system-exclusive message as sent, status first.
SONGCORE_API std::string CheckSysEx(std::span<const unsigned char> message);

// Byte texts.

/// Reads hexadecimal bytes separated by spaces ("F0 7E 7F 09 01 F7"; commas also separate,
/// a "0x" in front is allowed) into bytes. Returns "" or the sentence naming the bad word.
SONGCORE_API std::string ParseHexBytes(std::string_view text, std::vector<unsigned char>& bytes);
/// The bytes as "F0 7E 7F 09 01 F7" (upper case, one space between).
SONGCORE_API std::string FormatHexBytes(std::span<const unsigned char> bytes);
/// The name of a meta event type ("Text", "Marker", "Key signature", ...; "Meta event" for others).
SONGCORE_API const char* MetaTypeName(int type);
