// The mixer driven as a person uses it: sliders pressed and dragged, keyboard moves, "<<" and
// ">>" along a long song; the slots never past the last track; the mixer gone whenever the
// song or its track list changes.
#include <filesystem>
#include <fstream>

#include "app.h"
#include "editors/mixer/mixer_window.h"
#include "newres.h"
#include "songcore/songcore.h"
#include "ui/resources.h"
#include "tracks_test_support.h"

// Each slot test gets a new main window and fake engine from init; cleanup clears the song's
// modified flag before the window and engine are destroyed.
class MixerTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TSeqWindow> w_;
    std::unique_ptr<TFakeEngine> e_;
    TSong* s_ = nullptr;

    // Opens through the same command as the menu and returns null when no window, or no mixer
    // window, is there.
    TMixerWindow* Open()
    {
        w_->DispatchCommand(CM_CONTROLMIXER);
        Settle();
        return dynamic_cast<TMixerWindow*>(w_->MixerWindow.Get());
    }
    // Missing slots are skipped, so the vector's size is the number of slots shown.
    static std::vector<std::string> Shown(TMixerWindow* m)
    {
        std::vector<std::string> out;
        for (TStatic* t : m->TextTrack)
            if (t) out.push_back(t->GetText());
        return out;
    }
    // For example, Range(4, 10) gives "4" through "13".
    static std::vector<std::string> Range(int first, int n)
    {
        std::vector<std::string> out;
        for (int i = 0; i < n; ++i) out.push_back(std::to_string(first + i));
        return out;
    }

private slots:
    void init()
    {
        w_ = MakeMainWindow();
        e_ = std::make_unique<TFakeEngine>();
        Activate(*w_);
    }
    void cleanup()
    {
        if (w_->Song()) w_->Song()->ClearFileModify();
        w_.reset();
        e_.reset();
        QTest::qWait(1);
    }

    void threeTracksThreeSlidersNoButtons()
    {
        s_ = MakeTrackSong(*w_, 3);
        TMixerWindow* m = Open();
        QVERIFY(m);
        QCOMPARE(m->GetCaption(), std::string("Mixer"));
        // The client width depends on the slot count: 180 for three slots, 390 for fourteen tracks
        // with buttons.
        QCOMPARE(m->GetClientRect().w, 180);
        QVERIFY(m->VolumeBar[2] && !m->VolumeBar[3]);
        QVERIFY(!m->LeftButton && !m->RightButton);
        QCOMPARE(Shown(m), Range(0, 3));
        QCOMPARE(m->TextVolume[1]->GetText(), std::string("10"));
        // The slider position is 10 minus the shown volume: volume 10 is position 0, a drag to 3
        // gives 7, one page step to 4 gives 6.
        QCOMPARE(m->VolumeBar[1]->GetPosition(), 0);
        // A second Open returns the existing window.
        QCOMPARE(Open(), m);
    }

    void buttonsWalkTheSlotsAlongALongSong()
    {
        s_ = MakeTrackSong(*w_, 14);
        TMixerWindow* m = Open();
        QVERIFY(m->LeftButton && m->RightButton);
        QCOMPARE(m->GetClientRect().w, 390);
        // With 14 tracks and ten slots, the first slot can go no further than 14 - 10 = 4, so the
        // fifth click changes nothing.
        for (int i = 1; i <= 5; ++i) Click(m->RightButton);
        QCOMPARE(Shown(m), Range(4, 10));
        QCOMPARE(s_->MixerTrackNum[0], 4);
        for (int i = 1; i <= 5; ++i) Click(m->LeftButton);
        QCOMPARE(Shown(m), Range(0, 10));
        // Walking the slots changes MixerTrackNum but must not mark the song modified.
        QVERIFY(!s_->IsFileModified());
    }

    void sliderDraggedAndClickedSetsTheVolume()
    {
        s_ = MakeTrackSong(*w_, 3);
        TMixerWindow* m = Open();
        QCOMPARE(DragScrollBar(m->VolumeBar[1], 3), 3);
        QCOMPARE(s_->GetTrack(1)->GetOwnVolume(), 7);
        QCOMPARE(m->TextVolume[1]->GetText(), std::string("7"));
        // A press in the page area below the thumb moves one step (page step 1).
        QWidget* bar = m->VolumeBar[1]->Widget();
        QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(bar->width() / 2, bar->height() - 20));
        QCOMPARE(m->VolumeBar[1]->GetPosition(), 4);
        QCOMPARE(s_->GetTrack(1)->GetOwnVolume(), 6);
        QVERIFY(!s_->IsFileModified());
    }

    void keyboardMovesAreNotWritten()
    {
        s_ = MakeTrackSong(*w_, 3);
        TMixerWindow* m = Open();
        m->VolumeBar[0]->SetFocus();
        QTest::keyClick(m->VolumeBar[0]->Widget(), Qt::Key_Down);
        QCOMPARE(m->VolumeBar[0]->GetPosition(), 1);
        // A key moves only the slider; the track keeps volume 10.
        QCOMPARE(s_->GetTrack(0)->GetOwnVolume(), 10);
    }

    void mutedTrackShowsZeroAndStillTakesItsVolume()
    {
        s_ = MakeTrackSong(*w_, 3);
        s_->GetTrack(2)->SetMute(1);
        TMixerWindow* m = Open();
        QCOMPARE(m->TextVolume[2]->GetText(), std::string("0"));
        // A muted track shows volume 0 and position 10, and a drag still writes its own volume
        // while GetVolume stays 0.
        QCOMPARE(m->VolumeBar[2]->GetPosition(), 10);
        QCOMPARE(DragScrollBar(m->VolumeBar[2], 5), 5);
        QCOMPARE(s_->GetTrack(2)->GetOwnVolume(), 5);
        QCOMPARE(s_->GetTrack(2)->GetVolume(), 0);
    }

    void slotsNeverPassTheLastTrack()
    {
        s_ = MakeTrackSong(*w_, 14);
        // The slots point at tracks 4..13, then tracks 13 down to 8 are deleted; on opening, the
        // slots must fall back to tracks 0..7.
        for (int i = 0; i < 10; ++i) s_->MixerTrackNum[i] = 4 + i;
        for (int i = 0; i < 6; ++i) s_->DeleteTrack(13 - i);  // 8 tracks left
        TMixerWindow* m = Open();
        QCOMPARE(Shown(m), Range(0, 8));
        QCOMPARE(s_->MixerTrackNum[0], 0);
        m->Destroy();
        Settle();
        // 12 tracks with slots at 2..11; deleting track 0 leaves 11, so the slots start at 1 and
        // end at track 10.
        for (int i = 8; i < 12; ++i) s_->AppNewTrack();  // 12 tracks, slots 0..9
        for (int i = 0; i < 10; ++i) s_->MixerTrackNum[i] = 2 + i;
        s_->DeleteTrack(0);
        m = Open();
        QCOMPARE(Shown(m), Range(1, 10));  // 11 tracks: the last slot shows track 10
    }

    void trackCommandsAndTheSongsEndCloseTheMixer()
    {
        s_ = MakeTrackSong(*w_, 3);
        QVERIFY(Open());
        w_->DispatchCommand(CM_APPENDTRACK);  // no track window open
        Settle();
        QVERIFY(!w_->MixerWindow.Get());
        // After the appended track, a reopened mixer has four slots.
        QCOMPARE(SlotCountOf(Open()), 4);
        {
            TTestDialogs d;
            d.ExpectInput("Delete Track", "0").ExpectMessageBox("delete track 0 , are you sure ?", IDYES);
            w_->DispatchCommand(CM_DELETETRACK);
        }
        Settle();
        QVERIFY(!w_->MixerWindow.Get());
        TMixerWindow* m = Open();
        // The handle is kept so that the window's end can be checked after its object is gone.
        const HWND h = m->Handle();
        // With the flag cleared, File Close is not expected to ask a save question.
        s_->ClearFileModify();
        w_->DispatchCommand(CM_FILECLOSE);
        Settle();
        QVERIFY(!IsWindowAlive(h));
        QVERIFY(!Open());
    }

    void withoutItsSongTheMixerDoesNothing()
    {
        s_ = MakeTrackSong(*w_, 14);
        TMixerWindow* m = Open();
        TSong* s = w_->spSong;
        // With no song, the drag and the click must leave the volume and the slots as they were;
        // the song is put back before the checks.
        w_->spSong = nullptr;
        DragScrollBar(m->VolumeBar[0], 6);
        Click(m->RightButton);
        w_->spSong = s;
        QCOMPARE(s->GetTrack(0)->GetOwnVolume(), 10);
        QCOMPARE(s->MixerTrackNum[0], 0);
        // A song whose track list changed behind its back is not touched either.
        s->AppNewTrack();
        DragScrollBar(m->VolumeBar[0], 6);
        Click(m->RightButton);
        QCOMPARE(s->GetTrack(0)->GetOwnVolume(), 10);
        QCOMPARE(s->MixerTrackNum[0], 0);
    }

    void aMissingLayoutIsSaidAndNoMixerOpens()
    {
        s_ = MakeTrackSong(*w_, 3);
        // The program's resources with the mixer's template left out of the name table.
        const std::filesystem::path dir = std::filesystem::path(TempPath("resources-without-mixer"));
        // Removed first because std::filesystem::copy without overwrite options fails on files
        // that already exist.
        std::filesystem::remove_all(dir);
        std::filesystem::copy(ZELMORA_TEST_RESOURCES, dir, std::filesystem::copy_options::recursive);
        std::ifstream in(dir / "resources.txt");
        std::string table, line;
        while (std::getline(in, line))
            if (line.rfind("dialog  MIXER", 0) != 0) table += line + "\n";
        in.close();
        std::ofstream(dir / "resources.txt") << table;
        QVERIFY(TResources::Instance().Load(dir.string()));
        {
            TTestDialogs d;
            d.ExpectMessageBox("The mixer cannot be opened: its layout cannot be read (no dialog resource \"MIXER\").", IDOK, "Mixer");
            w_->DispatchCommand(CM_CONTROLMIXER);
        }
        // The full resources are loaded again so that the later Open can succeed.
        QVERIFY(TResources::Instance().Load(ZELMORA_TEST_RESOURCES));
        Settle();
        QVERIFY(!w_->MixerWindow.Get());
        QVERIFY(Open());
    }

private:
    // Counts the slots that exist, that is, the non-null sliders.
    static int SlotCountOf(TMixerWindow* m)
    {
        int n = 0;
        for (auto* b : m->VolumeBar) n += b ? 1 : 0;
        return n;
    }
};

int main(int argc, char** argv)
{
    TestApplication();
    int status = 0;
    {
        MixerTest t;
        // OR-ing keeps the status nonzero if any test fails; the scope destroys the test object
        // before EndTestApplication.
        status |= QTest::qExec(&t, argc, argv);
    }
    EndTestApplication();
    return status;
}

#include "mixer_tests.moc"
