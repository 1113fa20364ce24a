// The note window with the real engine: a song played to "Capture" lights each playing note in
// red and turns it blue again, and a recording from "Replay" shows its notes as they arrive in
// the recording's own note window, which minimises instead of closing while it records and
// whose painting never walks the track the input thread appends to.
#include <cstdlib>
#include <fstream>
#include <map>
#include <tuple>
#include <sstream>

#include "editors/notes/note_view.h"
#include "frame/engine_link.h"
#include "frame/tape.h"
#include "mm/devices.h"
#include "newres.h"
#include "notes_test_support.h"
#include "songcore/songcore.h"
#include "ui/dialog.h"
#include "ui/scroller.h"

namespace {

std::string Capture() { return TempPath("capture.txt"); }

// The roll pixel inside a note drawn in column bar.
TColor NotePixel(TNoteWindow& nw, long bar, const TNote* n)
{
    return RollPixel(nw, nw.Tick2Pixel(bar, static_cast<long>(n->GetStart())) + 1, RowY(n->GetPitch()));
}
TColor NotePixel(TNoteWindow& nw, const TNoteViewWindow::TRecorded& n)
{
    return RollPixel(nw, nw.Tick2Pixel(n.bar, n.start) + 1, RowY(n.pitch));
}
// A note shown, as its column, start and pitch.
using TLit = std::tuple<long, long, int>;
TLit Key(const TNoteViewWindow::TRecorded& n) { return {n.bar, n.start, n.pitch}; }
constexpr TColor kRed = RGB(255, 0, 0);

// The Bars menu's Undo or Redo, as the menu gives it.
void UndoRedo(TSeqWindow& w, int id)
{
    w.DispatchCommand(id);
    Settle();
}
constexpr TColor kBlue = RGB(0, 0, 255);
}  // namespace

class NotePlayTest : public QObject {
    Q_OBJECT

private slots:
    void thePlayingNoteIsRed()
    {
        const std::string path = TempPath("short.mid");
        std::ofstream(path, std::ios::binary) << ShortSong();
        auto w = MakeNotesMain();
        {
            TTestDialogs d;
            d.ExpectFile(false, path);
            w->DispatchCommand(CM_FILEOPEN);
        }
        QVERIFY(w->Song());
        TNoteWindow* nw = DisplayNotes(*w, 0);
        QVERIFY(nw);
        nw->NoteViewWindow->Scroller()->ScrollTo(0, 55);
        w->DispatchCommand(821);  // output Capture
        w->TapeDialog->DispatchNotify(nullptr, IDC_TAPE_PLAY, BN_CLICKED);
        TNoteViewWindow* v = nw->NoteViewWindow;
        std::map<TLit, TNoteViewWindow::TRecorded> lit;  // each note lit
        QTRY_VERIFY_WITH_TIMEOUT(v->Playing, 5000);
        QElapsedTimer clock;
        clock.start();
        while (w->Song()->IsPlaying() && clock.elapsed() < 10000) {
            if (const auto n = v->Playing) {
                // Only the note playing now is red; the one before it is blue again (unless
                // the next note came while the screen was read).
                const TColor c = NotePixel(*nw, *n);
                const auto still = [&] { return v->Playing && Key(*v->Playing) == Key(*n); };
                if (still()) QCOMPARE(c, kRed);
                for (const auto& [key, o] : lit) {
                    const TColor oc = NotePixel(*nw, o);
                    if (key != Key(*n) && still()) QCOMPARE(oc, kBlue);
                }
                lit[Key(*n)] = *n;
            }
            QTest::qWait(5);
        }
        QTRY_VERIFY_WITH_TIMEOUT(!v->PlayHeld(), 5000);
        QVERIFY2(lit.size() >= 4, qPrintable(QString::number(lit.size())));
        QCOMPARE(v->PlaySetups(), 1);
        const TNote* first = static_cast<const TNote*>(w->Song()->GetTrack(0)->GetFirst()->GetFirst());
        QCOMPARE(NotePixel(*nw, 0, first), kBlue);
        std::ifstream in(Capture());
        std::stringstream text;
        text << in.rdbuf();
        for (const char* on : {"90 3C 64", "90 43 64"}) QVERIFY2(text.str().find(on) != std::string::npos, on);
        w->Song()->ClearFileModify();
    }

    // A note inserted while the song is stopped is heard, short, on the track's channel through
    // the song's output (here "Capture"); with Hear Notes off (key N) it is not; and the output
    // is free again for play, which opens it itself.
    void notesAreHeardWhileStopped()
    {
        auto w = MakeNotesMain();
        TSong* s = MakeSong(*w, 192, 4, 4);
        s->GetTrack(0)->SetChannel(3);
        TNoteWindow* nw = DisplayNotes(*w, 0);
        nw->NoteViewWindow->Scroller()->ScrollTo(0, 50);
        w->DispatchCommand(821);  // output Capture
        Settle();
        auto captured = [] {
            std::ifstream in(Capture());
            std::stringstream text;
            text << in.rdbuf();
            return text.str();
        };
        ClickAt(*nw, 488, RowY(67));  // insert mode: pitch 67 (0x43), velocity 64 (0x40)
        QTRY_VERIFY_WITH_TIMEOUT(captured().find("92 43 40") != std::string::npos, 5000);
        QTRY_VERIFY_WITH_TIMEOUT(captured().find("82 43 00") != std::string::npos, 5000);
        QTest::keyClick(nw->NoteViewWindow->Widget(), Qt::Key_N);
        QVERIFY(!nw->HearNotes);
        ClickAt(*nw, 100, RowY(65));  // pitch 65 (0x41): not heard
        QTest::qWait(400);
        QVERIFY(captured().find("92 41 40") == std::string::npos);
        // Play opens the same output: it is not held by the window.
        QTest::keyClick(nw->NoteViewWindow->Widget(), Qt::Key_N);
        ClickAt(*nw, 300, RowY(64));
        QTRY_VERIFY_WITH_TIMEOUT(captured().find("92 40 40") != std::string::npos, 5000);
        w->TapeDialog->DispatchNotify(nullptr, IDC_TAPE_PLAY, BN_CLICKED);
        QTRY_VERIFY_WITH_TIMEOUT(s->IsPlaying(), 5000);
        QCOMPARE(s->GetOutputError(), 0);
        SongEngine().Stop(*s);
        QTRY_VERIFY_WITH_TIMEOUT(!s->IsPlaying(), 5000);
        s->ClearFileModify();
    }

    // A press on the roll while the song plays edits nothing, and the gesture stays refused to
    // its release even when the song has stopped in between: no note escapes the history, and
    // Undo and Redo of an earlier step stay exact.
    void aGestureBegunWhilePlayingStaysRefused_data()
    {
        QTest::addColumn<int>("mode");
        QTest::newRow("insert") << int(IDC_NOTE_INSERTBUT);
        QTest::newRow("edit") << int(IDC_NOTE_EDITBUT);
        QTest::newRow("erase") << int(IDC_NOTE_ERASEBUT);
    }
    void aGestureBegunWhilePlayingStaysRefused()
    {
        QFETCH(int, mode);
        const std::string path = TempPath("short.mid");
        std::ofstream(path, std::ios::binary) << ShortSong();
        auto w = MakeNotesMain();
        {
            TTestDialogs d;
            d.ExpectFile(false, path);
            w->DispatchCommand(CM_FILEOPEN);
        }
        TSong* s = w->Song();
        QVERIFY(s);
        Settle();  // the track window the opened file shows comes first: the note window goes on top
        TNoteWindow* nw = DisplayNotes(*w, 0);
        QVERIFY(nw);
        nw->NoteViewWindow->Scroller()->ScrollTo(0, 55);
        Settle();
        // An earlier step: a note drawn in bar 2 at pitch 70.
        ClickControl(*nw->ChildWithId(IDC_NOTE_INSERTBUT));
        const long barWidth = nw->Geometry().barWidth;
        DragOnRoll(*nw, barWidth + 10, RowY(70), barWidth + 60, RowY(70));
        Settle();
        QCOMPARE(w->History.UndoSteps(), std::size_t(1));
        const TTrackImage drawn = TakeTrackImage(*s->GetTrack(0), true);
        UndoRedo(*w, CM_EDITUNDO);
        const TTrackImage original = TakeTrackImage(*s->GetTrack(0), true);
        QVERIFY(!(original == drawn));
        UndoRedo(*w, CM_EDITREDO);
        QVERIFY(TakeTrackImage(*s->GetTrack(0), true) == drawn);

        ClickControl(*nw->ChildWithId(mode));
        w->DispatchCommand(821);  // output Capture
        w->TapeDialog->DispatchNotify(nullptr, IDC_TAPE_PLAY, BN_CLICKED);
        QTRY_VERIFY_WITH_TIMEOUT(s->IsPlaying(), 5000);
        // Pressed on the first note (edit and erase take it; insert begins a rubber band).
        const TNote* first = static_cast<const TNote*>(s->GetTrack(0)->GetFirst()->GetFirst());
        const long x = nw->Tick2Pixel(0, static_cast<long>(first->GetStart())) + 2;
        PressAt(*nw, x, RowY(first->GetPitch()));
        QCOMPARE(nw->Refusal(), std::string("PLAYING: NO EDIT"));
        w->TapeDialog->DispatchNotify(nullptr, IDC_TAPE_STOP, BN_CLICKED);
        QTRY_VERIFY_WITH_TIMEOUT(!s->IsPlaying(), 5000);
        Settle();
        QCOMPARE(nw->Refusal(), std::string());
        // Stopped now: the drag and the release of that gesture still edit nothing.
        MoveTo(*nw, x + barWidth, RowY(first->GetPitch() + 4));
        ReleaseAt(*nw, x + barWidth, RowY(first->GetPitch() + 4));
        Settle();
        QVERIFY2(TakeTrackImage(*s->GetTrack(0), true) == drawn, "the gesture begun while playing changed the track");
        QCOMPARE(w->History.UndoSteps(), std::size_t(1));
        CHECK_TRACK(*s->GetTrack(0));
        // The earlier step undoes and redoes exactly.
        UndoRedo(*w, CM_EDITUNDO);
        QVERIFY(TakeTrackImage(*s->GetTrack(0), true) == original);
        UndoRedo(*w, CM_EDITREDO);
        QVERIFY(TakeTrackImage(*s->GetTrack(0), true) == drawn);
        s->ClearFileModify();
    }

    void aRecordingShowsItsNotesAsTheyArrive()
    {
        auto w = MakeNotesMain();
        {
            TTestDialogs d;
            d.ExpectInput("New Song", "96").ExpectInput("New Song", "4");
            w->DispatchCommand(800);  // input Replay
            w->TapeDialog->DispatchNotify(nullptr, IDC_TAPE_RECORD, BN_CLICKED);
            Settle();
        }
        TSong* s = w->Song();
        QVERIFY(s);
        QTRY_VERIFY_WITH_TIMEOUT(s->IsRecording(), 5000);
        TTrack* rec = s->GetTrack(s->GetTracksNum());
        QVERIFY(rec);
        auto* nw = static_cast<TNoteWindow*>(rec->GetNoteWindow());
        QVERIFY(nw);
        QVERIFY(nw->IsRecordTrack());
        QCOMPARE(nw->GetCaption(), std::string("Track #1 - ") + rec->GetName());
        const HWND h = nw->Handle();
        TNoteViewWindow* v = nw->NoteViewWindow;
        // Painting while the input thread records never walks the record track.
        QElapsedTimer clock;
        clock.start();
        while (v->Recorded().size() < 2 && clock.elapsed() < 10000) {
            v->Invalidate();
            v->UpdateWindow();
            QTest::qWait(10);
        }
        QCOMPARE(v->Recorded().size(), size_t(2));
        QCOMPARE(rec->GetNoteDisplay(), nullptr);
        QCOMPARE(v->Recorded()[0].pitch, 0x3C);
        QCOMPARE(v->Recorded()[1].pitch, 0x40);
        for (const auto& n : v->Recorded())
            QCOMPARE(RollPixel(*nw, nw->Tick2Pixel(n.bar, n.start) + 1, RowY(n.pitch)), kBlue);
        // Closing while it records only minimises it.
        nw->PostMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
        Settle();
        QVERIFY(IsWindowAlive(h));
        QTRY_VERIFY_WITH_TIMEOUT(nw->IsMinimized(), 5000);
        w->TapeDialog->DispatchNotify(nullptr, IDC_TAPE_STOP, BN_CLICKED);
        QTRY_VERIFY_WITH_TIMEOUT(!s->IsRecording(), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(!IsWindowAlive(h), 5000);
        QCOMPARE(s->GetTracksNum(), 2);
        CHECK_TRACK(*s->GetTrack(1));
        QCOMPARE(AllNotes(*s->GetTrack(1)).size(), size_t(2));
        s->ClearFileModify();
    }
};

int main(int argc, char** argv)
{
    setenv("ZELMORA_SOUNDFONT", "/nonexistent.sf2", 1);
    setenv("ZELMORA_MIDI_CAPTURE", Capture().c_str(), 1);
    setenv("ZELMORA_MIDI_LOOPBACK", "1", 1);
    const std::string replay = TempPath("replay.txt");
    std::ofstream(replay) << "# two notes played on the input, after the recording's clock has started\n"
                             "700 90 3C 64\n900 80 3C 00\n1000 90 40 64\n1200 80 40 00\n";
    setenv("ZELMORA_MIDI_REPLAY", replay.c_str(), 1);
    TestApplication();
    NotePlayTest t;
    const int status = QTest::qExec(&t, argc, argv);
    EndTestApplication();
    mm::ReleaseSystemDevices();
    return status;
}

#include "notes_play_tests.moc"
