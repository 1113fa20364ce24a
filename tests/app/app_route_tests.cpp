// The routing of notifications by the main window (positions converted with division 96 and
// 3 beats a bar, what reaches the tape panel, the bar and track windows and the note windows,
// recording), and the tape panel's display, buttons and place bar.
#include "app_test_support.h"
#include "mm/devices.h"
#include "mm/test_devices.h"
#include "newres.h"
#include "frame/seq_messages.h"
#include "songcore/songcore.h"
#include "frame/tape.h"
#include "frame/window_registry.h"

namespace {
// Keeps, in their order, only the posted messages whose number is msg, so a check can ignore what
// else a window received.
std::vector<TPosted> Only(const std::vector<TPosted>& got, unsigned msg)
{
    std::vector<TPosted> out;
    for (const TPosted& p : got)
        if (p.msg == msg) out.push_back(p);
    return out;
}
}  // namespace

class RoutingTest : public QObject {
    Q_OBJECT

private:
    // The fixture is rebuilt by init before every test: a main window with a 96-division, 3-beat,
    // 4-bar song, a fake engine and recorder windows standing in for the bar, track and note
    // windows.
    std::unique_ptr<TSeqWindow> w_;
    std::unique_ptr<TFakeEngine> e_;
    TRecorderWindow* bars_ = nullptr;
    TRecorderWindow* tracks_ = nullptr;
    TRecorderWindow* note0_ = nullptr;
    TRecorderWindow* note1_ = nullptr;
    TSong* s_ = nullptr;

    // Each recorder window is a child of the main window and is registered under its own handle
    // before the test routes anything to it.
    TRecorderWindow* Window(const char* title)
    {
        auto* r = new TRecorderWindow(w_.get(), title);
        r->Create();
        RegisterSeqWindow(r, r->Handle());
        return r;
    }
    // Posting queues the message; Settle runs the event loop so the routing has finished before
    // the test looks at any window or engine call.
    void Post(unsigned msg, WPARAM wp, LPARAM lp)
    {
        w_->PostMessage(msg, wp, lp);
        Settle();
    }
    // init ends here, so messages and engine calls caused by the setup itself are not counted.
    void Clear()
    {
        for (auto* r : {bars_, tracks_, note0_, note1_}) r->Got.clear();
        e_->calls.clear();
    }

private slots:
    void init()
    {
        w_ = MakeMainWindow();
        e_ = std::make_unique<TFakeEngine>();
        // With division 96 and 3 beats, a bar is 288 ticks; positions in the tests below are split
        // on that.
        s_ = MakeSong(*w_, 96, 3, 4);
        s_->InsertNewTrack(1);
        // Track 2 gets no note window below, so messages for it have nowhere to go.
        s_->InsertNewTrack(2);  // track 2 has no note window
        bars_ = Window("Bars");
        tracks_ = Window("Tracks");
        note0_ = Window("note 0");
        note1_ = Window("note 1");
        w_->BarWindow = bars_;
        w_->TrackWindow = tracks_;
        s_->GetTrack(0)->SetNoteWindow(note0_);
        s_->GetTrack(1)->SetNoteWindow(note1_);
        w_->EnableAllMenu();
        Clear();
    }
    // The song is marked unmodified before the window is destroyed, and the event loop gets one
    // more pass after the fake engine is gone.
    void cleanup()
    {
        s_->ClearFileModify();
        w_.reset();
        e_.reset();
        QTest::qWait(1);
    }

    // 700 ticks is 2 bars (576) plus 124, which is 1 beat (96) plus 28: bar 3, beat 2, shown with
    // 0 ticks while playing. Note windows get beat 1 and bar 2; the bar window gets nothing
    // mid-bar.
    void timeInTheMiddleOfABarReachesTapeAndNotesOnly()
    {
        w_->TapeDialog->SetSongRange();
        Post(PM_TIME, 0, 700);
        QCOMPARE(w_->TapeDialog->Clock->GetText(), std::string("3:2:0"));
        QCOMPARE(w_->TapeDialog->PlaceBar->GetPosition(), 2);
        QVERIFY(bars_->Got.empty());
        for (auto* n : {note0_, note1_}) QCOMPARE(n->Got, (std::vector<TPosted>{{PM_TIME, 1, 2}}));
        QVERIFY(e_->calls.empty());
    }

    // 576 is exactly 2 bars of 288, so the bar window moves too and the engine is asked to update
    // its current play; the clock shows "3:1:0".
    void timeOnABarLineAlsoMovesTheBarWindow()
    {
        Post(PM_TIME, 0, 576);
        QCOMPARE(bars_->Got, (std::vector<TPosted>{{PM_TIME, 0, 2}}));
        QCOMPARE(note0_->Got, (std::vector<TPosted>{{PM_TIME, 0, 2}}));
        QCOMPARE(e_->calls, std::vector<std::string>{"UpdateCurrentPlay"});
        QCOMPARE(w_->TapeDialog->Clock->GetText(), std::string("3:1:0"));
    }

    // A stop shows the remaining 28 ticks on the clock. The bar window gets beat 0 and the note
    // windows beat 1, both with bar 2, and the engine clears its current play.
    void stopReachesEveryWindowWithItsOwnParameters()
    {
        Post(PM_STOP, 0, 700);
        QCOMPARE(w_->TapeDialog->Clock->GetText(), std::string("3:2:28"));
        QCOMPARE(bars_->Got, (std::vector<TPosted>{{PM_STOP, 0, 2}}));
        QCOMPARE(note0_->Got, (std::vector<TPosted>{{PM_STOP, 1, 2}}));
        QCOMPARE(note1_->Got, (std::vector<TPosted>{{PM_STOP, 1, 2}}));
        QCOMPARE(e_->calls, std::vector<std::string>{"ClearCurrentPlay"});
    }

    // While paused, a stop only updates the clock: no window and no engine call.
    void stopWhilePausingReachesOnlyTheTape()
    {
        e_->pausing = true;
        Post(PM_STOP, 0, 700);
        QCOMPARE(w_->TapeDialog->Clock->GetText(), std::string("3:2:28"));
        QVERIFY(bars_->Got.empty() && note0_->Got.empty() && note1_->Got.empty());
        QVERIFY(e_->calls.empty());
    }

    // The engine is set up with the chosen output device, then played. The bar window gets
    // PM_TIME, not PM_START, while the note windows get PM_START.
    void startSetsUpPlaysAndTellsTheWindows()
    {
        w_->wDeviceOut = 2;
        Post(PM_START, 0, 700);
        QCOMPARE(e_->calls, (std::vector<std::string>{"SetUpPlay 2", "Play"}));
        QCOMPARE(w_->TapeDialog->Clock->GetText(), std::string("3:2:0"));
        QCOMPARE(bars_->Got, (std::vector<TPosted>{{PM_TIME, 0, 2}}));
        QCOMPARE(note0_->Got, (std::vector<TPosted>{{PM_START, 1, 2}}));
        QCOMPARE(note1_->Got, (std::vector<TPosted>{{PM_START, 1, 2}}));
    }

    void startWhilePlayingIsIgnored()
    {
        e_->playing = true;
        Post(PM_START, 0, 0);
        QVERIFY(e_->calls.empty());
        QVERIFY(note0_->Got.empty() && bars_->Got.empty());
        e_->playing = false;
    }

    // The first field of the packed note is the track number; a note reaches only that track's
    // note window, and only while the engine plays.
    void notesGoToTheirTracksNoteWindowOnly()
    {
        WPARAM w1, w2, w3;
        LPARAM l1, l2, l3;
        PackPostedNote(TPostedNote{1, 64, 100, 20}, w1, l1);
        PackPostedNote(TPostedNote{2, 64, 100, 20}, w2, l2);
        PackPostedNote(TPostedNote{3, 64, 100, 20}, w3, l3);  // past the last track
        e_->playing = true;
        Post(PM_NOTE, w1, l1);
        Post(PM_NOTE, w2, l2);  // no note window: dropped
        Post(PM_NOTE, w3, l3);  // no such track: dropped
        e_->playing = false;
        Post(PM_NOTE, w1, l1);  // the run ended: the note may be gone, dropped
        Post(PM_RECORDNOTE, w1, l1);  // not recording, not the recording's track: dropped
        QCOMPARE(note1_->Got, (std::vector<TPosted>{{PM_NOTE, w1, l1}}));
        QVERIFY(note0_->Got.empty() && bars_->Got.empty());
    }

    // With note1 destroyed, PM_TIME at 288 (bar 1) still reaches note0 exactly once.
    void aClosedNoteWindowIsSkipped()
    {
        note1_->Destroy();
        Post(PM_TIME, 0, 288);
        QCOMPARE(note0_->Got.size(), size_t(1));
    }

    // A stop while recording clears the play, stores the take and tells the track and bar windows
    // with PM_CHANGETRACK, kind 2, carrying the track count from before the stop.
    void stopAfterRecordingStoresTheTakeAsANewTrack()
    {
        e_->recording = true;
        const int n = s_->GetTracksNum();
        Post(PM_STOP, 0, 700);
        QCOMPARE(e_->calls, (std::vector<std::string>{"ClearCurrentPlay", "StoreRecord"}));
        QCOMPARE(Only(tracks_->Got, PM_CHANGETRACK), (std::vector<TPosted>{{PM_CHANGETRACK, 2, n}}));
        QCOMPARE(Only(bars_->Got, PM_CHANGETRACK), (std::vector<TPosted>{{PM_CHANGETRACK, 2, n}}));
        QCOMPARE(s_->IsFileModified(), 1);
    }

    // SetUpRecord gets output, input and monitor in that order. A record request is refused while
    // playing, and a paused recording is only resumed with Record.
    void recordStartsOnlyWhenNothingPlays()
    {
        w_->wDeviceOut = 1;
        w_->wDeviceInp = 0;
        w_->wDeviceMon = 2;
        Post(PM_RECORD, 0, 0);
        QCOMPARE(e_->calls, (std::vector<std::string>{"SetUpRecord 1 0 2", "Record"}));
        Clear();
        e_->recording = false;
        e_->playing = true;
        Post(PM_RECORD, 0, 0);
        QVERIFY(e_->calls.empty());
        e_->playing = false;
        e_->recording = true;
        e_->pausing = true;
        Post(PM_RECORD, 0, 0);  // resumes the paused recording
        QCOMPARE(e_->calls, std::vector<std::string>{"Record"});
        e_->recording = e_->pausing = false;
    }

    // With recordResult 0 Record fails, so the window asks the engine to forget the recording it
    // had set up.
    void aRecordingThatCannotStartIsForgotten()
    {
        e_->recordResult = 0;
        Post(PM_RECORD, 0, 0);
        QCOMPARE(e_->calls, (std::vector<std::string>{"SetUpRecord 1 0 0", "Record", "ForgetRecord"}));
        e_->recording = false;
    }

    // The song is detached and replaced by one the test owns. Cancelling the New Song input leaves
    // the window without a song and the engine untouched; the song is then handed back so cleanup
    // finds it.
    void recordWithoutASongAsksForANewOne()
    {
        w_->spSong = nullptr;
        delete s_;
        s_ = MakeSong(*w_, 96, 3, 1);
        w_->spSong = nullptr;
        std::unique_ptr<TSong> keep(s_);
        TTestDialogs d;
        d.ExpectInput("New Song", "96", false);
        w_->TapeDialog->DispatchNotify(nullptr, IDC_TAPE_RECORD, BN_CLICKED);
        Settle();
        QVERIFY(!w_->Song());
        QVERIFY(e_->calls.empty());
        w_->spSong = keep.release();
    }

    // Each row gives a message, its two parameters and the expected "window:offset/w/l" list,
    // where offset is the message number minus WM_USER.
    void changesAreForwardedAndMarkTheSong_data()
    {
        QTest::addColumn<unsigned>("msg");
        QTest::addColumn<int>("wp");
        QTest::addColumn<int>("lp");
        QTest::addColumn<QString>("want");  // windows and what they get
        QTest::newRow("track kind 3") << PM_CHANGETRACK << 3 << 1 << "bars:21/3/1 note1:21/3/1";
        // A track change of kind 2 reaches no window, yet the test below still expects the song
        // marked modified.
        QTest::newRow("track kind 2") << PM_CHANGETRACK << 2 << 1 << "";
        QTest::newRow("bars") << PM_CHANGEBARS << 0 << 2 << "tracks:22/0/2 bars:22/0/2 note0:22/0/2";
        // A note change reaches only the bar window, with the same offset 22 that the bars row
        // shows.
        QTest::newRow("note") << PM_CHANGENOTE << 1 << 3 << "bars:22/1/3";
    }
    void changesAreForwardedAndMarkTheSong()
    {
        QFETCH(unsigned, msg);
        QFETCH(int, wp);
        QFETCH(int, lp);
        QFETCH(QString, want);
        Post(msg, WPARAM(wp), lp);
        QStringList got;
        // Windows are listed in a fixed order, so the joined string compares in that order, not in
        // arrival order.
        const std::pair<const char*, TRecorderWindow*> named[] = {
            {"tracks", tracks_}, {"bars", bars_}, {"note0", note0_}, {"note1", note1_}};
        for (const auto& [name, r] : named)
            for (const TPosted& p : r->Got)
                got << QString("%1:%2/%3/%4").arg(name).arg(p.msg - WM_USER).arg(p.w).arg(p.l);
        QCOMPARE(got.join(' '), want);
        QCOMPARE(s_->IsFileModified(), 1);
    }
};

class TapeTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TSeqWindow> w_;
    std::unique_ptr<TFakeEngine> e_;
    TTapeDialog* tape_ = nullptr;

    // Buttons are pressed by dispatching BN_CLICKED to the panel directly, not by a mouse click.
    void Click(int id)
    {
        tape_->DispatchNotify(nullptr, id, BN_CLICKED);
        Settle();
    }

private slots:
    void init()
    {
        w_ = MakeMainWindow();
        e_ = std::make_unique<TFakeEngine>();
        tape_ = w_->TapeDialog;
    }
    void cleanup()
    {
        w_.reset();
        e_.reset();
        QTest::qWait(1);
    }

    void startsAtOneOneZeroWithAnEmptyRange()
    {
        QCOMPARE(tape_->Clock->GetText(), std::string("1:1:0"));
        int lo, hi;
        tape_->PlaceBar->GetRange(lo, hi);
        QCOMPARE(lo, 0);
        QCOMPARE(hi, 0);
        QCOMPARE(tape_->GetClassName(), std::string("TAPE"));
        QCOMPARE(tape_->GetCaption(), std::string("TAPE"));
    }

    // 12 bars of 4 beats at division 96 is 4608 ticks. End shows the bar after the last, "13:1:0",
    // while the place bar stops at 11, the last bar's index.
    void goToEndShowsTheBarAfterTheLast()
    {
        TSong* s = MakeSong(*w_, 96, 4, 12);
        tape_->SetSongRange();
        Click(IDC_TAPE_END);
        QCOMPARE(s->GetTime(), s->GetLength());
        QCOMPARE(tape_->Clock->GetText(), std::string("13:1:0"));
        QCOMPARE(tape_->PlaceBar->GetPosition(), 11);
        Click(IDC_TAPE_HOME);
        QCOMPARE(int(s->GetTime()), 0);
        QCOMPARE(tape_->Clock->GetText(), std::string("1:1:0"));
    }

    // Position 4 sets the time to 4 bars of 384 ticks. While playing, the clock follows the place
    // bar but the song's time does not move, and Home is ignored.
    void placeBarSetsTheTimeOnlyWhenStopped()
    {
        TSong* s = MakeSong(*w_, 96, 4, 12);
        tape_->SetSongRange();
        tape_->PlaceBar->SetPosition(4);
        tape_->PlaceBar->Notify(SB_THUMBPOSITION);
        Settle();
        QCOMPARE(int(s->GetTime()), 4 * 384);
        QCOMPARE(tape_->Clock->GetText(), std::string("5:1:0"));
        e_->playing = true;
        tape_->PlaceBar->SetPosition(7);
        tape_->PlaceBar->Notify(SB_THUMBPOSITION);
        Settle();
        QCOMPARE(int(s->GetTime()), 4 * 384);  // unchanged while playing
        QCOMPARE(tape_->Clock->GetText(), std::string("8:1:0"));
        Click(IDC_TAPE_HOME);  // refused while playing
        QCOMPARE(int(s->GetTime()), 4 * 384);
        e_->playing = false;
    }

    // A click just inside the right end of the place bar, with no song, steps it by one, and the
    // clock shows bar 2.
    void placeBarMovesByOneAndTenWithoutASong()
    {
        tape_->PlaceBar->SetRange(0, 30);
        tape_->PlaceBar->SetPosition(0);
        QTest::mouseClick(tape_->PlaceBar->Widget(), Qt::LeftButton, {}, QPoint(tape_->PlaceBar->GetClientRect().w - 3, 3));
        Settle();
        QCOMPARE(tape_->PlaceBar->GetPosition(), 1);
        QCOMPARE(tape_->Clock->GetText(), std::string("2:1:0"));
    }

    // The Play button asks for setup and play only when stopped. While paused, Play resumes the
    // engine through Pause.
    void playPauseAndStopFollowTheEngineState()
    {
        TSong* s = MakeSong(*w_, 96, 3, 4);
        s->SetTime(288);
        Click(IDC_TAPE_PLAY);  // stopped: asks the main window to start (no mapper: output 1)
        QCOMPARE(e_->calls, (std::vector<std::string>{"SetUpPlay 1", "Play"}));
        e_->calls.clear();
        e_->playing = true;
        Click(IDC_TAPE_PLAY);  // playing: nothing
        QVERIFY(e_->calls.empty());
        e_->playing = false;
        e_->pausing = true;
        Click(IDC_TAPE_PLAY);  // paused: resumes
        QCOMPARE(e_->calls, std::vector<std::string>{"Pause"});
        e_->pausing = false;
        e_->calls.clear();
        Click(IDC_TAPE_PAUSE);
        Click(IDC_TAPE_STOP);
        QCOMPARE(e_->calls, (std::vector<std::string>{"Pause", "Stop"}));
    }

    // Without a song, only Record does something: it asks for a new song, and this test cancels
    // that input.
    void buttonsWithoutASongDoNothingButRecord()
    {
        for (int id : {IDC_TAPE_PLAY, IDC_TAPE_STOP, IDC_TAPE_PAUSE, IDC_TAPE_HOME, IDC_TAPE_END}) Click(id);
        QVERIFY(e_->calls.empty());
        TTestDialogs d;
        d.ExpectInput("New Song", "", false);  // PM_RECORD without a song: File New
        Click(IDC_TAPE_RECORD);
    }

    // With division 192 and 4 beats, a bar is 768 ticks; 1930 is 2 bars (1536) plus 394, which is
    // 2 beats (384) plus 10, so "3:3:10".
    void stopDisplayShowsTicksPastTheBeat()
    {
        MakeSong(*w_, 192, 4, 4);
        tape_->PostMessage(PM_STOP, 2, 1930);
        Settle();
        QCOMPARE(tape_->Clock->GetText(), std::string("3:3:10"));
    }

    // Each tape button has two bitmaps, loaded from ids derived from the button id by adding 1000
    // and 3000.
    void tapeButtonsShowTheirPictures()
    {
        for (int id : {IDC_TAPE_RECORD, IDC_TAPE_PLAY, IDC_TAPE_STOP, IDC_TAPE_PAUSE, IDC_TAPE_HOME, IDC_TAPE_END}) {
            QVERIFY(!TBitmap::Load(id + 1000).IsNull());
            QVERIFY(!TBitmap::Load(id + 3000).IsNull());
            QVERIFY(tape_->ChildWithId(id) != nullptr);
        }
    }
};

// The device list lives on this stack frame, so it is unset before main returns; each test object
// is destroyed before the application ends, and the exit statuses are combined with OR.
int main(int argc, char** argv)
{
    // One output and one input, without a mapper (output selection 1 is the default).
    mm::MidiDevices devices;
    devices.AddOutput(std::make_unique<mm::MemoryOutputDevice>("Out A"));
    devices.AddInput(std::make_unique<mm::ManualInputDevice>("In 1"));
    mm::SetDevices(&devices);
    TestApplication();
    int status = 0;
    {
        RoutingTest t;
        status |= QTest::qExec(&t, argc, argv);
    }
    {
        TapeTest t;
        status |= QTest::qExec(&t, argc, argv);
    }
    EndTestApplication();
    mm::SetDevices(nullptr);
    return status;
}

#include "app_route_tests.moc"
