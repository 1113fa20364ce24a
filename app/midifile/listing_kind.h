#pragma once
// The reader's frequent listing lines as a kind and up to four numbers, and the one function
// that turns them into text. The reader formats them when its list keeps strings; a compact
// listing (listing_records.h) keeps the numbers and formats a line only when it is shown, so
// both give the same text, character for character.
#include <cstdint>

#include "midifile/list_line.h"

enum class TListingKind : std::uint8_t {
    Text,                  ///< a line kept as text (names, tempi, errors): not formatted here
    PlusLine,              ///< "+++…+" (37 plus signs), around each " NEW TRACK"
    NewTrack,              ///< " NEW TRACK"
    NoteOn,                ///< "D Note On : s p v"
    NoteOff,               ///< "D Note Off : s p v"
    MidiEvent,             ///< "D Midi Event : vvvvvv" (s + d1 * 0x100 + d2 * 0x10000, 6 hex digits)
    NoteOffMissingOn,      ///< "D NOTE OFF MISSING NOTE ON-IGNORE"
    NoteOnMissingOff,      ///< "D NOTE ON MISSING NOTE OFF"
    BadDataByte,           ///< "D BAD DATA BYTE-IGNORE : s d1 d2"
    SystemMessage,         ///< "D SYSTEM MESSAGE s-IGNORE"
    DataByteWithoutStatus, ///< "D DATA BYTE WITHOUT STATUS-IGNORE : s"
};

/// One frequent line: its kind, the event's delta time and up to three bytes (status, data).
struct TListingEvent {
    TListingKind kind = TListingKind::Text;
    std::uint32_t delta = 0;
    std::uint8_t status = 0;
    std::uint8_t d1 = 0;
    std::uint8_t d2 = 0;
};

/// Appends the text of e to line (nothing for TListingKind::Text).
void FormatListingEvent(TListLine& line, const TListingEvent& e);
