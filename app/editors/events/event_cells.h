#pragma once
// The cells of a row of the event list: their texts, which of them can be edited, and what a
// typed text makes of the event's values. Plain functions on values, without Qt or windows;
// any thread.
#include <string>
#include <string_view>

#include "songcore/meter_map.h"
#include "songcore/track_events.h"

/// The columns of the list, in order.
enum TEventColumn : int {
    EVCOL_POSITION,
    EVCOL_KIND,
    EVCOL_CHANNEL,
    EVCOL_NUMBER, ///< pitch, controller number, program, key, meta type
    EVCOL_VALUE,  ///< velocity, controller value, bend, pressure, bytes, text
    EVCOL_LENGTH, ///< a note's length in ticks
    EVCOL_COUNT,
};

/// The column's heading: "Position", "Kind", "Channel", "Number", "Value", "Length".
const char* EventColumnHeading(int column);
/// The name of pitch p with its octave, as the note window's names column counts them
/// (middle C, 60, is "C0"; 61 "C#0"; 59 "B-1").
std::string PitchWithOctave(int p);
/// The General MIDI name of controller number n, or "" when it has none.
const char* ControllerName(int n);
/// Whether a meta event of this type holds text (text, copyright, names, lyric, marker, ...).
bool IsTextMeta(int type);

/// The text of a cell of v. trackChannel is the channel a message without its own is sent on.
std::string EventCellText(const TEventValues& v, int column, const TMeterMap& map, int trackChannel);
/// The text an edit of the cell starts with (whole bytes and texts, numbers without names).
std::string EventCellEditText(const TEventValues& v, int column, const TMeterMap& map, int trackChannel);
/// Whether the cell of an event of this kind can be edited.
bool EventCellEditable(TEventKind kind, int column);
/// Puts what was typed into the cell into v: "" when taken (v changed), else the sentence
/// that says why not (v unchanged). The values are checked as CheckEventValues checks them.
std::string ApplyEventCell(TEventValues& v, int column, std::string_view text, const TMeterMap& map);
/// The values a new event of this kind gets at tick start: middle C for a quarter note at
/// velocity 100, controller 7 at 100, program 0, no bend, pressure 0, the General MIDI reset
/// message F0 7E 7F 09 01 F7, an empty marker.
TEventValues NewEventValues(TEventKind kind, Ticks start, Ticks division);
/// The kind a typed answer names: a kind's name or its first letters, case aside ("note",
/// "ctrl", "program", "bend", "pressure", "key", "sysex", "meta"). False when it names none.
bool ParseEventKind(std::string_view text, TEventKind& kind);
