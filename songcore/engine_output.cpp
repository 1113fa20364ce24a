// What each event sends, and the one routine every message to a MIDI output goes through.
// Called from the timer step, and from SetUpPlay for a track's start (program's thread).
#include <algorithm>
#include <cstdint>

#include "mm/midi_device.h"
#include "songcore/song.h"
#include "songcore/track.h"

namespace {
int Clamp(int v, int lo, int hi)
{
    return std::min(std::max(v, lo), hi);
}
} // namespace

int TSong::MidiOutMessage(mm::MidiOut* out, int status, int channel, int data1, int data2)
{
    if (!out)
        return 1;
    // A system message keeps its own status byte: a channel is never OR-ed into 0xF0.
    const int statusByte = status >= 0xF0 ? (status & 0xFF) : ((status & 0xF0) | (channel & 0x0F));
    const std::uint32_t packed = std::uint32_t(statusByte) | (std::uint32_t(data1 & 0x7F) << 8) |
                                 (std::uint32_t(data2 & 0x7F) << 16);
    out->ShortMsg(packed);
    return 0;
}

void TSong::SendSustain(int value)
{
    if (!hMidiOut)
        return;
    for (int ch = 0; ch < 16; ++ch) {
        if (!(wSustainDown & (1u << ch)))
            continue;
        const std::uint8_t message[3] = {std::uint8_t(0xB0 | ch), std::uint8_t(kSustainPedal), std::uint8_t(value & 0x7F)};
        hMidiOut->Send(message, 3);
    }
}

void TEvent::PlayOn()
{
}

void TNote::PlayOn()
{
    TTrack* track = GetTrack();
    if (!track)
        return;
    TSong* song = track->GetSong();
    nTranspose = static_cast<std::int8_t>(Clamp(track->GetTotTranspose(), -128, 127));
    nChannelOn = static_cast<std::uint8_t>(nChannel != 0 ? nChannel : track->GetChannel());
    const int key = Clamp(nPitch + nTranspose, 0, 127);
    // Velocities above 127 (song volume above 100) are limited to 127.
    const double scaled = double(nVelocity) * track->GetVolume() * song->GetVolume() / 1000.0;
    const int velocity = Clamp(static_cast<int>(scaled), 0, 127);
    song->MidiOutMessage(song->GetMidiOut(), 0x90, nChannelOn - 1, key, velocity);
}

void TNote::PlayOff()
{
    TTrack* track = GetTrack();
    if (!track)
        return;
    TSong* song = track->GetSong();
    const int key = Clamp(nPitch + nTranspose, 0, 127);
    // The channel of the note-on: a channel changed while the note sounds leaves none hanging.
    const int channel = nChannelOn != 0 ? nChannelOn : (nChannel != 0 ? nChannel : track->GetChannel());
    // The note-off the note was ended with: its release velocity, or a note-on of velocity 0.
    if (nRelease == kOffByNoteOn)
        song->MidiOutMessage(song->GetMidiOut(), 0x90, channel - 1, key, 0);
    else
        song->MidiOutMessage(song->GetMidiOut(), 0x80, channel - 1, key, nRelease);
}

void TCtrl::PlayOn()
{
    TTrack* track = GetTrack();
    if (!track)
        return;
    TSong* song = track->GetSong();
    const int channel = (nChannel != 0 ? nChannel : track->GetChannel()) - 1;
    song->MidiOutMessage(song->GetMidiOut(), d1, channel, d2, d3);
    // The pedal state of the play output, so that a stop or pause can lift it.
    if ((d1 & 0xF0) == 0xB0 && d2 == TSong::kSustainPedal) {
        const auto bit = static_cast<std::uint16_t>(1u << (channel & 0x0F));
        song->wSustainDown = d3 >= 64 ? std::uint16_t(song->wSustainDown | bit) : std::uint16_t(song->wSustainDown & ~bit);
    }
}

void TRawEvent::PlayOn()
{
    if (!IsSysEx() || nLength == 0)
        return; // meta events are the file's, not messages for a device
    TTrack* track = GetTrack();
    mm::MidiOut* out = track ? track->GetSong()->GetMidiOut() : nullptr;
    if (!out)
        return;
    if (nStatus == 0xF0) {
        // F0 form: F0 and the data after it (which end with F7 when the message is whole),
        // one block in one call: the byte before the data is the status.
        out->Send(pData, std::size_t(nLength) + 1);
        return;
    }
    // F7 form (an escape): sent only when its data are a whole system-exclusive message (F0 ..
    // F7) or a complete system common or real-time message; a continuation packet of a split
    // message has no meaning to a device on its own and is left out.
    const unsigned char first = pData[1];
    if (first == 0xF0 || (first > 0xF0 && first != 0xF7))
        out->Send(pData + 1, nLength);
}

void TInitTrack::PlayOn()
{
    tpTrack->PlayOn();
}
