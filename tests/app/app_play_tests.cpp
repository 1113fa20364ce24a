// End to end with the song library's engine and the system's device list with the virtual
// devices switched on: the Devices menu they make, then a file opened, played to "Capture"
// from the tape panel, the position display following, and the end reported by PM_STOP.
#include <QElapsedTimer>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "app_test_support.h"
#include "mm/devices.h"
#include "newres.h"
#include "frame/seq_messages.h"
#include "songcore/songcore.h"
#include "frame/tape.h"

namespace {
// The main window with a record of the PM_STOP messages it handled.
class TSpyWindow : public TSeqWindow {
public:
    TSpyWindow() : TSeqWindow("Zelmora") {}
    const TMessageMap& MessageMap() const override
    {
        static const TMessageMap map = TMessageMap(&TSeqWindow::MessageMap())
                                           .Message(PM_STOP, &TSpyWindow::Stopped)
                                           .Message(PM_RECORDNOTE, &TSpyWindow::RecordedNote);
        return map;
    }
    void RecordedNote(TMessage& m)
    {
        ++recordedNotes;
        PMRecordNote(m);
    }
    int recordedNotes = 0;
    void Stopped(TMessage& m)
    {
        stops.push_back(m.LParam);
        PMStop(m);
    }
    std::vector<LPARAM> stops;
};

std::string Capture() { return TempPath("capture.txt"); }

// The messages in the capture file, without their times.
std::vector<std::string> CaptureLines()
{
    std::vector<std::string> lines;
    std::ifstream in(Capture());
    for (std::string line; std::getline(in, line);)
        if (line.find(' ') != std::string::npos) lines.push_back(line.substr(line.find(' ') + 1));
    return lines;
}
}  // namespace

class PlayTest : public QObject {
    Q_OBJECT

private slots:
    void devicesMenuWithTheVirtualDevices()
    {
        auto w = MakeMainWindow();
        TMenu dev = w->GetMenu().GetSubMenu(MENU_DEVICES);
        TMenu out = dev.GetSubMenu(2), inp = dev.GetSubMenu(0), mon = dev.GetSubMenu(1);
        QCOMPARE(out.GetItemCount(), 2);  // no SoundFont: no built-in synth
        QCOMPARE(out.GetItemText(0), std::string("Capture"));
        QCOMPARE(out.GetItemId(0), 821);
        QVERIFY(out.IsPositionChecked(0));
        QCOMPARE(out.GetItemText(1), std::string("Loopback"));
        QCOMPARE(mon.GetItemText(0), std::string("&None"));
        QCOMPARE(mon.GetItemId(1), 812);
        QCOMPARE(inp.GetItemCount(), 3);
        QCOMPARE(inp.GetItemText(0), std::string("Replay"));
        QCOMPARE(inp.GetItemText(1), std::string("Loopback"));
        QVERIFY(inp.IsPositionChecked(1));
        // The computer keyboard after the ports, not chosen at first.
        QCOMPARE(inp.GetItemText(2), std::string("Computer keyboard"));
        QCOMPARE(inp.GetItemId(2), 802);
        QVERIFY(!inp.IsPositionChecked(2));
        QCOMPARE(int(w->wDeviceOut), 1);
        QCOMPARE(int(w->wDeviceInp), 1);
    }

    void playsAFileToCaptureFromTheTapePanel()
    {
        const std::string path = TempPath("short.mid");
        std::ofstream(path, std::ios::binary) << ShortSong();
        auto w = std::make_unique<TSpyWindow>();
        {
            TTestDialogs d;
            d.ExpectDialog("ABOUT_DIALOG", [](TDialog&) { return IDOK; }).ExpectFile(false, path);
            w->Create();
            Settle();
            w->DispatchCommand(CM_FILEOPEN);
        }
        QVERIFY(w->Song());
        QCOMPARE(int(w->Song()->GetBarsNum()), 2);
        w->DispatchCommand(821);  // Capture
        QCOMPARE(int(w->wDeviceOut), 1);
        TTapeDialog* tape = w->TapeDialog;
        tape->DispatchNotify(nullptr, IDC_TAPE_PLAY, BN_CLICKED);
        QStringList shown;
        QElapsedTimer clock;
        clock.start();
        // Until the end is reported (a generous limit: two seconds of music, on a loaded machine
        // or under a sanitizer).
        while (w->stops.empty() && clock.elapsed() < 60000) {
            QTest::qWait(20);
            const QString text = QString::fromStdString(tape->Clock->GetText());
            if (shown.isEmpty() || shown.last() != text) shown << text;
        }
        QCOMPARE(w->stops.size(), size_t(1));
        QVERIFY2(shown.contains("1:2:0") && shown.contains("2:1:0") && shown.contains("2:4:0"),
                 qPrintable(shown.join(' ')));
        QVERIFY(!w->Song()->IsPlaying());
        QVERIFY(clock.elapsed() > 1500);
        // Every note reached the capture device, switched on and off, in order: each of the
        // eight notes (the track was given no program, so none is sent). The capture writes its
        // lines on a thread of its own, so wait for the last one.
        std::vector<std::string> want;
        for (int i = 0; i < 8; ++i) {
            char on[16], off[16];
            std::snprintf(on, sizeof on, "90 %02X 64", 60 + i);
            std::snprintf(off, sizeof off, "80 %02X 00", 60 + i); // the file's note-off
            want.push_back(on);
            want.push_back(off);
        }
        std::vector<std::string> got;
        QTRY_VERIFY_WITH_TIMEOUT((got = CaptureLines(), got.size() >= want.size()), 30000);
        QCOMPARE(got, want);
    }

    void recordsFromTheInputIntoANewTrack()
    {
        auto w = std::make_unique<TSpyWindow>();
        {
            TTestDialogs d;
            d.ExpectDialog("ABOUT_DIALOG", [](TDialog&) { return IDOK; })
                .ExpectInput("New Song", "96")
                .ExpectInput("New Song", "4");
            w->Create();
            Settle();
            w->DispatchCommand(800);  // input Replay
            // Record without a song: File New first, then the recording starts.
            w->TapeDialog->DispatchNotify(nullptr, IDC_TAPE_RECORD, BN_CLICKED);
            Settle();
        }
        QVERIFY(w->Song());
        QCOMPARE(w->Song()->GetTracksNum(), 1);
        QVERIFY(QTest::qWaitFor([&] { return w->Song()->IsRecording(); }, 20000));
        // Stop once both notes of the input have been recorded.
        QVERIFY(QTest::qWaitFor([&] { return w->recordedNotes >= 2; }, 30000));
        w->TapeDialog->DispatchNotify(nullptr, IDC_TAPE_STOP, BN_CLICKED);
        QVERIFY(QTest::qWaitFor([&] { return !w->stops.empty() && !w->Song()->IsRecording(); }, 30000));
        QCOMPARE(w->Song()->GetTracksNum(), 2);
        QCOMPARE(w->Song()->IsFileModified(), 1);
        // The take's notes start in its first bar.
        const TBar* first = w->Song()->GetTrack(1)->GetFirst();
        QVERIFY(first && !first->HasNoEvent());
        w->Song()->ClearFileModify();
    }
};

int main(int argc, char** argv)
{
    setenv("ZELMORA_SOUNDFONT", "/nonexistent.sf2", 1);
    setenv("ZELMORA_MIDI_CAPTURE", Capture().c_str(), 1);
    setenv("ZELMORA_MIDI_LOOPBACK", "1", 1);
    const std::string replay = TempPath("replay.txt");
    // Notes played on the input through its first bar (2 s): the input starts as the recording
    // is set up, and what comes before the song's first step is not recorded; on a loaded
    // machine that step may come late, and the test needs any two notes.
    std::ofstream(replay) << "# notes played on the input\n100 90 3C 64\n300 80 3C 00\n400 90 40 64\n600 80 40 00\n"
                             "900 90 43 64\n1100 80 43 00\n1200 90 48 64\n1400 80 48 00\n1500 90 4C 64\n1700 80 4C 00\n";
    setenv("ZELMORA_MIDI_REPLAY", replay.c_str(), 1);
    TestApplication();
    PlayTest t;
    const int status = QTest::qExec(&t, argc, argv);
    EndTestApplication();
    mm::ReleaseSystemDevices();
    return status;
}

#include "app_play_tests.moc"
