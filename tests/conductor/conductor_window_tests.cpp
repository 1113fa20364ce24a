// The conductor window as a person uses it: Insert, Delete and Enter on its list, its buttons
// clicked with the mouse, rows chosen with the mouse, the ramp dialog typed into; each change
// one step that Ctrl+Z and Ctrl+Y take back and bring again exactly; wrong entries and edits
// while playing refused with a sentence and nothing changed; the song dialog follows.
#include <QListWidget>

#include "editors/bars/bar_panes.h"
#include "editors/bars/bar_window.h"
#include "editors/conductor/conductor_window.h"
#include "editors/notes/note_rulers.h"
#include "editors/notes/note_window.h"
#include "editors/history/song_edit.h"
#include "editors/song/song_dialog.h"
#include "newres.h"
#include "songcore/songcore.h"
#include "bars_test_support.h"
#include "tracks_test_support.h"
#include "notes_test_support.h"
#include "undo_test_support.h"

namespace {
// Drives a conductor window opened on a three-track test song with real Qt key and mouse events,
// while TTestDialogs answers each input box, message box or ramp dialog in the order it was
// scripted. Each test starts from init, which builds the main window, a fake engine and the song,
// then opens the conductor and checks its two starting rows. Edits are checked against TSongState
// snapshots taken before and after. UndoRedo then walks the history one step back and forward,
// comparing both the song and the list. NoteTicks shows that meter edits move no note.
constexpr Ticks kBar = 4 * 96;  // the test song's bars: 4/4 at 96 ticks a quarter

// Every note of every track at its absolute tick: "track:tick@pitch".
std::vector<std::string> NoteTicks(const TSong& s)
{
    std::vector<std::string> out;
    // Adding each bar's start to each event's start gives absolute ticks, so the list stays the
    // same when a meter change moves bar lines but leaves every note where it was.
    for (int t = 0; t < s.GetTracksNum(); ++t) {
        for (const TBar* b = s.GetTrack(t)->GetFirst(); b; b = b->Next())
            for (const TEvent* e = b->GetFirst(); e; e = e->Next())
                if (e->GetType() == EventType::Note)
                    out.push_back(std::to_string(t) + ":" + std::to_string(b->BarStart() + e->GetStart()) + "@" +
                                  std::to_string(static_cast<const TNote*>(e)->GetPitch()));
    }
    return out;
}
}  // namespace

// Each slot gets a fresh main window, engine and song from init; cleanup tears them down again.
class ConductorWindowTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TSeqWindow> w_;
    std::unique_ptr<TFakeEngine> e_;
    // s_ and c_ point into the window that w_ owns; init sets them again for every test.
    TSong* s_ = nullptr;
    TConductorWindow* c_ = nullptr;

    // qobject_cast yields null if the list's widget is not a QListWidget.
    QListWidget* ListWidget() { return qobject_cast<QListWidget*>(c_->List->Widget()); }
    void Key(Qt::Key key)
    {
        // The key goes to the list widget itself, and Settle follows before any check reads the
        // song or list.
        QTest::keyClick(c_->List->Widget(), key);
        Settle();
    }
    // A real click on row i of the list.
    void ClickRow(int i)
    {
        QListWidget* list = ListWidget();
        const QRect r = list->visualItemRect(list->item(i));
        // Item views take mouse input on their viewport, so the click goes there, at the centre of
        // the row's rectangle.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
        Settle();
    }
    std::vector<std::string> Shown()
    {
        std::vector<std::string> out;
        for (int i = 0; i < c_->List->GetCount(); ++i) out.push_back(c_->List->GetString(i));
        return out;
    }
    // Undo gives back `before` and the list shows it; Redo brings `after` back.
    void UndoRedo(const TSongState& before, const TSongState& after)
    {
        // The rows are read before Undo, so that after Redo the list can be required to match them
        // exactly.
        const std::vector<std::string> shown = Shown();
        PressUndo(*w_);
        QCOMPARE_STATE(StateOf(*s_), before);
        // QTRY polls because the list may be rebuilt after the undo returns.
        QTRY_VERIFY(Shown() != shown);
        PressRedo(*w_);
        QCOMPARE_STATE(StateOf(*s_), after);
        QTRY_VERIFY(Shown() == shown);
        CHECK_SONG(*s_);
    }

private slots:
    void init()
    {
        w_ = MakeMainWindow();
        e_ = std::make_unique<TFakeEngine>();
        s_ = MakeTrackSong(*w_, 3, 12);
        Activate(*w_);
        w_->DispatchCommand(CM_DISPLAYCONDUCTOR);
        Settle();
        // QVERIFY ends the test here if the command did not create a TConductorWindow.
        c_ = dynamic_cast<TConductorWindow*>(w_->ConductorWindow.Get());
        QVERIFY(c_);
        QCOMPARE(Shown(), (std::vector<std::string>{"1:1:0       meter 4/4", "1:1:0       tempo 120.00"}));
    }
    void cleanup()
    {
        // The modified mark is cleared so that teardown meets an unmodified song.
        if (w_->Song()) w_->Song()->ClearFileModify();
        w_.reset();
        e_.reset();
        // qWait processes events, giving anything queued during teardown a chance to run before
        // the next init.
        QTest::qWait(1);
    }

    void insertAddsATempoChangeAtFiveOneZero()
    {
        const TSongState before = StateOf(*s_);
        TTestDialogs d;
        d.ExpectInput("Add to the conductor", "5:1:0 90");
        Key(Qt::Key_Insert);
        QCOMPARE(d.Pending(), size_t(0));
        // 60 000 000 / 90 = 666 666.7, rounded to 666667 microseconds a quarter; 4 * kBar = 1536
        // ticks is the start of bar 5, since bars count from 1.
        QCOMPARE(s_->GetTempoChanges(), (std::vector<TTempoChange>{{4 * kBar, 666667}}));
        QCOMPARE(Shown().at(2), std::string("5:1:0       tempo 90.00"));
        // The new row comes after the two starting rows and is left selected.
        QCOMPARE(c_->List->GetSelIndex(), 2);
        QVERIFY(s_->IsFileModified());
        UndoRedo(before, StateOf(*s_));
    }

    void addButtonAddsAMeterChangeAtBarNine()
    {
        const TSongState before = StateOf(*s_);
        const std::vector<std::string> notes = NoteTicks(*s_);
        TTestDialogs d;
        d.ExpectInput("Add to the conductor", "9 3/4");
        Click(c_->AddButton);
        Settle();
        QCOMPARE(d.Pending(), size_t(0));
        // 8 * kBar = 3072 ticks, the first tick of bar 9.
        QCOMPARE(s_->GetMeterChanges(), (std::vector<TMeterChange>{{8 * kBar, DefaultMeter(3, 4)}}));
        QCOMPARE(Shown().at(2), std::string("9:1:0       meter 3/4"));
        QCOMPARE(NoteTicks(*s_), notes);  // every note at its tick
        UndoRedo(before, StateOf(*s_));
        QCOMPARE(NoteTicks(*s_), notes);
    }

    void rampDialogPutsAChangeOnEveryBeat()
    {
        const TSongState before = StateOf(*s_);
        TTestDialogs d;
        d.ExpectDialog("RAMP_DIALOG", [](TDialog& dlg) {
            const std::pair<int, const char*> fields[] = {{201, "9"}, {202, "10"}, {203, "120"}, {204, "50"}};
            for (const auto& [id, text] : fields) {
                QWidget* e = dlg.ChildWithId(id)->Widget();
                e->setFocus();
                // Ctrl+A then Delete empties the field, so the typed text replaces what the dialog
                // showed rather than adding to it.
                QTest::keyClick(e, Qt::Key_A, Qt::ControlModifier);
                QTest::keyClick(e, Qt::Key_Delete);
                QTest::keyClicks(e, text);
            }
            // Return in the first field closes the dialog, and its result is handed back as the
            // answer.
            QTest::keyClick(dlg.ChildWithId(201)->Widget(), Qt::Key_Return);
            return dlg.Result();
        });
        Click(c_->RampButton);
        Settle();
        QCOMPARE(d.Pending(), size_t(0));
        // Eight beats from 120 down to 50 in steps of 10, then 120 again after bar 10.
        std::vector<TTempoChange> want;
        for (int k = 0; k < 8; ++k)
            want.push_back({8 * kBar + k * 96, static_cast<std::int32_t>(std::lround(60000000.0 / (120 - 10 * k)))});
        // 10 * kBar = 3840 is the start of bar 11; 500000 is 120 a minute again.
        want.push_back({10 * kBar, 500000});
        QCOMPARE(s_->GetTempoChanges(), want);
        // 2 starting rows + 8 ramp beats + 1 return = 11; row 9 is the last ramp beat.
        QCOMPARE(Shown().size(), 11u);
        QCOMPARE(Shown().at(9), std::string("10:4:0      tempo 50.00"));
        UndoRedo(before, StateOf(*s_));
    }

    void mouseAndDeleteKeyDeleteARowButNotTheFirst()
    {
        TTestDialogs d;
        d.ExpectInput("Add to the conductor", "5:1:0 90");
        d.ExpectInput("Add to the conductor", "7:3:0 150");
        Key(Qt::Key_Insert);
        Key(Qt::Key_Insert);
        QCOMPARE(s_->GetTempoChanges().size(), 2u);
        const TSongState before = StateOf(*s_);
        ClickRow(2);
        QCOMPARE(c_->List->GetSelIndex(), 2);
        Key(Qt::Key_Delete);
        // The row at 5:1:0 is gone; 7:3:0 is 6 * 384 + 2 * 96 = 2496 ticks, and 60 000 000 / 150 =
        // 400000.
        QCOMPARE(s_->GetTempoChanges(), (std::vector<TTempoChange>{{6 * kBar + 2 * 96, 400000}}));
        QCOMPARE(Shown().size(), 3u);
        UndoRedo(before, StateOf(*s_));

        // The rows at 1:1:0 stay: refused with a sentence, nothing changed, no step made.
        const TSongState kept = StateOf(*s_);
        // A refused delete must push no step, so redo stays available exactly as before.
        const bool couldRedo = w_->History.CanRedo();
        ClickRow(1);
        // Row 1 is the starting tempo; the key path and the button path are both tried.
        d.ExpectMessageBox("The tempo at the start of the song cannot be deleted: change it instead.", IDOK,
                           "Conductor");
        Key(Qt::Key_Delete);
        ClickRow(0);
        d.ExpectMessageBox("The meter at the start of the song cannot be deleted: change it instead.", IDOK);
        Click(c_->DeleteButton);
        Settle();
        QCOMPARE(d.Pending(), size_t(0));
        QCOMPARE_STATE(StateOf(*s_), kept);
        QCOMPARE(w_->History.CanRedo(), couldRedo);
    }

    void enterAndDoubleClickChangeARow()
    {
        // The comma expression opens the song dialog, settles, then casts; the result is null if
        // no TSongDialog was made.
        auto* dialog = (w_->DispatchCommand(CM_DISPLAYSONG), Settle(), dynamic_cast<TSongDialog*>(w_->SongDialog.Get()));
        QVERIFY(dialog);
        c_->BringToTop();  // the song dialog opened over it
        Settle();
        const TSongState before = StateOf(*s_);
        TTestDialogs d;
        ClickRow(1);
        d.ExpectInput("Change in the conductor", "1:1:0 96", true, "");
        Key(Qt::Key_Return);
        // 60 000 000 / 96 = 625000 microseconds a quarter.
        QCOMPARE(s_->GetTempoMicros(), 625000);
        // The song dialog refreshes asynchronously, so the check polls.
        QTRY_COMPARE(dialog->EditTempo->GetText(), std::string("96"));  // the song dialog follows
        UndoRedo(before, StateOf(*s_));

        // A double click on the meter row: the first meter becomes 3/4, every note at its tick.
        const std::vector<std::string> notes = NoteTicks(*s_);
        const TSongState beforeMeter = StateOf(*s_);
        QListWidget* list = ListWidget();
        d.ExpectInput("Change in the conductor", "1 3/4");
        // Row 0 is the starting meter; the double click opens the change prompt without a key.
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
        Settle();
        QCOMPARE(d.Pending(), size_t(0));
        QCOMPARE(s_->GetMeter(), DefaultMeter(3, 4));
        QCOMPARE(NoteTicks(*s_), notes);
        QTRY_COMPARE(dialog->StaticMeter->GetText(), std::string("3/4"));
        UndoRedo(beforeMeter, StateOf(*s_));

        // The other way round: a tempo typed into the song dialog shows in the list at once.
        dialog->BringToTop();
        Settle();
        Click(dialog->EditTempo);
        QTest::keyClick(dialog->EditTempo->Widget(), Qt::Key_A, Qt::ControlModifier);
        Type(dialog->EditTempo, "100", true);
        Settle();
        // 60 000 000 / 100 = 600000.
        QCOMPARE(s_->GetTempoMicros(), 600000);
        QTRY_COMPARE(Shown().at(1), std::string("1:1:0       tempo 100.00"));
    }

    void wrongEntriesAreRefusedAndChangeNothing()
    {
        const TSongState before = StateOf(*s_);
        TTestDialogs d;
        const struct {
            const char* typed;
            const char* says;
        } cases[] = {
            {"5:1:0 2000", "A tempo must lie between 4 and 1000 beats a minute."},
            {"9:2:0 3/4", "A meter change starts a bar: type its bar alone, as 9 3/4."},
            {"9 3/5", "A meter takes 1 to 255 beats of a whole, half, quarter, eighth, ... or 128th note (as 3/4 or 7/8)."},
            {"soon", "Type a position and a tempo in beats a minute, as 5:1:0 120, or a bar and a meter, as 9 3/4."},
        };
        // Each case scripts the input and its message box; Pending at 0 proves both were used and
        // nothing more was asked.
        for (const auto& c : cases) {
            d.ExpectInput("Add to the conductor", c.typed);
            d.ExpectMessageBox(c.says, IDOK, "Conductor");
            Key(Qt::Key_Insert);
            QCOMPARE(d.Pending(), size_t(0));
            QCOMPARE_STATE(StateOf(*s_), before);
        }
        // A refused entry leaves no undo step and no modified mark.
        QVERIFY(!w_->History.CanUndo());
        QVERIFY(!s_->IsFileModified());
    }

    // The bar window's ruler marks the bar where the meter changes, the note window's bar
    // ruler the tick where the tempo changes; Undo takes the marks away.
    void rulersMarkTheChanges()
    {
        w_->DispatchCommand(CM_DISPLAYBARS);
        Settle();
        auto* bars = dynamic_cast<TBarWindow*>(w_->BarWindow.Get());
        QVERIFY(bars);
        TNoteWindow* notes = DisplayNotes(*w_, 0);
        QVERIFY(notes);
        // Scans the rectangle, clipped to the image, and returns true at the first strongly red
        // pixel (red above 150, green and blue below 60).
        auto marked = [](const QImage& image, int x0, int x1, int y0, int y1) {
            for (int x = std::max(0, x0); x <= x1 && x < image.width(); ++x)
                for (int y = y0; y <= y1 && y < image.height(); ++y) {
                    const QColor c = image.pixelColor(x, y);
                    if (c.red() > 150 && c.green() < 60 && c.blue() < 60) return true;
                }
            return false;
        };
        const int meterX = 3 * 20;  // bar 4 (index 3) in cells of 20 pixels, scrolled to 0
        const int tempoX = static_cast<int>(notes->Geometry().Tick2Pixel(1, 2 * 96));  // 2:3:0
        bars->BringToTop();
        Settle();
        // Before any edit neither ruler may show a mark at these places, so a later mark is caused
        // by the edits.
        QVERIFY(!marked(ScreenOf(bars->BarNumWindow), meterX - 1, meterX + 20, 0, 30));
        notes->BringToTop();
        Settle();
        QVERIFY(!marked(ScreenOf(notes->NoteNumWindow), tempoX - 3, tempoX + 3, 0, 5));
        c_->BringToTop();
        Settle();
        TTestDialogs d;
        d.ExpectInput("Add to the conductor", "4 3/4");
        d.ExpectInput("Add to the conductor", "2:3:0 100");
        Key(Qt::Key_Insert);
        Key(Qt::Key_Insert);
        QCOMPARE(d.Pending(), size_t(0));
        bars->BringToTop();  // the conductor window was over it
        Settle();
        QTRY_VERIFY(marked(ScreenOf(bars->BarNumWindow), meterX - 1, meterX + 20, 0, 30));
        // Everything left of bar 4 stays unmarked, so the mark is not spread over the whole ruler.
        QVERIFY(!marked(ScreenOf(bars->BarNumWindow), 0, meterX - 3, 0, 30));
        notes->BringToTop();
        Settle();
        QTRY_VERIFY(marked(ScreenOf(notes->NoteNumWindow), tempoX - 3, tempoX + 3, 0, 5));
        // Nowhere else: not half a bar away from the tempo change.
        QVERIFY(!marked(ScreenOf(notes->NoteNumWindow), tempoX + 20, tempoX + notes->Geometry().barWidth / 2, 0, 5));
        // Undo runs in reverse order: first the tempo change added last, then the meter change.
        PressUndo(*w_);
        QTRY_VERIFY(!marked(ScreenOf(notes->NoteNumWindow), tempoX - 3, tempoX + 3, 0, 5));
        PressUndo(*w_);
        bars->BringToTop();
        Settle();
        QTRY_VERIFY(!marked(ScreenOf(bars->BarNumWindow), meterX - 1, meterX + 20, 0, 30));
    }

    void refusedWhilePlaying()
    {
        const TSongState before = StateOf(*s_);
        // With the engine reporting play, every edit path must be refused with the same sentence
        // and leave the song as it was.
        e_->playing = true;
        TTestDialogs d;
        for (Qt::Key key : {Qt::Key_Insert, Qt::Key_Return}) {
            d.ExpectMessageBox(SongEditRefusalText(TEditBlock::Playing), IDOK);
            Key(key);
        }
        d.ExpectMessageBox(SongEditRefusalText(TEditBlock::Playing), IDOK);
        Click(c_->RampButton);
        Settle();
        QCOMPARE(d.Pending(), size_t(0));
        QCOMPARE_STATE(StateOf(*s_), before);
        // Reset so that teardown sees a stopped engine.
        e_->playing = false;
    }
};

int main(int argc, char** argv)
{
    TestApplication();
    int status = 0;
    {
        ConductorWindowTest t;
        // Failures are OR'd in, so any nonzero result from qExec makes the program's status
        // nonzero.
        status |= QTest::qExec(&t, argc, argv);
    }
    EndTestApplication();
    return status;
}

#include "conductor_window_tests.moc"
