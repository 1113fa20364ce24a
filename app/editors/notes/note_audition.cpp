// TNoteWindow: notes heard while editing. A note inserted or moved while the song is stopped
// sounds briefly (its pitch and velocity, on the track's channel and program) through the
// song's output device, which the window opens on the first such note and closes when play or
// recording is set up (they open the device themselves) and when the window closes. The menu's
// Hear Notes item (key N) turns it off. User-interface thread.
#include <cstdint>

#include "editors/notes/note_menu.h"
#include "editors/notes/note_window.h"
#include "frame/seq.h"
#include "mm/devices.h"
#include "mm/midi_message.h"
#include "songcore/songcore.h"
#include "ui/post_after.h"

namespace {
constexpr unsigned kHeardMs = 250;  // how long a heard note sounds
}  // namespace

void TNoteWindow::NoteHeard(int pitch, int velocity)
{
    if (!HearNotes || RecordTrack || !tpTrack || !Parent || SongBusy()) return;
    if (pitch < 0 || pitch > 127) return;
    if (!audition_) {
        audition_ = mm::Devices().OpenOutput(static_cast<int>(Parent->wDeviceOut) - 1);
        if (!audition_) return;  // no output: notes are not heard, editing goes on
    }
    const int ch = (tpTrack->GetChannel() - 1) & 0x0F;
    const int program = tpTrack->GetProgram();
    if (program >= 0 && program <= 127)
        audition_->ShortMsg(mm::PackShortMessage(static_cast<std::uint8_t>(0xC0 | ch), static_cast<std::uint8_t>(program)));
    audition_->ShortMsg(mm::PackShortMessage(static_cast<std::uint8_t>(0x90 | ch), static_cast<std::uint8_t>(pitch),
                                             static_cast<std::uint8_t>(velocity < 1 ? 1 : velocity > 127 ? 127 : velocity)));
    PostMessageAfter(Handle(), kHeardMs, PM_NOTEHEARDOFF, static_cast<WPARAM>((ch << 8) | pitch), 0);
}

void TNoteWindow::PMNoteHeardOff(TMessage& m)
{
    if (!audition_) return;
    const int ch = static_cast<int>(m.WParam >> 8) & 0x0F, pitch = static_cast<int>(m.WParam & 0x7F);
    audition_->ShortMsg(mm::PackShortMessage(static_cast<std::uint8_t>(0x80 | ch), static_cast<std::uint8_t>(pitch), 0));
}

void TNoteWindow::CloseAudition()
{
    if (!audition_) return;
    audition_->Reset();
    audition_.reset();
}

void TNoteWindow::CmdHear()
{
    HearNotes = !HearNotes;
    if (!HearNotes) CloseAudition();
}
