// TNoteWindow: step input. While it is on, the window holds the chosen input (a MIDI port or
// the computer keyboard) open; each note or chord played there enters at the cursor with the
// step length (the snap value; a quarter note with the snap off) and moves the cursor on. A
// chord is the keys pressed before the first of them is released. Tab enters a rest, Backspace
// takes the last step back. Each step that changes the track is one step of history. The
// input's callback runs on the input's thread and only posts to the window.
// User-interface thread (except StepThunk).
#include <algorithm>

#include "editors/history/song_edit.h"
#include "editors/notes/note_menu.h"
#include "app.h"
#include "editors/notes/note_rulers.h"
#include "editors/notes/note_view.h"
#include "editors/notes/note_window.h"
#include "frame/seq.h"
#include "mm/devices.h"
#include "songcore/songcore.h"
#include "songcore/track_notes.h"
#include "ui/scroller.h"

namespace {
constexpr TColor kStepCursor = RGB(230, 110, 0);  // apart from the blue notes, the red play and the green grid

// The input's thread: note-ons and note-offs go to the window as posted messages.
void StepThunk(void* context, const std::uint8_t* bytes, std::size_t size, std::uint32_t)
{
    if (size < 3) return;
    const int type = bytes[0] & 0xF0;
    if (type != 0x80 && type != 0x90) return;
    const auto hwnd = static_cast<HWND>(reinterpret_cast<std::uintptr_t>(context));
    PostMessage(hwnd, PM_STEPMIDI, 0, LPARAM(bytes[0]) | (LPARAM(bytes[1]) << 8) | (LPARAM(bytes[2]) << 16));
}
}  // namespace

void TNoteWindow::CmdStepInput()
{
    if (StepInputOn()) {
        StopStepInput();
        return;
    }
    if (!tpTrack || RecordTrack || !Parent || !MayEditNotes()) return;
    if (Parent->wDeviceInp == 0xFFFF) {
        SetStatusText("Step input needs an input: choose one in Devices > Input");
        return;
    }
    // One window at a time holds the input.
    if (TNoteWindow* other = Parent->StepInputWindow.Get(); other && other != this) other->StopStepInput();
    int error = 0;
    void* context = reinterpret_cast<void*>(static_cast<std::uintptr_t>(Handle()));
    stepIn_ = mm::Devices().OpenInput(Parent->wDeviceInp, &StepThunk, context, &error);
    if (!stepIn_ || !stepIn_->Start()) {
        stepIn_.reset();
        SetStatusText("Step input: the input does not open (error " + std::to_string(error) + ")");
        return;
    }
    Parent->StepInputWindow = this;
    const TGrid grid = Grid();
    stepCursor_ = PasteTick >= 0 ? NearestGridLine(grid, Ruler(), PasteTick) : 0;
    steps_.clear();
    chord_.clear();
    std::fill(std::begin(stepHeld_), std::end(stepHeld_), false);
    SetStatusText("Step input: play notes; Tab rest, Backspace back");
    NoteViewWindow->Invalidate(false);
}

void TNoteWindow::StopStepInput()
{
    if (!stepIn_) return;
    stepIn_.reset();  // once it returns, the input posts nothing more
    chord_.clear();
    SetStatusText("");
    if (NoteViewWindow) NoteViewWindow->Invalidate(false);
}

long TNoteWindow::StepLength(long tick) const
{
    if (Snap.IsOff()) return std::max<long>(1, geo.division);
    return std::max<long>(1, NextGridLine(Grid(), Ruler(), tick) - tick);
}

void TNoteWindow::PMStepMidi(TMessage& m)
{
    if (!StepInputOn()) return;
    const int status = static_cast<int>(m.LParam & 0xFF);
    const int pitch = static_cast<int>((m.LParam >> 8) & 0x7F);
    const int velocity = static_cast<int>((m.LParam >> 16) & 0x7F);
    if ((status & 0xF0) == 0x90 && velocity > 0) {
        if (stepHeld_[pitch]) return;
        stepHeld_[pitch] = true;
        const int fixed = Parent ? Parent->Settings.stepVelocity : 0;
        chord_.push_back({pitch, fixed > 0 ? fixed : velocity});
        return;
    }
    if (!stepHeld_[pitch]) return;
    stepHeld_[pitch] = false;
    // The first release ends the chord: what was pressed until now enters as one step.
    if (!chord_.empty()) {
        const std::vector<std::pair<int, int>> chord = std::move(chord_);
        chord_.clear();
        EnterStep(chord);
    }
}

void TNoteWindow::EnterStep(const std::vector<std::pair<int, int>>& chord)
{
    TSong* s = Song();
    if (!s || !tpTrack || !MayEditNotes()) {
        StopStepInput();  // refused while the song plays
        return;
    }
    const long tick = stepCursor_;
    const long length = StepLength(tick);
    std::vector<TNoteData> notes;
    for (const auto& [pitch, velocity] : chord)
        notes.push_back(TNoteData{static_cast<Ticks>(tick), static_cast<Ticks>(length), pitch, velocity});
    const long barsBefore = static_cast<long>(tpTrack->GetBarsNum());
    std::vector<TNote*> made;
    {
        TSongEdit edit(*Parent);
        edit.Track(nTrack);
        // The track grows by whole bars until the step fits.
        const long barLength = std::max<long>(1, geo.barLength);
        const long end = static_cast<long>(BoundsOf(*tpTrack).end);
        if (tick + length > end) {
            const long more = (tick + length - end + barLength - 1) / barLength;
            tpTrack->InsertBetween(tpTrack->GetLast(), nullptr, static_cast<Ticks>(more));
            s->SetLength();
        }
        made = InsertNotes(*tpTrack, notes, TNotePlacement::Apart);
    }
    steps_.push_back({tick, length, notes});
    stepCursor_ = tick + length;
    Selection.Set(made);
    SelectionChanged();
    const long bars = static_cast<long>(tpTrack->GetBarsNum());
    if (bars != barsBefore) {
        TScroller* vs = NoteViewWindow->Scroller();
        vs->SetRange(bars - 1, vs->YRange);
        NoteNumWindow->Scroller()->SetRange(bars - 1, 0);
        NoteNumWindow->Invalidate();
        Parent->PostMessage(PM_CHANGEBARS, static_cast<WPARAM>(nTrack), barsBefore - 1);
    } else {
        NoteChanged(0);
    }
    NoteViewWindow->Invalidate(false);
    if (!chord.empty()) NoteHeard(chord.front().first, chord.front().second);
}

void TNoteWindow::StepRest()
{
    if (!StepInputOn()) return;
    const long length = StepLength(stepCursor_);
    steps_.push_back({stepCursor_, length, {}});
    stepCursor_ += length;
    NoteViewWindow->Invalidate(false);
}

void TNoteWindow::StepBack()
{
    if (!StepInputOn() || steps_.empty()) return;
    const TStepDone step = steps_.back();
    if (!step.notes.empty() && !MayEditNotes()) return;
    steps_.pop_back();
    stepCursor_ = step.tick;
    if (!step.notes.empty()) {
        // The step's notes as they are now (an undo may have taken some away already).
        std::vector<TNote*> gone;
        for (const TNoteAt& n : TrackNotes(*tpTrack))
            for (const TNoteData& d : step.notes)
                if (n.data.start == d.start && n.data.pitch == d.pitch && n.data.duration == d.duration &&
                    std::find(gone.begin(), gone.end(), n.note) == gone.end()) {
                    gone.push_back(n.note);
                    break;
                }
        if (!gone.empty()) {
            {
                TSongEdit edit(*Parent);
                edit.Track(nTrack);
                RemoveNotes(*tpTrack, gone);
            }
            Selection.Clear();
            SelectionChanged();
            NoteChanged(0);
        }
    }
    NoteViewWindow->Invalidate(false);
}

void TNoteWindow::DrawStepCursor(TDC& dc, const TRect& r) const
{
    if (!StepInputOn()) return;
    const long barLength = std::max<long>(1, geo.barLength);
    const long x = geo.Tick2Pixel(stepCursor_ / barLength, stepCursor_ % barLength);
    if (x + 2 < r.x || x - 1 > r.x + r.w) return;
    dc.FillRect({static_cast<int>(x) - 1, r.y, 3, r.h}, TBrush{kStepCursor});
}
