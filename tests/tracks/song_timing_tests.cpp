// The song dialog's tempo with decimals and its meter fields, typed with real keys: a tempo
// that is not a whole number of beats a minute shows two decimals, a typed one with decimals
// sets that tempo (to the nearest microsecond a quarter), a typed meter rebuilds the bars with
// every note at its tick; Undo and Redo bring each back.
#include "editors/song/song_dialog.h"
#include "frame/seq_messages.h"
#include "newres.h"
#include "songcore/songcore.h"
#include "tracks_test_support.h"

namespace {
// Every note of every track as "track:tick+duration@pitch" with its absolute tick.
std::vector<std::string> NoteTicks(const TSong& s)
{
    std::vector<std::string> out;
    for (int t = 0; t < s.GetTracksNum(); ++t) {
        Ticks bar = 0;
        for (const TBar* b = s.GetTrack(t)->GetFirst(); b; b = b->Next(), ++bar)
            for (const TEvent* e = b->GetFirst(); e; e = e->Next())
                if (e->GetType() == EventType::Note) {
                    const auto* n = static_cast<const TNote*>(e);
                    out.push_back(std::to_string(t) + ":" + std::to_string(bar * s.BarLength() + e->GetStart()) + "+" +
                                  std::to_string(n->GetDuration()) + "@" + std::to_string(n->GetPitch()));
                }
    }
    return out;
}
}  // namespace

class SongTimingTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TSeqWindow> w_;
    std::unique_ptr<TFakeEngine> e_;
    TSong* s_ = nullptr;
    TSongDialog* d_ = nullptr;

    void TypeInField(TEdit* e, const std::string& text, bool enter)
    {
        Click(e);
        QTest::keyClick(e->Widget(), Qt::Key_A, Qt::ControlModifier);
        Type(e, text, enter);
        Settle();
    }
    void Command(int id)
    {
        w_->DispatchCommand(id);
        Settle();
    }

private slots:
    void init()
    {
        w_ = MakeMainWindow();
        e_ = std::make_unique<TFakeEngine>();
        s_ = MakeTrackSong(*w_, 3);
        // A note over the bar line of 6/8 (288 ticks at division 96) and one over two of them.
        TTrack* t = s_->GetTrack(1);
        TNote* a = t->AppNewNote(100, 64, 90);  // the append clock stands after the first note
        t->InsertNoteOff(400, a);
        s_->SetLength();
        s_->ClearFileModify();
        Activate(*w_);
        w_->DispatchCommand(CM_DISPLAYSONG);
        Settle();
        d_ = dynamic_cast<TSongDialog*>(w_->SongDialog.Get());
        QVERIFY(d_);
    }
    void cleanup()
    {
        if (w_->Song()) w_->Song()->ClearFileModify();
        w_.reset();
        e_.reset();
        QTest::qWait(1);
    }

    void exactTempoShowsTwoDecimals()
    {
        QCOMPARE(d_->EditTempo->GetText(), std::string("120"));
        s_->SetTempoMicros(465172);  // music005: 128.98455 beats a minute
        w_->SongDialog.Get()->PostMessage(PM_CHANGESONG, 0, 0);
        QTRY_COMPARE_WITH_TIMEOUT(QString::fromStdString(d_->EditTempo->GetText()), QString("128.98"), 10000);
        QCOMPARE(d_->TempoBar->GetPosition(), 129);
        s_->SetTempoMicros(625000);  // 96 exactly
        w_->SongDialog.Get()->PostMessage(PM_CHANGESONG, 0, 0);
        QTRY_COMPARE(d_->EditTempo->GetText(), std::string("96"));
    }

    void typedDecimalsSetTheTempoAndUndoBringsItBack()
    {
        TypeInField(d_->EditTempo, "128.98", true);
        QCOMPARE(s_->GetTempoMicros(), 465188);  // 60,000,000 / 128.98 = 465,188.4
        QCOMPARE(d_->EditTempo->GetText(), std::string("128.98"));
        QCOMPARE(d_->TempoBar->GetPosition(), 129);
        QVERIFY(s_->IsFileModified());
        TypeInField(d_->EditTempo, "7.5", true);
        QCOMPARE(s_->GetTempoMicros(), 8000000);
        for (const char* bad : {".", "1.2.3", "0.00", "12,5"}) {
            TypeInField(d_->EditTempo, bad, true);
            QCOMPARE(s_->GetTempoMicros(), 8000000);
        }
        Command(CM_EDITUNDO);
        QCOMPARE(s_->GetTempoMicros(), 465188);
        QTRY_COMPARE(d_->EditTempo->GetText(), std::string("128.98"));
        Command(CM_EDITUNDO);
        QCOMPARE(s_->GetTempoMicros(), 500000);
        QTRY_COMPARE(d_->EditTempo->GetText(), std::string("120"));
        Command(CM_EDITREDO);
        QCOMPARE(s_->GetTempoMicros(), 465188);
    }

    void typedMeterRebuildsTheBarsWithEveryNoteAtItsTick()
    {
        QCOMPARE(d_->StaticMeter->GetText(), std::string("4/4"));
        QCOMPARE(d_->EditMeterUp->GetText(), std::string("4"));
        QCOMPARE(d_->EditMeterDown->GetText(), std::string("4"));
        const std::vector<std::string> notes = NoteTicks(*s_);
        const Ticks bars = s_->GetBarsNum();
        TypeInField(d_->EditMeterUp, "6", false);
        TypeInField(d_->EditMeterDown, "8", true);
        QCOMPARE(s_->GetMeterUp(), 6);
        QCOMPARE(s_->GetMeterDown(), 8);
        QCOMPARE(s_->BarLength(), Ticks(288));
        QCOMPARE(NoteTicks(*s_), notes);
        QCOMPARE(s_->GetBarsNum(), (bars * 384 + 287) / 288);
        QCOMPARE(d_->StaticMeter->GetText(), std::string("6/8"));
        QVERIFY(s_->IsFileModified());
        // A denominator that is not a power of two is refused; the fields show the song's meter.
        TypeInField(d_->EditMeterDown, "6", true);
        QCOMPARE(s_->GetMeterDown(), 8);
        QCOMPARE(d_->EditMeterDown->GetText(), std::string("8"));
        // The numerator was taken when its field was left (6/4), then the denominator: two steps.
        Command(CM_EDITUNDO);
        QCOMPARE(s_->GetMeterUp(), 6);
        QCOMPARE(s_->GetMeterDown(), 4);
        QCOMPARE(s_->BarLength(), Ticks(576));
        QCOMPARE(NoteTicks(*s_), notes);
        Command(CM_EDITUNDO);
        QCOMPARE(s_->GetMeterUp(), 4);
        QCOMPARE(s_->GetMeterDown(), 4);
        QCOMPARE(s_->BarLength(), Ticks(384));
        QCOMPARE(s_->GetBarsNum(), bars);
        QCOMPARE(NoteTicks(*s_), notes);
        QTRY_COMPARE(d_->StaticMeter->GetText(), std::string("4/4"));
        Command(CM_EDITREDO);
        Command(CM_EDITREDO);
        QCOMPARE(s_->BarLength(), Ticks(288));
        QCOMPARE(NoteTicks(*s_), notes);
    }
};

int main(int argc, char** argv)
{
    TestApplication();
    int status = 0;
    {
        SongTimingTest t;
        status |= QTest::qExec(&t, argc, argv);
    }
    EndTestApplication();
    return status;
}

#include "song_timing_tests.moc"
