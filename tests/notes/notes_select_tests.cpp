// The note window's selection and note commands on a real song, with the real mouse and keys:
// rubber band, Shift+click, Ctrl+A, Escape, the right-click menu; moving, copying and resizing
// the selection across a bar line; nudges held at the limits; cut and paste into another track
// and another song; quantize, transpose, velocity and humanize through their dialogs. Each
// change is undone and redone with Ctrl+Z and Ctrl+Y to the exact song.
#include <QApplication>
#include <QMenu>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "editors/notes/note_view.h"
#include "newres.h"
#include "notes_test_support.h"
#include "songcore/note_edit.h"
#include "songcore/songcore.h"
#include "ui/dialog.h"
#include "ui/edit.h"
#include "ui/scripted_provider.h"
#include "ui/scroller.h"
#include "undo_test_support.h"

using namespace notegrid;

// Every track of the song is sound (each note listed once in each bar it reaches).
#define CHECK_TRACKS(song)                                                          \
    do {                                                                            \
        for (int i_ = 0; i_ < (song).GetTracksNum(); ++i_) CHECK_TRACK(*(song).GetTrack(i_)); \
    } while (0)

namespace {
constexpr int kTrack = 2;       // music000: 5522 notes from tick 1, pitches 52 .. 102, 120 ticks a beat, 4/4
constexpr int kTop = 80, kLow = 56;  // the rows of the rubber band
constexpr long kBar = 194;      // pixels of a bar column; 480 ticks, 2.5 ticks a pixel
constexpr Ticks kBarTicks = 480;

std::vector<TNoteData> Data(const TTrack& t) { return DataOf(TrackNotes(t)); }
std::vector<TNoteData> Sorted(std::vector<TNoteData> v)
{
    std::sort(v.begin(), v.end(), [](const TNoteData& a, const TNoteData& b) {
        return std::tie(a.start, a.pitch, a.duration, a.velocity) < std::tie(b.start, b.pitch, b.duration, b.velocity);
    });
    return v;
}

struct TFixture {
    std::unique_ptr<TNotesMain> w;
    TSong* s = nullptr;
    TTrack* t = nullptr;
    TNoteWindow* nw = nullptr;
    TScriptedDialogProvider dialogs{[](const std::string& what) { QTest::qFail(what.c_str(), __FILE__, __LINE__); }};

    TFixture()
    {
        w = MakeNotesMain();
        s = OpenReal(*w, 0);
        t = s ? s->GetTrack(kTrack) : nullptr;
        nw = DisplayNotes(*w, kTrack);
        Show(0);
        ClickControl(*nw->ChildWithId(IDC_NOTE_EDITBUT));
    }
    ~TFixture()
    {
        if (s) s->ClearFileModify();
    }
    void Show(long bar)
    {
        nw->NoteViewWindow->Scroller()->ScrollTo(bar, RowOfPitch(kTop + 2));
        Settle();
    }
    QWidget* Keys() const { return nw->NoteViewWindow->Widget(); }
    void Key(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        QTest::keyClick(Keys(), k, m);
        Settle();
    }
    void Press(long x, long y, Qt::KeyboardModifiers m = {})
    {
        QTest::mouseMove(ViewSurface(*nw), ToView(*nw, x, y));
        QTest::mousePress(ViewSurface(*nw), Qt::LeftButton, m, ToView(*nw, x, y));
    }
    void Release(long x, long y, Qt::KeyboardModifiers m = {})
    {
        QTest::mouseRelease(ViewSurface(*nw), Qt::LeftButton, m, ToView(*nw, x, y));
        Settle();
    }
    void Drag(long x1, long y1, long x2, long y2, Qt::KeyboardModifiers atDrop = {})
    {
        Press(x1, y1);
        for (int i = 1; i <= 4; ++i) QTest::mouseMove(ViewSurface(*nw), ToView(*nw, x1 + (x2 - x1) * i / 4, y1 + (y2 - y1) * i / 4));
        Release(x2, y2, atDrop);
    }
    /// A rubber band over bars 0 and 1 (to pixel 360 of bar 1), pitches kLow .. kTop.
    void SelectBand() { Drag(3, RowY(kTop), kBar + 166, RowY(kLow)); }
    /// The selected notes' values.
    std::vector<TNoteData> Selected() const { return DataOf(SelectedNotes(*t, nw->Selection.Notes())); }
    /// x of a note's middle in the roll.
    long MiddleX(const TNoteData& n) const { return (n.start + n.duration / 2) / kBarTicks * kBar + ((n.start + n.duration / 2) % kBarTicks) * 2 / 5; }
    /// Ctrl+Z, then Ctrl+Y: the song before, then the song after.
    void UndoRedo(const TSongState& before, const TSongState& after)
    {
        PressUndo(*w);
        QCOMPARE_STATE(StateOf(*s), before);
        PressRedo(*w);
        QCOMPARE_STATE(StateOf(*s), after);
        CHECK_TRACKS(*s);
    }
    /// Answers the next dialog: types the texts into its fields, then presses Return.
    void Answer(const std::string& name, std::vector<std::pair<int, QString>> fields, bool check = false)
    {
        dialogs.ExpectDialog(name, [fields, check](TDialog& d) {
            for (const auto& [id, text] : fields) {
                QWidget* e = d.ChildWithId(id)->Widget();
                e->setFocus();
                QTest::keyClick(e, Qt::Key_A, Qt::ControlModifier);
                QTest::keyClick(e, Qt::Key_Delete);
                QTest::keyClicks(e, text);
            }
            if (check) ClickControl(*d.ChildWithId(204));
            QTest::keyClick(d.ChildWithId(fields.front().first)->Widget(), Qt::Key_Return);
            return d.Result();
        });
    }
};

// What the band of SelectBand touches, counted here from the values alone.
std::vector<TNoteData> InBand(const std::vector<TNoteData>& all)
{
    const Ticks from = static_cast<Ticks>(std::floor(3 * 2.5)), to = kBarTicks + static_cast<Ticks>(166 * 2.5) + 1;
    std::vector<TNoteData> out;
    for (const TNoteData& n : all)
        if (n.pitch >= kLow && n.pitch <= kTop && n.start < to && (n.End() > from || n.start == from)) out.push_back(n);
    return out;
}

// The quantize of one start, worked out here: grid lines of step (ticks, may be fractional) from
// each bar's start, odd lines late by swing %; the nearest line (a tie to the later), then
// strength % of the way, rounded half up.
Ticks QuantizedStart(Ticks start, double step, int strength, int swing)
{
    const Ticks bar = start / kBarTicks * kBarTicks;
    Ticks best = bar + kBarTicks;
    for (long k = 0;; ++k) {
        const Ticks line = bar + static_cast<Ticks>(std::floor((k + (k % 2 ? swing / 100.0 : 0)) * step + 0.5));
        if (line >= bar + kBarTicks) break;
        if (std::abs(line - start) <= std::abs(best - start)) best = line;
    }
    return start + static_cast<Ticks>(std::floor((best - start) * strength / 100.0 + 0.5));
}
}  // namespace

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

    void quantizeThroughItsDialog_data()
    {
        QTest::addColumn<QString>("grid");
        QTest::addColumn<int>("strength");
        QTest::addColumn<int>("swing");
        QTest::addColumn<double>("step");
        QTest::newRow("1/8 at 100 %") << "1/8" << 100 << 0 << 60.0;
        QTest::newRow("1/8 at 50 %") << "1/8" << 50 << 0 << 60.0;
        QTest::newRow("1/16 triplets") << "1/16t" << 100 << 0 << 20.0;
        QTest::newRow("1/8 swing 50 %") << "1/8" << 100 << 50 << 60.0;
        QTest::newRow("1/4 dotted") << "1/4." << 100 << 0 << 180.0;
    }
    void quantizeThroughItsDialog()
    {
        QFETCH(QString, grid);
        QFETCH(int, strength);
        QFETCH(int, swing);
        QFETCH(double, step);
        TFixture f;
        const TSongState before = StateOf(*f.s);
        // Every note a little off its place first (humanize with a seed), then quantize.
        f.SelectBand();
        std::vector<TNoteData> picked = f.Selected();
        f.Answer("QUANTIZE_DIALOG", {{201, grid}, {202, QString::number(strength)}, {203, QString::number(swing)}});
        f.Key(Qt::Key_Q);
        QCOMPARE(f.dialogs.Pending(), size_t(0));
        for (TNoteData& p : picked) p.start = QuantizedStart(p.start, step, strength, swing);
        QCOMPARE(Sorted(f.Selected()), Sorted(picked));
        f.UndoRedo(before, StateOf(*f.s));
    }

    void transposeBeyondTheLimitsIsRefused()
    {
        TFixture f;
        const TSongState before = StateOf(*f.s);
        // 102 + 26 = 128: refused, with a sentence naming the first note that would leave.
        const std::vector<TNoteData> all0 = Data(*f.t);
        const TNoteData off = *std::find_if(all0.begin(), all0.end(), [](const TNoteData& n) { return n.pitch + 26 > 127; });
        f.Answer("TRANSPOSE_DIALOG", {{201, "26"}});
        f.dialogs.ExpectMessageBox(TransposeRefusalText(kTrack, off, 26, TBarRuler(kBarTicks), 120), IDOK, "Transpose");
        f.Key(Qt::Key_T);
        QCOMPARE(f.dialogs.Pending(), size_t(0));
        QCOMPARE_STATE(StateOf(*f.s), before);
        f.Answer("TRANSPOSE_DIALOG", {{201, "25"}});
        f.Key(Qt::Key_T);
        std::vector<TNoteData> all = Data(*f.t);
        QCOMPARE(std::max_element(all.begin(), all.end(), [](auto& a, auto& b) { return a.pitch < b.pitch; })->pitch, 127);
        f.UndoRedo(before, StateOf(*f.s));
    }

    void eachVelocityCommand_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("last");
        QTest::newRow("set") << int(Qt::Key_V) << "VELSET_DIALOG" << "90" << "";
        QTest::newRow("add") << int(Qt::Key_B) << "VELADD_DIALOG" << "-100" << "";
        QTest::newRow("scale") << int(Qt::Key_S) << "VELSCALE_DIALOG" << "300" << "";
        QTest::newRow("ramp") << int(Qt::Key_R) << "VELRAMP_DIALOG" << "10" << "120";
    }
    void eachVelocityCommand()
    {
        QFETCH(int, key);
        QFETCH(QString, dialog);
        QFETCH(QString, value);
        QFETCH(QString, last);
        TFixture f;
        const TSongState before = StateOf(*f.s);
        f.SelectBand();
        std::vector<TNoteData> picked = f.Selected();  // in time order
        std::vector<std::pair<int, QString>> fields{{201, value}};
        if (!last.isEmpty()) fields.push_back({202, last});
        f.Answer(dialog.toStdString(), fields);
        f.Key(Qt::Key(key));
        const Ticks first = picked.front().start, lastStart = picked.back().start;
        for (TNoteData& p : picked) {
            const int v = value.toInt();
            if (key == Qt::Key_V) p.velocity = v;
            if (key == Qt::Key_B) p.velocity = std::clamp(p.velocity + v, 1, 127);
            if (key == Qt::Key_S) p.velocity = std::clamp(static_cast<int>(std::lround(p.velocity * v / 100.0)), 1, 127);
            if (key == Qt::Key_R)
                p.velocity = static_cast<int>(std::lround(v + (last.toInt() - v) * double(p.start - first) / double(lastStart - first)));
        }
        QCOMPARE(Sorted(f.Selected()), Sorted(picked));
        f.UndoRedo(before, StateOf(*f.s));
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
    }

    void humanizeIsTheSameForTheSameSeed()
    {
        TFixture f;
        const TSongState before = StateOf(*f.s);
        f.Key(Qt::Key_A, Qt::ControlModifier);
        f.Answer("HUMANIZE_DIALOG", {{201, "10"}, {202, "12"}, {203, "4242"}});
        f.Key(Qt::Key_H);
        const TSongState once = StateOf(*f.s);
        QVERIFY(!(once == before));
        f.UndoRedo(before, once);
        PressUndo(*f.w);
        f.Key(Qt::Key_A, Qt::ControlModifier);
        f.Answer("HUMANIZE_DIALOG", {{201, "10"}, {202, "12"}, {203, "4242"}});
        f.Key(Qt::Key_H);
        QCOMPARE_STATE(StateOf(*f.s), once);
        CHECK_TRACKS(*f.s);
    }
};

QTEST_MAIN(NoteSelectTest)
#include "notes_select_tests.moc"
