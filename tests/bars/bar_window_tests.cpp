// The bar window as a person uses it: opened by Display Bars with its three panes, the cells
// it shows, runs of bars selected and the cursor placed with real mouse presses and drags
// (snapping margin, drags past the edge that scroll, 32-bit coordinates far into a song), the
// panes scrolling together, the grid following the play position, and the changes of tracks
// and bars it is told about.
#include <QAbstractScrollArea>
#include <QScrollBar>
#include <QWheelEvent>

#include "bars_test_support.h"
#include "editors/bars/bar_panes.h"
#include "app.h"
#include "newres.h"
#include "songcore/songcore.h"
#include "ui/scroller.h"
#include "ui/static.h"

namespace {
QScrollBar* HBar(TWindow* pane) { return static_cast<QAbstractScrollArea*>(pane->Widget())->horizontalScrollBar(); }
QScrollBar* VBar(TWindow* pane) { return static_cast<QAbstractScrollArea*>(pane->Widget())->verticalScrollBar(); }
// The left edge of a cell's drawn frame (x + 4): black for a bar, red for a play mark.
QRgb CellFrame(TBarWindow* bars, int col, int row)
{
    const TScroller* sc = bars->BarViewWindow->Scroller();
    return ScreenOf(bars->BarViewWindow)
        .pixel(static_cast<int>((col - sc->XPos) * 20 + 4), static_cast<int>((row - sc->YPos) * 20 + 10));
}
// The leftmost pixel column of a cell (the cursor strip, when the cursor stands before it).
QRgb CellEdge(TBarWindow* bars, int col, int row)
{
    return ScreenOf(bars->BarViewWindow).pixel(col * 20, row * 20 + 10);
}
}  // namespace

class BarWindowTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TSeqWindow> w_;
    std::unique_ptr<TFakeEngine> e_;

private slots:
    void init()
    {
        w_ = MakeMainWindow();
        e_ = std::make_unique<TFakeEngine>();
    }
    void cleanup()
    {
        w_.reset();
        e_.reset();
        QTest::qWait(1);
    }

    void opensAsBarsWithItsThreePanesInPlace()
    {
        GridSong(*w_, 96, 4, {"x..x", ".x", "xxxxxx"});
        TBarWindow* bars = OpenBars(*w_);
        QVERIFY(bars);
        QCOMPARE(bars->GetCaption(), std::string("Bars"));
        const TRect main = w_->GetClientRect();
        const TRect frame = bars->GetWindowRect();
        QCOMPARE(frame.x, 0);
        QCOMPARE(frame.y, static_cast<int>(0.18 * main.h));
        QCOMPARE(frame.w, main.w);
        QCOMPARE(frame.h, 20 * 3 + 80);
        const TRect c = bars->GetClientRect();
        QCOMPARE(bars->BarNamesWindow->GetWindowRect(), (TRect{0, 20, 170, c.h - 20}));
        QCOMPARE(bars->BarNumWindow->GetWindowRect(), (TRect{170, -10, c.w - 185, 40}));
        QCOMPARE(bars->BarViewWindow->GetWindowRect(), (TRect{170, 20, c.w - 170, c.h - 20}));
        QCOMPARE(bars->BarWndTitle->GetText(), std::string(" #   Track Name  "));
        // Ranges: the last bar and the last track may become the first visible ones.
        QCOMPARE(bars->BarViewWindow->Scroller()->XRange, 5L);
        QCOMPARE(bars->BarViewWindow->Scroller()->YRange, 2L);
        QCOMPARE(bars->BarNumWindow->Scroller()->XRange, 5L);
        QCOMPARE(bars->BarNamesWindow->Scroller()->YRange, 2L);
        QCOMPARE(bars->BarNamesWindow->Scroller()->XRange, 0L);
        // Nothing selected, no cursor.
        QCOMPARE(bars->SelFirst(), 0);
        QCOMPARE(bars->SelLast(), -1);
        QCOMPARE(bars->SelTrack(), 0);
        QCOMPARE(bars->CurTrack(), -1);
        QCOMPARE(bars->CurPlace(), -1);
        // A second Display Bars raises the same window.
        w_->DispatchCommand(CM_DISPLAYBARS);
        Settle();
        QCOMPARE(static_cast<TBarWindow*>(w_->BarWindow.Get()), bars);
    }

    void displayBarsWithoutASongOpensNothing()
    {
        w_->DispatchCommand(CM_DISPLAYBARS);
        Settle();
        QVERIFY(!w_->BarWindow.Get());
    }

    void cellsShowWhichBarsHoldEvents()
    {
        GridSong(*w_, 96, 4, {"x..x", ".x", "xxxxxx"});
        TBarWindow* bars = OpenBars(*w_);
        QCOMPARE(CellCentre(bars, 0, 0), kCellBlue);
        QCOMPARE(CellCentre(bars, 1, 0), kCellWhite);
        QCOMPARE(CellFrame(bars, 1, 0), kCellBlack);
        QCOMPARE(CellCentre(bars, 3, 0), kCellBlue);
        QCOMPARE(CellFrame(bars, 4, 0), kCellWhite);  // track 0 has 4 bars: nothing behind them
        QCOMPARE(CellCentre(bars, 1, 1), kCellBlue);
        QCOMPARE(CellCentre(bars, 5, 2), kCellBlue);
        QCOMPARE(CellFrame(bars, 0, 3), kCellWhite);  // no fourth track
        // The cell's picture: white around a box from (4, 4) to (15, 15) with a 2-pixel frame.
        const QImage img = ScreenOf(bars->BarViewWindow);
        QCOMPARE(img.pixel(3, 10), kCellWhite);
        QCOMPARE(img.pixel(4, 10), kCellBlack);
        QCOMPARE(img.pixel(5, 10), kCellBlack);
        QCOMPARE(img.pixel(6, 10), kCellBlue);
        QCOMPARE(img.pixel(13, 10), kCellBlack);
        QCOMPARE(img.pixel(14, 10), kCellBlack);
        QCOMPARE(img.pixel(15, 10), kCellWhite);
    }

    void dragsSelectRunsOfBarsOfOneTrack()
    {
        GridSong(*w_, 96, 4, {"xxxx", "xxxxxxxxxx", "..........", "xxxx"});
        TBarWindow* bars = OpenBars(*w_);
        struct {
            QPoint from, to;
            int track, first, last;  // last −1: no selection
        } drags[] = {
            {{25, 25}, {35, 25}, 1, 1, 1},    // within bar index 1
            {{45, 25}, {190, 25}, 1, 2, 9},   // bars 2 to 9
            {{190, 30}, {45, 30}, 1, 2, 9},   // the same from the right
            {{45, 5}, {190, 5}, 0, 2, 3},     // cut to the 4 bars of track 0
            {{45, 25}, {105, 65}, 1, 2, 5},   // down into track 3: still track 1
            {{125, 5}, {190, 5}, 0, 0, -1},   // starts behind the last of 4 bars
            {{16, 45}, {24, 45}, 2, 0, -1},   // reaches no whole bar
        };
        for (const auto& d : drags) {
            DragOn(bars->BarViewWindow, d.from, d.to);
            if (d.last < 0) {
                QCOMPARE(bars->SelFirst(), 0);
                QCOMPARE(bars->SelLast(), -1);
                QCOMPARE(bars->SelTrack(), 0);
                continue;
            }
            QCOMPARE(bars->SelTrack(), d.track);
            QCOMPARE(bars->SelFirst(), d.first);
            QCOMPARE(bars->SelLast(), d.last);
            QCOMPARE(bars->CurTrack(), -1);  // a selection and a cursor never together
            // The selected cells are shown inverted: blue boxes become yellow.
            for (int col = d.first; col <= d.last; ++col) QCOMPARE(CellCentre(bars, col, d.track), kCellYellow);
            QCOMPARE(CellCentre(bars, d.first - 1, d.track), kCellBlue);  // the bar before is not selected
        }
        // A press removes the shown selection.
        DragOn(bars->BarViewWindow, {45, 25}, {190, 25});
        ClickOn(bars->BarViewWindow, {30, 70});
        for (int col = 2; col <= 9; ++col) QCOMPARE(CellCentre(bars, col, 1), kCellBlue);
        QCOMPARE(bars->SelLast(), -1);
    }

    void clicksPlaceTheCursorBetweenBars()
    {
        GridSong(*w_, 96, 4, {"xxxx", "x.x.x.x.", "x"});
        TBarWindow* bars = OpenBars(*w_);
        struct {
            QPoint at;
            int track, place;
        } clicks[] = {
            {{15, 25}, 1, 1},   // less than the margin into bar index 0: before bar 1
            {{16, 25}, 1, 2},   // more than it: before bar 2
            {{44, 5}, 0, 3},
            {{150, 5}, 0, 5},   // behind the end of 4 bars: after the last
            {{30, 45}, 2, 2},
            {{30, 65}, -1, -1}, // below the last track: no cursor
        };
        for (const auto& c : clicks) {
            ClickOn(bars->BarViewWindow, c.at);
            QCOMPARE(bars->CurTrack(), c.track);
            QCOMPARE(bars->CurPlace(), c.place);
            QCOMPARE(bars->SelLast(), -1);
            if (c.track < 0) continue;
            // A 2-pixel inverted strip on the left edge of bar number `place`.
            const QImage img = ScreenOf(bars->BarViewWindow);
            const int x = (c.place - 1) * 20, y = c.track * 20 + 10;
            QCOMPARE(img.pixel(x, y), kCellBlack);
            QCOMPARE(img.pixel(x + 1, y), kCellBlack);
            QCOMPARE(img.pixel(x + 2, y), kCellWhite);
        }
        // The next click moves the cursor: the old strip is gone.
        ClickOn(bars->BarViewWindow, {44, 5});
        ClickOn(bars->BarViewWindow, {84, 5});
        QCOMPARE(CellEdge(bars, 2, 0), kCellWhite);
        QCOMPARE(CellEdge(bars, 4, 0), kCellBlack);
        // A quick second click on the same spot is a click like the first.
        QTest::mouseClick(bars->BarViewWindow->ChildContainer(), Qt::LeftButton, {}, {24, 25});
        QTest::mouseClick(bars->BarViewWindow->ChildContainer(), Qt::LeftButton, {}, {24, 25});
        Settle();
        QCOMPARE(bars->CurTrack(), 1);
        QCOMPARE(bars->CurPlace(), 2);
        QCOMPARE(CellEdge(bars, 1, 1), kCellBlack);
    }

    void draggingPastTheRightEdgeScrollsAndExtendsTheSelection()
    {
        LargeSong(*w_, 2, 300);
        TBarWindow* bars = OpenBars(*w_);
        TScroller* grid = bars->BarViewWindow->Scroller();
        QWidget* s = bars->BarViewWindow->ChildContainer();
        const int outside = s->width() + 30;
        QTest::mousePress(s, Qt::LeftButton, {}, {30, 25});
        QTest::mouseMove(s, {s->width() / 2, 25});
        QTest::mouseMove(s, {outside, 25});
        QTRY_VERIFY_WITH_TIMEOUT(grid->XPos >= 6, 10000);
        QTest::mouseRelease(s, Qt::LeftButton, {}, {outside, 25});
        Settle();
        const long xpos = grid->XPos;
        QCOMPARE(bars->SelTrack(), 1);
        QCOMPARE(bars->SelFirst(), 1);
        QCOMPARE(bars->SelLast(), static_cast<int>((outside - 4) / 20 + xpos) > 299 ? 299 : static_cast<int>((outside + xpos * 20 - 5) / 20));
        QVERIFY(bars->SelLast() > grid->XPage);
        // The bar numbers followed the grid; the selection is drawn where it scrolled to.
        QTRY_COMPARE_WITH_TIMEOUT(bars->BarNumWindow->Scroller()->XPos, xpos, 10000);
        QCOMPARE(CellCentre(bars, static_cast<int>(xpos) + 1, 1), bars->SelLast() >= xpos + 1 ? (((xpos + 1) % 3) == 0 ? kCellYellow : kCellBlack) : kCellBlue);
    }

    void panesScrollTogether()
    {
        LargeSong(*w_, 40, 200);
        TBarWindow* bars = OpenBars(*w_);
        TScroller* grid = bars->BarViewWindow->Scroller();
        TScroller* names = bars->BarNamesWindow->Scroller();
        TScroller* num = bars->BarNumWindow->Scroller();
        // The grid's horizontal bar clicked right of its thumb: a page on; the numbers follow.
        QScrollBar* h = HBar(bars->BarViewWindow);
        QTest::mouseClick(h, Qt::LeftButton, {}, {h->width() - 30, h->height() / 2});
        QTRY_VERIFY_WITH_TIMEOUT(grid->XPos > 0, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(num->XPos, grid->XPos, 10000);
        QCOMPARE(names->YPos, 0L);
        // Its vertical bar: the names follow.
        QScrollBar* v = VBar(bars->BarViewWindow);
        QTest::mouseClick(v, Qt::LeftButton, {}, {v->width() / 2, v->height() - 30});
        QTRY_VERIFY_WITH_TIMEOUT(grid->YPos > 0, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(names->YPos, grid->YPos, 10000);
        QCOMPARE(num->XPos, grid->XPos);
        // The wheel over the names pane scrolls the names; the grid follows them.
        const long before = grid->YPos;
        QWidget* ns = bars->BarNamesWindow->ChildContainer();
        QWheelEvent wheel(QPointF(50, 30), ns->mapToGlobal(QPointF(50, 30)), QPoint(), QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(ns, &wheel);
        QTRY_VERIFY_WITH_TIMEOUT(names->YPos > before, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(grid->YPos, names->YPos, 10000);
        // The names pane shows the rows the grid shows: row YPos at its top.
        QCOMPARE(ScreenOf(bars->BarNamesWindow).pixel(5, 0), kCellBlack);
        QCOMPARE(CellFrame(bars, static_cast<int>(grid->XPos), static_cast<int>(grid->YPos)), kCellBlack);
    }

    void farIntoALongSongCoordinatesStayExact()
    {
        // Bar index 2,000 lies at document x 40,000: past what 16-bit rectangles can hold.
        LargeSong(*w_, 1, 2400);
        TBarWindow* bars = OpenBars(*w_);
        TScroller* grid = bars->BarViewWindow->Scroller();
        HBar(bars->BarViewWindow)->setValue(2000);
        QCOMPARE(grid->XPos, 2000L);
        Settle();
        QCOMPARE(CellCentre(bars, 2001, 0), kCellBlue);  // 2001 is a multiple of 3
        QCOMPARE(CellCentre(bars, 2002, 0), kCellWhite);
        QCOMPARE(CellFrame(bars, 2002, 0), kCellBlack);
        DragOn(bars->BarViewWindow, {25, 5}, {75, 5});
        QCOMPARE(bars->SelFirst(), 2001);
        QCOMPARE(bars->SelLast(), 2003);
        QCOMPARE(CellCentre(bars, 2001, 0), kCellYellow);
        ClickOn(bars->BarViewWindow, {65, 5});
        QCOMPARE(bars->CurPlace(), 2004);
        QTRY_COMPARE_WITH_TIMEOUT(bars->BarNumWindow->Scroller()->XPos, 2000L, 10000);
    }

    void playPositionScrollsTheGridToFollow()
    {
        // A 12-bar song in a grid showing 8 columns.
        GridSong(*w_, 96, 4, {"xxxxxxxxxxxx"});
        TBarWindow* bars = OpenBars(*w_);
        TScroller* grid = bars->BarViewWindow->Scroller();
        const TRect f = bars->GetClientRect();
        bars->MoveWindow(0, 0, f.w - (grid->XPage - 8) * 20, f.h);
        QTRY_COMPARE_WITH_TIMEOUT(grid->XPage, 8L, 10000);
        bars->PostMessage(PM_TIME, 0, 8);
        Settle();
        QCOMPARE(grid->XPos, 8L);
        bars->PostMessage(PM_TIME, 0, 14);  // 14 mod 12 = 2
        Settle();
        QCOMPARE(grid->XPos, 2L);
        bars->PostMessage(PM_TIME, 0, 5);  // visible: no scrolling
        Settle();
        QCOMPARE(grid->XPos, 2L);
        QTRY_COMPARE_WITH_TIMEOUT(bars->BarNumWindow->Scroller()->XPos, 2L, 10000);
    }

    void trackInsertedAndDeletedMoveTheRows()
    {
        TSong* s = GridSong(*w_, 96, 4, {"xx", "x.", ".x"});
        TBarWindow* bars = OpenBars(*w_);
        DragOn(bars->BarViewWindow, {5, 25}, {35, 25});
        QCOMPARE(bars->SelLast(), 1);
        s->InsertNewTrack(1)->SetName("new");
        bars->PostMessage(PM_CHANGETRACK, CHANGETRACK_INSERTED, 1);
        Settle();
        QCOMPARE(bars->SelLast(), -1);  // cleared
        QCOMPARE(bars->BarViewWindow->Scroller()->YRange, 3L);
        QCOMPARE(bars->BarNamesWindow->Scroller()->XRange, 20L);
        QCOMPARE(CellFrame(bars, 0, 1), kCellWhite);  // the new track has no bars
        QCOMPARE(CellCentre(bars, 0, 2), kCellBlue);  // old track 1 now in row 2
        QCOMPARE(CellCentre(bars, 1, 2), kCellWhite);
        QCOMPARE(CellCentre(bars, 1, 3), kCellBlue);
        for (int col = 0; col < 2; ++col) QVERIFY(CellCentre(bars, col, 1) != kCellYellow);
        const QImage withNew = ScreenOf(bars->BarNamesWindow);
        s->DeleteTrack(1);
        bars->PostMessage(PM_CHANGETRACK, CHANGETRACK_DELETED, 1);
        Settle();
        QCOMPARE(bars->BarViewWindow->Scroller()->YRange, 2L);
        QCOMPARE(CellCentre(bars, 0, 1), kCellBlue);
        QCOMPARE(CellCentre(bars, 1, 2), kCellBlue);
        QCOMPARE(CellFrame(bars, 0, 3), kCellWhite);
        // The names pane's fourth row is gone.
        const QImage after = ScreenOf(bars->BarNamesWindow);
        QCOMPARE(withNew.pixel(0, 70), kCellBlack);
        QCOMPARE(after.pixel(0, 70), kCellWhite);
        QCOMPARE(after.pixel(0, 50), kCellBlack);
        // A renamed track: its name cell is drawn again.
        const QImage before = ScreenOf(bars->BarNamesWindow).copy(20, 20, 140, 20);
        s->GetTrack(1)->SetName("renamed track");
        bars->PostMessage(PM_CHANGETRACK, CHANGETRACK_CHANGED, 1);
        Settle();
        QVERIFY(ScreenOf(bars->BarNamesWindow).copy(20, 20, 140, 20) != before);
    }

    void barChangesClearTheSelectionNoteChangesKeepIt()
    {
        TSong* s = GridSong(*w_, 96, 4, {"x...", "...."});
        TBarWindow* bars = OpenBars(*w_);
        DragOn(bars->BarViewWindow, {5, 25}, {75, 25});
        QCOMPARE(bars->SelLast(), 3);
        // PM_CHANGENOTE given to the bar window: the cell turns blue, the selection stays.
        AddNote(*s->GetTrack(1), 3, 0, 96, 64);
        bars->PostMessage(PM_CHANGENOTE, 1, 2);
        Settle();
        QCOMPARE(bars->SelLast(), 3);
        QCOMPARE(CellCentre(bars, 2, 1), kCellYellow);
        QCOMPARE(CellCentre(bars, 1, 1), kCellBlack);
        // The main window passes a note window's change on as a change of that bar: the
        // selection goes.
        AddNote(*s->GetTrack(1), 2, 0, 96, 64);
        w_->PostMessage(PM_CHANGENOTE, 1, 1);
        Settle();
        QCOMPARE(bars->SelLast(), -1);
        QCOMPARE(CellCentre(bars, 1, 1), kCellBlue);
        DragOn(bars->BarViewWindow, {5, 25}, {75, 25});
        QCOMPARE(bars->SelLast(), 3);
        // Bars appended to track 1: the grid grows, the selection goes.
        s->GetTrack(1)->InsertEmpty(nullptr, 3);
        s->SetLength();
        w_->PostMessage(PM_CHANGEBARS, 1, 4);
        Settle();
        QCOMPARE(bars->SelLast(), -1);
        QCOMPARE(bars->BarViewWindow->Scroller()->XRange, 6L);
        QCOMPARE(bars->BarNumWindow->Scroller()->XRange, 6L);
        QCOMPARE(CellCentre(bars, 2, 1), kCellBlue);
        QCOMPARE(CellFrame(bars, 6, 1), kCellBlack);
        s->ClearFileModify();
    }
};

BARS_TEST_MAIN(BarWindowTest)
#include "bar_window_tests.moc"
