// The note window as a whole: one window per track with its title, closed with the song or
// before its track is deleted, the Enter Note and Default Note dialogs with their wrong
// entries (real typing and clicks), the status strip, the rulers following the scroll, the
// mode buttons and AddBar, the play display's set-up held once.
#include <QApplication>

#include "editors/notes/note_dialog.h"
#include "editors/notes/note_open.h"
#include "editors/notes/note_rulers.h"
#include "editors/notes/note_view.h"
#include "frame/bitbutton.h"
#include "newres.h"
#include "notes_test_support.h"
#include "songcore/songcore.h"
#include "ui/dialog.h"
#include "ui/edit.h"
#include "ui/scroller.h"

namespace {
using Notes = std::vector<std::string>;

struct TFixture {
    std::unique_ptr<TNotesMain> w;
    TSong* s = nullptr;
    TTrack* t = nullptr;
    TNoteWindow* nw = nullptr;
    explicit TFixture(std::initializer_list<std::tuple<int, Ticks, Ticks, int>> notes = {})
    {
        w = MakeNotesMain();
        s = MakeSong(*w, 192, 4, 4);
        t = s->GetTrack(0);
        t->SetName("Piano");
        for (const auto& [bar, start, duration, pitch] : notes) AddNote(*t, bar, start, duration, pitch);
        nw = DisplayNotes(*w, 0);
        nw->NoteViewWindow->Scroller()->ScrollTo(0, 50);
        Settle();
    }
    ~TFixture()
    {
        if (s) s->ClearFileModify();
    }
};

// Types text into an edit field of a dialog as a person does: select all, then the keys.
void Type(TDialog& d, int id, const QString& text)
{
    QWidget* e = d.ChildWithId(id)->Widget();
    e->setFocus();
    QTest::keyClick(e, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(e, Qt::Key_Delete);
    QTest::keyClicks(e, text);
}
std::string Text(TDialog& d, int id) { return static_cast<TEdit*>(d.ChildWithId(id))->GetText(); }
void Press(TDialog& d, int id) { ClickControl(*d.ChildWithId(id)); }
}  // namespace

class NoteWindowTest : public QObject {
    Q_OBJECT

private slots:
    void oneWindowPerTrackWithItsTitle()
    {
        TFixture f;
        QVERIFY(f.nw);
        QCOMPARE(f.nw->GetCaption(), std::string("Track #0 - Piano"));
        QCOMPARE(f.nw->GetClassName(), std::string("SEQ:NOTE"));
        QCOMPARE(DisplayNotes(*f.w, 0), f.nw);  // brought to the top, not made again
        // A track number past the last opens nothing and says so; not a number, nothing.
        TTestDialogs d;
        d.ExpectInput("Display Notes", "7")
            .ExpectMessageBox("There is no track 7: the song has only track 0.", IDOK, "Display Notes")
            .ExpectInput("Display Notes", "x");
        f.w->DispatchCommand(CM_DISPLAYNOTES);
        f.w->DispatchCommand(CM_DISPLAYNOTES);
        // Renamed and moved by the track commands.
        f.t->SetName("Strings");
        f.nw->PostMessage(PM_CHANGETRACK, CHANGETRACK_CHANGED, 3);
        Settle();
        QCOMPARE(f.nw->GetCaption(), std::string("Track #3 - Strings"));
    }

    void closesWithTheSongAndBeforeItsTrackGoes()
    {
        TFixture f;
        const HWND h = f.nw->Handle();
        CloseNoteWindow(*f.w, 0);
        QVERIFY(!IsWindowAlive(h));
        QCOMPARE(f.t->GetNoteWindow(), nullptr);
        f.s->DeleteTrack(0);
        Settle();
        // A window open when the song closes is gone before the song is.
        f.s->InsertNewTrack(0);
        TNoteWindow* again = DisplayNotes(*f.w, 0);
        QVERIFY(again);
        const HWND h2 = again->Handle();
        f.s->ClearFileModify();
        f.w->DispatchCommand(CM_FILECLOSE);
        QVERIFY(!IsWindowAlive(h2));
        QVERIFY(!f.w->Song());
        f.s = nullptr;
        Settle();
    }

    // Bars of different meters: each column holds its bar's ticks at the same ticks per pixel,
    // a shorter bar's column is no bar past its end, and the place shown is BAR:BEAT:TICK of
    // the meter map (a beat of 6/8 is an eighth).
    void barsOfTheirOwnMeterAndPlaces()
    {
        TFixture f;
        // 4/4 at 192 (768 ticks), a 3/4 bar (576) as bar 2, 6/8 (576) from bar 3.
        QVERIFY(f.s->SetMeterChanges({{768, DefaultMeter(3, 4)}, {1344, DefaultMeter(6, 8)}}));
        AddNote(*f.t, 3, 300, 192, 60);
        CloseNoteWindow(*f.w, 0);
        f.nw = DisplayNotes(*f.w, 0);
        f.nw->NoteViewWindow->Scroller()->ScrollTo(0, 50);
        Settle();
        const int column = f.nw->Geometry().barWidth;
        QCOMPARE(column, 194);  // the widest bar, 4/4
        // The note: column 2, 300 ticks in at 4 ticks a pixel.
        QCOMPARE(RollPixel(*f.nw, 2 * column + 75 + 3, RowY(60)), RGB(0, 0, 255));
        MoveTo(*f.nw, 2 * column + 76, RowY(60));
        Settle();
        QCOMPARE(f.nw->nInBar, 2L);
        QCOMPARE(f.nw->nInBeat, 3);   // the fourth eighth
        QCOMPARE(f.nw->nInTick, 16);  // 304 - 3 x 96
        QCOMPARE(f.nw->nType, 1);
        // The 3/4 bar fills 144 pixels of its column; past its bar line there is no bar.
        QCOMPARE(RollPixel(*f.nw, column + 160, RowY(70)), RGB(222, 222, 222));
        QCOMPARE(RollPixel(*f.nw, column + 145, RowY(70)), RGB(0, 0, 0));
        QCOMPARE(RollPixel(*f.nw, 160, RowY(70)), RGB(255, 255, 255));
    }

    void modeButtonsAndTheStatusStrip()
    {
        TFixture f({{3, 400, 192, 60}});
        QCOMPARE(f.nw->InsertBut->GetState(), 2);
        ClickControl(*f.nw->EraseBut);
        QCOMPARE(f.nw->MODE, int(TNoteWindow::kModeErase));
        QCOMPARE(f.nw->EraseBut->GetState(), 2);
        QCOMPARE(f.nw->InsertBut->GetState(), 1);
        QCOMPARE(std::string(NoteModeText(f.nw->MODE)), std::string("ERASE "));
        ClickControl(*f.nw->EditBut);
        QCOMPARE(f.nw->EditBut->GetState(), 2);
        QCOMPARE(f.nw->EraseBut->GetState(), 1);
        MoveTo(*f.nw, 488 + 4, RowY(60));  // over the note: bar 3, beat 3, tick 32
        Settle();
        QCOMPARE(f.nw->nInBar, 2L);
        QCOMPARE(f.nw->nInBeat, 2);
        QCOMPARE(f.nw->nInTick, 32);
        QCOMPARE(f.nw->nType, 1);
        QCOMPARE(f.nw->nNoteBar, 2L);
        QCOMPARE(f.nw->nNoteStart, 400L);
        QCOMPARE(f.nw->nNoteLength, 192L);
        QCOMPARE(f.nw->nNoteVel, 100);
        MoveTo(*f.nw, 300, RowY(70));
        Settle();
        QCOMPARE(f.nw->nType, 0);
        // The strip is drawn: grey boxes with dark text in them.
        f.nw->UpdateWindow();
        TDC dc = f.nw->GetDC();
        const int bottom = f.nw->GetClientRect().h;
        QCOMPARE(dc.GetPixel(150, bottom - 3), RGB(180, 180, 180));
        bool ink = false;
        for (int x = 94; x < 170 && !ink; ++x)
            for (int y = bottom - 16; y < bottom - 4 && !ink; ++y) ink = dc.GetPixel(x, y).r < 100;
        QVERIFY(ink);
    }

    void rulersFollowTheScroll()
    {
        TFixture f({{3, 0, 192, 30}});
        TScroller* vs = f.nw->NoteViewWindow->Scroller();
        vs->ScrollTo(2, 40);
        QTRY_COMPARE_WITH_TIMEOUT(f.nw->NoteNumWindow->Scroller()->XPos, 2L, 5000);
        QTRY_COMPARE_WITH_TIMEOUT(f.nw->NotePitchWindow->Scroller()->YPos, 40L, 5000);
        // A click on a bar number centres the view on that bar's first note.
        vs->ScrollTo(0, 0);
        QTRY_COMPARE_WITH_TIMEOUT(f.nw->NoteNumWindow->Scroller()->XPos, 0L, 5000);
        QWidget* num = SurfaceOf(*f.nw->NoteNumWindow);
        QTest::mouseClick(num, Qt::LeftButton, {}, QPoint(2 * 194 + 50, 10));
        Settle();
        QCOMPARE(vs->YPos, 97 - vs->YPage / 2);
        QTRY_COMPARE_WITH_TIMEOUT(f.nw->NotePitchWindow->Scroller()->YPos, vs->YPos, 5000);
        QCOMPARE(PitchName(61), std::string("C# "));
        QCOMPARE(PitchName(72), std::string("C 1"));
        QCOMPARE(PitchName(68), std::string("Gb "));
        QCOMPARE(PitchName(0), std::string("C-5"));
    }

    void addBarAppendsABar()
    {
        TFixture f;
        ClickControl(*f.nw->AddBarBut);
        QCOMPARE(int(f.t->GetBarsNum()), 5);
        QCOMPARE(f.nw->NoteViewWindow->Scroller()->XRange, 4L);
        QCOMPARE(f.nw->NoteNumWindow->Scroller()->XRange, 4L);
        QVERIFY(std::find(f.w->changes.begin(), f.w->changes.end(), TPosted{PM_CHANGEBARS, 0, 4}) != f.w->changes.end());
        CHECK_TRACK(*f.t);
    }

    void enterNoteRefusesWrongEntries_data()
    {
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        QTest::newRow("bar 0") << IDC_NOTE_BAR << "0" << "2";
        QTest::newRow("bar past the track") << IDC_NOTE_BAR << "5" << "2";
        QTest::newRow("start at the bar's last tick") << IDC_NOTE_START << "767" << "400";
        QTest::newRow("pitch 128") << IDC_NOTE_PITCH << "128" << "60";
        QTest::newRow("velocity 0") << IDC_NOTE_VELOCITY << "0" << "100";
        QTest::newRow("length 0") << IDC_NOTE_LENGTH << "0" << "192";
        QTest::newRow("length above 32767") << IDC_NOTE_LENGTH << "40000" << "192";
        QTest::newRow("letters") << IDC_NOTE_PITCH << "6a" << "60";
    }
    void enterNoteRefusesWrongEntries()
    {
        QFETCH(int, field);
        QFETCH(QString, text);
        QFETCH(QString, shown);
        TFixture f({{2, 400, 192, 60}});
        ClickControl(*f.nw->EditBut);
        TTestDialogs d;
        bool outOfSong = false;
        d.ExpectDialog("NOTE1_DIALOG",
                       [&](TDialog& dlg) {
                           outOfSong = AllNotes(*f.t) == Notes({"4:0+1@60"});
                           Type(dlg, field, text);
                           Press(dlg, IDOK);  // refused: the message, the field set back
                           if (Text(dlg, field) != shown.toStdString()) QTest::qFail("field not set back", __FILE__, __LINE__);
                           Press(dlg, IDCANCEL);
                           return dlg.Result();
                       })
            .ExpectMessageBox("unacceptable value", IDOK, "ERROR");
        DoubleClickAt(*f.nw, 194 + 110, RowY(60));
        QVERIFY(outOfSong);
        QCOMPARE(AllNotes(*f.t), Notes({"2:400+192@60", "4:0+1@60"}));
        CHECK_TRACK(*f.t);
    }

    void enterNoteAppliesWhatIsTyped_data()
    {
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("after");
        QTest::newRow("start 766") << IDC_NOTE_START << "766" << QStringList{"2:766+192@60", "4:0+1@60"};
        QTest::newRow("pitch") << IDC_NOTE_PITCH << "72" << QStringList{"2:400+192@72", "4:0+1@60"};
        QTest::newRow("to bar 1") << IDC_NOTE_BAR << "1" << QStringList{"1:400+192@60", "4:0+1@60"};
        QTest::newRow("nothing changed") << 0 << "" << QStringList{"2:400+192@60", "4:0+1@60"};
    }
    void enterNoteAppliesWhatIsTyped()
    {
        QFETCH(int, field);
        QFETCH(QString, text);
        QFETCH(QStringList, after);
        TFixture f({{2, 400, 192, 60}});
        ClickControl(*f.nw->EditBut);
        TTestDialogs d;
        bool modal = false;
        d.ExpectDialog("NOTE1_DIALOG", [&](TDialog& dlg) {
            // Nothing else can be done while the note is out of the song.
            modal = dlg.IsModal();
            if (field) Type(dlg, field, text);
            Press(dlg, IDOK);
            return dlg.Result();
        });
        DoubleClickAt(*f.nw, 194 + 110, RowY(60));
        QVERIFY(modal);
        Notes expected;
        for (const QString& n : after) expected.push_back(n.toStdString());
        QCOMPARE(AllNotes(*f.t), expected);  // back at once, before any other message
        CHECK_TRACK(*f.t);
    }

    // The keyboard alone: with the caret in a field, Return is OK (the typed pitch is taken)
    // and Escape is Cancel (the note goes back as it was).
    void enterNoteAnswersReturnAndEscape_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QStringList>("after");
        QTest::newRow("Return") << int(Qt::Key_Return) << QStringList{"2:400+192@72", "4:0+1@60"};
        QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << QStringList{"2:400+192@72", "4:0+1@60"};
        QTest::newRow("Escape") << int(Qt::Key_Escape) << QStringList{"2:400+192@60", "4:0+1@60"};
    }
    void enterNoteAnswersReturnAndEscape()
    {
        QFETCH(int, key);
        QFETCH(QStringList, after);
        TFixture f({{2, 400, 192, 60}});
        ClickControl(*f.nw->EditBut);
        TTestDialogs d;
        bool closed = false;
        d.ExpectDialog("NOTE1_DIALOG", [&](TDialog& dlg) {
            Type(dlg, IDC_NOTE_PITCH, "72");
            QWidget* field = dlg.ChildWithId(IDC_NOTE_PITCH)->Widget();
            QTest::keyClick(field, Qt::Key(key), key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
            closed = !dlg.Frame()->isVisible();
            return dlg.Result();
        });
        DoubleClickAt(*f.nw, 194 + 110, RowY(60));
        QVERIFY(closed);
        Notes expected;
        for (const QString& n : after) expected.push_back(n.toStdString());
        QCOMPARE(AllNotes(*f.t), expected);
        CHECK_TRACK(*f.t);
    }

    void defaultNoteAnswersReturnAndEscape()
    {
        TFixture f({{1, 0, 192, 62}});
        for (const Qt::Key key : {Qt::Key_Escape, Qt::Key_Return}) {
            ClickControl(*f.nw->DefBut);
            TNoteDialog* d = f.nw->DefDialog.Get();
            QVERIFY(d);
            Type(*d, IDC_NOTE_LENGTH, "96");
            QTest::keyClick(d->ChildWithId(IDC_NOTE_LENGTH)->Widget(), key);
            QTRY_VERIFY(!f.nw->DefDialog.Get());
            QCOMPARE(f.nw->DefLength, key == Qt::Key_Return ? 96L : 192L);
        }
    }

    void enterNoteCutsTheLengthAtTheTrackEnd()
    {
        TFixture f({{3, 0, 192, 62}});
        ClickControl(*f.nw->EditBut);
        TTestDialogs d;
        d.ExpectDialog("NOTE1_DIALOG", [&](TDialog& dlg) {
            Type(dlg, IDC_NOTE_START, "700");
            Type(dlg, IDC_NOTE_LENGTH, "2000");
            Press(dlg, IDOK);
            return dlg.Result();
        });
        DoubleClickAt(*f.nw, 2 * 194 + 10, RowY(62));
        QCOMPARE(AllNotes(*f.t), Notes({"3:700+836@62", "4:0+1@60"}));
        QVERIFY(std::find(f.w->changes.begin(), f.w->changes.end(), TPosted{PM_CHANGENOTE, 0, 2}) != f.w->changes.end());
        CHECK_TRACK(*f.t);
    }

    void defaultNoteSetsWhatInsertsUse()
    {
        TFixture f({{1, 0, 192, 62}});
        ClickControl(*f.nw->DefBut);
        TNoteDialog* d = f.nw->DefDialog.Get();
        QVERIFY(d);
        QCOMPARE(Text(*d, IDC_NOTE_LENGTH), std::string("192"));
        QCOMPARE(Text(*d, IDC_NOTE_VELOCITY), std::string("64"));
        {
            TTestDialogs box;
            box.ExpectMessageBox("unacceptable value", IDOK, "ERROR");
            Type(*d, IDC_NOTE_VELOCITY, "200");
            Press(*d, IDOK);
        }
        QVERIFY(f.nw->DefDialog.Get());  // still open
        QCOMPARE(Text(*d, IDC_NOTE_VELOCITY), std::string("64"));
        Type(*d, IDC_NOTE_LENGTH, "96");
        Type(*d, IDC_NOTE_VELOCITY, "100");
        Press(*d, IDOK);
        QVERIFY(!f.nw->DefDialog.Get());
        QCOMPARE(f.nw->DefLength, 96L);
        QCOMPARE(f.nw->DefVel, 100);
        ClickAt(*f.nw, 100, RowY(65));
        QCOMPARE(NotesOf(*f.t, 1), Notes({"0+192@62", "400+96@65"}));  // the old note unchanged
        QCOMPARE(static_cast<TNote*>(f.t->GetFirst()->GetFirst()->Next())->GetVelocity(), 100);
        CHECK_TRACK(*f.t);
    }

    void playDisplayIsSetUpOncePerRun()
    {
        TFixture f({{1, 0, 192, 62}});
        TNoteViewWindow* v = f.nw->NoteViewWindow;
        // PM_START whose play found nothing to play is followed by no PM_STOP: a second start
        // must not acquire the drawing again.
        f.nw->PostMessage(PM_START, 0, 0);
        f.nw->PostMessage(PM_START, 0, 0);
        Settle();
        QVERIFY(v->PlayHeld());
        QCOMPARE(v->PlaySetups(), 1);
        WPARAM w;
        LPARAM l;
        PackPostedNote(TPostedNote{0, 62, 0, 192}, w, l);
        f.nw->PostMessage(PM_NOTE, w, l);
        Settle();
        QCOMPARE(RollPixel(*f.nw, 20, RowY(62)), RGB(255, 0, 0));
        f.nw->PostMessage(PM_STOP, 0, 0);
        Settle();
        QVERIFY(!v->PlayHeld());
        QCOMPARE(RollPixel(*f.nw, 20, RowY(62)), RGB(0, 0, 255));
        f.nw->PostMessage(PM_STOP, 0, 0);  // releasing what is not held does nothing
        Settle();
        QCOMPARE(v->PlaySetups(), 1);
    }
};

int main(int argc, char** argv)
{
    TestApplication();
    NoteWindowTest t;
    const int status = QTest::qExec(&t, argc, argv);
    EndTestApplication();
    return status;
}

#include "notes_window_tests.moc"
