// TSeqWindow: the notifications from the engine and the editor windows, converted and passed
// on to the open windows by posting. Handled on the user-interface thread in posting order;
// the engine's state is read when a message is handled, which may be after it was posted.
#include "editors/history/song_edit.h"
#include "editors/events/event_open.h"
#include "editors/notes/note_open.h"
#include "frame/device_problems.h"
#include "frame/engine_link.h"
#include "songcore/position.h"
#include "frame/seq.h"
#include "frame/seq_messages.h"
#include "songcore/songcore.h"
#include "frame/tape.h"
#include "frame/window_registry.h"
#include "ui/provider.h"

namespace {
// Bar and beat of tick t, both from 0 as the windows' messages carry them, from the song's
// meter map (a beat is the bar's meter's denominator note).
struct TBarBeat {
    std::int32_t bar = 0;
    std::int32_t beat = 0;
};
TBarBeat Position(const TSong& s, LPARAM t)
{
    const TPosition p = PositionAt(s.MeterMap(), static_cast<Ticks>(t));
    return TBarBeat{p.bar - 1, p.beat - 1};
}
WPARAM W(std::int32_t v) { return static_cast<WPARAM>(v); }
}  // namespace

void TSeqWindow::PostToNoteWindows(unsigned msg, WPARAM w, LPARAM l)
{
    for (int i = 0; i < spSong->GetTracksNum(); ++i)
        if (TWindow* nw = NoteWindowOf(i)) nw->PostMessage(msg, w, l);
}

// Play and Record on a machine where the Devices menu found nothing: say why nothing happens.
const char* const kNoOutputText =
    "No MIDI output was found, so the song cannot be played. The built-in synth needs a SoundFont "
    "and an audio output: start a sound server or a JACK server, or set ZELMORA_AUDIO_WAV to play "
    "into a file, then start Zelmora again.";
const char* const kNoInputText =
    "No MIDI input was found, so nothing can be recorded. Connect a MIDI keyboard, or start the "
    "ALSA sequencer or a JACK server, then start Zelmora again.";
const char* const kNoDeviceCaption = "Zelmora";

void TSeqWindow::EndUnstartedRecording()
{
    TSongEngine& e = SongEngine();
    if (!spSong || !e.IsRecording(*spSong) || e.IsPlaying(*spSong)) return;
    // The recording's window goes before its track (it would otherwise point at it).
    CloseNoteWindow(*this, spSong->GetTracksNum());
    e.ForgetRecord(*spSong);
}

void TSeqWindow::PMStart(TMessage& m)
{
    if (!spSong) return;
    TSongEngine& e = SongEngine();
    if (!hasOutput_) {
        // A recording set up for this start cannot run without the playback's clock: it ends
        // here, with nothing stored, its input closed and its window gone.
        const bool recording = e.IsRecording(*spSong) && !e.IsPlaying(*spSong);
        if (recording) EndUnstartedRecording();
        const std::string text = std::string(kNoOutputText) + (recording ? " Nothing was recorded." : "") +
                                 "\n\nWhy: " + NoDevicesReason() + ".";
        ShowMessageBox(this, text, kNoDeviceCaption, MB_OK | MB_ICONINFORMATION);
        return;
    }
    // A start that arrives while the song already plays (a master-loop restart and a Play
    // click posted together) is stale: the first one won.
    if (e.IsPlaying(*spSong)) return;
    SettleNoteWindows(*this);
    EndStepInput();
    ApplyMetronome();
    GiveClockOutputs();
    e.SetUpPlay(*spSong, wDeviceOut);
    if (const int error = spSong->GetOutputError()) {
        // The output did not open (the built-in synth without its library, a port that went
        // away): nothing would sound, so nothing plays, and the box says why as the command
        // line does.
        e.Stop(*spSong);
        spSong->CloseDevices();
        const std::string text = "The song cannot be played: " + OutputDoesNotOpen(wDeviceOut, error) + ".";
        ShowMessageBox(this, text.c_str(), kNoDeviceCaption, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    SetSongRange();
    const TBarBeat p = Position(*spSong, m.LParam);
    lastTimeBar_ = p.bar;
    TapeDialog->PostMessage(PM_TIME, W(p.beat), p.bar);
    if (TWindow* w = BarWindow.Get()) w->PostMessage(PM_TIME, 0, p.bar);
    PostToNoteWindows(PM_START, W(p.beat), p.bar);
    if (e.IsRecording(*spSong))
        if (TWindow* w = NoteWindowOf(spSong->GetTracksNum())) w->PostMessage(PM_START, W(p.beat), p.bar);
    SyncSongStarts(static_cast<Ticks>(m.LParam));
    e.Play(*spSong);
    TellClockOutFailed();
}

void TSeqWindow::PMRecord(TMessage&)
{
    if (!hasInput_ && !KeyboardChosen()) {
        ShowMessageBox(this, kNoInputText, kNoDeviceCaption, MB_OK | MB_ICONINFORMATION);
        return;
    }
    if (!spSong) CmdFileNew();
    if (!spSong) return;
    TSongEngine& e = SongEngine();
    if (e.IsRecording(*spSong)) {
        if (e.IsPausing(*spSong)) e.Record(*spSong);
        return;
    }
    if (e.IsPlaying(*spSong)) return;
    SettleNoteWindows(*this);
    EndStepInput();
    const int n = e.SetUpRecord(*spSong, wDeviceOut, wDeviceInp, wDeviceMon);
    BeginLoopRecording();
    if (e.Record(*spSong)) OpenRecordNoteWindow(*this, n);
    else e.ForgetRecord(*spSong);
}

void TSeqWindow::PMTime(TMessage& m)
{
    if (!spSong) return;
    const TBarBeat p = Position(*spSong, m.LParam);
    TapeDialog->PostMessage(PM_TIME, W(p.beat), p.bar);
    if (lastTimeBar_ >= 0 && p.bar < lastTimeBar_) {
        // Back to the loop range's left edge.
        FollowLoopJump(static_cast<Ticks>(m.LParam));
        lastTimeBar_ = p.bar;
    }
    // The tracks' playing bars move on by the bars passed since the last position (one at
    // each bar line, more when the engine had to skip positions).
    const std::int32_t passed = lastTimeBar_ >= 0 ? std::max(0, p.bar - lastTimeBar_) : (p.beat == 0 ? 1 : 0);
    lastTimeBar_ = p.bar;
    for (std::int32_t i = 0; i < passed; ++i) SongEngine().UpdateCurrentPlay(*spSong);
    if (passed > 0)
        if (TWindow* w = BarWindow.Get()) w->PostMessage(PM_TIME, 0, p.bar);
    PostToNoteWindows(PM_TIME, W(p.beat), p.bar);
    TellEventWindows(*this, PM_TIME, 0, m.LParam);
    if (Sync) ShowSyncTempo();
}

// The notes come by value (app.h): the note itself may be gone by now. A note of a run that
// ended is not shown any more (the song may have been edited since).
void TSeqWindow::PMNote(TMessage& m)
{
    if (!spSong || !SongEngine().IsPlaying(*spSong)) return;
    const TPostedNote n = UnpackPostedNote(m.WParam, m.LParam);
    if (n.track >= spSong->GetTracksNum()) return;
    if (TWindow* w = NoteWindowOf(n.track)) w->PostMessage(m.Msg, m.WParam, m.LParam);
}

// A recorded note goes to the recording's window (the track past the last), while recording.
void TSeqWindow::PMRecordNote(TMessage& m)
{
    if (!spSong || !SongEngine().IsRecording(*spSong)) return;
    const TPostedNote n = UnpackPostedNote(m.WParam, m.LParam);
    if (n.track != spSong->GetTracksNum()) return;
    WPARAM w = m.WParam;
    LPARAM l = m.LParam;
    FoldRecordedNote(w, l);  // a cycle's passes are drawn in the loop range
    if (TWindow* nw = NoteWindowOf(n.track)) nw->PostMessage(m.Msg, w, l);
}

void TSeqWindow::PMStop(TMessage& m)
{
    if (!spSong) return;
    TSongEngine& e = SongEngine();
    const TBarBeat p = Position(*spSong, m.LParam);
    lastTimeBar_ = -1;
    TapeDialog->PostMessage(PM_STOP, W(p.beat), m.LParam);
    SyncSongStopped(e.IsPausing(*spSong));
    if (!e.IsPausing(*spSong)) {
        e.ClearCurrentPlay(*spSong);
        if (TWindow* w = BarWindow.Get()) w->PostMessage(PM_STOP, 0, p.bar);
        PostToNoteWindows(PM_STOP, W(p.beat), p.bar);
        TellEventWindows(*this, PM_STOP, 0, m.LParam);
    }
    if (e.IsRecording(*spSong)) {
        const int n = spSong->GetTracksNum();
        if (TWindow* w = NoteWindowOf(n)) {
            w->PostMessage(PM_STOP, W(p.beat), p.bar);
            w->PostMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
        }
        TLoopStored stored;
        {
            TSongEdit edit(*this);
            e.StoreRecord(*spSong);
            // A plain recording is track n; one over the loop range may become takes or go
            // into a track (seq_loop.cpp).
            stored = StoreLoopRecording(edit, n, static_cast<Ticks>(m.LParam));
        }
        for (int t : stored.inserted) QuantizeTake(t);
        SetSongRange();
        spSong->SetFileModify();
        for (int t : stored.inserted) {
            if (TWindow* w = TrackWindow.Get()) w->PostMessage(PM_CHANGETRACK, CHANGETRACK_INSERTED, t);
            if (TWindow* w = BarWindow.Get()) w->PostMessage(PM_CHANGETRACK, CHANGETRACK_INSERTED, t);
        }
        if (stored.changed >= 0) {
            PostMessage(PM_CHANGEBARS, W(stored.changed), 0);
        }
        if (!stored.refusal.empty()) ShowMessageBox(this, stored.refusal, "Cycle Recording", MB_OK | MB_ICONINFORMATION);
    }
}

void TSeqWindow::PMChangeTrack(TMessage& m)
{
    if (!spSong) return;
    SetSongRange();
    if (m.WParam == CHANGETRACK_CHANGED) {
        if (TWindow* w = BarWindow.Get()) w->PostMessage(PM_CHANGETRACK, CHANGETRACK_CHANGED, m.LParam);
        if (TWindow* w = NoteWindowOf(static_cast<int>(m.LParam & 0xFFFF))) w->PostMessage(PM_CHANGETRACK, CHANGETRACK_CHANGED, m.LParam);
    }
    spSong->SetFileModify();
}

void TSeqWindow::PMChangeBars(TMessage& m)
{
    if (!spSong) return;
    SetSongRange();
    if (TWindow* w = TrackWindow.Get()) w->PostMessage(PM_CHANGEBARS, m.WParam, m.LParam);
    if (TWindow* w = BarWindow.Get()) w->PostMessage(PM_CHANGEBARS, m.WParam, m.LParam);
    if (TWindow* w = NoteWindowOf(m.WParam)) w->PostMessage(PM_CHANGEBARS, m.WParam, m.LParam);
    spSong->SetFileModify();
}

void TSeqWindow::PMChangeNote(TMessage& m)
{
    if (!spSong) return;
    if (TWindow* w = BarWindow.Get()) w->PostMessage(PM_CHANGEBARS, m.WParam, m.LParam);
    SetSongRange();
    spSong->SetFileModify();
}
