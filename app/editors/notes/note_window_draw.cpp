// TNoteWindow: the drawing of the roll (background tile, notes) and of the status strip.
// Roll drawing takes roll coordinates: the caller has set the view origin. User-interface
// thread.
#include <algorithm>
#include <cstdio>
#include <string>

#include "editors/notes/note_view.h"
#include "editors/notes/note_window.h"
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

// The first n characters of a formatted text (the formats end in blanks that overwrite what a
// longer earlier text left).
std::string Cut(const char* text, size_t n) { return std::string(text).substr(0, n); }
}  // namespace

void TNoteWindow::PrepareBG()
{
    const int h = kPitchWide * kTileRows;
    hbmBG = TBitmap::Create(geo.barWidth, h);
    TDC dc(hbmBG);
    dc.PatBlt(0, 0, geo.barWidth, h, TRop::Whiteness);
    const TBrush green{kGridBeat}, black{kBlack};
    for (int row = 0; row < kTileRows; ++row) {
        const int y = row * kPitchWide;
        for (int b = 0; b < geo.meterUp; ++b) {
            const int x = kBeatWidth * b;
            dc.FillRect({x, y, kDotSize, kDotSize}, green);
            for (int d = 1; d < kBeatUnits / kDotFreq; ++d) dc.FillRect({x + d * kDotStep, y, kDotSize, kDotSize}, black);
        }
    }
    dc.FillRect({kBeatWidth * geo.meterUp, 0, kFrame, h}, black);
}

void TNoteWindow::DrawBG(TDC& dc, const TRect& r, long xRange) const
{
    const long bars = TrackBars();
    const long rowFirst = std::max(0, r.y / kPitchWide);
    const long rowLast = std::min<long>(kLastRow, (r.y + r.h) / kPitchWide + 1);
    const long colFirst = std::max(0, r.x / geo.barWidth);
    const long colLast = std::min<long>(xRange, (r.x + r.w) / geo.barWidth + 1);
    for (long col = colFirst; col <= colLast; ++col) {
        const int x = static_cast<int>(col * geo.barWidth);
        if (col >= bars) {
            // A column the track no longer has (a Cut shortened it): no grid, nothing to edit.
            dc.FillRect({x, static_cast<int>(rowFirst * kPitchWide), geo.barWidth,
                         static_cast<int>((rowLast - rowFirst + 1) * kPitchWide)},
                        TBrush{kNoBar});
            continue;
        }
        for (long row = rowFirst; row <= rowLast; row += kTileRows) {
            const long rows = std::min<long>(kTileRows, rowLast - row + 1);
            dc.BitBlt(x, static_cast<int>(row * kPitchWide), geo.barWidth, static_cast<int>(rows * kPitchWide), hbmBG, 0,
                      0);
        }
    }
    const int bottom = kRows * kPitchWide;
    if (r.y + r.h > bottom && colLast >= colFirst) {
        const long right = std::min<long>(r.x + r.w, (xRange + 1) * geo.barWidth);
        if (right > r.x) dc.FillRect({r.x, bottom, static_cast<int>(right - r.x), kFrame}, TBrush{kBlack});
    }
}

void TNoteWindow::DrawNote(TDC& dc, long bar, long start, long duration, int pitch, TColor c) const
{
    const long row = RowOfPitch(pitch);
    const int top = static_cast<int>(NoteTop(row)), bottom = static_cast<int>(NoteBottom(row));
    const TBrush brush{c};
    // Outline and inside have one colour: a fill does both. A note shorter than a pixel still
    // shows as one pixel.
    ForEachNotePiece(geo, bar, start, SpanOf(start, duration, geo.barLength), [&](long left, long right) {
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
    const long r0 = std::max(0, r.y / kPitchWide);
    const long r1 = std::min<long>(kLastRow, (r.y + r.h) / kPitchWide + 1);
    auto inRows = [&](int pitch) {
        const long row = RowOfPitch(pitch);
        return row >= r0 && row <= r1;
    };
    // The pieces are gathered and filled in one pass: a fill of its own per piece costs a
    // painter's set-up each time, which was most of a repaint's time.
    pieces_.clear();
    auto add = [&](long bar, long start, long duration, int pitch) {
        const long row = RowOfPitch(pitch);
        const int top = static_cast<int>(NoteTop(row)), h = static_cast<int>(NoteBottom(row) - NoteTop(row));
        ForEachNotePiece(geo, bar, start, SpanOf(start, duration, geo.barLength), [&](long left, long right) {
            pieces_.push_back({static_cast<int>(left), top, static_cast<int>(std::max(right - left, 1L)), h});
        });
    };
    if (RecordTrack) {
        for (const auto& n : NoteViewWindow->Recorded()) {
            const TNoteSpan s = SpanOf(n.start, n.duration, geo.barLength);
            if (n.bar + s.barsExtended >= a && n.bar <= e && inRows(n.pitch)) add(n.bar, n.start, n.duration, n.pitch);
        }
        dc.FillRects(pieces_, TBrush{kNoteBlue});
        return;
    }
    TBar* bar = BarAtColumn(a, firstVisible);
    if (!bar) return;
    auto addNote = [&](long column, const TNote* n) {
        add(column, static_cast<long>(n->GetStart()), static_cast<long>(n->GetDuration()), n->GetPitch());
    };
    for (TEventList* u = bar->GetUnfinished(); u; u = u->Next()) {
        const TEvent* ev = u->GetEvent();
        if (!ev || ev->GetType() != EventType::Note) continue;
        const auto* n = static_cast<const TNote*>(ev);
        if (!inRows(n->GetPitch()) || !n->GetBar()) continue;
        addNote(a - static_cast<long>(n->GetBar()->GetGap(bar)), n);
    }
    for (long i = a; i <= e && bar; ++i, bar = bar->Next())
        for (TEvent* ev = bar->GetFirst(); ev; ev = ev->Next())
            if (ev->GetType() == EventType::Note && inRows(static_cast<const TNote*>(ev)->GetPitch()))
                addNote(i, static_cast<const TNote*>(ev));
    dc.FillRects(pieces_, TBrush{kNoteBlue});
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
    const long barLength = std::max<long>(1, geo.barLength);
    nInBar = t / barLength;
    t -= nInBar * barLength;
    nInBeat = static_cast<int>(t / std::max<long>(1, geo.division));
    nInTick = static_cast<int>(t - static_cast<long>(nInBeat) * geo.division);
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
