// Note editing with the real mouse on the offscreen platform: inserting (click and drag),
// moving across a bar line and across pitches, lengthening and shortening, erasing, drops
// outside the roll and on bars a Cut removed. The track's structure is checked after each edit.
#include "editors/notes/note_view.h"
#include "newres.h"
#include "notes_test_support.h"
#include "songcore/songcore.h"
#include "ui/scroller.h"

namespace {
struct TFixture {
    std::unique_ptr<TNotesMain> w;
    TSong* s = nullptr;
    TTrack* t = nullptr;
    TNoteWindow* nw = nullptr;

    // A 4-bar track at 192 ticks a beat, 4 beats a bar (bar 768 ticks, 194 pixels).
    explicit TFixture(std::initializer_list<std::tuple<int, Ticks, Ticks, int>> notes = {}, int bars = 4)
    {
        w = MakeNotesMain();
        s = MakeSong(*w, 192, 4, bars);
        t = s->GetTrack(0);
        t->SetName("Piano");
        for (const auto& [bar, start, duration, pitch] : notes) AddNote(*t, bar, start, duration, pitch);
        nw = DisplayNotes(*w, 0);
        nw->NoteViewWindow->Scroller()->ScrollTo(0, 50);  // rows 50.. (pitches 77 and down)
        Settle();
    }
    ~TFixture() { s->ClearFileModify(); }
    void Mode(int id)
    {
        TWindow* b = nw->ChildWithId(id);
        ClickControl(*b);
    }
    std::vector<std::string> Notes(int bar) const { return NotesOf(*t, bar); }
    bool Changed(unsigned msg, WPARAM wp, LPARAM lp) const
    {
        for (const TPosted& p : w->changes)
            if (p == TPosted{msg, wp, lp}) return true;
        return false;
    }
};
using Notes = std::vector<std::string>;
}  // namespace

class NoteEditTest : public QObject {
    Q_OBJECT

private slots:
    void insertsADefaultNoteWithAClick()
    {
        TFixture f;
        QVERIFY(f.nw);
        QCOMPARE(f.nw->MODE, int(TNoteWindow::kModeInsert));
        ClickAt(*f.nw, 488, RowY(67));  // bar 2 (from 0), pixel 100, row 60
        QCOMPARE(f.Notes(3), Notes({"400+192@67"}));
        QCOMPARE(f.t->GetFirst()->Next(2)->GetFirst()->GetType(), EventType::Note);
        QCOMPARE(static_cast<TNote*>(f.t->GetFirst()->Next(2)->GetFirst())->GetVelocity(), 64);
        QVERIFY(f.Changed(PM_CHANGENOTE, 0, 2));
        QCOMPARE(f.s->IsFileModified(), 1);
        CHECK_TRACK(*f.t);
    }

    void insertsWhatIsDragged_data()
    {
        QTest::addColumn<int>("xpos");
        QTest::addColumn<int>("x1");
        QTest::addColumn<int>("x2");
        QTest::addColumn<int>("bar");
        QTest::addColumn<QString>("note");
        QTest::newRow("one beat") << 0 << 100 << 148 << 1 << "400+192@65";
        QTest::newRow("leftwards") << 0 << 148 << 100 << 1 << "400+192@65";
        QTest::newRow("onto the bar line") << 0 << 100 << 193 << 1 << "400+364@65";
        QTest::newRow("past the last bar") << 1 << 682 << 790 << 4 << "400+364@65";
        QTest::newRow("across a bar line") << 0 << 100 << 300 << 1 << "400+792@65";
    }
    void insertsWhatIsDragged()
    {
        QFETCH(int, xpos);
        QFETCH(int, x1);
        QFETCH(int, x2);
        QFETCH(int, bar);
        QFETCH(QString, note);
        TFixture f;
        f.nw->NoteViewWindow->Scroller()->ScrollTo(xpos, 50);
        Settle();
        DragOnRoll(*f.nw, x1, RowY(65), x2, RowY(65));
        const Notes got = f.Notes(bar);
        QVERIFY2(std::find(got.begin(), got.end(), note.toStdString()) != got.end(), qPrintable(note));
        QCOMPARE(AllNotes(*f.t).size(), size_t(2));
        CHECK_TRACK(*f.t);
    }

    void movesANoteAcrossABarLineAndPitches()
    {
        TFixture f({{1, 400, 192, 60}});
        f.Mode(IDC_NOTE_EDITBUT);
        QCOMPARE(f.nw->MODE, int(TNoteWindow::kModeEdit));
        DragOnRoll(*f.nw, 110, RowY(60), 110 + 242, RowY(62));
        QCOMPARE(f.Notes(1), Notes());
        // Its pixels 342..390 cross the bar line: start 592 of bar 2, 184 ticks to pixel 2 of bar 3.
        QCOMPARE(f.Notes(2), Notes({"592+184@62"}));
        QCOMPARE(UnfinishedOf(*f.t, 3), Notes({"592+184@62"}));
        QVERIFY(f.Changed(PM_CHANGENOTE, 0, 0));
        QVERIFY(f.Changed(PM_CHANGENOTE, 0, 1));
        CHECK_TRACK(*f.t);
        // And back over the bar line into bar 1, two rows down.
        DragOnRoll(*f.nw, 350, RowY(62), 350 - 242, RowY(60));
        QCOMPARE(f.Notes(2), Notes());
        QCOMPARE(f.Notes(1), Notes({"400+192@60"}));
        CHECK_TRACK(*f.t);
    }

    void changesTheLengthWithTheRightEnd_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<QString>("note");
        // The note lies on pixels 100..148; its right quarter (12 pixels) is the handle.
        QTest::newRow("lengthen") << 145 << 169 << "400+288@60";
        QTest::newRow("shorten") << 145 << 121 << "400+96@60";
        QTest::newRow("past its start") << 146 << 52 << "216+184@60";
        QTest::newRow("into the next bar") << 146 << 246 << "400+584@60";
    }
    void changesTheLengthWithTheRightEnd()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QString, note);
        TFixture f({{1, 400, 192, 60}});
        f.Mode(IDC_NOTE_EDITBUT);
        DragOnRoll(*f.nw, from, RowY(60), to, RowY(60));
        QCOMPARE(AllNotes(*f.t), Notes({"1:" + note.toStdString(), "4:0+1@60"}));
        CHECK_TRACK(*f.t);
    }

    void aClickInEditModePutsTheNoteBackOnThePixelGrid_data()
    {
        QTest::addColumn<int>("bar");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("x");
        QTest::addColumn<QStringList>("after");
        QTest::newRow("off the grid") << 1 << 401 << 190 << 110 << QStringList{"1:400+188@64", "4:0+1@60"};
        QTest::newRow("narrower than a pixel") << 2 << 0 << 3 << 194 << QStringList{"4:0+1@60"};
        QTest::newRow("found in the bar it reaches") << 1 << 700 << 200 << 204 << QStringList{"1:700+200@64", "4:0+1@60"};
        QTest::newRow("last pixel of a bar") << 1 << 0 << 1536 << 193 << QStringList{"1:0+1536@64", "4:0+1@60"};
        QTest::newRow("pixel column 0 is outside") << 1 << 0 << 192 << 0 << QStringList{"1:0+192@64", "4:0+1@60"};
    }
    void aClickInEditModePutsTheNoteBackOnThePixelGrid()
    {
        QFETCH(int, bar);
        QFETCH(int, start);
        QFETCH(int, length);
        QFETCH(int, x);
        QFETCH(QStringList, after);
        TFixture f({{bar, start, length, 64}});
        f.Mode(IDC_NOTE_EDITBUT);
        ClickAt(*f.nw, x, RowY(64));
        Notes expected;
        for (const QString& n : after) expected.push_back(n.toStdString());
        QCOMPARE(AllNotes(*f.t), expected);
        CHECK_TRACK(*f.t);
    }

    void erasesByClickAndByDrag()
    {
        TFixture f({{1, 0, 96, 61}, {1, 192, 96, 61}, {1, 400, 96, 61}, {1, 192, 96, 62}});
        f.Mode(IDC_NOTE_ERASEBUT);
        ClickAt(*f.nw, 60, RowY(61));
        QCOMPARE(f.Notes(1), Notes({"0+96@61", "192+96@62", "400+96@61"}));
        CHECK_TRACK(*f.t);
        DragOnRoll(*f.nw, 10, RowY(61), 110, RowY(61));
        QCOMPARE(f.Notes(1), Notes({"192+96@62"}));
        CHECK_TRACK(*f.t);
        QVERIFY(f.Changed(PM_CHANGENOTE, 0, 0));
    }

    void aNoteDraggedAboveTheRollGoesBack_data()
    {
        QTest::addColumn<int>("y");
        QTest::newRow("a few pixels above (row -1)") << -5;
        QTest::newRow("row -1 exactly") << -11;
        QTest::newRow("row -2") << -15;
    }
    void aNoteDraggedAboveTheRollGoesBack()
    {
        QFETCH(int, y);
        TFixture f({{1, 0, 192, 125}});
        f.nw->NoteViewWindow->Scroller()->ScrollTo(0, 0);
        Settle();
        f.Mode(IDC_NOTE_EDITBUT);
        DragOnRoll(*f.nw, 10, RowY(125), 10, y);
        QCOMPARE(AllNotes(*f.t), Notes({"1:0+192@125", "4:0+1@60"}));
        CHECK_TRACK(*f.t);
    }

    void aNoteDroppedOnABarACutRemovedGoesBack()
    {
        TFixture f({{1, 100, 192, 60}});
        // Cut of bars 3 and 4 as the Bars menu does it: into the clipboard track, then told.
        auto* clip = new TTrack(f.s);
        clip->Cut(f.t->GetFirst()->Next(2), 2);
        f.s->SetLength();
        f.w->tpMemory = clip;
        f.w->PostMessage(PM_CHANGEBARS, 0, 2);
        Settle();
        QCOMPARE(int(f.t->GetBarsNum()), 2);
        QCOMPARE(f.nw->NoteViewWindow->Scroller()->XRange, 3L);  // the range stays
        // The removed columns are drawn without grid and take no note.
        QVERIFY(RollPixel(*f.nw, 3 * 194 + 48, RowY(60) - 6) != kWhite);
        QCOMPARE(RollPixel(*f.nw, 48, RowY(60) - 6), RGB(0, 255, 0));  // a beat dot of bar 1
        f.Mode(IDC_NOTE_EDITBUT);
        DragOnRoll(*f.nw, 30, RowY(60), 30 + 3 * 194, RowY(60));
        QCOMPARE(AllNotes(*f.t), Notes({"1:100+192@60"}));
        CHECK_TRACK(*f.t);
        f.Mode(IDC_NOTE_INSERTBUT);
        ClickAt(*f.nw, 2 * 194 + 50, RowY(58));
        QCOMPARE(AllNotes(*f.t), Notes({"1:100+192@60"}));
    }

    void aNoteHeldWhenTheSongStartsGoesBackFirst_data()
    {
        QTest::addColumn<unsigned>("msg");
        QTest::newRow("play") << PM_START;
        QTest::newRow("record") << PM_RECORD;
    }

    // A note the hand holds when the song starts playing or recording: it is back in its bar
    // before the engine sets up, and the release, once editing is refused, changes nothing.
    void aNoteHeldWhenTheSongStartsGoesBackFirst()
    {
        QFETCH(unsigned, msg);
        TFixture f({{1, 400, 192, 60}});
        TFakeEngine engine;
        f.Mode(IDC_NOTE_EDITBUT);
        PressAt(*f.nw, 110, RowY(60));
        QCOMPARE(AllNotes(*f.t), Notes({"4:0+1@60"}));  // taken up
        f.w->PostMessage(msg, 0, 0);
        Settle();
        QVERIFY(!engine.calls.empty());
        QCOMPARE(AllNotes(*f.t), Notes({"1:400+192@60", "4:0+1@60"}));
        CHECK_TRACK(*f.t);
        engine.playing = true;
        ReleaseAt(*f.nw, 300, RowY(62));
        QCOMPARE(AllNotes(*f.t), Notes({"1:400+192@60", "4:0+1@60"}));
        CHECK_TRACK(*f.t);
    }

    void nothingIsEditedWhilePlaying()
    {
        TFixture f({{1, 400, 192, 60}});
        TFakeEngine engine;
        engine.playing = true;
        ClickAt(*f.nw, 300, RowY(70));
        f.Mode(IDC_NOTE_ERASEBUT);
        ClickAt(*f.nw, 110, RowY(60));
        QCOMPARE(AllNotes(*f.t), Notes({"1:400+192@60", "4:0+1@60"}));
        // The status strip says why.
        QCOMPARE(f.nw->Refusal(), std::string("PLAYING: NO EDIT"));
        // The status strip still follows the mouse.
        MoveTo(*f.nw, 110, RowY(60));
        Settle();
        QCOMPARE(f.nw->nType, 1);
        QCOMPARE(f.nw->nNoteStart, 400L);
    }
};

int main(int argc, char** argv)
{
    // An output and an input for the tests that start the song (the fake engine plays it).
    setenv("ZELMORA_MIDI_LOOPBACK", "1", 1);
    TestApplication();
    NoteEditTest t;
    const int status = QTest::qExec(&t, argc, argv);
    EndTestApplication();
    return status;
}

#include "notes_edit_tests.moc"
