// The program with the song library's engine playing to "Capture" while the program's thread is
// busy or the tempo is slow: note messages still queued when the song stops and is edited do
// not reach notes that are gone, and a second click on the tape panel while the first request
// waits for its beat is handled at once and not lost.
#include <chrono>
#include <cstdlib>
#include <thread>

#include "app.h"
#include "app_test_support.h"
#include "frame/tape.h"
#include "mm/devices.h"
#include "newres.h"
#include "songcore/songcore.h"

namespace {

// The main window with a count of the PM_STOP messages it handled.
class TStopCountWindow : public TSeqWindow {
public:
    TStopCountWindow() : TSeqWindow("Zelmora") {}
    const TMessageMap& MessageMap() const override
    {
        static const TMessageMap map = TMessageMap(&TSeqWindow::MessageMap()).Message(PM_STOP, &TStopCountWindow::Stopped);
        return map;
    }
    void Stopped(TMessage& m)
    {
        ++stops;
        PMStop(m);
    }
    int stops = 0;
};

std::unique_ptr<TStopCountWindow> MakeWindow()
{
    auto w = std::make_unique<TStopCountWindow>();
    TTestDialogs d;
    d.ExpectDialog("ABOUT_DIALOG", [](TDialog&) { return IDOK; });
    w->Create();
    Settle();
    w->DispatchCommand(821);  // output Capture
    return w;
}

// Clicks a button of the tape panel with the mouse.
void ClickTape(TSeqWindow& w, int id)
{
    TWindow* b = w.TapeDialog->ChildWithId(id);
    QVERIFY(b && b->Widget());
    QTest::mouseClick(b->Widget(), Qt::LeftButton, {}, b->Widget()->rect().center());
}

// Waits on this thread, handling no message, until the condition holds (or a minute passed).
template <typename Condition>
bool BusyUntil(Condition done)
{
    const auto limit = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (!done() && std::chrono::steady_clock::now() < limit) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return done();
}

}  // namespace

class EngineTest : public QObject {
    Q_OBJECT

private slots:
    void noteMessagesQueuedAtAStopNeverReachErasedNotes()
    {
        auto w = MakeWindow();
        TSong* s = MakeSong(*w, 96, 4, 8);
        // Track 1: a short note on every other tick for eight bars.
        TTrack* t = s->InsertNewTrack(1);
        for (int i = 0; i < 8 * 4 * 96 / 2; ++i) t->InsertNoteOff(1, t->AppNewNote(i == 0 ? 0 : 1, 50 + i % 30, 90));
        s->SetLength();
        s->ClearFileModify();
        ClickTape(*w, IDC_TAPE_PLAY);
        QTRY_VERIFY_WITH_TIMEOUT(s->IsPlaying(), 20000);
        // The program is busy while the song plays: its note messages queue up.
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        w->TapeDialog->DispatchNotify(nullptr, IDC_TAPE_STOP, BN_CLICKED);
        QVERIFY(BusyUntil([&] { return !s->IsPlaying(); }));
        // The song counts as stopped: the track is deleted before the queued messages arrive.
        QCOMPARE(w->stops, 0);
        {
            TTestDialogs d;
            d.ExpectInput("Delete Track", "1").ExpectMessageBox("delete track 1 , are you sure ?", IDYES, "Delete Track");
            w->DispatchCommand(CM_DELETETRACK);
        }
        QCOMPARE(s->GetTracksNum(), 1);
        QTRY_COMPARE_WITH_TIMEOUT(w->stops, 1, 30000);
        QVERIFY(!s->IsPlaying());
        s->ClearFileModify();
    }

    void aSecondClickAtTempoOneIsHandledWhileTheFirstRequestWaits()
    {
        auto w = MakeWindow();
        TSong* s = MakeSong(*w, 96, 4, 4);
        s->SetTempo(1);  // a beat a minute: 625 ms a tick
        s->SetTime(96 - 8);  // the next beat 5 s after the start
        ClickTape(*w, IDC_TAPE_PLAY);
        Settle();
        QTRY_VERIFY_WITH_TIMEOUT(s->IsPlaying(), 20000);
        QElapsedTimer clock;
        clock.start();
        ClickTape(*w, IDC_TAPE_PAUSE);  // taken at the next beat
        ClickTape(*w, IDC_TAPE_STOP);   // asked for while the pause waits
        Settle();
        QVERIFY2(s->IsPlaying() && !s->IsPausing(), "the second click waited until the first request was taken");
        QVERIFY(clock.elapsed() < 4000);
        // At the beat the song stops, and the windows are told.
        QTRY_COMPARE_WITH_TIMEOUT(w->stops, 1, 60000);
        QVERIFY(!s->IsPlaying());
        s->ClearFileModify();
    }
};

int main(int argc, char** argv)
{
    setenv("ZELMORA_SOUNDFONT", "/nonexistent.sf2", 1);
    setenv("ZELMORA_MIDI_CAPTURE", TempPath("capture.txt").c_str(), 1);
    TestApplication();
    EngineTest t;
    const int status = QTest::qExec(&t, argc, argv);
    EndTestApplication();
    mm::ReleaseSystemDevices();
    return status;
}

#include "app_engine_tests.moc"
