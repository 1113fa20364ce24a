// End to end with the song library's engine playing to "Capture": a tempo change added in the
// conductor window with the Insert key is heard from its beat on; after Ctrl+Z the song plays
// at its one tempo again; a ramp made with the Ramp button slows the beats down one by one.
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "editors/conductor/conductor_window.h"
#include "frame/tape.h"
#include "mm/devices.h"
#include "newres.h"
#include "songcore/songcore.h"
#include "bars_test_support.h"
#include "tracks_test_support.h"
#include "undo_test_support.h"

namespace {
std::string Capture() { return TempPath("conductor_capture.txt"); }

// The times (ms since the device opened) of the note-ons of the capture, in order.
std::vector<double> NoteOns()
{
    std::ifstream in(Capture());
    std::vector<double> out;
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        unsigned long long micros = 0;
        unsigned status = 0, key = 0, velocity = 0;
        if (words >> micros >> std::hex >> status >> key >> velocity && (status & 0xF0) == 0x90 && velocity > 0)
            out.push_back(double(micros) / 1000.0);
    }
    return out;
}

// Four bars of 4/4 at 240 beats a minute, 96 ticks a beat: key 60 on every beat (16 notes).
TSong* MakeBeatSong(TSeqWindow& w)
{
    auto* s = new TSong(w.Handle());
    s->SetMeterUp(4);
    s->SetDivision(96);
    s->SetTempo(240);
    TTrack* track = s->AppNewTrack();
    track->SetChannel(1);
    for (int i = 0; i < 16; ++i) {
        TNote* n = track->AppNewNote(i == 0 ? 0 : 48, 60, 100);
        track->InsertNoteOff(48, n);
    }
    s->SetLength();
    s->ClearFileModify();
    w.spSong = s;
    w.EnableAllMenu();
    return s;
}
}  // namespace

class ConductorPlayTest : public QObject {
    Q_OBJECT

    // Plays the song from its start to its end; returns the gaps between its 16 note-ons (ms).
    std::vector<double> PlayedGaps(TSeqWindow& w, TSong& s)
    {
        const std::size_t before = NoteOns().size();
        w.TapeDialog->DispatchNotify(nullptr, IDC_TAPE_HOME, BN_CLICKED);
        Settle();
        w.TapeDialog->DispatchNotify(nullptr, IDC_TAPE_PLAY, BN_CLICKED);
        [&] { QVERIFY(QTest::qWaitFor([&] { return s.IsPlaying(); }, 8000)); }();
        [&] { QVERIFY(QTest::qWaitFor([&] { return !s.IsPlaying(); }, 20000)); }();
        // The capture's writer catches up; a short capture shows in the count checked after.
        const bool caughtUp = QTest::qWaitFor([&] { return NoteOns().size() >= before + 16; }, 5000);
        (void)caughtUp;
        const std::vector<double> ons = NoteOns();
        std::vector<double> gaps;
        for (std::size_t i = before + 1; i < ons.size(); ++i) gaps.push_back(ons[i] - ons[i - 1]);
        return gaps;
    }

    static QString Show(const std::vector<double>& gaps)
    {
        QString text;
        for (double g : gaps) text += QString::number(g, 'f', 1) + " ";
        return text;
    }

private slots:
    void theEngineFollowsTheConductor()
    {
        auto w = MakeMainWindow();
        Activate(*w);
        w->DispatchCommand(821);  // output "Capture"
        QCOMPARE(int(w->wDeviceOut), 1);
        TSong* s = MakeBeatSong(*w);
        w->DispatchCommand(CM_DISPLAYCONDUCTOR);
        Settle();
        auto* c = dynamic_cast<TConductorWindow*>(w->ConductorWindow.Get());
        QVERIFY(c);

        // Twice as fast from 3:1:0: eight beats of 250 ms, then eight of 125 ms.
        {
            TTestDialogs d;
            d.ExpectInput("Add to the conductor", "3:1:0 480");
            QTest::keyClick(c->List->Widget(), Qt::Key_Insert);
            Settle();
            QCOMPARE(d.Pending(), size_t(0));
        }
        std::vector<double> gaps = PlayedGaps(*w, *s);
        QVERIFY2(gaps.size() == 15, qPrintable(Show(gaps)));
        // Within the machine's usual lateness; the wrong tempo would be 125 ms off.
        for (std::size_t i = 0; i < gaps.size(); ++i)
            QVERIFY2(std::abs(gaps[i] - (i < 8 ? 250.0 : 125.0)) < 30.0, qPrintable(Show(gaps)));

        // Undone: one tempo again.
        PressUndo(*w);
        QVERIFY(s->GetTempoChanges().empty());
        gaps = PlayedGaps(*w, *s);
        QVERIFY2(gaps.size() == 15, qPrintable(Show(gaps)));
        for (double g : gaps) QVERIFY2(std::abs(g - 250.0) < 30.0, qPrintable(Show(gaps)));

        // A ritardando over bars 2 .. 3 from 240 to 120: beat k of the ramp lasts 60000 / bpm.
        {
            TTestDialogs d;
            d.ExpectDialog("RAMP_DIALOG", [](TDialog& dlg) {
                const std::pair<int, const char*> fields[] = {{201, "2"}, {202, "3"}, {203, "240"}, {204, "120"}};
                for (const auto& [id, text] : fields) {
                    QWidget* e = dlg.ChildWithId(id)->Widget();
                    e->setFocus();
                    QTest::keyClick(e, Qt::Key_A, Qt::ControlModifier);
                    QTest::keyClick(e, Qt::Key_Delete);
                    QTest::keyClicks(e, text);
                }
                QTest::keyClick(dlg.ChildWithId(201)->Widget(), Qt::Key_Return);
                return dlg.Result();
            });
            Click(c->RampButton);
            Settle();
            QCOMPARE(d.Pending(), size_t(0));
        }
        gaps = PlayedGaps(*w, *s);
        QVERIFY2(gaps.size() == 15, qPrintable(Show(gaps)));
        for (std::size_t i = 0; i < gaps.size(); ++i) {
            // Gap i runs from beat i to beat i + 1 at the tempo of beat i.
            const double bpm = i < 4 || i >= 12 ? 240.0 : 240.0 - 120.0 * double(i - 4) / 7.0;
            QVERIFY2(std::abs(gaps[i] - 60000.0 / bpm) < 30.0,
                     qPrintable(QString("gap %1: ").arg(i) + Show(gaps)));
        }
        s->ClearFileModify();
    }
};

int main(int argc, char** argv)
{
    setenv("ZELMORA_SOUNDFONT", "/nonexistent.sf2", 1);
    setenv("ZELMORA_MIDI_CAPTURE", Capture().c_str(), 1);
    TestApplication();
    int status = 0;
    {
        ConductorPlayTest t;
        status |= QTest::qExec(&t, argc, argv);
    }
    EndTestApplication();
    mm::ReleaseSystemDevices();
    return status;
}

#include "conductor_play_tests.moc"
