// The track window driven as a person uses it: clicks on the cells, typing with Enter and
// focus loss, wrong entries, the boxes, and the rows following the main window's
// PM_CHANGETRACK and PM_CHANGEBARS (the instrument list and fields kept on close: in
// track_list_tests.cpp).
#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QTemporaryDir>
#include <fstream>

#include "app.h"
#include "editors/tracks/list_dialog.h"
#include "editors/tracks/track_window.h"
#include "frame/window_registry.h"
#include "newres.h"
#include "songcore/songcore.h"
#include "tracks_test_support.h"
#include "ui/listbox.h"
#include "ui/scroller.h"

using namespace tracks;

class TrackWindowTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TSeqWindow> w_;
    std::unique_ptr<TFakeEngine> e_;
    TSong* s_ = nullptr;
    TTrackWindow* tw_ = nullptr;

private slots:
    void init()
    {
        w_ = MakeMainWindow();
        e_ = std::make_unique<TFakeEngine>();
        s_ = MakeTrackSong(*w_, 4);
        Activate(*w_);
        tw_ = OpenTracks(*w_);
        QVERIFY(tw_);
    }
    void cleanup()
    {
        if (w_->Song()) w_->Song()->ClearFileModify();
        w_.reset();
        e_.reset();
        QTest::qWait(1);
    }

    void showsEveryTrackInItsRow()
    {
        QCOMPARE(tw_->GetCaption(), std::string("Tracks"));
        QCOMPARE(tw_->GetClassName(), std::string("SEQ:TRACK"));
        QCOMPARE(tw_->nTracks, 4);
        QCOMPARE(tw_->GetClientRect().h, 4 * 22 + 88);
        // No instrument name in the song: the column names program 13.
        const char* row2[COL_COUNT] = {"2", "T2", "Xylophone", "13", "3", "2", "0"};
        for (int c = 0; c < COL_COUNT; ++c) QCOMPARE(CellText(tw_, c, 2), std::string(row2[c]));
        QCOMPARE(tw_->CellAt(COL_NAME, 1)->GetWindowRect().y, 44);
        QCOMPARE(tw_->CellAt(COL_PROGRAM, 1)->GetWindowRect().x, 300);
        QCOMPARE(tw_->BoxAt(BOX_SOLO, 3)->GetId(), 503);
        QCOMPARE(tw_->BoxAt(BOX_LOOP, 0)->GetWindowRect().x, 550);
        QVERIFY(!tw_->CellAt(0, 4));
    }

    void nameTypedWithEnterIsStoredAndReported()
    {
        QVERIFY(EditCell(tw_, COL_NAME, 1, "Bass line"));
        QVERIFY(!tw_->OpenEdit());  // Enter closed the field
        QCOMPARE(std::string(s_->GetTrack(1)->GetName()), std::string("Bass line"));
        QCOMPARE(CellText(tw_, COL_NAME, 1), std::string("Bass line"));
        // PM_CHANGETRACK (3, 1) reached the main window, which marked the song modified.
        QVERIFY(s_->IsFileModified());
    }

    void focusLossCommitsAndAClickElsewhereClosesTheField()
    {
        QVERIFY(EditCell(tw_, COL_NAME, 0, "Lead", false));
        QVERIFY(tw_->OpenEdit());
        QCOMPARE(std::string(s_->GetTrack(0)->GetName()), std::string("T0"));
        Click(tw_->CellAt(COL_BARS, 3));  // the bars column opens nothing
        Settle();
        QVERIFY(!tw_->OpenEdit());
        QCOMPARE(std::string(s_->GetTrack(0)->GetName()), std::string("Lead"));
        // A field left without typing changes nothing and marks nothing.
        s_->ClearFileModify();
        Click(tw_->CellAt(COL_NAME, 2));
        QVERIFY(tw_->OpenEdit());
        Click(tw_->CellAt(COL_NUMBER, 3) );
        Settle();
        QVERIFY(!tw_->OpenEdit());
        QVERIFY(!s_->IsFileModified());
    }

    void clicksOutsideTheEditableCellsOpenNothing()
    {
        ClickAt(tw_, QPoint(100, 10));  // header
        QVERIFY(!tw_->OpenEdit());
        ClickAt(tw_, QPoint(100, 22 * 5 + 5));  // below the last track
        QVERIFY(!tw_->OpenEdit());
        Click(tw_->CellAt(COL_BARS, 0));
        QVERIFY(!tw_->OpenEdit());
        Click(tw_->CellAt(COL_NUMBER, 0));  // the note window, not a field
        QVERIFY(!tw_->OpenEdit());
        Settle();
        tw_->BringToTop();  // back to the track window, which the note window covered
        Settle();
        Click(tw_->CellAt(COL_TRANSPOSE, 0));
        QVERIFY(tw_->OpenEdit());
        QCOMPARE(tw_->OpenEdit()->MyXNumber, COL_TRANSPOSE);
        QCOMPARE(tw_->OpenEdit()->GetId(), 95);
        // The "#" click opened the track's note window; another brings the same one up.
        Settle();
        TWindow* notes = w_->NoteWindowOf(0);
        QVERIFY(notes);
        Click(tw_->CellAt(COL_NUMBER, 0));
        Settle();
        QCOMPARE(w_->NoteWindowOf(0), notes);
    }

    void programIsStoredForTheChannelAndWrongEntriesAreUndone()
    {
        s_->GetTrack(3)->SetChannel(2);  // tracks 1 and 3 share channel 2
        s_->GetTrack(3)->SetInstrument("old");
        QVERIFY(EditCell(tw_, COL_PROGRAM, 1, "007"));
        QCOMPARE(s_->GetChannelProgram(2), 7);
        QCOMPARE(CellText(tw_, COL_PROGRAM, 1), std::string("007"));
        QCOMPARE(CellText(tw_, COL_PROGRAM, 3), std::string("7"));
        QCOMPARE(std::string(s_->GetTrack(3)->GetInstrument()), std::string(""));  // track 1's name spread
        // A program is a data byte: 200 is refused and the field shows its previous text.
        for (const char* bad : {"200", "12a", ""}) {
            Click(tw_->CellAt(COL_PROGRAM, 1));
            TEditTrack* e = tw_->OpenEdit();
            QVERIFY(e);
            QTest::keyClick(e->Widget(), Qt::Key_A, Qt::ControlModifier);
            if (*bad) QTest::keyClicks(e->Widget(), bad);
            else QTest::keyClick(e->Widget(), Qt::Key_Delete);
            e->SendMessage(WM_KILLFOCUS);  // the commit as on a focus loss
            QCOMPARE(e->GetText(), std::string("007"));
            QCOMPARE(s_->GetChannelProgram(2), 7);
            QTest::keyClick(e->Widget(), Qt::Key_Return);
            Settle();
        }
    }

    void channelTakesTheProgramOfItsNewChannelOrCarriesItsOwn()
    {
        s_->GetTrack(0)->SetInstrument("Piano");
        s_->GetTrack(2)->SetInstrument("Strings");
        // To channel 3 (track 2's): track 0 now plays channel 3's program and instrument.
        QVERIFY(EditCell(tw_, COL_CHANNEL, 0, "3"));
        QCOMPARE(s_->GetTrack(0)->GetChannel(), 3);
        QCOMPARE(CellText(tw_, COL_PROGRAM, 0), std::string("13"));
        QCOMPARE(CellText(tw_, COL_INSTRUMENT, 0), std::string("Strings"));
        // To channel 9, which nobody uses: the track keeps sounding its program 13 there.
        QVERIFY(EditCell(tw_, COL_CHANNEL, 0, "9"));
        QCOMPARE(s_->GetTrack(0)->GetChannel(), 9);
        QCOMPARE(s_->GetChannelProgram(9), 13);
        QCOMPARE(s_->GetTrack(0)->GetProgram(), 13);
        QCOMPARE(CellText(tw_, COL_PROGRAM, 0), std::string("13"));
        // Channels outside 1 .. 16 are refused like any wrong entry.
        for (const char* bad : {"17", "0", "x"}) {
            QVERIFY(EditCell(tw_, COL_CHANNEL, 0, bad));
            QCOMPARE(s_->GetTrack(0)->GetChannel(), 9);
            QCOMPARE(CellText(tw_, COL_CHANNEL, 0), std::string("9"));
        }
    }

    void channelIsNotChangedWhilePlaying()
    {
        e_->playing = true;
        TTestDialogs d;
        d.ExpectMessageBox("Can't change channel while playing", IDOK, "Song Is Playing");
        QVERIFY(EditCell(tw_, COL_CHANNEL, 1, "5"));
        QCOMPARE(s_->GetTrack(1)->GetChannel(), 2);
        e_->playing = false;
    }

    void transpositionShowsItsSign()
    {
        const struct {
            const char* typed;
            int value;
            const char* shown;
        } cases[] = {{"7", 7, "+7"}, {"-3", -3, "-3"}, {"0", 0, "0"}, {"+", 0, "0"}, {"-", 0, "0"}, {"", 0, "0"}};
        for (const auto& c : cases) {
            QVERIFY(EditCell(tw_, COL_TRANSPOSE, 2, c.typed));
            QCOMPARE(s_->GetTrack(2)->GetTranspose(), c.value);
            QCOMPARE(CellText(tw_, COL_TRANSPOSE, 2), std::string(c.shown));
        }
        QVERIFY(!s_->IsFileModified());  // a transposition does not mark the song
    }

    void instrumentSpreadsToTheTracksOfItsChannel()
    {
        s_->GetTrack(3)->SetChannel(1);
        QVERIFY(EditCell(tw_, COL_INSTRUMENT, 3, "Organ"));
        QCOMPARE(std::string(s_->GetTrack(0)->GetInstrument()), std::string("Organ"));
        QCOMPARE(CellText(tw_, COL_INSTRUMENT, 0), std::string("Organ"));
        QCOMPARE(CellText(tw_, COL_PROGRAM, 3), std::string("11"));
        QVERIFY(s_->IsFileModified());
    }


    void boxesSetMuteLoopAndOneSolo()
    {
        ClickBox(tw_->BoxAt(BOX_MUTE, 1));
        QCOMPARE(s_->GetTrack(1)->GetMute(), 1);
        ClickBox(tw_->BoxAt(BOX_MUTE, 1));
        QCOMPARE(s_->GetTrack(1)->GetMute(), 0);
        ClickBox(tw_->BoxAt(BOX_LOOP, 3));
        QCOMPARE(s_->GetTrack(3)->GetLoop(), 1);
        ClickBox(tw_->BoxAt(BOX_SOLO, 3));
        QCOMPARE(s_->GetSoloNum(), 3);
        ClickBox(tw_->BoxAt(BOX_SOLO, 2));
        QCOMPARE(s_->GetSoloNum(), 2);
        QCOMPARE(s_->GetSolo(), s_->GetTrack(2));
        QCOMPARE(tw_->BoxAt(BOX_SOLO, 3)->GetCheck(), 0);
        QCOMPARE(tw_->BoxAt(BOX_SOLO, 2)->GetCheck(), 1);
        ClickBox(tw_->BoxAt(BOX_SOLO, 2));
        QCOMPARE(s_->GetSoloNum(), -1);
        QVERIFY(!s_->GetSolo());
        QVERIFY(!s_->IsFileModified());
    }

    void boxesOpenWithTheSongsState()
    {
        w_->TrackWindow.Get()->Destroy();
        Settle();
        s_->GetTrack(0)->SetMute(1);
        s_->GetTrack(2)->SetLoop(1);
        s_->SetSolo(s_->GetTrack(3));
        s_->SetSoloNum(3);
        tw_ = OpenTracks(*w_);
        QCOMPARE(tw_->BoxAt(BOX_MUTE, 0)->GetCheck(), 1);
        QCOMPARE(tw_->BoxAt(BOX_MUTE, 1)->GetCheck(), 0);
        QCOMPARE(tw_->BoxAt(BOX_LOOP, 2)->GetCheck(), 1);
        QCOMPARE(tw_->BoxAt(BOX_SOLO, 3)->GetCheck(), 1);
    }

    void recordedTrackKeepsItsChannelAndProgram()
    {
        // As the routing does after a recording: a track holding events at the end.
        TTrack* t = s_->InsertNewTrack(4);
        TNote* n = t->AppNewNote(3 * 384, 64, 90);
        t->InsertNoteOff(10, n);
        QCOMPARE(t->GetChannel(), 1);
        w_->TrackWindow.Get()->PostMessage(PM_CHANGETRACK, CHANGETRACK_INSERTED, 4);
        Settle();
        QCOMPARE(tw_->nTracks, 5);
        QCOMPARE(t->GetChannel(), 1);
        QCOMPARE(s_->GetChannelProgram(1), 11);
        QCOMPARE(CellText(tw_, COL_CHANNEL, 4), std::string("1"));
        QCOMPARE(CellText(tw_, COL_PROGRAM, 4), std::string("11"));
        QCOMPARE(CellText(tw_, COL_BARS, 4), std::string("4"));
        QCOMPARE(CellText(tw_, COL_NUMBER, 4), std::string("4"));
    }

    void changeBarsShowsTheNewCount()
    {
        TTrack* t = s_->GetTrack(1);
        t->InsertEmpty(nullptr, 3);
        w_->PostMessage(PM_CHANGEBARS, 1, 0);
        Settle();
        QCOMPARE(CellText(tw_, COL_BARS, 1), std::string("5"));
    }

    void barsCellShowsALongCountWhole_data()
    {
        QTest::addColumn<int>("bars");
        QTest::newRow("10000") << 10000;
        QTest::newRow("99999") << 99999;
        QTest::newRow("123456") << 123456;
    }
    void barsCellShowsALongCountWhole()
    {
        QFETCH(int, bars);
        TTrack* t = s_->GetTrack(1);
        t->InsertEmpty(nullptr, bars - t->GetBarsNum());
        QCOMPARE(int(t->GetBarsNum()), bars);
        w_->PostMessage(PM_CHANGEBARS, 1, 0);
        Settle();
        const std::string count = std::to_string(bars);
        QCOMPARE(CellText(tw_, COL_BARS, 1), count);
        // As drawn: the label's text, and room for it inside the cell's border.
        auto* label = qobject_cast<QLabel*>(tw_->CellAt(COL_BARS, 1)->Widget());
        QVERIFY(label);
        QCOMPARE(label->text().toStdString(), count);
        const int needed = label->fontMetrics().horizontalAdvance(label->text());
        QVERIFY2(needed <= label->contentsRect().width(),
                 (count + " needs " + std::to_string(needed) + " pixels, the cell has " +
                  std::to_string(label->contentsRect().width()))
                     .c_str());
    }

    void scrolledTableClicksTheRowUnderThePointer()
    {
        TTrack* t = nullptr;
        for (int i = 4; i < 14; ++i) {
            t = s_->InsertNewTrack(i);
            w_->TrackWindow.Get()->PostMessage(PM_CHANGETRACK, CHANGETRACK_INSERTED, i);
        }
        Settle();
        QCOMPARE(tw_->nTracks, 14);
        // The channel of a new track is set by Append and Insert (track command tests); the
        // row only shows it.
        QCOMPARE(CellText(tw_, COL_CHANNEL, 13), std::to_string(t->GetChannel()));
        tw_->Scroller()->ScrollTo(0, 5);
        Settle();
        QCOMPARE(tw_->CellAt(COL_NAME, 5)->GetWindowRect().y, 22);
        QVERIFY(EditCell(tw_, COL_NAME, 6, "six"));
        QCOMPARE(std::string(s_->GetTrack(6)->GetName()), std::string("six"));
    }
};

int main(int argc, char** argv)
{
    TestApplication();
    int status = 0;
    {
        TrackWindowTest t;
        status |= QTest::qExec(&t, argc, argv);
    }
    EndTestApplication();
    return status;
}

#include "track_window_tests.moc"
