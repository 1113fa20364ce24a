// TSeqWindow: the loop range (Bars > Set Loop Range and Clear Loop Range, from the bars selected
// in the bar window), how a recording over it keeps its passes (Devices > Cycle Mode) and punch
// in and out (Devices > Punch In/Out), both kept in the settings file, and what a stored
// recording over the range becomes. The engine records a cycle's passes one after the other
// (its clock runs on past the right edge); the take is split and folded back here, by the
// plain functions of cycle_takes.h, inside the recording's one step of history.
// User-interface thread.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "app.h"
#include "editors/bars/bar_panes.h"
#include "editors/bars/bar_window.h"
#include "editors/history/song_edit.h"
#include "editors/notes/note_open.h"
#include "frame/seq.h"
#include "newres.h"
#include "songcore/songcore.h"
#include "ui/menu.h"
#include "ui/provider.h"

namespace {
// The Cycle Mode pop-up's values in the settings file and its items, in its order.
const char* const kCycleModes[CYCLE_MODE_CHOICES] = {"new-take", "overdub", "replace"};
const char* const kCycleItems[CYCLE_MODE_CHOICES] = {"&New Take per Pass", "&Overdub", "&Replace"};

TCycleMode ModeOf(const std::string& value)
{
    if (value == kCycleModes[1]) return TCycleMode::Overdub;
    if (value == kCycleModes[2]) return TCycleMode::Replace;
    return TCycleMode::NewTake;
}

// The number after the highest "Take n" of the song's tracks (1 when there is none).
int NextTakeNumber(const TSong& s)
{
    int next = 1;
    for (int i = 0; i < s.GetTracksNum(); ++i) {
        int k = 0;
        char rest = 0;
        if (std::sscanf(s.GetTrack(i)->GetName(), "Take %d%c", &k, &rest) == 1 && k >= next) next = k + 1;
    }
    return next;
}

void Fill(TTrack& t, const std::vector<TEventValues>& events)
{
    for (const TEventValues& e : events) InsertTrackEvent(t, e);
}

TBarWindow* LiveBars(const TSeqWindow& w) { return dynamic_cast<TBarWindow*>(w.BarWindow.Get()); }
}  // namespace

void TSeqWindow::AddLoopMenus()
{
    TMenu bars = GetMenu().GetSubMenu(MENU_BARS);
    if (!bars.IsNull()) {
        bars.AppendSeparator();
        bars.AppendItem(CM_LOOPSET, "Set &Loop Range");
        bars.AppendItem(CM_LOOPCLEAR, "Clear Loop Ran&ge");
    }
    TMenu dev = GetMenu().GetSubMenu(MENU_DEVICES);
    if (dev.IsNull()) return;
    TMenu cycle = TMenu::CreatePopup();
    for (int i = 0; i < CYCLE_MODE_CHOICES; ++i) cycle.AppendItem(CM_CYCLEMODE + i, kCycleItems[i]);
    dev.AppendPopup(cycle, "&Cycle Mode");
    dev.AppendItem(CM_PUNCH, "&Punch In/Out");
    CheckLoopMenus();
}

void TSeqWindow::CheckLoopMenus()
{
    TMenu bar = GetMenu();
    for (int i = 0; i < CYCLE_MODE_CHOICES; ++i) bar.CheckCommand(CM_CYCLEMODE + i, Settings.cycleMode == kCycleModes[i]);
    bar.CheckCommand(CM_PUNCH, Settings.punch);
}

void TSeqWindow::CmdCycleMode(TMessage& m)
{
    const int i = m.Id - CM_CYCLEMODE;
    if (i < 0 || i >= CYCLE_MODE_CHOICES) return;
    Settings.cycleMode = kCycleModes[i];
    CheckLoopMenus();
    SaveSettings();
}

void TSeqWindow::CmdPunch()
{
    Settings.punch = !Settings.punch;
    CheckLoopMenus();
    SaveSettings();
}

void TSeqWindow::CmdLoopSet()
{
    if (!spSong) return;
    TBarWindow* bars = LiveBars(*this);
    if (!bars || bars->SelLast() < 0) {
        ShowMessageBox(this, "Select the bars of the loop range in the bar window first.", "Set Loop Range",
                       MB_OK | MB_ICONINFORMATION);
        return;
    }
    spSong->SetLoopRange(bars->SelFirst(), bars->SelLast());
    if (bars->BarNumWindow) bars->BarNumWindow->Invalidate();
}

void TSeqWindow::CmdLoopClear()
{
    if (!spSong) return;
    spSong->ClearLoopRange();
    if (TBarWindow* bars = LiveBars(*this))
        if (bars->BarNumWindow) bars->BarNumWindow->Invalidate();
}

void TSeqWindow::BeginLoopRecording()
{
    loopRec_ = {};
    if (!spSong) return;
    const TLoopTicks r = spSong->LoopTicks();
    if (r.Empty()) return;
    if (Settings.punch) {
        // Played from the start as usual; only the range is kept, in the selected track.
        loopRec_.kind = TLoopRecKind::Punch;
        loopRec_.range = r;
        if (const TBarWindow* bars = LiveBars(*this); bars && bars->SelLast() >= 0 && bars->SelTrack() < spSong->GetTracksNum())
            loopRec_.target = bars->SelTrack();
        return;
    }
    if (!spSong->GetMasterLoop()) return;
    loopRec_.kind = TLoopRecKind::Cycle;
    loopRec_.mode = ModeOf(Settings.cycleMode);
    loopRec_.range = r;
    spSong->SetTime(r.left);  // the first pass starts at the left edge
}

TSeqWindow::TLoopStored TSeqWindow::StoreLoopRecording(TSongEdit& edit, int n, Ticks stop)
{
    TLoopStored out;
    const TLoopRecording rec = loopRec_;
    loopRec_ = {};
    TTrack* take = spSong ? spSong->GetTrack(n) : nullptr;
    if (rec.kind == TLoopRecKind::Plain || !take) {
        edit.Inserted(n);
        out.inserted.push_back(n);
        return out;
    }
    // The raw take never enters the history: what it becomes does.
    const std::vector<TEventValues> events = AllTrackEvents(*take);
    CloseNoteWindow(*this, n);
    spSong->DeleteTrack(n);
    int number = NextTakeNumber(*spSong);
    const auto add = [&](const std::vector<TEventValues>& values, bool mute) {
        TTrack* t = spSong->AppNewTrack();
        if (!t) return;
        char name[TTrack::kNameSize];
        std::snprintf(name, sizeof name, "Take %d", number++);
        t->SetName(name);
        t->SetMute(mute ? 1 : 0);
        Fill(*t, values);
        const int i = spSong->GetTracksNum() - 1;
        edit.Inserted(i);
        out.inserted.push_back(i);
    };

    if (rec.kind == TLoopRecKind::Punch) {
        const std::vector<TEventValues> kept = PunchEvents(events, rec.range);
        TTrack* t = rec.target >= 0 ? spSong->GetTrack(rec.target) : nullptr;
        if (!t) {
            add(kept, false);
            return out;
        }
        edit.Track(rec.target);
        std::vector<TEvent*> gone;
        for (const TEventAt& e : TrackEventsIn(*t, rec.range.left, rec.range.right)) gone.push_back(e.event);
        for (TEvent* e : gone) RemoveTrackEvent(*t, e);
        Fill(*t, kept);
        out.changed = rec.target;
        return out;
    }

    const Ticks unrolled = UnrolledTick(rec.range, spSong->GetLoopWraps(), stop);
    std::vector<std::vector<TEventValues>> passes = SplitPasses(events, rec.range, unrolled);
    switch (rec.mode) {
    case TCycleMode::NewTake: {
        std::erase_if(passes, [](const std::vector<TEventValues>& p) { return p.empty(); });
        const std::size_t room = static_cast<std::size_t>(TSong::kMaxTracks - spSong->GetTracksNum());
        const std::size_t kept = std::min(passes.size(), room);
        for (std::size_t k = 0; k < kept; ++k) add(passes[k], k + 1 < kept);
        if (kept < passes.size()) {
            out.refusal = "The song has " + std::to_string(TSong::kMaxTracks) +
                          " tracks, the most it can hold, so the last " + std::to_string(passes.size() - kept) +
                          (passes.size() - kept == 1 ? " pass was" : " passes were") +
                          " not kept as a new take. The earlier takes are kept.";
        }
        break;
    }
    case TCycleMode::Overdub:
        add(OverdubPasses(passes), false);
        break;
    case TCycleMode::Replace:
        add(ReplacePasses(passes, rec.range, unrolled), false);
        break;
    }
    return out;
}

void TSeqWindow::FollowLoopJump(Ticks t)
{
    if (!spSong) return;
    for (int i = 0; i < spSong->GetTracksNum(); ++i) spSong->GetTrack(i)->SetCurrentPlayAt(t);
    if (TWindow* w = BarWindow.Get()) w->PostMessage(PM_TIME, 0, spSong->MeterMap().BarAt(t));
}

void TSeqWindow::FoldRecordedNote(WPARAM& w, LPARAM& l) const
{
    if (loopRec_.kind != TLoopRecKind::Cycle) return;
    TPostedNote n = UnpackPostedNote(w, l);
    n.start = FoldedTick(loopRec_.range, static_cast<Ticks>(n.start));
    PackPostedNote(n, w, l);
}
