// The window program with the real engine, the virtual devices "Replay" (input) and "Capture"
// (output and monitor) and the "Computer keyboard" input driven by real key presses on Qt's
// offscreen platform: the settings file choosing devices by name, a scale played on the
// computer keyboard into a recording, auto-repeat, a text field that keeps its keys, losing the
// focus.
#include "record_input_support.h"

class KeyboardInputTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        std::remove(SettingsPath().c_str());
        RemoveCapture();
    }

    void settingsChooseDevicesByNameAndRemember()
    {
        TestApplication();
        std::filesystem::create_directories(std::filesystem::path(SettingsPath()).parent_path());
        {
            std::ofstream out(SettingsPath());
            out << "input=Computer keyboard\noutput=Capture\nmonitor=Gone Synth\nkeyboard-octave=5\nnonsense\n";
        }
        QVERIFY(std::filesystem::exists(SettingsPath()));
        auto w = MainWindow();
        // The Input pop-up: the ports, then the computer keyboard (not the default).
        TMenu inp = w->GetMenu().GetSubMenu(MENU_DEVICES).GetSubMenu(0);
        QCOMPARE(inp.GetItemText(0), std::string("Replay"));
        QCOMPARE(inp.GetItemText(inp.GetItemCount() - 1), std::string(mm::kComputerKeyboardName));
        // Not the default input (the last port), but the one named.
        QCOMPARE(int(w->wDeviceInp), mm::Devices().FindInput(mm::kComputerKeyboardName));
        QVERIFY(w->KeyboardChosen());
        QCOMPARE(int(w->wDeviceOut), mm::Devices().FindOutput("Capture") + 1);
        QCOMPARE(int(w->wDeviceMon), 0);  // the monitor named is gone: none
        QCOMPARE(w->Keyboard.Octave(), 5);
        // Chosen in the menu: written at once, by name.
        w->DispatchCommand(CommandOfInput("Replay"));
        const TSettingsRead r = ReadSettings(SettingsPath());
        QCOMPARE(r.problem, std::string());
        QCOMPARE(r.settings.input, std::string("Replay"));
        QCOMPARE(r.settings.output, std::string("Capture"));
        QCOMPARE(r.settings.keyboardOctave, 5);
    }

    void aScaleOnTheComputerKeyboardIsRecorded()
    {
        auto w = MainWindow();
        StartKeyboardRecording(*w);
        const Qt::Key scale[] = {Qt::Key_Z, Qt::Key_X, Qt::Key_C, Qt::Key_V, Qt::Key_B, Qt::Key_N, Qt::Key_M, Qt::Key_Q};
        std::size_t echoed = 0;
        for (Qt::Key k : scale) {
            Strike(k);
            // The monitor echoes each note as the engine takes it: wait for its end.
            echoed += 2;
            QTRY_VERIFY_WITH_TIMEOUT(CapturedNotes().size() >= echoed, 20000);
        }
        StopRecording(*w);
        TSong* s = w->Song();
        QCOMPARE(s->GetTracksNum(), 2);
        const std::vector<TNoteData> take = NotesOf(s->GetTrack(1), false);
        QCOMPARE(Pitches(take), (std::vector<int>{60, 62, 64, 65, 67, 69, 71, 72}));
        for (const TNoteData& n : take) QCOMPARE(n.velocity, 100);
        const std::vector<std::string> want = {"on 3C", "off 3C", "on 3E", "off 3E", "on 40", "off 40", "on 41", "off 41",
                                               "on 43", "off 43", "on 45", "off 45", "on 47", "off 47", "on 48", "off 48"};
        QCOMPARE(CapturedNotes(), want);
        // The recording is undone in one step.
        w->DispatchCommand(CM_EDITUNDO);
        Settle();
        QCOMPARE(s->GetTracksNum(), 1);
        s->ClearFileModify();
    }

    void heldKeysWithAutoRepeatSendOneNoteOnEach()
    {
        auto w = MainWindow();
        StartKeyboardRecording(*w);
        Key(Qt::Key_Z, true);
        Key(Qt::Key_C, true);
        for (int i = 0; i < 10; ++i) {
            // The platform's auto-repeat: a release and a press, both marked.
            Key(Qt::Key_Z, false, true);
            Key(Qt::Key_Z, true, true);
            Key(Qt::Key_C, false, true);
            Key(Qt::Key_C, true, true);
        }
        // Octave up while held, then the releases: each ends the note its press began.
        Strike(Qt::Key_Equal);
        Key(Qt::Key_Z, false);
        Key(Qt::Key_C, false);
        QTRY_VERIFY_WITH_TIMEOUT(CapturedNotes().size() >= 4, 20000);
        StopRecording(*w);
        QCOMPARE(CapturedNotes(), (std::vector<std::string>{"on 3C", "on 40", "off 3C", "off 40"}));
        QCOMPARE(Pitches(NotesOf(w->Song()->GetTrack(1), false)), (std::vector<int>{60, 64}));
        QCOMPARE(w->Keyboard.Octave(), 5);
        w->Song()->ClearFileModify();
    }

    void aTextFieldKeepsItsKeysAndLosingTheFocusEndsHeldNotes()
    {
        auto w = MainWindow();
        StartKeyboardRecording(*w);
        // A text field of the program: what is typed there plays nothing.
        QLineEdit field(w->Frame());
        field.show();
        field.setFocus();
        QTRY_VERIFY(QApplication::focusWidget() == &field);
        for (Qt::Key k : {Qt::Key_Z, Qt::Key_X, Qt::Key_C, Qt::Key_Q}) Strike(k);
        QCOMPARE(field.text(), QString("zxcq"));
        field.clearFocus();
        field.hide();
        w->Frame()->setFocus();
        // Z held, then the program loses the focus: the note ends.
        Key(Qt::Key_Z, true);
        QTRY_VERIFY_WITH_TIMEOUT(CapturedNotes().size() >= 1, 20000);
        QApplicationStateChangeEvent inactive(Qt::ApplicationInactive);
        QApplication::sendEvent(qApp, &inactive);
        QTRY_VERIFY_WITH_TIMEOUT(CapturedNotes().size() >= 2, 20000);
        Key(Qt::Key_Z, false);  // its release sends nothing more
        StopRecording(*w);
        QCOMPARE(CapturedNotes(), (std::vector<std::string>{"on 3C", "off 3C"}));
        QCOMPARE(Pitches(NotesOf(w->Song()->GetTrack(1), false)), (std::vector<int>{60}));
        w->Song()->ClearFileModify();
    }
};

int main(int argc, char** argv)
{
    setenv("ZELMORA_SOUNDFONT", "/nonexistent.sf2", 1);
    setenv("ZELMORA_MIDI_CAPTURE", Capture().c_str(), 1);
    unsetenv("ZELMORA_MIDI_LOOPBACK");
    unsetenv("ZELMORA_AUDIO_WAV");
    // Played on the input once it starts: three notes a little after the beats at 120 a minute
    // (96 ticks in 500 ms), then C and E together as a chord.
    const std::string replay = TempPath("replay.txt");
    std::ofstream(replay) << "560 90 3C 64\n700 80 3C 00\n1060 90 3E 5A\n1200 80 3E 00\n1560 90 40 50\n1700 80 40 00\n"
                             "1900 90 3C 46\n1910 90 40 46\n2000 80 3C 00\n2010 80 40 00\n";
    setenv("ZELMORA_MIDI_REPLAY", replay.c_str(), 1);
    TestApplication();
    KeyboardInputTest t;
    const int status = QTest::qExec(&t, argc, argv);
    EndTestApplication();
    mm::ReleaseSystemDevices();
    return status;
}

#include "record_input_window_tests.moc"
