// TSeqWindow: the bar window (Display Bars) and the Bars menu: Cut, Copy, Paste, Clear and
// Insert Empty on the selection and the cursor set in the bar window, and the paste modes
// Insert and Merge. The clipboard track tpMemory belongs to the current song and goes with it
// (DeleteSong). User-interface thread.
#include "editors/bars/bar_window.h"
#include "editors/history/song_edit.h"
#include "frame/position.h"
#include "frame/seq.h"
#include "frame/seq_messages.h"
#include "newres.h"
#include "songcore/song.h"
#include "ui/menu.h"
#include "ui/provider.h"

namespace {
// The input dialog's buffer: three characters and the terminator.
constexpr int kAnswerBuffer = 4;
// Positions of the mode items in the Bars pop-up.
constexpr int kInsertModePos = 6;
constexpr int kMergeModePos = 7;

// The bar window when it is live.
TBarWindow* LiveBarWindow(const TSeqWindow& w) { return dynamic_cast<TBarWindow*>(w.BarWindow.Get()); }

// The bar with index i of track t, or null past its last bar.
TBar* BarAt(TTrack& t, std::int32_t i)
{
    TBar* first = t.GetFirst();
    return first && i >= 0 ? first->Next(static_cast<Ticks>(i)) : nullptr;
}

// The bar commands that change the song work on a song that neither plays nor records (they
// say so), with the bar window open.
TBarWindow* BarCommandWindow(TSeqWindow& w)
{
    TBarWindow* bars = LiveBarWindow(w);
    if (!bars || !MayEditSong(w)) return nullptr;
    return bars;
}
}  // namespace

void TSeqWindow::CmdDisplayBars()
{
    if (!spSong) return;
    if (TWindow* w = BarWindow.Get()) {
        w->BringToTop();
        return;
    }
    auto* w = new TBarWindow(this, "Bars");
    BarWindow = w;
    w->Create();
    w->BringToTop();
}

// Every track may change with a bar command that adds or removes bars (each track's bars take
// the meters of the edited time line), and the song's settings hold both maps.
static void NameWholeSong(TSongEdit& edit, const TSong& song)
{
    edit.Settings();
    for (int i = 0; i < song.GetTracksNum(); ++i) edit.Track(i);
}

// A bar command refused because notes would not fit their new bars: says why; nothing changed.
static void ReportRefusal(TSeqWindow& w, const std::string& refusal)
{
    ShowMessageBox(&w, refusal.c_str(), "Bars", MB_OK | MB_ICONINFORMATION);
}

void TSeqWindow::CutOrCopyBars(bool cut)
{
    // Copy changes nothing, but reads the bars the timer step walks: it waits quietly.
    const bool idle = SongEditBlock(*this) == TEditBlock::None;
    const TBarWindow* bars = cut ? BarCommandWindow(*this) : idle ? LiveBarWindow(*this) : nullptr;
    if (!bars) return;
    const int t = bars->SelTrack();
    const std::int32_t first = bars->SelFirst(), last = bars->SelLast();
    if (first > last) return;
    TTrack* track = spSong->GetTrack(t);
    TBar* from = track ? BarAt(*track, first) : nullptr;
    if (!from) return;
    const std::int32_t count = static_cast<std::int32_t>(std::min<Ticks>(last - first + 1, from->GetGap(nullptr)));
    auto* memory = new TTrack(spSong);
    if (!cut) {
        memory->Copy(from, count);
        delete tpMemory;
        tpMemory = memory;
        memoryClip_ = ClipOfBars(*spSong, first, count);
        return;
    }
    std::string refusal;
    TBarClip clip;
    {
        TSongEdit edit(*this);
        NameWholeSong(edit, *spSong);
        refusal = CutSongBars(*spSong, t, first, count, *memory, clip);
    }
    if (!refusal.empty()) {
        delete memory;
        ReportRefusal(*this, refusal);
        return;
    }
    delete tpMemory;
    tpMemory = memory;
    memoryClip_ = std::move(clip);
    PostMessage(PM_CHANGEBARS, static_cast<WPARAM>(t), first);
    spSong->SetFileModify();
}

void TSeqWindow::CmdEditCut() { CutOrCopyBars(true); }

void TSeqWindow::CmdEditCopy() { CutOrCopyBars(false); }

void TSeqWindow::CmdEditPaste()
{
    const TBarWindow* bars = BarCommandWindow(*this);
    if (!bars) return;
    const int t = bars->CurTrack();
    if (t < 0 || !tpMemory) return;
    TTrack* track = spSong->GetTrack(t);
    if (!track) return;
    const std::int32_t place = bars->CurPlace();
    std::string refusal;
    {
        TSongEdit edit(*this);
        NameWholeSong(edit, *spSong);
        refusal = PasteSongBars(*spSong, t, place - 1, *tpMemory, memoryClip_, MODE != 0);
    }
    if (!refusal.empty()) {
        ReportRefusal(*this, refusal);
        return;
    }
    PostMessage(PM_CHANGEBARS, static_cast<WPARAM>(t), place - 1);
    spSong->SetFileModify();
}

void TSeqWindow::CmdEditClear()
{
    const TBarWindow* bars = BarCommandWindow(*this);
    if (!bars) return;
    const int t = bars->SelTrack();
    const std::int32_t first = bars->SelFirst(), last = bars->SelLast();
    if (first > last) return;
    TTrack* track = spSong->GetTrack(t);
    TBar* from = track ? BarAt(*track, first) : nullptr;
    TBar* to = track ? BarAt(*track, last) : nullptr;
    if (!from || !to) return;
    TSongEdit edit(*this);
    edit.Track(t);
    track->ClearBars(from, to);
    PostMessage(PM_CHANGEBARS, static_cast<WPARAM>(t), first);
    spSong->SetFileModify();
}

void TSeqWindow::CmdEditInsertEmpty()
{
    const TBarWindow* bars = BarCommandWindow(*this);
    if (!bars) return;
    // The cursor is read before the question.
    const int t = bars->CurTrack();
    const std::int32_t place = bars->CurPlace();
    if (t < 0) return;
    std::string answer;
    if (!InputDialog(this, "Display Notes", "how many?", answer, kAnswerBuffer) || !AllDigits(answer)) return;
    // The song may have gone, or started playing or recording, while the question was open.
    if (!MayEditSong(*this)) return;
    TTrack* track = spSong->GetTrack(t);
    if (!track) return;
    std::string refusal;
    {
        TSongEdit edit(*this);
        NameWholeSong(edit, *spSong);
        refusal = InsertEmptySongBars(*spSong, t, place - 1, DigitsValue(answer));
    }
    if (!refusal.empty()) {
        ReportRefusal(*this, refusal);
        return;
    }
    PostMessage(PM_CHANGEBARS, static_cast<WPARAM>(t), place - 1);
    spSong->SetFileModify();
}

void TSeqWindow::CmdModeMerge()
{
    TMenu bars = GetMenu().GetSubMenu(MENU_BARS);
    bars.CheckPosition(kInsertModePos, false);
    bars.CheckPosition(kMergeModePos, true);
    MODE = 1;
}

void TSeqWindow::CmdModeInsert()
{
    TMenu bars = GetMenu().GetSubMenu(MENU_BARS);
    bars.CheckPosition(kMergeModePos, false);
    bars.CheckPosition(kInsertModePos, true);
    MODE = 0;
}
