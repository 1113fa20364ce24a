// TNoteWindow: the drawing of the roll (background tile, notes) and of the status strip.
// Roll drawing takes roll coordinates: the caller has set the view origin. User-interface
// thread.
#include "songcore/position.h"
#include <algorithm>
#include <cstdio>
#include <string>

#include "editors/notes/note_view.h"
#include "editors/notes/note_window.h"
#include "songcore/note_edit.h"
#include "songcore/songcore.h"
#include "ui/scroller.h"

using namespace notegrid;

namespace {
constexpr TColor kGridBeat = RGB(0, 255, 0);
constexpr TColor kStripGrey = RGB(180, 180, 180);
constexpr TColor kNoBar = RGB(222, 222, 222);  // columns past the track's last bar
constexpr int kTileRows = 12;                   // the tile is one octave of rows high
constexpr int kStripX = 90;
constexpr int kModeBoxW = 80;
constexpr int kPlaceBoxW = 104;
constexpr int kNoteBoxW = 180;
constexpr TColor kSnapLine = RGB(150, 150, 210);
constexpr TColor kSelectInside = RGB(255, 255, 200);
constexpr int kSelectFrame = 2;       // the frame of a selected note
constexpr double kMinSnapLineGap = 4;  // pixels

// The first n characters of a formatted text (the formats end in blanks that overwrite what a
// longer earlier text left).
std::string Cut(const char* text, size_t n) { return std::string(text).substr(0, n); }
}  // namespace

namespace {
// A background tile: white, a green dot on each of `beats` beats of beatUnits 1/64 notes, the
// sixteenth dots between, the bar line after `content` pixels and no bar beyond it.
TBitmap MakeTile(const TRollGeometry& geo, int beats, int beatUnits, int content)
{
    const int h = geo.rowHeight * kTileRows;
    TBitmap tile = TBitmap::Create(geo.barWidth, h);
    TDC dc(tile);
    dc.PatBlt(0, 0, geo.barWidth, h, TRop::Whiteness);
    const TBrush green{kGridBeat}, black{kBlack};
    const int beatWidth = beatUnits * geo.unitWidth;
    for (int row = 0; row < kTileRows; ++row) {
        const int y = row * geo.rowHeight;
        for (int b = 0; b < beats; ++b) {
            const int x = beatWidth * b;
            if (x >= content) break;
            dc.FillRect({x, y, kDotSize, kDotSize}, green);
            // Zoomed far out the sixteenth dots would run together: the beats alone then.
            if (geo.DotStep() > 2 * kDotSize)
                for (int d = 1; d < beatUnits / kDotFreq && x + d * geo.DotStep() < content; ++d)
                    dc.FillRect({x + d * geo.DotStep(), y, kDotSize, kDotSize}, black);
        }
    }
    if (content + kFrame < geo.barWidth)
        dc.FillRect({content + kFrame, 0, geo.barWidth - content - kFrame, h}, TBrush{kNoBar});
    dc.FillRect({std::min(content, geo.barWidth - kFrame), 0, kFrame, h}, black);
    return tile;
}
}  // namespace

void TNoteWindow::PrepareBG()
{
    meterTiles_.clear();
    hbmBG = MakeTile(geo, geo.meterUp, geo.beatUnits, geo.barWidth - kFrame);
    if (!geo.bars) return;
    hbmBG = TileOf(0);
}

const TBitmap& TNoteWindow::TileOf(long col) const
{
    if (!geo.bars || geo.bars->Entries().size() < 2) return hbmBG;
    const TMeter m = geo.MeterOf(col);
    const long ticks = geo.BarTicks(col);
    auto key = std::make_tuple(m.nNumerator, m.nDenominator, ticks);
    auto it = meterTiles_.find(key);
    if (it == meterTiles_.end()) {
        const int content = static_cast<int>(std::min<long>(geo.barWidth - kFrame, geo.Tick2Pixel(0, ticks)));
        it = meterTiles_.emplace(key, MakeTile(geo, m.nNumerator, std::max(1, kSmallest / std::max(1, m.nDenominator)),
                                               content)).first;
    }
    return it->second;
}

void TNoteWindow::DrawBG(TDC& dc, const TRect& r, long xRange) const
{
    const long bars = TrackBars();
    const long rowFirst = std::max(0, r.y / geo.rowHeight);
    const long rowLast = std::min<long>(kLastRow, (r.y + r.h) / geo.rowHeight + 1);
    const long colFirst = std::max(0, r.x / geo.barWidth);
    const long colLast = std::min<long>(xRange, (r.x + r.w) / geo.barWidth + 1);
    for (long col = colFirst; col <= colLast; ++col) {
        const int x = static_cast<int>(col * geo.barWidth);
        if (col >= bars) {
            // A column the track no longer has (a Cut shortened it): no grid, nothing to edit.
            dc.FillRect({x, static_cast<int>(rowFirst * geo.rowHeight), geo.barWidth,
                         static_cast<int>((rowLast - rowFirst + 1) * geo.rowHeight)},
                        TBrush{kNoBar});
            continue;
        }
        for (long row = rowFirst; row <= rowLast; row += kTileRows) {
            const long rows = std::min<long>(kTileRows, rowLast - row + 1);
            dc.BitBlt(x, static_cast<int>(row * geo.rowHeight), geo.barWidth, static_cast<int>(rows * geo.rowHeight), TileOf(col), 0,
                      0);
        }
    }
    DrawSnapLines(dc, colFirst, std::min(colLast, bars - 1), rowFirst, rowLast);
    const int bottom = kRows * geo.rowHeight;
    if (r.y + r.h > bottom && colLast >= colFirst) {
        const long right = std::min<long>(r.x + r.w, (xRange + 1) * geo.barWidth);
        if (right > r.x) dc.FillRect({r.x, bottom, static_cast<int>(right - r.x), kFrame}, TBrush{kBlack});
    }
}

void TNoteWindow::DrawSnapLines(TDC& dc, long colFirst, long colLast, long rowFirst, long rowLast) const
{
    if (Snap.IsOff() || colLast < colFirst) return;
    // Too close together to read: the tile's dots are shown alone.
    if (SnapStep(Snap, geo.division).Value() / geo.fDiv < kMinSnapLineGap) return;
    lines_.clear();
    const int top = static_cast<int>(rowFirst * geo.rowHeight);
    const int h = static_cast<int>((rowLast - rowFirst + 1) * geo.rowHeight);
    const TBarRuler ruler = Ruler();
    const TGrid grid = Grid();
    for (long col = colFirst; col <= colLast; ++col) {
        const Ticks from = static_cast<Ticks>(geo.BarStart(col));
        ForEachGridLine(grid, ruler, from, static_cast<Ticks>(from + geo.BarTicks(col)), [&](Ticks t) {
            if (t == from) return;  // the bar's start: the bar line before it shows it
            lines_.push_back({static_cast<int>(Tick2Pixel(col, t - from)), top, 1, h});
        });
    }
    dc.FillRects(lines_, TBrush{kSnapLine});
}

void TNoteWindow::DrawNote(TDC& dc, long bar, long start, long duration, int pitch, TColor c) const
{
    const long row = RowOfPitch(pitch);
    const int top = static_cast<int>(geo.NoteTop(row)), bottom = static_cast<int>(geo.NoteBottom(row));
    const TBrush brush{c};
    // Outline and inside have one colour: a fill does both. A note shorter than a pixel still
    // shows as one pixel.
    ForEachNotePiece(geo, bar, start, SpanAt(geo, bar, start, duration), [&](long left, long right) {
        dc.FillRect({static_cast<int>(left), top, static_cast<int>(std::max(right - left, 1L)), bottom - top}, brush);
    });
}

void TNoteWindow::DrawNote(TDC& dc, long bar, const TNote* note, TColor c) const
{
    DrawNote(dc, bar, static_cast<long>(note->GetStart()), static_cast<long>(note->GetDuration()), note->GetPitch(), c);
}

void TNoteWindow::DrawNotes(TDC& dc, const TRect& r, long firstVisible, long xRange) const
{
    const long a = std::max(0, r.x / geo.barWidth);
    const long e = std::min(xRange, static_cast<long>((r.x + r.w) / geo.barWidth + 1));
    const long r0 = std::max(0, r.y / geo.rowHeight);
    const long r1 = std::min<long>(kLastRow, (r.y + r.h) / geo.rowHeight + 1);
    auto inRows = [&](int pitch) {
        const long row = RowOfPitch(pitch);
        return row >= r0 && row <= r1;
    };
    // The pieces are gathered and filled in one pass: a fill of its own per piece costs a
    // painter's set-up each time, which was most of a repaint's time.
    pieces_.clear();
    selPieces_.clear();
    auto add = [&](long bar, long start, long duration, int pitch, std::vector<TRect>& into) {
        const long row = RowOfPitch(pitch);
        const int top = static_cast<int>(geo.NoteTop(row)), h = static_cast<int>(geo.NoteBottom(row) - geo.NoteTop(row));
        ForEachNotePiece(geo, bar, start, SpanAt(geo, bar, start, duration), [&](long left, long right) {
            into.push_back({static_cast<int>(left), top, static_cast<int>(std::max(right - left, 1L)), h});
        });
    };
    if (RecordTrack) {
        for (const auto& n : NoteViewWindow->Recorded()) {
            const TNoteSpan s = SpanAt(geo, n.bar, n.start, n.duration);
            if (n.bar + s.barsExtended >= a && n.bar <= e && inRows(n.pitch))
                add(n.bar, n.start, n.duration, n.pitch, pieces_);
        }
        dc.FillRects(pieces_, TBrush{kNoteBlue});
        return;
    }
    TBar* bar = BarAtColumn(a, firstVisible);
    if (!bar) return;
    // A drag of the selection in progress shows the selected notes where they would go.
    const TNoteViewWindow::TGroupDrag drag = NoteViewWindow ? NoteViewWindow->GroupDrag() : TNoteViewWindow::TGroupDrag{};
    const bool anySelected = !Selection.Empty();
    auto addNote = [&](long column, const TNote* n) {
        long start = static_cast<long>(n->GetStart()), duration = static_cast<long>(n->GetDuration());
        int pitch = n->GetPitch();
        if (!anySelected || !Selection.Contains(n)) {
            if (inRows(pitch)) add(column, start, duration, pitch, pieces_);
            return;
        }
        if (drag.active) {
            if (drag.resize) {
                duration = std::max(1L, duration + drag.ticks);
            } else {
                const long abs = std::max(0L, geo.BarStart(column) + start + drag.ticks);
                column = geo.ColumnOfTick(abs);
                start = abs - geo.BarStart(column);
                pitch = std::clamp(pitch + drag.semitones, 0, kLastRow);
            }
        }
        if (inRows(pitch)) add(column, start, duration, pitch, selPieces_);
    };
    auto rowsOrSelected = [&](const TNote* n) { return inRows(n->GetPitch()) || (anySelected && drag.active); };
    for (TEventList* u = bar->GetUnfinished(); u; u = u->Next()) {
        const TEvent* ev = u->GetEvent();
        if (!ev || ev->GetType() != EventType::Note) continue;
        const auto* n = static_cast<const TNote*>(ev);
        if (!rowsOrSelected(n) || !n->GetBar()) continue;
        addNote(a - static_cast<long>(n->GetBar()->GetGap(bar)), n);
    }
    for (long i = a; i <= e && bar; ++i, bar = bar->Next())
        for (TEvent* ev = bar->GetFirst(); ev; ev = ev->Next())
            if (ev->GetType() == EventType::Note && rowsOrSelected(static_cast<const TNote*>(ev)))
                addNote(i, static_cast<const TNote*>(ev));
    dc.FillRects(pieces_, TBrush{kNoteBlue});
    DrawSelected(dc, selPieces_);
}

void TNoteWindow::DrawSelected(TDC& dc, const std::vector<TRect>& pieces) const
{
    // A selected note is a thick black frame with a light inside: it stands out from the solid
    // blue notes by lightness and shape, not by hue alone (in print and for colour-blind eyes).
    if (pieces.empty()) return;
    dc.FillRects(pieces, TBrush{kBlack});
    insides_.clear();
    for (const TRect& r : pieces)
        if (r.w > 2 * kSelectFrame && r.h > 2 * kSelectFrame)
            insides_.push_back({r.x + kSelectFrame, r.y + kSelectFrame, r.w - 2 * kSelectFrame, r.h - 2 * kSelectFrame});
    dc.FillRects(insides_, TBrush{kSelectInside});
}

void TNoteWindow::Paint(TDC& dc, const TRect& rect)
{
    const TRect c = GetClientRect();
    const int bottom = c.h;
    if (rect.y + rect.h <= bottom - kButtonH) return;
    dc.SelectFont(hfontPlace);
    dc.SelectBrush(TBrush{kStripGrey});
    dc.SelectPen(TPen{kBlack, 1});
    dc.SetBkColor(kStripGrey);
    dc.SetTextColor(kBlack);
    const int top = bottom - kButtonH;
    int x = kStripX;
    dc.Rectangle(x, top, x + kModeBoxW, bottom);
    dc.TextOut(x + 4, bottom - 14, NoteModeText(MODE));
    x += kModeBoxW;
    char text[64];
    dc.Rectangle(x, top, x + kPlaceBoxW, bottom);
    std::snprintf(text, sizeof text, "%ld:%d:%d                 ", nInBar + 1, nInBeat + 1, nInTick);
    dc.TextOut(x + 4, bottom - 14, Cut(text, 11));
    x += kPlaceBoxW;
    dc.Rectangle(x, top, x + kNoteBoxW, bottom);
    if (!refusal_.empty()) {
        dc.TextOut(x + 4, bottom - 14, Cut(refusal_.c_str(), 19));
    } else if (nType == 1) {
        std::snprintf(text, sizeof text, "START %ld:%ld               ", nNoteBar + 1, nNoteStart);
        dc.TextOut(x + 4, bottom - 18, Cut(text, 19));
        std::snprintf(text, sizeof text, "LEN %ld VEL %d            ", nNoteLength, nNoteVel);
        dc.TextOut(x + 4, bottom - 10, Cut(text, 19));
    }
    // Beyond the boxes of the strip: the snap value, and the selection or why a move stopped.
    x += kNoteBoxW;
    const int right = c.w - kButtonW;
    if (right - x < 16) return;
    dc.Rectangle(x, top, right, bottom);
    const std::string snap = "SNAP " + (Snap.IsOff() ? std::string("OFF") : SnapLabel(Snap)) + "      ";
    dc.TextOut(x + 4, bottom - 18, Cut(snap.c_str(), 10));
    const size_t room = static_cast<size_t>(std::max(0, (right - x - 8) / 8));
    std::string line = status_ + std::string(room, ' ');
    dc.TextOut(x + 4, bottom - 10, line.substr(0, room));
}

void TNoteWindow::SetRefusal(const std::string& word)
{
    if (word == refusal_) return;
    refusal_ = word;
    const TRect c = GetClientRect();
    InvalidateRect({174, c.h - 18, 300, 16}, false);
}

void TNoteWindow::SetPlace(long x, int type, long bar, long start, long length, int velocity)
{
    long t = Pixel2Tick(x);
    if (geo.bars) {
        // BAR:BEAT:TICK of the song's meter map (a beat is the bar's denominator note).
        const TPosition p = PositionAt(*geo.bars, static_cast<Ticks>(std::max(0L, t)));
        nInBar = p.bar - 1;
        nInBeat = p.beat - 1;
        nInTick = p.tick;
    } else {
        const long barLength = std::max<long>(1, geo.barLength);
        nInBar = t / barLength;
        t -= nInBar * barLength;
        nInBeat = static_cast<int>(t / std::max<long>(1, geo.division));
        nInTick = static_cast<int>(t - static_cast<long>(nInBeat) * geo.division);
    }
    nType = type;
    if (type != 0) {
        nNoteBar = bar;
        nNoteStart = start;
        nNoteLength = length;
        nNoteVel = velocity;
    }
    const TRect c = GetClientRect();
    InvalidateRect({174, c.h - 18, 300, 16}, false);
}
