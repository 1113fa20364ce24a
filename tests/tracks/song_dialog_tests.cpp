// The song dialog driven as a person uses it: typing with Enter and focus loss, wrong entries,
// the tempo and volume bars dragged, the transposition arrows, the boxes, CLOSE; the song
// marked modified by its changes; the dialog gone with its song.
#include "editors/song/song_dialog.h"
#include "newres.h"
#include "songcore/songcore.h"
#include "tracks_test_support.h"

class SongDialogTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TSeqWindow> w_;
    std::unique_ptr<TFakeEngine> e_;
    TSong* s_ = nullptr;
    TSongDialog* d_ = nullptr;

    TSongDialog* Open()
    {
        w_->DispatchCommand(CM_DISPLAYSONG);
        Settle();
        return dynamic_cast<TSongDialog*>(w_->SongDialog.Get());
    }
    // Selects the whole field and types text (Enter when asked), as a user does.
    void TypeInField(TEdit* e, const std::string& text, bool enter)
    {
        Click(e);
        QTest::keyClick(e->Widget(), Qt::Key_A, Qt::ControlModifier);
        if (text.empty()) QTest::keyClick(e->Widget(), Qt::Key_Delete);
        Type(e, text, enter);
        Settle();
    }

private slots:
    void init()
    {
        w_ = MakeMainWindow();
        e_ = std::make_unique<TFakeEngine>();
        s_ = MakeTrackSong(*w_, 3);
        s_->SetName("Blupi");
        s_->ClearFileModify();
        Activate(*w_);
        d_ = Open();
        QVERIFY(d_);
    }
    void cleanup()
    {
        if (w_->Song()) w_->Song()->ClearFileModify();
        w_.reset();
        e_.reset();
        QTest::qWait(1);
    }

    void showsTheSong()
    {
        QCOMPARE(d_->GetCaption(), std::string("Song"));
        QCOMPARE(d_->EditTitle->GetText(), std::string("Blupi"));
        QCOMPARE(d_->EditTempo->GetText(), std::string("120"));
        QCOMPARE(d_->TempoBar->GetPosition(), 120);
        QCOMPARE(d_->EditVolume->GetText(), std::string("100"));
        QCOMPARE(d_->VolumeBar->GetPosition(), 100);
        QCOMPARE(d_->EditTranspose->GetText(), std::string("0"));
        QCOMPARE(d_->StaticMeter->GetText(), std::string("4/4"));
        QCOMPARE(d_->StaticDivision->GetText(), std::string("96"));
        QCOMPARE(d_->MetroCheck->GetCheck(), 0);
        QVERIFY(d_->CloseButton->HasFocus());
        QCOMPARE(Open(), d_);  // a second Display Song raises the same dialog
        QVERIFY(!s_->IsFileModified());
    }

    void typedTempoMovesTheBarAndMarksTheSong()
    {
        TypeInField(d_->EditTempo, "200", true);
        QCOMPARE(s_->GetTempo(), 200);
        QCOMPARE(d_->TempoBar->GetPosition(), 200);
        QVERIFY(d_->EditTempo->HasFocus());  // Enter takes the value, the caret stays
        QVERIFY(s_->IsFileModified());
    }

    void tempoZeroOrEmptyNeverReachesTheSong()
    {
        for (const char* bad : {"0", "", "00", "9x"}) {
            TypeInField(d_->EditTempo, bad, true);
            QCOMPARE(s_->GetTempo(), 120);
            QCOMPARE(d_->EditTempo->GetText(), std::string("120"));
        }
        QVERIFY(!s_->IsFileModified());
    }

    void barsDraggedSetTempoAndVolumeAtOnce()
    {
        const int tempo = DragScrollBar(d_->TempoBar, 90);
        QVERIFY2(std::abs(tempo - 90) <= 4, qPrintable(QString::number(tempo)));
        QCOMPARE(s_->GetTempo(), tempo);
        QCOMPARE(d_->EditTempo->GetText(), std::to_string(tempo));
        const int volume = DragScrollBar(d_->VolumeBar, 50);
        QVERIFY2(std::abs(volume - 50) <= 3, qPrintable(QString::number(volume)));
        QCOMPARE(s_->GetVolume(), volume);
        QCOMPARE(d_->EditVolume->GetText(), std::to_string(volume));
        QVERIFY(s_->IsFileModified());
    }

    void wrongVolumeIsRestoredWhenTheFieldIsLeft()
    {
        TypeInField(d_->EditVolume, "12a", false);
        Click(d_->EditTitle);  // the focus leaves the volume field
        Settle();
        QCOMPARE(d_->EditVolume->GetText(), std::string("100"));
        QCOMPARE(s_->GetVolume(), 100);
        TypeInField(d_->EditVolume, "", true);  // an empty volume is 0
        QCOMPARE(s_->GetVolume(), 0);
    }

    void transpositionArrowsStepByOne()
    {
        const char* up[] = {"+1", "+2"};
        for (const char* want : up) {
            ClickArrow(d_->TransposeBar, true);
            QCOMPARE(d_->EditTranspose->GetText(), std::string(want));
            QCOMPARE(d_->TransposeBar->GetPosition(), 0);
        }
        QCOMPARE(s_->GetTranspose(), 2);
        const char* down[] = {"+1", "0", "-1"};
        for (const char* want : down) {
            ClickArrow(d_->TransposeBar, false);
            QCOMPARE(d_->EditTranspose->GetText(), std::string(want));
        }
        QCOMPARE(s_->GetTranspose(), -1);
        QVERIFY(s_->IsFileModified());
    }

    void typedTranspositionShowsItsSign()
    {
        TypeInField(d_->EditTranspose, "5", true);
        QCOMPARE(d_->EditTranspose->GetText(), std::string("+5"));
        QCOMPARE(s_->GetTranspose(), 5);
        QVERIFY(d_->EditTranspose->HasFocus());
        TypeInField(d_->EditTranspose, "-3", true);
        QCOMPARE(d_->EditTranspose->GetText(), std::string("-3"));
        QCOMPARE(s_->GetTranspose(), -3);
        for (const char* zero : {"", "+", "-"}) {
            TypeInField(d_->EditTranspose, zero, true);
            QCOMPARE(s_->GetTranspose(), 0);
            QCOMPARE(d_->EditTranspose->GetText(), std::string(zero));
        }
        TypeInField(d_->EditTranspose, "1-", true);
        QCOMPARE(d_->EditTranspose->GetText(), std::string("-"));
    }

    void boxesSwitchMetronomeAndLoop()
    {
        ClickBox(d_->MetroCheck);
        QCOMPARE(s_->GetMetronom(), 1);
        ClickBox(d_->LoopCheck);
        QCOMPARE(s_->GetMasterLoop(), 1);
        ClickBox(d_->MetroCheck);
        QCOMPARE(s_->GetMetronom(), 0);
    }

    void titleTypedThenCloseIsStored()
    {
        TypeInField(d_->EditTitle, "Music 7", false);
        QCOMPARE(std::string(s_->GetName()), std::string("Blupi"));
        Click(d_->CloseButton);
        Settle();
        QCOMPARE(std::string(s_->GetName()), std::string("Music 7"));
        QVERIFY(s_->IsFileModified());
        QVERIFY(!w_->SongDialog.Get());
    }

    // Return in the title takes it and leaves the caret in the field: a Space typed next is a
    // blank of the title, not Play.
    void returnInTheTitleKeepsTheCaret()
    {
        TypeInField(d_->EditTitle, "Music 7", true);
        QCOMPARE(std::string(s_->GetName()), std::string("Music 7"));
        QVERIFY(d_->EditTitle->HasFocus());
        QTest::keyClick(d_->EditTitle->Widget(), Qt::Key_Space);  // the caret where it was
        Settle();
        QVERIFY(!s_->IsPlaying());
        QCOMPARE(e_->calls, std::vector<std::string>());
        QCOMPARE(d_->EditTitle->GetText(), std::string("Music 7 "));
        QVERIFY(w_->SongDialog.Get());
    }

    // Escape closes the dialog without what was typed and not yet taken; what was taken stays.
    void escapeDropsWhatWasTyped()
    {
        TypeInField(d_->EditVolume, "50", true);
        TypeInField(d_->EditTitle, "Nothing", false);
        QTest::keyClick(d_->EditTitle->Widget(), Qt::Key_Escape);
        Settle();
        QTRY_VERIFY(!w_->SongDialog.Get());
        QCOMPARE(std::string(s_->GetName()), std::string("Blupi"));
        QCOMPARE(s_->GetVolume(), 50);
    }

    // Return where no field takes it presses CLOSE, the default button.
    void returnOnABoxPressesClose()
    {
        ClickBox(d_->MetroCheck);
        QTest::keyClick(d_->MetroCheck->Widget(), Qt::Key_Return);
        Settle();
        QTRY_VERIFY(!w_->SongDialog.Get());
        QCOMPARE(s_->GetMetronom(), 1);
    }

    void closingUntouchedLeavesTheSongUnmodified()
    {
        Click(d_->EditTempo);
        Click(d_->CloseButton);
        Settle();
        QVERIFY(!w_->SongDialog.Get());
        QVERIFY(!s_->IsFileModified());
    }

    void goesWithTheSongAndDoesNothingWithout()
    {
        // Typed but not yet committed: File Close commits it and asks about saving.
        TypeInField(d_->EditTitle, "Unsaved", false);
        const HWND h = d_->Handle();
        {
            TTestDialogs d;
            d.ExpectMessageBox("Save before closing ?", IDNO);
            w_->DispatchCommand(CM_FILECLOSE);
        }
        QVERIFY(!w_->Song());
        QVERIFY(!IsWindowAlive(h));
        Settle();
        QVERIFY(!Open());  // needs a song
        // A dialog left without a song: its bars and boxes do nothing.
        s_ = MakeTrackSong(*w_, 1);
        d_ = Open();
        TSong* s = w_->spSong;
        w_->spSong = nullptr;
        DragScrollBar(d_->TempoBar, 200);
        ClickArrow(d_->TransposeBar, true);
        ClickBox(d_->MetroCheck);
        TypeInField(d_->EditTempo, "150", true);
        w_->spSong = s;
        QCOMPARE(s->GetTempo(), 120);
        QCOMPARE(s->GetTranspose(), 0);
        QCOMPARE(s->GetMetronom(), 0);
    }
};

int main(int argc, char** argv)
{
    TestApplication();
    int status = 0;
    {
        SongDialogTest t;
        status |= QTest::qExec(&t, argc, argv);
    }
    EndTestApplication();
    return status;
}

#include "song_dialog_tests.moc"
