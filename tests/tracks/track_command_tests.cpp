// The Tracks menu (append, insert, delete, merge) and Display Tracks: the questions asked, the
// song afterwards, the messages posted to the open windows and their order, the solo track
// following its track, the 64-track limit, and the note window going before its track.
#include "app.h"
#include "editors/notes/note_open.h"
#include "editors/notes/note_window.h"
#include "editors/tracks/track_window.h"
#include "frame/track_numbers.h"
#include "frame/window_registry.h"
#include "newres.h"
#include "songcore/songcore.h"
#include "tracks_test_support.h"

using namespace tracks;

// Each test slot starts from a fresh main window holding a four-track song, with two recorder
// windows set as its BarWindow and TrackWindow so that the messages a command posts to them can be
// compared, in order, afterwards.
class TrackCommandTest : public QObject {
    Q_OBJECT

private:
    // Owns the main window; it is reset in cleanup() before the engine.
    std::unique_ptr<TSeqWindow> w_;
    // Tests set its playing flag to make the track commands refuse to run.
    std::unique_ptr<TFakeEngine> e_;
    TSong* s_ = nullptr;
    // Raw pointers: init() replaces them for every test slot, and some tests destroy tracks_ and
    // open a real track window instead.
    TRecorderWindow* bars_ = nullptr;
    TRecorderWindow* tracks_ = nullptr;

    // Registering the handle makes the recorder count as one of the main window's windows, which
    // is why TSeqWindow::IsSeqWindow accepts the note recorders in the delete test.
    TRecorderWindow* Recorder(const char* title)
    {
        auto* r = new TRecorderWindow(w_.get(), title);
        r->Create();
        RegisterSeqWindow(r, r->Handle());
        return r;
    }
    // Attaching the recorder as the track's note window lets a test see the PM_CHANGETRACK message
    // the commands send to the note windows of tracks whose index moved.
    TRecorderWindow* NoteWindowFor(int track)
    {
        TRecorderWindow* r = Recorder("note");
        s_->GetTrack(track)->SetNoteWindow(r);
        return r;
    }
    // Settle() after the dispatch delivers the posted messages before the checks;
    // theNoteWindowGoesBeforeItsTrack skips it on purpose to show the note window closes
    // synchronously.
    void Command(int id)
    {
        w_->DispatchCommand(id);
        Settle();
    }
    // Keeps only the two change messages, in arrival order, so other traffic a recorder receives
    // does not affect the comparisons.
    static std::vector<TPosted> Changes(const TRecorderWindow* r)
    {
        std::vector<TPosted> out;
        for (const TPosted& p : r->Got)
            if (p.msg == PM_CHANGETRACK || p.msg == PM_CHANGEBARS) out.push_back(p);
        return out;
    }

private slots:
    void init()
    {
        w_ = MakeMainWindow();
        e_ = std::make_unique<TFakeEngine>();
        s_ = MakeTrackSong(*w_, 4);
        bars_ = Recorder("Bars");
        tracks_ = Recorder("Tracks");
        w_->BarWindow = bars_;
        w_->TrackWindow = tracks_;
    }
    // The modified flag is cleared before the main window is reset, so every slot tears down from
    // an unmodified song; qWait(1) then runs the event loop briefly before the next slot.
    void cleanup()
    {
        if (w_->Song()) w_->Song()->ClearFileModify();
        w_.reset();
        e_.reset();
        QTest::qWait(1);
    }

    // With tracks 0 to 3, the appended track gets index 4, and both the track and bar windows are
    // told of that insertion.
    void appendAddsATrackAtTheEnd()
    {
        Command(CM_APPENDTRACK);
        QCOMPARE(s_->GetTracksNum(), 5);
        const std::vector<TPosted> want = {{PM_CHANGETRACK, CHANGETRACK_INSERTED, 4}};
        QCOMPARE(Changes(tracks_), want);
        QCOMPARE(Changes(bars_), want);
        QVERIFY(s_->IsFileModified());
        QCOMPARE(s_->GetTrack(4)->GetChannel(), 2);  // a new track plays on channel 2
    }

    // With five tracks T0..T3 plus the new one, inserting at 1 moves T1 to 2 and T3 to 4, so n1 is
    // told 2 and n3 is told 4; the first insert, past the end, moved nothing, so n1 got nothing
    // then.
    void insertAsksTheNumberAndALargeOneAppends()
    {
        TRecorderWindow* n1 = NoteWindowFor(1);
        TRecorderWindow* n3 = NoteWindowFor(3);
        {
            TTestDialogs d;
            d.ExpectInput("Insert Track", "99", true, "What is the new track number?");
            Command(CM_INSERTTRACK);
        }
        QCOMPARE(s_->GetTracksNum(), 5);
        QCOMPARE(Changes(tracks_), (std::vector<TPosted>{{PM_CHANGETRACK, CHANGETRACK_INSERTED, 4}}));
        QVERIFY(n1->Got.empty());
        // Cleared so that the second comparison sees only the second insert.
        tracks_->Got.clear();
        {
            TTestDialogs d;
            d.ExpectInput("Insert Track", "1");
            Command(CM_INSERTTRACK);
        }
        QCOMPARE(s_->GetTracksNum(), 6);
        QCOMPARE(std::string(s_->GetTrack(2)->GetName()), std::string("T1"));
        QCOMPARE(s_->GetTrack(1)->GetChannel(), 2);
        QCOMPARE(Changes(tracks_), (std::vector<TPosted>{{PM_CHANGETRACK, CHANGETRACK_INSERTED, 1}}));
        // The tracks that moved up tell their note windows their new index.
        QCOMPARE(Changes(n1), (std::vector<TPosted>{{PM_CHANGETRACK, CHANGETRACK_CHANGED, 2}}));
        QCOMPARE(Changes(n3), (std::vector<TPosted>{{PM_CHANGETRACK, CHANGETRACK_CHANGED, 4}}));
    }

    // Each case is either an answer that is not a number, a number outside 0..3, or a cancelled
    // question; merge with 7 fails on its first question, so no second question is expected.
    void wrongOrCancelledAnswersChangeNothing()
    {
        const struct {
            int command;
            const char* caption;
            const char* answer;
            bool ok;
        } cases[] = {{CM_INSERTTRACK, "Insert Track", "x1", true},   {CM_INSERTTRACK, "Insert Track", "2", false},
                     {CM_DELETETRACK, "Delete Track", "4", true},    {CM_DELETETRACK, "Delete Track", "-1", true},
                     {CM_MERGETRACK, "Merge Tracks", "7", true},     {CM_DELETETRACK, "Delete Track", "1", false}};
        // The song stays unmodified across cases, so a single case that changed it would also fail
        // every later check.
        for (const auto& c : cases) {
            {
                TTestDialogs d;
                d.ExpectInput(c.caption, c.answer, c.ok);
                Command(c.command);
            }
            QCOMPARE(s_->GetTracksNum(), 4);
            QVERIFY(Changes(tracks_).empty());
            QVERIFY(!s_->IsFileModified());
        }
        // Merge of a track into itself.
        {
            TTestDialogs d;
            // Both questions are asked, and merging a track into itself leaves the song as it was.
            d.ExpectInput("Merge Tracks", "2", true, "Insert the track number to merge into")
                .ExpectInput("Merge Tracks", "2", true, "Insert the track number that will be merged");
            Command(CM_MERGETRACK);
        }
        QCOMPARE(s_->GetTracksNum(), 4);
        // Delete answered No.
        {
            TTestDialogs d;
            d.ExpectInput("Delete Track", "1").ExpectMessageBox("delete track 1 , are you sure ?", IDNO, "Delete Track");
            Command(CM_DELETETRACK);
        }
        QCOMPARE(s_->GetTracksNum(), 4);
        QVERIFY(!s_->IsFileModified());
    }

    // Deleting track 1 moves T2 and T3 down to 1 and 2; their note windows are told the new index
    // and stay registered, not closed.
    void deleteAsksThenTellsTheWindowsOfTheMovedTracks()
    {
        TRecorderWindow* n2 = NoteWindowFor(2);
        TRecorderWindow* n3 = NoteWindowFor(3);
        {
            TTestDialogs d;
            d.ExpectInput("Delete Track", "1", true, "Insert the number of the track")
                .ExpectMessageBox("delete track 1 , are you sure ?", IDYES, "Delete Track");
            Command(CM_DELETETRACK);
        }
        QCOMPARE(s_->GetTracksNum(), 3);
        QCOMPARE(std::string(s_->GetTrack(1)->GetName()), std::string("T2"));
        const std::vector<TPosted> want = {{PM_CHANGETRACK, CHANGETRACK_DELETED, 1}};
        QCOMPARE(Changes(tracks_), want);
        QCOMPARE(Changes(bars_), want);
        QCOMPARE(Changes(n2), (std::vector<TPosted>{{PM_CHANGETRACK, CHANGETRACK_CHANGED, 1}}));
        QCOMPARE(Changes(n3), (std::vector<TPosted>{{PM_CHANGETRACK, CHANGETRACK_CHANGED, 2}}));
        QVERIFY(TSeqWindow::IsSeqWindow(n2) && TSeqWindow::IsSeqWindow(n3));
        QVERIFY(s_->IsFileModified());
    }

    // Every track starts with 2 bars; track 2 grows to 5, so track 0 grows from 2 to 5 bars, and
    // the deletion message comes before the bars message.
    void mergeReportsTheDeletionBeforeTheNewBars()
    {
        // Track 2 gets a longer part, so that track 0 grows by merging it.
        s_->GetTrack(2)->InsertEmpty(nullptr, 3);
        {
            TTestDialogs d;
            d.ExpectInput("Merge Tracks", "0").ExpectInput("Merge Tracks", "2");
            Command(CM_MERGETRACK);
        }
        QCOMPARE(s_->GetTracksNum(), 3);
        QCOMPARE(std::string(s_->GetTrack(0)->GetName()), std::string("T0"));
        QCOMPARE(std::string(s_->GetTrack(2)->GetName()), std::string("T3"));
        QCOMPARE(int(s_->GetTrack(0)->GetBarsNum()), 5);
        const std::vector<TPosted> want = {{PM_CHANGETRACK, CHANGETRACK_DELETED, 2}, {PM_CHANGEBARS, 0, 0}};
        QCOMPARE(Changes(tracks_), want);
        QCOMPARE(Changes(bars_), want);
        tracks_->Got.clear();
        // Merging 0 into 2: track 0 goes, the target is then track 1.
        {
            TTestDialogs d;
            d.ExpectInput("Merge Tracks", "2").ExpectInput("Merge Tracks", "0");
            // Here track 2 (T3) is the target and track 0 goes, so T3 becomes track 1 and
            // PM_CHANGEBARS names row 1.
            Command(CM_MERGETRACK);
        }
        QCOMPARE(s_->GetTracksNum(), 2);
        QCOMPARE(std::string(s_->GetTrack(1)->GetName()), std::string("T3"));
        QCOMPARE(Changes(tracks_), (std::vector<TPosted>{{PM_CHANGETRACK, CHANGETRACK_DELETED, 0}, {PM_CHANGEBARS, 1, 0}}));
    }

    void mergeIntoTheTrackWindowShowsTheBarsInTheRightRow()
    {
        // Clearing TrackWindow and destroying the recorder lets OpenTracks create a real track
        // window.
        w_->TrackWindow = {};
        tracks_->Destroy();
        auto* tw = OpenTracks(*w_);
        QVERIFY(tw);
        // Track 0 grows to 7 bars; merged into T3, which ends at row 2 after track 0 is deleted,
        // so row 2 must show 7.
        s_->GetTrack(0)->InsertEmpty(nullptr, 5);  // 7 bars
        {
            TTestDialogs d;
            d.ExpectInput("Merge Tracks", "3").ExpectInput("Merge Tracks", "0");
            Command(CM_MERGETRACK);
        }
        QCOMPARE(tw->nTracks, 3);
        for (int r = 0; r < 3; ++r) {
            QCOMPARE(CellText(tw, COL_NAME, r), std::string(s_->GetTrack(r)->GetName()));
            QCOMPARE(CellText(tw, COL_BARS, r), std::to_string(s_->GetTrack(r)->GetBarsNum()));
        }
        QCOMPARE(CellText(tw, COL_BARS, 2), std::string("7"));
    }

    // Solo starts on track 2 and mute on track 1; inserting at 0 moves them to 3 and 2, deleting
    // track 1 (old T0) moves them back to 2 and 1, and deleting track 2 then removes the solo.
    void soloFollowsItsTrackAndTheBoxesShowTheirTracks()
    {
        w_->TrackWindow = {};
        tracks_->Destroy();
        s_->SetSolo(s_->GetTrack(2));
        s_->SetSoloNum(2);
        s_->GetTrack(1)->SetMute(1);
        auto* tw = OpenTracks(*w_);
        {
            TTestDialogs d;
            d.ExpectInput("Insert Track", "0");
            Command(CM_INSERTTRACK);
        }
        QCOMPARE(s_->GetSoloNum(), 3);
        QCOMPARE(s_->GetSolo(), s_->GetTrack(3));
        QCOMPARE(tw->nTracks, 5);
        const int soloAfterInsert[5] = {0, 0, 0, 1, 0};
        const int muteAfterInsert[5] = {0, 0, 1, 0, 0};
        for (int r = 0; r < 5; ++r) {
            QCOMPARE(tw->BoxAt(BOX_SOLO, r)->GetCheck(), soloAfterInsert[r]);
            QCOMPARE(tw->BoxAt(BOX_MUTE, r)->GetCheck(), muteAfterInsert[r]);
        }
        // The new track at row 0 plays channel 2, which already holds program 12.
        QCOMPARE(CellText(tw, COL_CHANNEL, 0), std::string("2"));
        QCOMPARE(CellText(tw, COL_PROGRAM, 0), std::string("12"));  // channel 2's program
        QCOMPARE(CellText(tw, COL_NAME, 3), std::string("T2"));
        {
            TTestDialogs d;
            d.ExpectInput("Delete Track", "1").ExpectMessageBox("delete track 1 , are you sure ?", IDYES);
            Command(CM_DELETETRACK);
        }
        QCOMPARE(s_->GetSoloNum(), 2);
        QCOMPARE(std::string(s_->GetSolo()->GetName()), std::string("T2"));
        QCOMPARE(tw->BoxAt(BOX_SOLO, 2)->GetCheck(), 1);
        QCOMPARE(tw->BoxAt(BOX_MUTE, 1)->GetCheck(), 1);
        QCOMPARE(CellText(tw, COL_NAME, 1), std::string("T1"));
        // Deleting the solo track leaves no solo; no box of a gone row is touched.
        {
            TTestDialogs d;
            d.ExpectInput("Delete Track", "2").ExpectMessageBox("delete track 2 , are you sure ?", IDYES);
            Command(CM_DELETETRACK);
        }
        QCOMPARE(s_->GetSoloNum(), -1);
        QVERIFY(!s_->GetSolo());
        QCOMPARE(tw->nTracks, 3);
        for (int r = 0; r < 3; ++r) QCOMPARE(tw->BoxAt(BOX_SOLO, r)->GetCheck(), 0);
        QVERIFY(!tw->BoxAt(BOX_SOLO, 3));
        // A solo box checked afterwards still unchecks only live rows.
        ClickBox(tw->BoxAt(BOX_SOLO, 0));
        QCOMPARE(s_->GetSoloNum(), 0);
    }

    // AppNewTrack fills the song up to kMaxTracks, bypassing the commands; the modified flag is
    // cleared after filling, so the final check covers only the two refused commands.
    void aFullSongRefusesAnotherTrack()
    {
        while (s_->GetTracksNum() < TSong::kMaxTracks) s_->AppNewTrack();
        s_->ClearFileModify();
        {
            TTestDialogs d;
            d.ExpectMessageBox(FullSongText(), IDOK, "Append Track");
            Command(CM_APPENDTRACK);
        }
        {
            TTestDialogs d;
            d.ExpectMessageBox(FullSongText(), IDOK, "Insert Track");
            Command(CM_INSERTTRACK);
        }
        QCOMPARE(s_->GetTracksNum(), 64);
        QVERIFY(Changes(tracks_).empty());
        QVERIFY(!s_->IsFileModified());
    }

    // Four message boxes are expected, one for each command, and no input question.
    void nothingChangesWhilePlaying()
    {
        e_->playing = true;
        {
            // No question is asked; each command says why it does nothing.
            TTestDialogs d;
            for (int i = 0; i < 4; ++i)
                d.ExpectMessageBox("The song is playing. Stop it first, then make the change.", IDOK, "Song Is Playing");
            for (int id : {CM_APPENDTRACK, CM_INSERTTRACK, CM_DELETETRACK, CM_MERGETRACK}) Command(id);
        }
        QCOMPARE(s_->GetTracksNum(), 4);
        QVERIFY(!s_->IsFileModified());
        // Reset so that cleanup and the next slot start with the engine stopped.
        e_->playing = false;
    }

    // Real note windows are opened; their handles are kept because the objects are gone once the
    // window closes.
    void theNoteWindowGoesBeforeItsTrack()
    {
        TNoteWindow* n1 = OpenNoteWindow(*w_, 1);
        TNoteWindow* n3 = OpenNoteWindow(*w_, 3);
        QVERIFY(n1 && n3);
        const HWND h1 = n1->Handle(), h3 = n3->Handle();
        {
            TTestDialogs d;
            d.ExpectInput("Delete Track", "1").ExpectMessageBox("delete track 1 , are you sure ?", IDYES);
            // No Settle() here: the note window of track 1 must already be closed when the
            // dispatch returns.
            w_->DispatchCommand(CM_DELETETRACK);
        }
        // Gone by the time the command returns, not at a later posted close.
        QVERIFY(!IsWindowAlive(h1));
        QVERIFY(IsWindowAlive(h3));
        {
            TTestDialogs d;
            // After the delete, n3's track is track 2, so merging 2 into 0 must close n3.
            d.ExpectInput("Merge Tracks", "0").ExpectInput("Merge Tracks", "2");
            w_->DispatchCommand(CM_MERGETRACK);
        }
        QVERIFY(!IsWindowAlive(h3));
        Settle();
        for (int i = 0; i < s_->GetTracksNum(); ++i) QVERIFY(!w_->NoteWindowOf(i));
    }

    // A second OpenTracks returns the open window, and without a song it returns null; the song
    // pointer is put back for cleanup.
    void displayTracksOpensOneWindowAndNeedsASong()
    {
        w_->TrackWindow = {};
        auto* tw = OpenTracks(*w_);
        QVERIFY(tw);
        QCOMPARE(OpenTracks(*w_), tw);
        tw->Destroy();
        Settle();
        TSong* s = w_->spSong;
        w_->spSong = nullptr;
        QVERIFY(!OpenTracks(*w_));
        w_->spSong = s;
    }
};

// The test object lives in its own scope, so it is destroyed before EndTestApplication; status
// collects qExec's failure result.
int main(int argc, char** argv)
{
    TestApplication();
    int status = 0;
    {
        TrackCommandTest t;
        status |= QTest::qExec(&t, argc, argv);
    }
    EndTestApplication();
    return status;
}

#include "track_command_tests.moc"
