// TLaneView: the pen, the eraser and the hand in a lane. A press starts a gesture (refused,
// with the word in the status strip, while the song plays or records), moves show it, and the
// release changes the track once, as one step of the history. User-interface thread.
#include <algorithm>
#include <climits>
#include <map>

#include "app.h"
#include "editors/history/song_edit.h"
#include "editors/notes/lane_area.h"
#include "editors/notes/lane_view.h"
#include "editors/notes/note_command_dialog.h"
#include "editors/notes/note_menu.h"
#include "editors/notes/note_view.h"
#include "editors/notes/note_window.h"
#include "frame/seq.h"
#include "songcore/note_edit.h"
#include "songcore/songcore.h"
#include "ui/cursor.h"
#include "ui/provider.h"
#include "ui/scroller.h"

using namespace lanes;
using namespace notegrid;

namespace {
// TakeUp passes it whole as TicksUnder's slack, so a click reaches events drawn up to four pixels
// away; a velocity stroke passes half of it.
constexpr int kHit = 4;        // pixels either side of the pointer a click reaches
// The id of the dialog's one field: TypeValue fills it with the taken value and reads the typed
// text back from it.
constexpr int kValueDialogField = 201;
}  // namespace

// Adds the scroll offset in pixels, XPos units of XUnit each, so x counts from the roll's left
// edge and not the window's: X 10 with XPos 3 and XUnit 20 gives 70.
long TLaneView::RollX(const TMessage& m) const { return m.X + Scroller()->XPos * Scroller()->XUnit; }

// The pointer's x is held inside the track's pixels before the frame, turned into a tick and moved
// to the nearest grid line; max(1) makes an empty track count as one bar.
Ticks TLaneView::SnapTick(long x) const
{
    const TRollGeometry& g = Parent->Geometry();
    const long bars = std::max(1L, Parent->TrackBars());
    const Ticks end = static_cast<Ticks>(bars * g.barLength);
    const Ticks t = static_cast<Ticks>(Parent->AbsTick(std::clamp(x, 0L, bars * g.barWidth - kFrame - 1)));
    const Ticks snapped = NearestGridLine(Parent->Grid(), Parent->Ruler(), t);
    // The line after the track's last bar is not in the track: the line before it is.
    return snapped < end ? snapped : PrevGridLine(Parent->Grid(), Parent->Ruler(), end);
}

// Ticks under the pixels x1..x2, widened by slack pixels on each side; `to` is one tick before the
// start of the pixel after the span, so it is the last tick drawn in that span, and it is never
// less than `from`.
std::pair<Ticks, Ticks> TLaneView::TicksUnder(long x1, long x2, int slack) const
{
    if (x2 < x1) std::swap(x1, x2);
    const Ticks from = static_cast<Ticks>(Parent->AbsTick(std::max(0L, x1 - slack)));
    const Ticks to = static_cast<Ticks>(Parent->AbsTick(x2 + slack + 1)) - 1;
    return {from, std::max(from, to)};
}

// TrackEventsIn is handed to + 1 so that notes starting at `to` are included. While notes are
// selected, only selected notes count, which keeps velocity strokes from touching notes outside
// the selection.
std::vector<TNoteAt> TLaneView::NotesIn(Ticks from, Ticks to) const
{
    std::vector<TNoteAt> out;
    const TTrack* t = Parent->Track();
    if (!t) return out;
    const bool picked = !Parent->Selection.Empty();
    for (const TEventAt& e : TrackEventsIn(*t, from, to + 1)) {
        if (e.event->GetType() != EventType::Note) continue;
        auto* n = static_cast<TNote*>(e.event);
        if (picked && !Parent->Selection.Contains(n)) continue;
        out.push_back({n, TNoteData{e.start, n->GetDuration(), n->GetPitch(), n->GetVelocity()}});
    }
    return out;
}

// Clears whatever was taken before, so a false result leaves nothing taken. In a velocity lane a
// note is taken into takenNote_; in other lanes an event is taken into taken_. In both cases its
// value goes to takenValue_ and its pixel to takenX_.
bool TLaneView::TakeUp(long x, int y)
{
    taken_.reset();
    takenNote_ = nullptr;
    const TTrack* t = Parent->Track();
    if (!t) return false;
    const TLaneRange r = RangeOf(Lane());
    const int h = GetClientRect().h;
    const auto [from, to] = TicksUnder(x, x, kHit);
    const TRollGeometry& g = Parent->Geometry();
    const long barLength = std::max<long>(1, g.barLength);
    // Tick2Pixel wants a bar and a tick inside it; max(1) above keeps a zero bar length from
    // dividing by zero.
    auto pixel = [&](Ticks tick) { return Parent->Tick2Pixel(tick / barLength, tick % barLength); };
    // The nearest in time, then the nearest in value.
    long best = LONG_MAX;
    auto consider = [&](Ticks tick, int value, auto take) {
        // A pixel in time weighs as much as 1000 rows, so time decides unless two candidates tie
        // in x: one 1 pixel off and 40 rows away scores 1040, and it loses to one 0 pixels off and
        // 200 rows away, which scores 200. With `<`, the first of equal candidates stays taken.
        const long d = std::abs(pixel(tick) - x) * 1000 + std::abs(ValueY(r, value, h) - y);
        if (d < best) best = d, take();
    };
    if (Lane().kind == TLaneKind::Velocity) {
        for (const TNoteAt& n : NotesIn(from, to))
            consider(n.data.start, n.data.velocity, [&] {
                takenNote_ = n.note;
                takenValue_ = n.data.velocity;
                takenX_ = pixel(n.data.start);
            });
        return takenNote_ != nullptr;
    }
    for (const TLaneEvent& e : LaneEventsIn(*t, Lane(), from, to))
        consider(e.at.start, e.value, [&] {
            taken_ = e;
            takenValue_ = e.value;
            takenX_ = pixel(e.at.start);
        });
    return taken_.has_value();
}

void TLaneView::WMSetCursor(TMessage& m)
{
    const long x = RollX(m);
    // Hovering also reports the place under the pointer, but only over the track's bars.
    if (x >= 0 && x < Parent->TrackBars() * Parent->Geometry().barWidth) Parent->SetPlace(x, 0, 0, 0, 0, 0);
    TCursor cursor = TCursor::Arrow();
    // The tool's cursor shows only where a press would be taken; otherwise the arrow shows.
    if (!Parent->SongBusy() && Parent->Track() && !Parent->IsRecordTrack()) {
        switch (Parent->MODE) {
        case TNoteWindow::kModeInsert: cursor = Parent->hcPen; break;
        case TNoteWindow::kModeErase: cursor = Parent->hcErase; break;
        default: cursor = Parent->hcHand; break;
        }
    }
    SetCursor(cursor);
}

void TLaneView::WMLButtonDown(TMessage& m)
{
    // Drops any gesture still open before a new one begins.
    SettleEdit();
    if (!Parent->Track() || Parent->IsRecordTrack()) return DefWndProc(m);
    const bool busy = Parent->SongBusy();
    const TEditBlock block = Parent->Parent ? SongEditBlock(*Parent->Parent) : TEditBlock::NoSong;
    // Set on every press: it shows the refusal word while the song is busy and clears it
    // otherwise.
    Parent->SetRefusal(busy ? SongEditRefusalWord(block) : "");
    const long x = RollX(m);
    if (busy || x < 0 || x >= Parent->TrackBars() * Parent->Geometry().barWidth) return DefWndProc(m);
    switch (Parent->MODE) {
    // Shift turns the pen into a ramp, which keeps only the press and the latest point.
    case TNoteWindow::kModeInsert: tool_ = (m.Keys & MK_SHIFT) ? TTool::Ramp : TTool::Pen; break;
    // The eraser takes notes out in the roll; in a velocity lane it leaves them.
    case TNoteWindow::kModeErase: tool_ = Lane().kind == TLaneKind::Velocity ? TTool::None : TTool::Erase; break;
    // The hand starts only when something lies under the pointer; otherwise the press does
    // nothing.
    default: tool_ = TakeUp(x, m.Y) ? TTool::Hand : TTool::None; break;
    }
    if (tool_ != TTool::None) {
        // The first sample: x is already known to be inside the track, and y is held to the lane's
        // rows.
        samples_.push_back({x, std::clamp(m.Y, 0, std::max(0, GetClientRect().h - 1))});
        Invalidate(false);
    }
    DefWndProc(m);
}

void TLaneView::WMMouseMove(TMessage& m)
{
    if (tool_ == TTool::None) return DefWndProc(m);
    // The last pixel a sample may take, before the frame; 0 for a track with no width.
    const long last = std::max(0L, Parent->TrackBars() * Parent->Geometry().barWidth - kFrame - 1);
    const TSample p{std::clamp(RollX(m), 0L, last), std::clamp(m.Y, 0, std::max(0, GetClientRect().h - 1))};
    // A ramp keeps two samples: the press and the latest move. A press at 10 and moves to 20 and
    // then 30 leave {10, 30}.
    if (tool_ == TTool::Ramp && samples_.size() > 1) samples_.back() = p;
    else samples_.push_back(p);
    Invalidate(false);
}

void TLaneView::WMLButtonUp(TMessage& m)
{
    if (tool_ != TTool::None) {
        // The release point becomes the last sample before the change is made.
        WMMouseMove(m);
        Apply();
    }
    // Runs after Apply, so the gesture ends even when Apply changed nothing.
    SettleEdit();
    DefWndProc(m);
}

void TLaneView::WMLButtonDblClk(TMessage& m)
{
    // The first press of a double click may have opened a gesture; it is dropped here.
    SettleEdit();
    if (Parent->MODE == TNoteWindow::kModeEdit && Parent->Track() && !Parent->IsRecordTrack() && !Parent->SongBusy())
        TypeValue(RollX(m), m.Y);
    DefWndProc(m);
}

void TLaneView::WMMouseWheel(TMessage& m)
{
    // Only the sign counts: one bar or one zoom step per message, whatever the size; zero does
    // nothing.
    const int delta = static_cast<std::int16_t>(m.WParam & 0xFFFF);
    if (delta == 0) return;
    // Ctrl zooms as in the roll; the wheel alone moves the roll (and the lanes) a bar.
    if (m.Keys & MK_CONTROL) Parent->SendMessage(WM_COMMAND, delta > 0 ? CM_NOTE_ZOOMIN : CM_NOTE_ZOOMOUT);
    else if (TNoteViewWindow* v = Parent->NoteViewWindow) v->Scroller()->ScrollBy(delta > 0 ? -1 : 1, 0);
}

void TLaneView::SettleEdit()
{
    // The lane is repainted only when a gesture was drawn, so a press that took nothing costs no
    // paint.
    const bool shown = tool_ != TTool::None;
    tool_ = TTool::None;
    samples_.clear();
    taken_.reset();
    takenNote_ = nullptr;
    if (shown) Invalidate(false);
}

bool TLaneView::MayChange() { return Parent->MayEditNotes(); }

void TLaneView::Refuse(const std::string& why) { ShowMessageBox(Parent, why, "Lanes", MB_OK | MB_ICONEXCLAMATION); }

void TLaneView::Changed()
{
    // The bar window, the track window and this window's roll and lanes show the change.
    Parent->NoteChanged(0);
    lanes_.Repaint();
}

// The lane's kind picks which changes the samples make: note velocities, or events of the lane.
void TLaneView::Apply()
{
    if (samples_.empty() || !Parent->Track()) return;
    if (Lane().kind == TLaneKind::Velocity) ApplyVelocities();
    else ApplyEvents();
}

void TLaneView::ApplyEvents()
{
    TTrack& t = *Parent->Track();
    const TLane lane = Lane();
    const TLaneRange r = RangeOf(lane);
    const int h = GetClientRect().h;
    std::string why;
    // One history step. MayChange can refuse it before anything is touched. The TSongEdit closes
    // at the inner brace, so the step ends before the message box or the repaint. A non-empty
    // string from change is shown as the refusal.
    auto step = [&](auto change) {
        if (!MayChange()) return false;
        {
            TSongEdit edit(*Parent->Parent);
            edit.Track(Parent->TrackNum());
            why = change();
        }
        if (!why.empty()) Refuse(why);
        else Changed();
        return true;
    };
    switch (tool_) {
    case TTool::Pen:
    case TTool::Ramp: {
        std::vector<TLanePoint> stroke;
        // The pen's points are snapped to the grid and read as lane values from their rows.
        for (const TSample& p : samples_) stroke.push_back({SnapTick(p.x), YValue(r, p.y, h)});
        // The lowest and highest ticks drawn, whichever way the stroke went.
        const auto [lo, hi] = std::minmax_element(stroke.begin(), stroke.end(),
                                                  [](const TLanePoint& a, const TLanePoint& b) { return a.tick < b.tick; });
        const Ticks from = lo->tick, to = hi->tick;
        if (from == to) {
            // A click (or a drag straight up or down): the value at that tick.
            const int value = stroke.back().value;
            const std::vector<TLaneEvent> there = LaneEventsIn(t, lane, from, from);
            // Setting a value an event already holds makes no history step.
            if (there.size() == 1 && there.front().value == value) return;
            step([&] {
                // A single event at the tick gets the new value; no event or several are replaced
                // by one point.
                return there.size() == 1 ? SetLaneValue(t, lane, there.front().at, value)
                                         : ReplaceLaneRange(t, lane, from, from, std::vector<TLanePoint>{{from, value}});
            });
            return;
        }
        // Drawn events go only on grid lines from `from` to `to`; the ramp uses just the stroke's
        // first and last points.
        const std::vector<Ticks> at = GridPositions(Parent->Grid(), Parent->Ruler(), from, to);
        const std::vector<TLanePoint> curve =
            tool_ == TTool::Ramp ? RampPoints(at, stroke.front(), stroke.back()) : StrokePoints(at, stroke);
        // The lane's value before `from` is passed, so a first point repeating it is left out.
        // Points closer than ThinTicks are dropped too.
        const std::vector<TLanePoint> thin = Thin(curve, lanes_.ThinTicks, LaneValueBefore(t, lane, from));
        step([&] { return ReplaceLaneRange(t, lane, from, to, thin); });
        return;
    }
    case TTool::Erase: {
        const auto [lo, hi] = std::minmax_element(samples_.begin(), samples_.end(),
                                                  [](const TSample& a, const TSample& b) { return a.x < b.x; });
        // The samples' x span with one pixel of slack; all events of the lane inside it go.
        const auto [from, to] = TicksUnder(lo->x, hi->x, 1);
        // Nothing to erase: no step is made.
        if (LaneEventsIn(t, lane, from, to).empty()) return;
        step([&] {
            EraseLaneRange(t, lane, from, to);
            return std::string();
        });
        return;
    }
    case TTool::Hand: {
        if (!taken_) return;
        // The taken value moves by the value between the press row and the release row, held to
        // the range: a value of 60 dragged up by 10 becomes 70, and 125 dragged up by 10 becomes
        // 127.
        const int value =
            LimitToLane(r, takenValue_ + YValue(r, samples_.back().y, h) - YValue(r, samples_.front().y, h));
        if (value == takenValue_) return;
        const TEventAt e = taken_->at;
        step([&] { return SetLaneValue(t, lane, e, value); });
        return;
    }
    default: return;
    }
}

void TLaneView::ApplyVelocities()
{
    TTrack& t = *Parent->Track();
    const TLaneRange r = RangeOf(Lane());
    const int h = GetClientRect().h;
    std::vector<TNoteAt> notes;
    std::vector<TNoteData> values;
    if (tool_ == TTool::Hand) {
        if (!takenNote_) return;
        // The change in value between the press row and the release row; the same change is added
        // to every note, each held to 1 .. 127 by LimitVelocity.
        const int dv = YValue(r, samples_.back().y, h) - YValue(r, samples_.front().y, h);
        if (dv == 0) return;
        // The note taken up, or every selected note when it is one of them.
        std::vector<TNote*> which{takenNote_};
        if (Parent->Selection.Contains(takenNote_)) which = Parent->Selection.Notes();
        notes = SelectedNotes(t, which);
        for (const TNoteAt& n : notes) {
            TNoteData v = n.data;
            v.velocity = LimitVelocity(v.velocity + dv);
            values.push_back(v);
        }
    } else {
        auto [lo, hi] = std::minmax_element(samples_.begin(), samples_.end(),
                                            [](const TSample& a, const TSample& b) { return a.x < b.x; });
        // Two pixels of slack on either side of the stroke's x span.
        const auto [from, to] = TicksUnder(lo->x, hi->x, kHit / 2);
        notes = NotesIn(from, to);
        std::vector<TLanePoint> stroke;
        // Unlike events, velocity strokes are not snapped: each note keeps its start, and the
        // curve is read at those starts.
        for (const TSample& p : samples_) stroke.push_back({static_cast<Ticks>(Parent->AbsTick(p.x)), YValue(r, p.y, h)});
        const auto [first, last] = std::minmax_element(stroke.begin(), stroke.end(), [](const TLanePoint& a, const TLanePoint& b) {
            return a.tick < b.tick;
        });
        // Each note's start, held inside the stroke (the notes a pixel or two beside its ends
        // take the end's value).
        std::vector<Ticks> at;
        for (const TNoteAt& n : notes) at.push_back(std::clamp(n.data.start, first->tick, last->tick));
        std::sort(at.begin(), at.end());
        // Notes of a chord share one start; each tick is kept once, so the curve has one value for
        // it.
        at.erase(std::unique(at.begin(), at.end()), at.end());
        const std::vector<TLanePoint> curve =
            tool_ == TTool::Ramp ? RampPoints(at, stroke.front(), stroke.back()) : StrokePoints(at, stroke);
        std::map<Ticks, int> value;
        for (const TLanePoint& p : curve) value[p.tick] = p.value;
        for (const TNoteAt& n : notes) {
            TNoteData v = n.data;
            // Uses the same clamped tick as above; a note whose tick got no value keeps its
            // velocity.
            const auto it = value.find(std::clamp(n.data.start, first->tick, last->tick));
            if (it != value.end()) v.velocity = LimitVelocity(it->second);
            values.push_back(v);
        }
    }
    bool any = false;
    // No note changed: no history step, and MayChange is not asked.
    for (std::size_t i = 0; i < notes.size(); ++i) any = any || values[i].velocity != notes[i].data.velocity;
    if (!any || !MayChange()) return;
    std::vector<TNote*> now;
    {
        TSongEdit edit(*Parent->Parent);
        edit.Track(Parent->TrackNum());
        // ReplaceNotes hands back the notes that now stand in place of `notes`, index by index.
        now = ReplaceNotes(t, notes, values);
    }
    if (!Parent->Selection.Empty()) {
        std::vector<TNote*> keep = Parent->Selection.Notes();
        // Selected notes that were replaced are swapped for their replacements, so the selection
        // still holds them.
        for (std::size_t i = 0; i < notes.size() && i < now.size(); ++i)
            std::replace(keep.begin(), keep.end(), notes[i].note, now[i]);
        Parent->Selection.Set(keep);
    }
    Changed();
}

void TLaneView::TypeValue(long x, int y)
{
    // The value under the pointer is taken, as the hand takes it; with nothing there, no dialog
    // opens.
    if (!TakeUp(x, y)) return;
    const TLane lane = Lane();
    const TLaneRange r = RangeOf(lane);
    TNoteValuesDialog d(Parent, "LANEVALUE_DIALOG", {{kValueDialogField, std::to_string(takenValue_)}});
    std::string text;
    d.Accept = [&](const TNoteValuesDialog& v) {
        text = v.Text(kValueDialogField);
        return true;
    };
    // The taken event and note are copied before the dialog runs; the rest of this method works
    // from these copies.
    const std::optional<TLaneEvent> event = taken_;
    TNote* note = takenNote_;
    if (d.Execute() != IDOK) return;
    long value = 0;
    // First the text must be a whole number within ±999999999; whether the lane accepts it is
    // checked after.
    if (!ReadWhole(text, -999999999L, 999999999L, value)) {
        Refuse("\"" + text + "\" is not a whole number: " + LaneTitle(lane) + " values are from " + std::to_string(r.low) +
               " to " + std::to_string(r.high) + ".");
        return;
    }
    if (std::string why = CheckLaneValue(lane, value); !why.empty()) return Refuse(why);
    if (!MayChange()) return;
    TTrack& t = *Parent->Track();
    // A velocity lane: the typed value goes to the note, or to every selected note when it is one
    // of them.
    if (note) {
        std::vector<TNote*> which{note};
        if (Parent->Selection.Contains(note)) which = Parent->Selection.Notes();
        const std::vector<TNoteAt> notes = SelectedNotes(t, which);
        std::vector<TNoteData> values;
        for (const TNoteAt& n : notes) values.push_back({n.data.start, n.data.duration, n.data.pitch, static_cast<int>(value)});
        {
            TSongEdit edit(*Parent->Parent);
            edit.Track(Parent->TrackNum());
            ReplaceNotes(t, notes, values);
        }
        Changed();
        return;
    }
    // An unchanged value makes no history step.
    if (!event || event->value == value) return;
    std::string why;
    {
        TSongEdit edit(*Parent->Parent);
        edit.Track(Parent->TrackNum());
        why = SetLaneValue(t, lane, event->at, static_cast<int>(value));
    }
    if (!why.empty()) return Refuse(why);
    Changed();
}
