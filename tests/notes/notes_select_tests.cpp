// The note window's selection on a real song, with the real mouse and keys: rubber band,
// Shift+click, Ctrl+A, Escape, the right-click menu; moving, copying and resizing the selection
// across a bar line; nudges held at the limits; cut and paste into another track and another
// song; the snap from the menu; zoom with keys and wheel. Each change is undone and redone with
// Ctrl+Z and Ctrl+Y to the exact song.
#include "editors/notes/note_open.h"
#include "notes_select_support.h"

using namespace selecttest;

class NoteSelectTest : public QObject {
    Q_OBJECT

private slots:
    void aBandShiftClickCtrlAAndEscapeSelect()
    {
        TFixture f;
        QVERIFY(f.t);
        const std::vector<TNoteData> all = Data(*f.t);
        f.SelectBand();
        const std::vector<TNoteData> band = InBand(all);
        QVERIFY2(band.size() > 4, qPrintable(QString::number(f.nw->NoteViewWindow->GetClientRect().h)));
        QCOMPARE(Sorted(f.Selected()), Sorted(band));
        QCOMPARE(f.nw->StatusText(), std::to_string(band.size()) + " notes selected");
        // The selected notes look different without colour: black frame, light inside.
        const TNoteData& n = band.front();
        const long x = f.MiddleX(n);
        QCOMPARE(RollPixel(*f.nw, x, NoteTop(RowOfPitch(n.pitch))), kBlack);
        QVERIFY(RollPixel(*f.nw, x, NoteTop(RowOfPitch(n.pitch)) + 4) != TNoteWindow::kNoteBlue);
        // Shift+click takes one out and puts it back.
        f.Press(x, RowY(n.pitch), Qt::ShiftModifier);
        f.Release(x, RowY(n.pitch), Qt::ShiftModifier);
        QCOMPARE(f.nw->Selection.Count(), band.size() - 1);
        f.Press(x, RowY(n.pitch), Qt::ShiftModifier);
        f.Release(x, RowY(n.pitch), Qt::ShiftModifier);
        QCOMPARE(f.nw->Selection.Count(), band.size());
        f.Key(Qt::Key_Escape);
        QCOMPARE(f.nw->Selection.Count(), size_t(0));
        QCOMPARE(f.nw->StatusText(), std::string());
        f.Key(Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(f.nw->Selection.Count(), all.size());
        // The right-click menu: Select None.
        QTest::mouseClick(ViewSurface(*f.nw), Qt::RightButton, {}, ToView(*f.nw, 50, RowY(kTop)));
        QMenu* menu = nullptr;
        QTRY_VERIFY((menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) != nullptr);
        QAction* none = nullptr;
        for (QAction* a : menu->actions())
            if (a->text().startsWith("Select &None")) none = a;
        QVERIFY(none && none->isEnabled());
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(none).center());
        QTRY_COMPARE(f.nw->Selection.Count(), size_t(0));
        QCOMPARE(Data(*f.t), all);  // selecting changes nothing of the song
    }

    void aDragMovesOrCopiesTheSelectionAcrossABarLine()
    {
        for (bool copy : {false, true}) {
            TFixture f;
            const TSongState before = StateOf(*f.s);
            const std::vector<TNoteData> all = Data(*f.t);
            f.SelectBand();
            const std::vector<TNoteData> picked = f.Selected();
            const TNoteData& n = picked.front();
            // One bar to the right and two semitones down: every picked note goes with it.
            f.Drag(f.MiddleX(n), RowY(n.pitch), f.MiddleX(n) + kBar, RowY(n.pitch - 2),
                   copy ? Qt::ControlModifier : Qt::NoModifier);
            std::vector<TNoteData> expected = copy ? all : std::vector<TNoteData>{};
            if (!copy)
                for (const TNoteData& a : all)
                    if (std::find(picked.begin(), picked.end(), a) == picked.end()) expected.push_back(a);
            for (TNoteData p : picked) {
                p.start += kBarTicks;
                p.pitch -= 2;
                expected.push_back(p);
            }
            QCOMPARE(Sorted(Data(*f.t)), Sorted(expected));
            QCOMPARE(f.nw->Selection.Count(), picked.size());
            CHECK_TRACKS(*f.s);
            f.UndoRedo(before, StateOf(*f.s));
        }
    }

    void aDragOfTheEndResizesEverySelectedNote()
    {
        TFixture f;
        const TSongState before = StateOf(*f.s);
        f.SelectBand();
        std::vector<TNoteData> picked = f.Selected();
        const TNoteData& n = picked.front();
        const long end = n.End() / kBarTicks * kBar + (n.End() % kBarTicks) * 2 / 5 - 1;
        f.Drag(end, RowY(n.pitch), end + 24, RowY(n.pitch));  // 24 pixels: 60 ticks longer
        for (TNoteData& p : picked) p.duration += 60;
        QCOMPARE(Sorted(f.Selected()), Sorted(picked));
        f.UndoRedo(before, StateOf(*f.s));
    }

    void nudgesStopAtTheLimitsAndSaySo_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("shift");
        QTest::addColumn<int>("presses");
        QTest::newRow("up to 127") << int(Qt::Key_Up) << 1 << 4;
        QTest::newRow("down to 0") << int(Qt::Key_Down) << 1 << 8;
        QTest::newRow("left to the first bar") << int(Qt::Key_Left) << 0 << 400;
        QTest::newRow("right to the last bar") << int(Qt::Key_Right) << 0 << 400;
    }
    void nudgesStopAtTheLimitsAndSaySo()
    {
        QFETCH(int, key);
        QFETCH(int, shift);
        QFETCH(int, presses);
        TFixture f;
        f.Key(Qt::Key_A, Qt::ControlModifier);
        const std::vector<TNoteData> all = Data(*f.t);
        const TSongState before = StateOf(*f.s);
        for (int i = 0; i < presses && f.nw->StatusText().find("selected") != std::string::npos; ++i)
            f.Key(Qt::Key(key), shift ? Qt::ShiftModifier : Qt::NoModifier);
        QVERIFY2(f.nw->StatusText().find("selected") == std::string::npos, f.nw->StatusText().c_str());
        const std::vector<TNoteData> now = Data(*f.t);
        const auto [lowP, highP] = std::minmax_element(now.begin(), now.end(), [](auto& a, auto& b) { return a.pitch < b.pitch; });
        Ticks first = now.front().start, last = 0;
        for (const TNoteData& n : now) first = std::min(first, n.start), last = std::max(last, n.End());
        if (key == Qt::Key_Up) QCOMPARE(highP->pitch, 127);
        if (key == Qt::Key_Down) QCOMPARE(lowP->pitch, 0);
        if (key == Qt::Key_Left) QCOMPARE(first, Ticks(0));
        if (key == Qt::Key_Right) QCOMPARE(last, static_cast<Ticks>(f.t->GetBarsNum()) * kBarTicks);
        QCOMPARE(now.size(), all.size());
        CHECK_TRACKS(*f.s);
        // Each press was one step: as many undos as presses that moved bring the song back.
        while (!(StateOf(*f.s) == before)) PressUndo(*f.w);
        QCOMPARE_STATE(StateOf(*f.s), before);
    }

    void cutAndPasteIntoAnotherTrackAndAnotherSong()
    {
        TFixture f;
        const TSongState before = StateOf(*f.s);
        f.SelectBand();
        const std::vector<TNoteData> picked = Sorted(f.Selected());
        const std::vector<TNoteData> all = Data(*f.t);
        f.Key(Qt::Key_X, Qt::ControlModifier);
        QCOMPARE(f.Selected().size(), size_t(0));
        std::vector<TNoteData> left;
        for (const TNoteData& a : all)
            if (std::find(picked.begin(), picked.end(), a) == picked.end()) left.push_back(a);
        QCOMPARE(Sorted(Data(*f.t)), Sorted(left));
        const TSongState cut = StateOf(*f.s);
        f.UndoRedo(before, cut);
        // Into track 6, where bar 3 was last clicked.
        TTrack* other = f.s->GetTrack(6);
        TNoteWindow* nw6 = DisplayNotes(*f.w, 6);
        nw6->NoteViewWindow->Scroller()->ScrollTo(3, RowOfPitch(kTop + 2));
        Settle();
        ClickAt(*nw6, 3 * kBar + 2, RowY(kTop));  // insert mode: the click inserts a note there too
        const std::vector<TNoteData> had = Data(*other);
        QTest::keyClick(nw6->NoteViewWindow->Widget(), Qt::Key_V, Qt::ControlModifier);
        Settle();
        std::vector<TNoteData> expected = had;
        const Ticks at = 3 * kBarTicks + static_cast<Ticks>(2 * 2.5);
        for (TNoteData p : picked) p.start += at - picked.front().start, expected.push_back(p);
        QCOMPARE(Sorted(Data(*other)), Sorted(expected));
        QCOMPARE(nw6->Selection.Count(), picked.size());
        // And into another song.
        f.dialogs.ExpectMessageBox("Save before closing ?", IDNO, "Song Has Been Changed ");
        TSong* second = OpenReal(*f.w, 1);
        QVERIFY(second && f.w->Song() == second);
        f.s = second;
        TNoteWindow* nw2 = DisplayNotes(*f.w, 2);
        TTrack* t2 = second->GetTrack(2);
        const std::vector<TNoteData> had2 = Data(*t2);
        const TSongState before2 = StateOf(*second);
        QTest::keyClick(nw2->NoteViewWindow->Widget(), Qt::Key_V, Qt::ControlModifier);  // at the first visible bar
        Settle();
        QCOMPARE(Data(*t2).size(), had2.size() + picked.size());
        PressUndo(*f.w);
        QCOMPARE_STATE(StateOf(*second), before2);
    }

    void theSnapFromTheMenuPutsNotesOnItsGrid()
    {
        TFixture f;
        // Right-click, Snap, 1/8.
        QTest::mouseClick(ViewSurface(*f.nw), Qt::RightButton, {}, ToView(*f.nw, 50, RowY(kTop)));
        QMenu* menu = nullptr;
        QTRY_VERIFY((menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) != nullptr);
        QAction* snap = nullptr;
        for (QAction* a : menu->actions())
            if (a->menu() && a->text() == "S&nap") snap = a;
        QVERIFY(snap);
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(snap).center());
        QMenu* sub = snap->menu();
        QTRY_VERIFY(sub->isVisible());
        QAction* eighth = nullptr;
        for (QAction* a : sub->actions())
            if (a->text() == "1/8") eighth = a;
        QVERIFY(eighth);
        QTest::mouseClick(sub, Qt::LeftButton, {}, sub->actionGeometry(eighth).center());
        QTRY_COMPARE(f.nw->Snap, (TSnap{8}));
        Settle();
        // A grid line every 60 ticks (24 pixels) from each bar's start, drawn through empty rows.
        const long y = RowY(kTop + 1);
        QCOMPARE(RollPixel(*f.nw, 2 * kBar + 24, y), RGB(150, 150, 210));
        QCOMPARE(RollPixel(*f.nw, 2 * kBar + 36, y), kWhite);
        // Insert mode: a click at pixel 100 of bar 2 (tick 250) inserts at the line before (240).
        ClickControl(*f.nw->ChildWithId(IDC_NOTE_INSERTBUT));
        const TSongState before = StateOf(*f.s);
        ClickAt(*f.nw, 2 * kBar + 100, RowY(kTop + 1));
        std::vector<TNoteData> now = Data(*f.t);
        QVERIFY(std::find(now.begin(), now.end(), TNoteData{2 * kBarTicks + 240, 120, kTop + 1, 64}) != now.end());
        f.UndoRedo(before, StateOf(*f.s));
        // Edit mode: that note dragged 30 pixels (75 ticks) right lands on the nearest line: 300.
        ClickControl(*f.nw->ChildWithId(IDC_NOTE_EDITBUT));
        f.Drag(2 * kBar + 100, RowY(kTop + 1), 2 * kBar + 130, RowY(kTop + 1));
        now = Data(*f.t);
        QVERIFY(std::find(now.begin(), now.end(), TNoteData{2 * kBarTicks + 300, 120, kTop + 1, 64}) != now.end());
    }

    void zoomWithKeysAndWheelIsRememberedForTheSong()
    {
        TFixture f;
        QCOMPARE(f.nw->ZoomX(), 3);
        f.Key(Qt::Key_Plus, Qt::ControlModifier);
        QCOMPARE(f.nw->ZoomX(), 4);
        QCOMPARE(f.nw->NoteViewWindow->Scroller()->XUnit, 4 * 64 + 2);
        QWheelEvent down(QPointF(50, 50), QPointF(50, 50), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::ControlModifier,
                         Qt::NoScrollPhase, false);
        QApplication::sendEvent(ViewSurface(*f.nw), &down);
        Settle();
        QCOMPARE(f.nw->ZoomX(), 3);
        f.Key(Qt::Key_Minus, Qt::ControlModifier);
        QCOMPARE(f.nw->ZoomX(), 2);
        // A plain wheel scrolls and leaves the zoom.
        QWheelEvent plain(QPointF(50, 50), QPointF(50, 50), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(ViewSurface(*f.nw), &plain);
        Settle();
        QCOMPARE(f.nw->ZoomX(), 2);
        // Ctrl+Shift+wheel zooms in pitch: taller rows, the same top row.
        const long top = f.nw->NoteViewWindow->Scroller()->YPos;
        QWheelEvent up(QPointF(50, 50), QPointF(50, 50), QPoint(), QPoint(0, 120), Qt::NoButton,
                       Qt::ControlModifier | Qt::ShiftModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(ViewSurface(*f.nw), &up);
        Settle();
        QCOMPARE(f.nw->ZoomY(), 14);
        QCOMPARE(f.nw->ZoomX(), 2);
        QCOMPARE(f.nw->NoteViewWindow->Scroller()->YUnit, 14);
        QCOMPARE(f.nw->NoteViewWindow->Scroller()->YPos, top);
        // A note is drawn in its taller row: pitch kTop + 2's row is the first shown.
        const TNoteData first = Data(*f.t).front();  // tick 1, pitch 76
        const long rowY = RowOfPitch(first.pitch) * 14;
        QCOMPARE(RollPixel(*f.nw, 1, rowY + 3 + 5), TNoteWindow::kNoteBlue);
        QCOMPARE(RollPixel(*f.nw, 1, rowY + 14 + 5), kWhite);
        // The next note window of the song starts at that zoom.
        TNoteWindow* other = DisplayNotes(*f.w, 3);
        QCOMPARE(other->ZoomX(), 2);
        QCOMPARE(other->ZoomY(), 14);
        QCOMPARE(other->Geometry().barWidth, 2 * 64 + 2);
        // Fit: the smallest step that shows the whole track (a long one: the smallest there is).
        QTest::keyClick(other->NoteViewWindow->Widget(), Qt::Key_0, Qt::ControlModifier);
        Settle();
        QCOMPARE(other->ZoomX(), 1);
        // The song about to go forgets it: a later song made at its address starts afresh.
        ForgetZoom(f.s);
        QCOMPARE(RememberedZoom(f.s).unitWidth, notegrid::kUnitWidth);
        QCOMPARE(RememberedZoom(f.s).rowHeight, notegrid::kPitchWide);
    }

};

QTEST_MAIN(NoteSelectTest)
#include "notes_select_tests.moc"
