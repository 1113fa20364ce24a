/*
 * Turns one listing event into its line of text, so the string list and the compact records give
 * identical lines. Most kinds start with the decimal delta, then fixed words and their bytes in
 * hexadecimal without padding.
 */
#include "midifile/listing_kind.h"

namespace {
constexpr const char* kPlusLine = "+++++++++++++++++++++++++++++++++++++";
} // namespace

void FormatListingEvent(TListLine& line, const TListingEvent& e)
{
    switch (e.kind) {
    // Text lines are held as strings by their owners, so nothing is appended.
    case TListingKind::Text:
        break;
    case TListingKind::PlusLine:
        line.Text(kPlusLine);
        break;
    case TListingKind::NewTrack:
        line.Text(" NEW TRACK");
        break;
    case TListingKind::NoteOn:
        line.Dec(e.delta).Text(" Note On : ").Hex(e.status).Text(" ").Hex(e.d1).Text(" ").Hex(e.d2);
        break;
    case TListingKind::NoteOff:
        line.Dec(e.delta).Text(" Note Off : ").Hex(e.status).Text(" ").Hex(e.d1).Text(" ").Hex(e.d2);
        break;
    case TListingKind::MidiEvent:
        // The three bytes are packed into one number, status lowest: status 0xB0, d1 0x07 and d2
        // 0x64 give 0x6407B0, printed as 6407b0.
        line.Dec(e.delta).Text(" Midi Event : ").Hex(unsigned(e.status) + unsigned(e.d1) * 0x100 + unsigned(e.d2) * 0x10000, 6);
        break;
    case TListingKind::NoteOffMissingOn:
        line.Dec(e.delta).Text(" NOTE OFF MISSING NOTE ON-IGNORE");
        break;
    case TListingKind::NoteOnMissingOff:
        line.Dec(e.delta).Text(" NOTE ON MISSING NOTE OFF");
        break;
    case TListingKind::BadDataByte:
        line.Dec(e.delta).Text(" BAD DATA BYTE-IGNORE : ").Hex(e.status).Text(" ").Hex(e.d1).Text(" ").Hex(e.d2);
        break;
    case TListingKind::SystemMessage:
        line.Dec(e.delta).Text(" SYSTEM MESSAGE ").Hex(e.status).Text("-IGNORE");
        break;
    case TListingKind::DataByteWithoutStatus:
        line.Dec(e.delta).Text(" DATA BYTE WITHOUT STATUS-IGNORE : ").Hex(e.status);
        break;
    }
}
