// The lanes under the roll on a real song, used as a person uses them: added from the roll's
// menu, a controller ramp drawn with Shift and the pen on the snap grid, the velocities of a
// selection drawn, ramped and moved with the hand, a pitch-bend run drawn and erased, a value
// typed (a wrong one refused with its sentence), every gesture refused while the song plays;
// each change undone and redone to the exact song; and the lanes scrolling, zooming and sharing
// the height with the roll.
#include "notes_lanes_support.h"

#include "frame/engine_link.h"

using namespace lanetest;

class LaneTest : public QObject {
    Q_OBJECT

private slots:
    void drawAControllerRamp()
    {
        TLaneFixture f;
        TLaneView* v = f.AddLane({"&Controller", "0 - 31", "7 Volume"});
        QVERIFY(v);
        QCOMPARE(v->Lane(), kVolume);
        QVERIFY(v->GetClientRect().h >= lanes::kMinLaneH);
        QVERIFY(f.ChooseSnap("1/8"));
        ClickControl(*f.nw->ChildWithId(IDC_NOTE_INSERTBUT));
        const TSongState before = StateOf(*f.s);
        const TEvents all = f.Events(kVolume);
        f.w->changes.clear();
        // Shift and a drag from pixel 30 of bar 1 (tick 555) at 100 to pixel 150 of bar 2
        // (tick 1335) at 20: a line from 540 to 1320, the 1/8 lines nearest the two ends.
        f.LaneDrag(0, kBar + 30, f.LaneY(0, 100), 2 * kBar + 150, f.LaneY(0, 20), Qt::ShiftModifier);
        TEvents drawn;
        std::optional<int> last = Before(all, 540);
        for (Ticks t = 540; t <= 1320; t += 60) {
            const int value = Round(100 + (20 - 100) * double(t - 540) / 780.0);
            if (last && *last == value) continue;  // a value like the one before it is left out
            drawn.push_back({t, value});
            last = value;
        }
        QCOMPARE(drawn.size(), size_t(14));
        QCOMPARE(f.Events(kVolume), Replaced(all, 540, 1320, drawn));
        // The other windows were told, and the lane shows the first event at once.
        QVERIFY(std::any_of(f.w->changes.begin(), f.w->changes.end(),
                            [](const TPosted& p) { return p.msg == PM_CHANGENOTE && p.w == WPARAM(kTrack); }));
        QCOMPARE(f.LanePixel(0, kBar + 24, f.LaneY(0, drawn.front().second)), RGB(0, 0, 255));  // tick 540
        f.UndoRedo(before, StateOf(*f.s));
        QCOMPARE(f.Events(kVolume), Replaced(all, 540, 1320, drawn));
    }

    void editTheVelocitiesOfASelection()
    {
        TLaneFixture f;
        QVERIFY(f.AddLane({"Velocity"}));
        f.SelectBand();
        const std::vector<TNoteData> all = Data(*f.t);
        const std::vector<TNoteData> picked = f.Selected();
        QVERIFY(picked.size() > 10 && picked.size() < all.size());
        ClickControl(*f.nw->ChildWithId(IDC_NOTE_INSERTBUT));
        // The pen across both bars at 30: the selected notes take it, the others keep theirs.
        TSongState before = StateOf(*f.s);
        f.LaneDrag(0, 2, f.LaneY(0, 30), kBar + 170, f.LaneY(0, 30));
        const int at30 = lanes::YValue(lanes::RangeOf(kVelocity), f.LaneY(0, 30), f.Lane(0)->GetClientRect().h);
        QCOMPARE(at30, 30);
        std::vector<TNoteData> want = all;
        for (TNoteData& n : want)
            if (std::find(picked.begin(), picked.end(), n) != picked.end()) n.velocity = 30;
        QCOMPARE(Sorted(Data(*f.t)), Sorted(want));
        QCOMPARE(f.Selected().size(), picked.size());
        f.UndoRedo(before, StateOf(*f.s));

        // Undo and Redo gave the track back whole: the selection is picked again.
        QVERIFY(f.nw->Selection.Empty());
        ClickControl(*f.nw->ChildWithId(IDC_NOTE_EDITBUT));
        f.SelectBand();
        QCOMPARE(f.Selected().size(), picked.size());
        ClickControl(*f.nw->ChildWithId(IDC_NOTE_INSERTBUT));
        // Shift and a drag: a ramp from 10 at tick 0 to 120 at pixel 180 of bar 1 (tick 930),
        // each selected note on the line at its start.
        before = StateOf(*f.s);
        const int h = f.Lane(0)->GetClientRect().h;
        const auto range = lanes::RangeOf(kVelocity);
        const int v1 = lanes::YValue(range, f.LaneY(0, 10), h), v2 = lanes::YValue(range, f.LaneY(0, 120), h);
        f.LaneDrag(0, 0, f.LaneY(0, 10), kBar + 180, f.LaneY(0, 120), Qt::ShiftModifier);
        want = all;
        for (TNoteData& n : want)
            if (std::find(picked.begin(), picked.end(), n) != picked.end())
                n.velocity = Round(v1 + (v2 - v1) * double(std::clamp<Ticks>(n.start, 0, 930)) / 930.0);
        QCOMPARE(Sorted(Data(*f.t)), Sorted(want));
        f.UndoRedo(before, StateOf(*f.s));

        // The hand takes up a selected note's bar and lifts it: every selected note goes up
        // by as much.
        ClickControl(*f.nw->ChildWithId(IDC_NOTE_EDITBUT));
        f.SelectBand();
        std::vector<TNoteData> now = f.Selected();
        const TNoteData& first = now.front();
        const long x = first.start / kBarTicks * kBar + (first.start % kBarTicks) * 2 / 5;
        before = StateOf(*f.s);
        const std::vector<TNoteData> all2 = Data(*f.t);
        const int y1 = f.LaneY(0, first.velocity), y2 = y1 - 20;
        f.LaneDrag(0, x, y1, x, y2);
        const int dv = lanes::YValue(range, y2, h) - lanes::YValue(range, y1, h);
        QVERIFY(dv > 10);
        want = all2;
        for (TNoteData& n : want)
            if (std::find(now.begin(), now.end(), n) != now.end()) n.velocity = std::clamp(n.velocity + dv, 1, 127);
        QCOMPARE(Sorted(Data(*f.t)), Sorted(want));
        f.UndoRedo(before, StateOf(*f.s));
    }

    void eraseAPitchBendRun()
    {
        TLaneFixture f;
        QVERIFY(f.AddLane({"Pitch Bend"}));
        QVERIFY(f.Events(kBend).empty());
        ClickControl(*f.nw->ChildWithId(IDC_NOTE_INSERTBUT));
        // A run drawn with the pen (the snap off: any tick) from pixel 10 of bar 2 up high to
        // pixel 150 of bar 3 down low.
        const TSongState empty = StateOf(*f.s);
        const long x1 = 2 * kBar + 10, x2 = 3 * kBar + 150;
        f.LaneDrag(0, x1, f.LaneY(0, 6000), x2, f.LaneY(0, -6000), {}, 16);
        const TEvents run = f.Events(kBend);
        const Ticks t1 = 2 * kBarTicks + 25, t2 = 3 * kBarTicks + 375;
        QVERIFY(run.size() > 20);
        QCOMPARE(run.front().first, t1);
        QCOMPARE(run.back().first, t2);
        const int h = f.Lane(0)->GetClientRect().h;
        QCOMPARE(run.back().second, lanes::YValue(lanes::RangeOf(kBend), f.LaneY(0, -6000), h));
        // Thinned: falling, never twice the same value, at least the thinning's ticks apart but
        // for the last.
        for (std::size_t i = 1; i < run.size(); ++i) {
            QVERIFY(run[i].second < run[i - 1].second);
            if (i + 1 < run.size()) QVERIFY(run[i].first - run[i - 1].first >= f.nw->Lanes->ThinTicks);
        }
        f.UndoRedo(empty, StateOf(*f.s));

        // The eraser over the run's second half (and past its end) takes those events out.
        ClickControl(*f.nw->ChildWithId(IDC_NOTE_ERASEBUT));
        const TSongState drawn = StateOf(*f.s);
        const long xm = 3 * kBar + 20;
        f.LaneDrag(0, xm, 10, x2 + 30, 20);
        const Ticks from = 3 * kBarTicks + 47;  // the first tick of pixel 19
        TEvents kept;
        for (const auto& e : run)
            if (e.first < from) kept.push_back(e);
        QVERIFY(kept.size() > 5 && kept.size() < run.size());
        QCOMPARE(f.Events(kBend), kept);
        f.UndoRedo(drawn, StateOf(*f.s));
        // A click takes out the event under it alone.
        const long xk = kept[2].first / kBarTicks * kBar + (kept[2].first % kBarTicks) * 2 / 5;
        f.LaneClick(0, xk, 10);
        TEvents one = kept;
        one.erase(one.begin() + 2);
        QCOMPARE(f.Events(kBend), one);
    }

    void aTypedValueIsCheckedFirst()
    {
        TLaneFixture f;
        QVERIFY(f.AddLane({"&Controller", "0 - 31", "7 Volume"}));
        const TEvents all = f.Events(kVolume);
        QVERIFY(!all.empty());
        const auto [tick, value] = all.front();
        const long x = tick / kBarTicks * kBar + (tick % kBarTicks) * 2 / 5;
        const TSongState before = StateOf(*f.s);
        for (const auto& [typed, why] :
             {std::pair<QString, std::string>{"128", "The controller value must be from 0 to 127; 128 is not allowed."},
              {"-1", "The controller value must be from 0 to 127; -1 is not allowed."},
              {"loud", "\"loud\" is not a whole number: 7 Volume values are from 0 to 127."}}) {
            f.Answer("LANEVALUE_DIALOG", {{201, typed}});
            f.dialogs.ExpectMessageBox(why, IDOK, "Lanes");
            QTest::mouseDClick(f.LaneSurface(0), Qt::LeftButton, {}, f.ToLane(0, x, f.LaneY(0, value)));
            Settle();
            QCOMPARE(f.dialogs.Pending(), size_t(0));
            QCOMPARE_STATE(StateOf(*f.s), before);
        }
        f.Answer("LANEVALUE_DIALOG", {{201, "64"}});
        QTest::mouseDClick(f.LaneSurface(0), Qt::LeftButton, {}, f.ToLane(0, x, f.LaneY(0, value)));
        Settle();
        TEvents want = all;
        want.front().second = 64;
        QCOMPARE(f.Events(kVolume), want);
        f.UndoRedo(before, StateOf(*f.s));
    }

    void nothingChangesWhileTheSongPlays()
    {
        TLaneFixture f;
        QVERIFY(f.AddLane({"&Controller", "0 - 31", "7 Volume"}));
        ClickControl(*f.nw->ChildWithId(IDC_NOTE_INSERTBUT));
        const TSongState before = StateOf(*f.s);
        TFakeEngine engine;
        engine.playing = true;
        f.LaneDrag(0, kBar + 30, f.LaneY(0, 100), 2 * kBar + 150, f.LaneY(0, 20), Qt::ShiftModifier);
        f.LaneClick(0, kBar + 60, f.LaneY(0, 50));
        QCOMPARE(f.nw->Refusal(), std::string("PLAYING: NO EDIT"));
        QCOMPARE_STATE(StateOf(*f.s), before);
        engine.playing = false;
        engine.recording = true;
        f.LaneClick(0, kBar + 60, f.LaneY(0, 50));
        QCOMPARE(f.nw->Refusal(), std::string("RECORDING: NO EDIT"));
        QCOMPARE_STATE(StateOf(*f.s), before);
    }

    void theLanesFollowTheRoll()
    {
        TLaneFixture f;
        QVERIFY(f.AddLane({"Velocity"}));
        QVERIFY(f.AddLane({"Pitch Bend"}));
        TScroller* vs = f.nw->NoteViewWindow->Scroller();
        // Scrolled with the roll.
        vs->ScrollTo(5, vs->YPos);
        QTRY_COMPARE(f.Lane(0)->Scroller()->XPos, 5L);
        QTRY_COMPARE(f.Lane(1)->Scroller()->XPos, 5L);
        // Zoomed with it.
        f.Key(Qt::Key_Plus, Qt::ControlModifier);
        QCOMPARE(f.Lane(0)->Scroller()->XUnit, f.nw->Geometry().barWidth);
        QCOMPARE(f.Lane(1)->Scroller()->XUnit, f.nw->Geometry().barWidth);
        QTRY_COMPARE(f.Lane(0)->Scroller()->XPos, vs->XPos);
        // The handle shares the height: dragged 30 pixels up, the lanes grow by 30 and the
        // roll shrinks by as much.
        TLaneHandle* handle = f.nw->Lanes->Handle();
        const int area = f.nw->Lanes->AreaHeight(), roll = f.nw->NoteViewWindow->GetClientRect().h;
        QWidget* hw = handle->Widget();
        QTest::mousePress(hw, Qt::LeftButton, {}, QPoint(100, 3));
        for (int dy = 5; dy <= 30; dy += 5) QTest::mouseMove(hw, QPoint(100, 3 - dy + (f.nw->Lanes->AreaHeight() - area)));
        QTest::mouseRelease(hw, Qt::LeftButton, {}, QPoint(100, 3 - 30 + (f.nw->Lanes->AreaHeight() - area)));
        Settle();
        QCOMPARE(f.nw->Lanes->AreaHeight(), area + 30);
        QCOMPARE(f.nw->NoteViewWindow->GetClientRect().h, roll - 30);
        QCOMPARE(f.Lane(0)->GetClientRect().h + f.Lane(1)->GetClientRect().h, area + 30);
        // The lane menu of a head: show another kind there, then remove the lane.
        QTest::mouseClick(f.nw->Lanes->Head(1)->Widget(), Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY(Choose({"Channel Pressure"}));
        QCOMPARE(f.Lane(1)->Lane(), (TLane{TLaneKind::ChannelPressure, 0}));
        QTest::mouseClick(f.LaneSurface(0), Qt::RightButton, {}, QPoint(5, 5));
        QVERIFY(Choose({"&Remove This Lane"}));
        QCOMPARE(f.nw->Lanes->Count(), 1);
        QCOMPARE(f.Lane(0)->Lane(), (TLane{TLaneKind::ChannelPressure, 0}));
        // The last lane removed, the roll has its whole height again.
        QTest::mouseClick(f.LaneSurface(0), Qt::RightButton, {}, QPoint(5, 5));
        QVERIFY(Choose({"&Remove This Lane"}));
        QCOMPARE(f.nw->Lanes->Count(), 0);
        QVERIFY(!f.nw->Lanes->Handle());
        QCOMPARE(f.nw->NoteViewWindow->GetClientRect().h, roll + area + lanes::kHandleH);
    }

    void theThinningSetsHowDenseACurveIs()
    {
        TLaneFixture f;
        QVERIFY(f.AddLane({"&Controller", "0 - 31", "7 Volume"}));
        // A wrong entry keeps the dialog open with the dialogs' message; then 30 ticks.
        f.dialogs.ExpectDialog("LANETHIN_DIALOG", [](TDialog& d) {
            QWidget* e = d.ChildWithId(201)->Widget();
            e->setFocus();
            QTest::keyClick(e, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(e, "-5");
            QTest::keyClick(e, Qt::Key_Return);
            QTest::keyClick(e, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(e, "30");
            QTest::keyClick(e, Qt::Key_Return);
            return d.Result();
        });
        f.dialogs.ExpectMessageBox("unacceptable value", IDOK, "ERROR");
        QTest::mouseClick(f.nw->Lanes->Head(0)->Widget(), Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY(Choose({"&Thinning..."}));
        QCOMPARE(f.dialogs.Pending(), size_t(0));
        QCOMPARE(f.nw->Lanes->ThinTicks, Ticks(30));
        // A curve drawn over bar 1 with the snap off: events at least 30 ticks apart. (The
        // bar's width is the window's: a note window of this song may open at another zoom.)
        ClickControl(*f.nw->ChildWithId(IDC_NOTE_INSERTBUT));
        const long bw = f.nw->Geometry().barWidth;
        f.LaneDrag(0, bw + 2, f.LaneY(0, 10), 2 * bw - 6, f.LaneY(0, 120), {}, 20);
        TEvents drawn;
        for (const auto& e : f.Events(kVolume))
            if (e.first >= kBarTicks && e.first < 2 * kBarTicks) drawn.push_back(e);
        QVERIFY(drawn.size() >= 10);
        QVERIFY(drawn.size() <= kBarTicks / 30 + 1);
        for (std::size_t i = 1; i + 1 < drawn.size(); ++i) QVERIFY(drawn[i].first - drawn[i - 1].first >= 30);
    }
};

QTEST_MAIN(LaneTest)
#include "notes_lanes_tests.moc"
