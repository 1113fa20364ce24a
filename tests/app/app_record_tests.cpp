// Recording on a machine with a MIDI input and no output (the virtual input "Replay", a
// SoundFont that does not exist and no "Capture"): the playback a recording runs on cannot
// start, so the recording ends at once, says so, stores nothing and leaves no window behind;
// the song can then be edited and Stop and Record do no harm.
#include <cstdlib>
#include <fstream>

#include "app_test_support.h"
#include "frame/device_problems.h"
#include "frame/tape.h"
#include "mm/devices.h"
#include "newres.h"
#include "songcore/songcore.h"
#include "ui/menu.h"

namespace {
const std::string kNoOutput =
    "No MIDI output was found, so the song cannot be played. The built-in synth needs a SoundFont "
    "and an audio output: start a sound server or a JACK server, or set ZELMORA_AUDIO_WAV to play "
    "into a file, then start Zelmora again.";

// A real click on a button of the tape panel.
void ClickTape(TSeqWindow& w, int id)
{
    TWindow* b = w.TapeDialog->ChildWithId(id);
    QVERIFY(b);
    QTest::mouseClick(b->Widget(), Qt::LeftButton, {}, b->Widget()->rect().center());
}

// Every window the main window keeps for the song's tracks, the recording's slot included.
int NoteWindows(TSeqWindow& w)
{
    int n = 0;
    for (int i = 0; w.Song() && i <= w.Song()->GetTracksNum(); ++i) n += w.NoteWindowOf(i) != nullptr;
    return n;
}
}  // namespace

class RecordTest : public QObject {
    Q_OBJECT

private slots:
    void aRecordingWithoutOutputEndsCleanly()
    {
        auto w = MakeMainWindow();
        TMenu dev = w->GetMenu().GetSubMenu(MENU_DEVICES);
        QCOMPARE(dev.GetSubMenu(2).GetItemText(0), std::string("(no MIDI output found)"));
        QCOMPARE(dev.GetSubMenu(0).GetItemText(0), std::string("Replay"));
        w->DispatchCommand(800);  // input Replay
        {
            TTestDialogs d;
            d.ExpectInput("New Song", "96").ExpectInput("New Song", "4");
            d.ExpectMessageBox(kNoOutput + " Nothing was recorded.\n\nWhy: " + NoDevicesReason() + ".", IDOK, "Zelmora");
            ClickTape(*w, IDC_TAPE_RECORD);
            Settle();
            QTRY_COMPARE_WITH_TIMEOUT(d.Pending(), size_t(0), 5000);
            Settle();
        }
        TSong* s = w->Song();
        QVERIFY(s);
        QVERIFY(!s->IsRecording());
        QVERIFY(!s->IsPlaying());
        QVERIFY(!s->GetRecordTrack());
        QCOMPARE(NoteWindows(*w), 0);
        QCOMPARE(s->GetTracksNum(), 1);
        // The song is free again: a track appended, then Stop, Undo and Redo.
        w->DispatchCommand(CM_APPENDTRACK);
        Settle();
        QCOMPARE(s->GetTracksNum(), 2);
        ClickTape(*w, IDC_TAPE_STOP);
        Settle();
        QCOMPARE(s->GetTracksNum(), 2);
        w->DispatchCommand(CM_EDITUNDO);
        Settle();
        QCOMPARE(s->GetTracksNum(), 1);
        w->DispatchCommand(CM_EDITREDO);
        Settle();
        QCOMPARE(s->GetTracksNum(), 2);
        QVERIFY(!s->GetTrack(2));
        // Recording again ends the same way.
        {
            TTestDialogs d;
            d.ExpectMessageBox(kNoOutput + " Nothing was recorded.\n\nWhy: " + NoDevicesReason() + ".", IDOK, "Zelmora");
            ClickTape(*w, IDC_TAPE_RECORD);
            Settle();
            QTRY_COMPARE_WITH_TIMEOUT(d.Pending(), size_t(0), 5000);
            Settle();
        }
        QVERIFY(!s->IsRecording());
        QCOMPARE(NoteWindows(*w), 0);
        QCOMPARE(s->GetTracksNum(), 2);
        s->ClearFileModify();
    }
};

int main(int argc, char** argv)
{
    setenv("ZELMORA_SOUNDFONT", "/nonexistent.sf2", 1);
    unsetenv("ZELMORA_MIDI_CAPTURE");
    unsetenv("ZELMORA_MIDI_LOOPBACK");
    unsetenv("ZELMORA_AUDIO_WAV");
    const std::string replay = TempPath("replay.txt");
    std::ofstream(replay) << "# notes played on the input\n100 90 3C 64\n300 80 3C 00\n400 90 40 64\n600 80 40 00\n";
    setenv("ZELMORA_MIDI_REPLAY", replay.c_str(), 1);
    TestApplication();
    RecordTest t;
    const int status = QTest::qExec(&t, argc, argv);
    EndTestApplication();
    mm::ReleaseSystemDevices();
    return status;
}

#include "app_record_tests.moc"
