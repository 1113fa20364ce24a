/*
 * Builds songs from rows of 'x' and '.' marks, opens the bar window through its command, drives a
 * pane with real mouse input and reads back the pixels the screen shows. GridSong builds every
 * song; LargeSong passes it a repeating row, and RowOf reads a track back in the same notation.
 * The input helpers and ScreenOf all work on a pane's ChildContainer, and the input helpers call
 * Settle afterwards so that the next pixel read sees the redraw. CellCentre turns a cell into
 * pixels by taking off the grid scroller's position.
 */
#include "bars_test_support.h"

#include <QScreen>

#include "newres.h"
#include "songcore/songcore.h"
#include "ui/scroller.h"

TSong* GridSong(TSeqWindow& w, int division, int meter, const std::vector<std::string>& rows)
{
    auto* s = new TSong(w.Handle());
    s->SetMeterUp(meter);
    s->SetDivision(division);
    s->SetTempo(120);
    for (size_t i = 0; i < rows.size(); ++i) {
        TTrack* t = s->InsertNewTrack(static_cast<int>(i));
        t->SetName(("T" + std::to_string(i)).c_str());
        // Empty bars go in first, one per character; AddNote numbers bars from 1, so "x..x" puts
        // notes in bars 1 and 4.
        t->InsertEmpty(nullptr, static_cast<Ticks>(rows[i].size()));
        for (size_t b = 0; b < rows[i].size(); ++b)
            if (rows[i][b] == 'x') AddNote(*t, static_cast<int>(b) + 1, 0, division, 60);
    }
    // Runs only after every track is filled.
    s->SetLength();
    s->ClearFileModify();
    w.spSong = s;
    return s;
}

TSong* LargeSong(TSeqWindow& w, int tracks, int bars)
{
    std::string row(static_cast<size_t>(bars), '.');
    // Marks indices 0, 3, 6, … so seven bars give "x..x..x".
    for (size_t b = 0; b < row.size(); b += 3) row[b] = 'x';
    return GridSong(w, 96, 4, std::vector<std::string>(static_cast<size_t>(tracks), row));
}

std::string RowOf(const TTrack& t)
{
    std::string row;
    for (const TBar* b = t.GetFirst(); b; b = b->Next()) row += b->HasNoEvent() ? '.' : 'x';
    return row;
}

TBarWindow* OpenBars(TSeqWindow& w)
{
    w.DispatchCommand(CM_DISPLAYBARS);
    Settle();
    auto* bars = static_cast<TBarWindow*>(w.BarWindow.Get());
    // Without an exposed surface, later pixel reads would not show the grid.
    if (bars && !QTest::qWaitForWindowExposed(bars->BarViewWindow->ChildContainer()))
        QTest::qFail("bar window not shown", __FILE__, __LINE__);
    Settle();
    return bars;
}

void DragOn(TWindow* pane, QPoint from, QPoint to)
{
    QWidget* s = pane->ChildContainer();
    QTest::mousePress(s, Qt::LeftButton, {}, from);
    constexpr int kSteps = 4;
    // Integer quarter steps: from (5,25) to (45,25) the pointer passes x 15, 25, 35 and 45.
    for (int i = 1; i <= kSteps; ++i) QTest::mouseMove(s, from + (to - from) * i / kSteps);
    QTest::mouseRelease(s, Qt::LeftButton, {}, to);
    Settle();
}

void ClickOn(TWindow* pane, QPoint at)
{
    // Far apart in time from any earlier click, so that it is never taken for a double click.
    QTest::mouseClick(pane->ChildContainer(), Qt::LeftButton, {}, at, 0);
    Settle();
}

QImage ScreenOf(TWindow* pane)
{
    QWidget* s = pane->ChildContainer();
    QWidget* top = s->window();
    const QPoint at = s->mapTo(top, QPoint(0, 0));
    return top->screen()
        ->grabWindow(top->winId(), at.x(), at.y(), s->width(), s->height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

QRgb CellCentre(TBarWindow* bars, int col, int row)
{
    const TScroller* sc = bars->BarViewWindow->Scroller();
    // Cells are 20 pixels square; for column 2 with XPos 0, x is 50.
    const int x = static_cast<int>((col - sc->XPos) * 20 + 10), y = static_cast<int>((row - sc->YPos) * 20 + 10);
    return ScreenOf(bars->BarViewWindow).pixel(x, y);
}

testing::AssertionResult SongIsConsistent(const TSong& s)
{
    for (int i = 0; i < s.GetTracksNum(); ++i) {
        testing::AssertionResult r = TrackIsConsistent(*s.GetTrack(i));
        // Stops at the first failing track and appends its index.
        if (!r) return r << " (track " << i << ")";
    }
    return testing::AssertionSuccess();
}
