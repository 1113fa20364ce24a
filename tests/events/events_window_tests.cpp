// The event list driven as a person drives it: opened from the Display menu, cells edited with
// Enter, Tab and Escape and typed text, rows inserted with Insert and taken out with Delete, a
// kind filtered out with a click on its check box; each change undone and redone to the exact
// song; refused while the song plays; the edited song played to "Capture" sends the edited
// events, and saved and read back by mido it holds them.
#include <QAccessible>
#include <QCheckBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyleOptionSlider>
#include <QTableView>
#include <QWheelEvent>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "app.h"
#include "app_test_support.h"
#include "editors/events/event_cells.h"
#include "editors/events/event_open.h"
#include "editors/events/event_window.h"
#include "editors/history/song_edit.h"
#include "frame/tape.h"
#include "invariants.h"
#include "mm/devices.h"
#include "newres.h"
#include "songcore/songcore.h"
#include "songcore/track_events.h"
#include "ui/button.h"

namespace {
std::string Capture() { return TempPath("events_capture.txt"); }

// Every event of track 0 as "kind number value [bytes]" lines, in the list's order.
std::vector<std::string> Events(TSeqWindow& w)
{
    std::vector<std::string> out;
    for (const TEventAt& e : TrackEventsIn(*w.Song()->GetTrack(0), 0, kNeverTicks)) {
        const TEventValues v = ValuesOf(e);
        std::string line = std::to_string(v.start) + " " + EventKindName(v.kind) + " " + std::to_string(v.number) +
                           " " + std::to_string(v.value);
        if (!v.bytes.empty()) line += " " + FormatHexBytes(v.bytes);
        out.push_back(line);
    }
    return out;
}

QTableView* View(TEventWindow& ew) { return static_cast<QTableView*>(ew.Table->Widget()); }

void Key(TEventWindow& ew, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QTest::keyClick(View(ew), key, mods);
    Settle();
}

// The open cell editor (waits for it).
QLineEdit* Editor(TEventWindow& ew)
{
    QLineEdit* editor = nullptr;
    QElapsedTimer clock;
    clock.start();
    while (!(editor = View(ew)->findChild<QLineEdit*>()) || !editor->isVisible()) {
        if (clock.elapsed() > 10000) return nullptr;
        QTest::qWait(10);
    }
    return editor;
}

// Opens the current cell with Enter, replaces its text with typed and presses `end` (Enter,
// Tab or Escape).
bool TypeIntoCell(TEventWindow& ew, const QString& typed, Qt::Key end = Qt::Key_Return)
{
    Key(ew, Qt::Key_Return);
    QLineEdit* editor = Editor(ew);
    if (!editor) return false;
    editor->selectAll();
    QTest::keyClicks(editor, typed);
    QTest::keyClick(editor, end);
    Settle();
    return true;
}

void UndoRedo(TSeqWindow& w, int id)
{
    w.DispatchCommand(id);
    Settle();
}

std::unique_ptr<TSeqWindow> OpenShortSong(const std::string& name)
{
    const std::string path = TempPath(name);
    std::ofstream(path, std::ios::binary) << ShortSong();
    auto w = MakeMainWindow();
    TTestDialogs d;
    d.ExpectFile(false, path);
    w->DispatchCommand(CM_FILEOPEN);
    Settle();
    return w;
}

TEventWindow* DisplayEvents(TSeqWindow& w, int track)
{
    TTestDialogs d;
    d.ExpectInput("Display Events", std::to_string(track));
    w.DispatchCommand(CM_DISPLAYEVENTS);
    Settle();
    TEventWindow* ew = EventWindowOf(w, track);
    if (ew) View(*ew)->setFocus();
    return ew;
}

// Inserts an event of the kind named at the current row with the Insert key.
void InsertWithKey(TEventWindow& ew, const std::string& kind)
{
    TTestDialogs d;
    d.ExpectInput("Insert Event", kind);
    Key(ew, Qt::Key_Insert);
}

// Drags the scroll bar's thumb with the mouse to the bottom of the bar.
void DragThumbToEnd(QScrollBar* bar)
{
    // The style option QScrollBar makes for itself (its own maker is protected).
    QStyleOptionSlider option;
    option.initFrom(bar);
    option.subControls = QStyle::SC_None;
    option.activeSubControls = QStyle::SC_None;
    option.orientation = bar->orientation();
    option.minimum = bar->minimum();
    option.maximum = bar->maximum();
    option.sliderPosition = bar->sliderPosition();
    option.sliderValue = bar->value();
    option.singleStep = bar->singleStep();
    option.pageStep = bar->pageStep();
    option.upsideDown = bar->invertedAppearance();
    if (bar->orientation() == Qt::Horizontal) option.state |= QStyle::State_Horizontal;
    const QRect thumb = bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, bar);
    const QPoint from = thumb.center();
    const QPoint to(from.x(), bar->height() + 40);
    const auto send = [bar](QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons) {
        QMouseEvent e(type, QPointF(at), QPointF(bar->mapToGlobal(at)), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(bar, &e);
    };
    send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    for (int step = 1; step <= 8; ++step)
        send(QEvent::MouseMove, from + (to - from) * step / 8, Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
    Settle();
}

// The text the view shows in the row at the given line of the viewport (0: the top line).
QString ShownCell(TEventWindow& ew, int line, int column)
{
    QTableView* v = View(ew);
    const int x = v->columnViewportPosition(column) + 2;
    const int y = line * v->verticalHeader()->defaultSectionSize() + 2;
    return v->indexAt(QPoint(x, y)).data().toString();
}

#define CHECK_TRACK(track)                                                                                             \
    do {                                                                                                               \
        const testing::AssertionResult ok_ = TrackIsConsistent(track);                                                 \
        QVERIFY2(static_cast<bool>(ok_), ok_.message());                                                               \
    } while (0)

const std::vector<std::string> kShortSong = {
    "0 Note 60 100",   "96 Note 61 100",  "192 Note 62 100",  "288 Note 63 100",
    "384 Note 64 100", "480 Note 65 100", "576 Note 66 100", "672 Note 67 100",
};
} // namespace

class EventWindowTest : public QObject {
    Q_OBJECT

private slots:
    void listsEveryEventAndNamesItsCells()
    {
        auto w = OpenShortSong("list.mid");
        TEventWindow* ew = DisplayEvents(*w, 0);
        QVERIFY(ew);
        QCOMPARE(Events(*w), kShortSong);
        QCOMPARE(View(*ew)->model()->rowCount(), 8);
        QCOMPARE(ew->Cell(1, EVCOL_POSITION), std::string("1:2:0")); // 96 ticks a beat
        QCOMPARE(ew->Cell(2, EVCOL_POSITION), std::string("1:3:0"));
        QCOMPARE(ew->Cell(0, EVCOL_NUMBER), std::string("60 C0"));
        QCOMPARE(ew->Cell(0, EVCOL_CHANNEL), std::string("1"));
        const QModelIndex i = View(*ew)->model()->index(0, EVCOL_VALUE);
        QCOMPARE(i.data(Qt::AccessibleTextRole).toString(), QString("Velocity: 100"));
        QCOMPARE(i.data(Qt::AccessibleDescriptionRole).toString(), QString("Row 1 of 8: Note at 1:1:0"));
        QCOMPARE(View(*ew)->accessibleName(), QString("Events of track 0"));
        // What a screen reader is given: a table whose cells carry those names.
        QAccessibleInterface* table = QAccessible::queryAccessibleInterface(View(*ew));
        QVERIFY(table && table->tableInterface());
        QCOMPARE(table->role(), QAccessible::Table);
        QCOMPARE(table->text(QAccessible::Name), QString("Events of track 0"));
        QAccessibleInterface* cell = table->tableInterface()->cellAt(0, EVCOL_VALUE);
        QVERIFY(cell);
        QCOMPARE(cell->text(QAccessible::Name), QString("Velocity: 100"));
        QCOMPARE(cell->text(QAccessible::Description), QString("Row 1 of 8: Note at 1:1:0"));
        QCOMPARE(table->tableInterface()->rowCount(), 8);
        QCOMPARE(table->tableInterface()->columnDescription(EVCOL_POSITION), QString("Position"));
        // The note window's command opens the same list.
        QCOMPARE(OpenEventWindow(*w, 0), ew);
    }

    // 100,000 notes (1,000 bars of 100): Qt's view holds one page of rows, whatever their
    // number; the keys, a Shift range across pages and the scroll bar's thumb reach the last
    // row, and the view shows its cells.
    void aLongListReachesItsLastRowByKeysAndTheScrollBar()
    {
        auto w = MakeMainWindow();
        auto* song = new TSong(w->Handle());
        song->SetMeterUp(4);
        song->SetDivision(96);
        song->SetTempo(120);
        TTrack* t = song->AppNewTrack();
        t->InsertBetween(nullptr, nullptr, 1000);
        for (TBar* b = t->GetFirst(); b; b = b->Next())
            for (int k = 0; k < 100; ++k) b->AppNewNote(Ticks(k) * 384 / 100, 1, 60 + k % 12, 100);
        song->SetLength();
        song->ClearFileModify();
        w->spSong = song;
        TEventWindow* ew = DisplayEvents(*w, 0);
        QVERIFY(ew);
        const int rows = static_cast<int>(ew->Rows.Count());
        QVERIFY(rows >= 100000);
        QVERIFY2(View(*ew)->model()->rowCount() <= 256, qPrintable(QString::number(View(*ew)->model()->rowCount())));
        const int page = ew->Table->RowsInView();
        QVERIFY(page > 3);
        const QString last = "1000:4:92"; // the last note: 99 × 384 / 100 = 380 ticks into bar 1,000
        QCOMPARE(ew->Cell(rows - 1, EVCOL_POSITION), last.toStdString());

        // Ctrl+End: the last row is current, in view at the bottom, and the view shows it.
        Key(*ew, Qt::Key_End, Qt::ControlModifier);
        QCOMPARE(ew->Table->CurrentRow(), rows - 1);
        QCOMPARE(ew->Table->TopRow(), rows - page);
        QCOMPARE(ShownCell(*ew, page - 1, EVCOL_POSITION), last);
        QCOMPARE(View(*ew)->currentIndex().data().toString(), QString::fromStdString(ew->Cell(rows - 1, ew->Table->CurrentColumn())));
        QCOMPARE(View(*ew)->currentIndex().data(Qt::AccessibleDescriptionRole).toString(),
                 QString("Row %1 of %1: Note at %2").arg(rows).arg(last));
        // Down at the last row stays there; Up moves one row; Ctrl+Home goes back to the top.
        Key(*ew, Qt::Key_Down);
        QCOMPARE(ew->Table->CurrentRow(), rows - 1);
        Key(*ew, Qt::Key_Up);
        QCOMPARE(ew->Table->CurrentRow(), rows - 2);
        Key(*ew, Qt::Key_Home, Qt::ControlModifier);
        QCOMPARE(ew->Table->CurrentRow(), 0);
        QCOMPARE(ew->Table->TopRow(), 0);
        QCOMPARE(ShownCell(*ew, 0, EVCOL_POSITION), QString::fromStdString(ew->Cell(0, EVCOL_POSITION)));

        // Shift+Page Down a hundred times: the rows selected span far more than the page Qt holds.
        for (int i = 0; i < 100; ++i) Key(*ew, Qt::Key_PageDown, Qt::ShiftModifier);
        const int to = std::min(rows - 1, 100 * page);
        QCOMPARE(ew->Table->CurrentRow(), to);
        const std::vector<int> selected = ew->Table->SelectedRows();
        QCOMPARE(int(selected.size()), to + 1);
        QCOMPARE(selected.front(), 0);
        QCOMPARE(selected.back(), to);
        QVERIFY(View(*ew)->model()->rowCount() <= 256);
        // A plain Down leaves one row selected.
        Key(*ew, Qt::Key_Down);
        QCOMPARE(ew->Table->SelectedRows(), (std::vector<int>{to + 1}));
        // Tab at the end of the last row in view moves on to the next row, into view.
        const int lastColumn = View(*ew)->model()->columnCount() - 1;
        Key(*ew, Qt::Key_Home, Qt::ControlModifier);
        ew->Table->SetCurrent(page - 1, lastColumn);
        QCOMPARE(ew->Table->TopRow(), 0);
        Key(*ew, Qt::Key_Tab);
        QCOMPARE(ew->Table->CurrentRow(), page);
        QCOMPARE(ew->Table->CurrentColumn(), 0);
        QCOMPARE(ew->Table->TopRow(), 1);
        QCOMPARE(View(*ew)->currentIndex().data().toString(), QString::fromStdString(ew->Cell(page, 0)));
        Key(*ew, Qt::Key_Tab, Qt::ShiftModifier);
        QCOMPARE(ew->Table->CurrentRow(), page - 1);
        QCOMPARE(ew->Table->CurrentColumn(), lastColumn);
        Key(*ew, Qt::Key_Home, Qt::ControlModifier);

        // The thumb dragged to the end of the bar shows the last rows.
        QScrollBar* bar = View(*ew)->verticalScrollBar();
        QVERIFY(bar->isVisible());
        QCOMPARE(bar->maximum(), rows - page);
        DragThumbToEnd(bar);
        QCOMPARE(bar->value(), bar->maximum());
        QCOMPARE(ew->Table->TopRow(), rows - page);
        QCOMPARE(ShownCell(*ew, page - 1, EVCOL_POSITION), last);
        QCOMPARE(ShownCell(*ew, 0, EVCOL_POSITION), QString::fromStdString(ew->Cell(rows - page, EVCOL_POSITION)));
        // A click on the last row makes it current; Enter opens its cell.
        QTest::mouseClick(View(*ew)->viewport(), Qt::LeftButton, {},
                          QPoint(View(*ew)->columnViewportPosition(EVCOL_POSITION) + 4,
                                 (page - 1) * View(*ew)->verticalHeader()->defaultSectionSize() + 4));
        Settle();
        QCOMPARE(ew->Table->CurrentRow(), rows - 1);
        Key(*ew, Qt::Key_Return);
        QLineEdit* editor = Editor(*ew);
        QVERIFY(editor);
        QTest::keyClick(editor, Qt::Key_Escape);
        Settle();
        QVERIFY(!ew->Table->IsEditing());
        // The wheel scrolls back up three rows.
        QWheelEvent wheel(QPointF(20, 20), QPointF(View(*ew)->viewport()->mapToGlobal(QPoint(20, 20))), QPoint(),
                          QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(View(*ew)->viewport(), &wheel);
        Settle();
        QVERIFY(ew->Table->TopRow() < rows - page);
        QCOMPARE(ShownCell(*ew, 0, EVCOL_POSITION), QString::fromStdString(ew->Cell(ew->Table->TopRow(), EVCOL_POSITION)));
        QVERIFY(View(*ew)->model()->rowCount() <= 256);
    }

    void changeAProgramAndTypeASystemExclusiveMessage()
    {
        auto w = OpenShortSong("edit.mid");
        TEventWindow* ew = DisplayEvents(*w, 0);
        QVERIFY(ew);
        // A program change at the first row's position: it comes first (before the notes).
        InsertWithKey(*ew, "Program change");
        QCOMPARE(Events(*w).front(), std::string("0 Program change 0 0"));
        QCOMPARE(ew->Table->CurrentRow(), 0);
        QCOMPARE(ew->Table->CurrentColumn(), int(EVCOL_NUMBER));
        QVERIFY(TypeIntoCell(*ew, "41"));
        QCOMPARE(Events(*w).front(), std::string("0 Program change 41 0"));
        CHECK_TRACK(*w->Song()->GetTrack(0));
        // A wrong program is refused with a sentence, nothing changed.
        {
            TTestDialogs d;
            d.ExpectMessageBox("The program must be from 0 to 127; 200 is not allowed.", IDOK, "Event List");
            QVERIFY(TypeIntoCell(*ew, "200"));
        }
        QCOMPARE(Events(*w).front(), std::string("0 Program change 41 0"));
        // Escape leaves a cell as it was.
        QVERIFY(TypeIntoCell(*ew, "7", Qt::Key_Escape));
        QCOMPARE(Events(*w).front(), std::string("0 Program change 41 0"));

        // A system-exclusive message at the third row's position (tick 96).
        Key(*ew, Qt::Key_Down);
        Key(*ew, Qt::Key_Down);
        InsertWithKey(*ew, "sysex");
        QCOMPARE(ew->Table->CurrentRow(), 2);
        QCOMPARE(ew->Table->CurrentColumn(), int(EVCOL_VALUE));
        {
            TTestDialogs d;
            d.ExpectMessageBox("The bytes between F0 and F7 must be below 80; byte 3 is 90.", IDOK, "Event List");
            QVERIFY(TypeIntoCell(*ew, "F0 43 90 F7"));
        }
        QCOMPARE(Events(*w)[2], std::string("96 System exclusive 0 0 F0 7E 7F 09 01 F7"));
        QVERIFY(TypeIntoCell(*ew, "F0 43 10 4C 00 00 7E 00 F7"));
        QCOMPARE(Events(*w)[2], std::string("96 System exclusive 0 0 F0 43 10 4C 00 00 7E 00 F7"));
        // Tab keeps the typed text and opens the next cell: a note's pitch, then its velocity.
        Key(*ew, Qt::Key_Down);
        ew->Table->SetCurrent(3, EVCOL_NUMBER);
        QVERIFY(TypeIntoCell(*ew, "D0", Qt::Key_Tab));
        QLineEdit* velocity = Editor(*ew);
        QVERIFY(velocity);
        QCOMPARE(ew->Table->CurrentColumn(), int(EVCOL_VALUE));
        velocity->selectAll();
        QTest::keyClicks(velocity, "33");
        QTest::keyClick(velocity, Qt::Key_Return);
        Settle();
        QCOMPARE(Events(*w)[3], std::string("96 Note 62 33"));
        CHECK_TRACK(*w->Song()->GetTrack(0));

        // Each change was one step: undone one by one back to the file, then redone.
        std::vector<std::vector<std::string>> seen{Events(*w)};
        while (w->History.CanUndo()) {
            UndoRedo(*w, CM_EDITUNDO);
            seen.push_back(Events(*w));
            CHECK_TRACK(*w->Song()->GetTrack(0));
        }
        QCOMPARE(seen.size(), std::size_t(7)); // program in, 41, sysex in, its bytes, pitch, velocity
        QCOMPARE(seen.back(), kShortSong);
        QCOMPARE(seen[1][3], std::string("96 Note 62 100"));
        QCOMPARE(seen[2][3], std::string("96 Note 61 100"));
        QCOMPARE(seen[4].size(), std::size_t(9));
        QCOMPARE(seen[5].front(), std::string("0 Program change 0 0"));
        // The list follows every step.
        QCOMPARE(View(*ew)->model()->rowCount(), 8);
        for (std::size_t k = seen.size() - 1; k-- > 0;) {
            UndoRedo(*w, CM_EDITREDO);
            QCOMPARE(Events(*w), seen[k]);
        }
        QCOMPARE(View(*ew)->model()->rowCount(), 10);
        QCOMPARE(ew->Cell(2, EVCOL_VALUE), std::string("F0 43 10 4C 00 00 7E 00 F7"));
    }

    void filterDeleteAndInsertRows()
    {
        auto w = OpenShortSong("rows.mid");
        TEventWindow* ew = DisplayEvents(*w, 0);
        QVERIFY(ew);
        // The bar window (here a window that keeps what it is told) hears of each change.
        auto* bars = new TRecorderWindow(w.get(), "bars");
        bars->Create();
        w->BarWindow = bars;
        InsertWithKey(*ew, "Controller");
        QVERIFY(std::find(bars->Got.begin(), bars->Got.end(), TPosted{PM_CHANGEBARS, 0, 0}) != bars->Got.end());
        bars->Got.clear();
        InsertWithKey(*ew, "Marker");
        QVERIFY(std::find(bars->Got.begin(), bars->Got.end(), TPosted{PM_CHANGEBARS, 0, 0}) != bars->Got.end());
        QCOMPARE(View(*ew)->model()->rowCount(), 10);
        // A click on "Notes" lets the notes out of the list, and a second click back in.
        auto* notes = static_cast<QCheckBox*>(ew->Kinds[int(TEventKind::Note)]->Widget());
        QTest::mouseClick(notes, Qt::LeftButton, {}, QPoint(6, notes->height() / 2));
        Settle();
        QVERIFY(!notes->isChecked());
        QCOMPARE(View(*ew)->model()->rowCount(), 2);
        QCOMPARE(ew->Cell(0, EVCOL_KIND), std::string("Controller"));
        QCOMPARE(ew->Cell(1, EVCOL_KIND), std::string("Meta event"));
        QCOMPARE(ew->Cell(1, EVCOL_NUMBER), std::string("6 Marker"));
        // Delete takes the current row out (in the filtered list).
        ew->Table->SetCurrent(0, EVCOL_VALUE);
        Key(*ew, Qt::Key_Delete);
        QCOMPARE(View(*ew)->model()->rowCount(), 1);
        QCOMPARE(Events(*w).size(), std::size_t(9));
        QTest::mouseClick(notes, Qt::LeftButton, {}, QPoint(6, notes->height() / 2));
        Settle();
        QCOMPARE(View(*ew)->model()->rowCount(), 9);
        // Rows selected with Shift+Down go in one step.
        ew->Table->SetCurrent(1, EVCOL_POSITION);
        Key(*ew, Qt::Key_Down, Qt::ShiftModifier);
        Key(*ew, Qt::Key_Down, Qt::ShiftModifier);
        QCOMPARE(ew->Table->SelectedRows(), (std::vector<int>{1, 2, 3}));
        Key(*ew, Qt::Key_Delete);
        const std::vector<std::string> after = {"0 Meta event 6 0", "288 Note 63 100", "384 Note 64 100",
                                                "480 Note 65 100",  "576 Note 66 100", "672 Note 67 100"};
        QCOMPARE(Events(*w), after);
        CHECK_TRACK(*w->Song()->GetTrack(0));
        UndoRedo(*w, CM_EDITUNDO);
        QCOMPARE(Events(*w).size(), std::size_t(9));
        UndoRedo(*w, CM_EDITUNDO);
        QCOMPARE(Events(*w).size(), std::size_t(10));
        UndoRedo(*w, CM_EDITREDO);
        UndoRedo(*w, CM_EDITREDO);
        QCOMPARE(Events(*w), after);
        QCOMPARE(View(*ew)->model()->rowCount(), 6);
    }

    void refusedWhileThePlayGoesOn()
    {
        auto w = OpenShortSong("busy.mid");
        TEventWindow* ew = DisplayEvents(*w, 0);
        QVERIFY(ew);
        TFakeEngine engine;
        engine.playing = true;
        {
            TTestDialogs d;
            d.ExpectMessageBox(SongEditRefusalText(TEditBlock::Playing), IDOK);
            QVERIFY(TypeIntoCell(*ew, "90"));
        }
        {
            TTestDialogs d;
            d.ExpectMessageBox(SongEditRefusalText(TEditBlock::Playing), IDOK);
            Key(*ew, Qt::Key_Delete);
        }
        QCOMPARE(Events(*w), kShortSong);
        QVERIFY(!w->History.CanUndo());
    }

    void theEditedSongPlaysAndSaves()
    {
        auto w = OpenShortSong("play.mid");
        TEventWindow* ew = DisplayEvents(*w, 0);
        QVERIFY(ew);
        InsertWithKey(*ew, "Program change");
        QVERIFY(TypeIntoCell(*ew, "41"));
        ew->Table->SetCurrent(3, EVCOL_POSITION);
        InsertWithKey(*ew, "System exclusive");
        QVERIFY(TypeIntoCell(*ew, "F0 43 10 4C 00 00 7E 00 F7"));
        ew->Table->SetCurrent(5, EVCOL_POSITION);
        InsertWithKey(*ew, "Controller");
        Key(*ew, Qt::Key_Left);
        QVERIFY(TypeIntoCell(*ew, "10"));
        Key(*ew, Qt::Key_Right);
        QVERIFY(TypeIntoCell(*ew, "20"));
        ew->Table->SetCurrent(7, EVCOL_VALUE);
        QVERIFY(TypeIntoCell(*ew, "50")); // the note 62's velocity
        const std::vector<std::string> edited = {
            "0 Program change 41 0", "0 Note 60 100", "96 Note 61 100",
            "192 System exclusive 0 0 F0 43 10 4C 00 00 7E 00 F7", "192 Note 62 100", "288 Controller 10 20",
            "288 Note 63 100", "384 Note 64 50", "480 Note 65 100", "576 Note 66 100", "672 Note 67 100"};
        // Row 7 was the note at 384 once the controller came in front of the note at 288.
        QCOMPARE(Events(*w), edited);

        // Played to "Capture": the program, the message and the controller go out, as edited.
        w->DispatchCommand(821);
        std::remove(Capture().c_str());
        w->TapeDialog->DispatchNotify(nullptr, IDC_TAPE_PLAY, BN_CLICKED);
        QTRY_VERIFY_WITH_TIMEOUT(w->Song()->IsPlaying(), 10000);
        // The played row is marked while the song plays.
        QTRY_VERIFY_WITH_TIMEOUT(ew->Table->MarkedRow() >= 0, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!w->Song()->IsPlaying(), 30000);
        QTRY_COMPARE_WITH_TIMEOUT(ew->Table->MarkedRow(), -1, 10000);
        std::vector<std::string> sent;
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                std::ifstream in(Capture());
                std::string line;
                sent.clear();
                while (std::getline(in, line)) {
                    const std::size_t space = line.find(' ');
                    if (space != std::string::npos) sent.push_back(line.substr(space + 1));
                }
                return std::find(sent.begin(), sent.end(), "80 43 00") != sent.end();
            }(),
            10000);
        std::vector<std::string> edits;
        for (const std::string& m : sent)
            if (m.rfind("C0", 0) == 0 || m.rfind("F0", 0) == 0 || m.rfind("B0 0A", 0) == 0 || m.rfind("90 40", 0) == 0)
                edits.push_back(m);
        const std::vector<std::string> want = {"C0 29", "F0 43 10 4C 00 00 7E 00 F7", "B0 0A 14", "90 40 32"};
        QCOMPARE(edits, want);

        // Saved and read back by mido: the same events.
        const std::string saved = TempPath("edited.mid");
        {
            TTestDialogs d;
            d.ExpectFile(true, saved);
            w->DispatchCommand(CM_FILESAVEAS);
            Settle();
        }
        const std::string listing = TempPath("edited.txt");
        const std::string script =
            "import mido,sys\n"
            "f=mido.MidiFile(sys.argv[1])\n"
            "t=0\n"
            "for m in f.tracks[0]:\n"
            "  t+=m.time\n"
            "  if m.type=='program_change': print(t,'program',m.program)\n"
            "  elif m.type=='sysex': print(t,'sysex',' '.join('%02X'%b for b in m.data))\n"
            "  elif m.type=='control_change': print(t,'control',m.control,m.value)\n"
            "  elif m.type=='note_on' and m.velocity>0: print(t,'note',m.note,m.velocity)\n";
        const std::string scriptPath = TempPath("read.py");
        std::ofstream(scriptPath) << script;
        const std::string command = "/usr/bin/python3 " + scriptPath + " " + saved + " > " + listing;
        QCOMPARE(std::system(command.c_str()), 0);
        std::ifstream in(listing);
        std::vector<std::string> read;
        for (std::string line; std::getline(in, line);) read.push_back(line);
        const std::vector<std::string> mido = {"0 program 41",     "0 note 60 100",  "96 note 61 100",
                                               "192 sysex 43 10 4C 00 00 7E 00", "192 note 62 100", "288 control 10 20",
                                               "288 note 63 100",  "384 note 64 50", "480 note 65 100",
                                               "576 note 66 100",  "672 note 67 100"};
        QCOMPARE(read, mido);
    }
};

int main(int argc, char** argv)
{
    setenv("ZELMORA_SOUNDFONT", "/nonexistent.sf2", 1);
    setenv("ZELMORA_MIDI_CAPTURE", Capture().c_str(), 1);
    TestApplication();
    EventWindowTest t;
    const int status = QTest::qExec(&t, argc, argv);
    EndTestApplication();
    mm::ReleaseSystemDevices();
    return status;
}

#include "events_window_tests.moc"
