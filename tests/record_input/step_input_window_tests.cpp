// Step input in the note window (the computer keyboard and "Replay" as its input, real key
// presses, the cursor, rests, Backspace and Undo; refused while the song plays) and input
// quantize of a recording from "Replay", with the real engine and "Capture".
#include "record_input_support.h"

class StepInputTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        std::remove(SettingsPath().c_str());
        RemoveCapture();
    }

    void stepInputOfAScaleAndAChordWithARest()
    {
        auto w = MainWindow();
        MakeSong(*w, 96, 4, 2);
        w->DispatchCommand(CommandOfInput(mm::kComputerKeyboardName));
        TNoteWindow* nw = DisplayNotes(*w, 0);
        QVERIFY(nw);
        nw->SendMessage(WM_COMMAND, CM_NOTE_SNAP_FIRST + 3);  // 1/4
        QCOMPARE(SnapLabel(nw->Snap), std::string("1/4"));
        ViewSurface(*nw)->setFocus();
        nw->NoteViewWindow->Widget()->setFocus();
        QTRY_VERIFY(QApplication::focusWidget() != nullptr);
        Strike(Qt::Key_I);  // step input on
        QVERIFY(nw->StepInputOn());
        QCOMPARE(nw->StepCursor(), 0L);
        TTrack* t = w->Song()->GetTrack(0);
        const std::size_t history = w->History.UndoSteps();
        // C major, a quarter note a key.
        const Qt::Key scale[] = {Qt::Key_Z, Qt::Key_X, Qt::Key_C, Qt::Key_V, Qt::Key_B, Qt::Key_N, Qt::Key_M, Qt::Key_Q};
        std::size_t entered = 0;
        for (Qt::Key k : scale) {
            Strike(k);
            ++entered;
            QTRY_VERIFY_WITH_TIMEOUT(NotesOf(t).size() >= entered, 20000);
        }
        QCOMPARE(nw->StepCursor(), 8 * 96L);
        // A chord (C E G: all down before the first release), a rest, then C an octave up.
        Key(Qt::Key_Z, true);
        Key(Qt::Key_C, true);
        Key(Qt::Key_B, true);
        Key(Qt::Key_C, false);
        Key(Qt::Key_Z, false);
        Key(Qt::Key_B, false);
        QTRY_VERIFY_WITH_TIMEOUT(NotesOf(t).size() >= 11, 20000);
        Strike(Qt::Key_Tab);
        QCOMPARE(nw->StepCursor(), 10 * 96L);
        Strike(Qt::Key_Q);
        QTRY_VERIFY_WITH_TIMEOUT(NotesOf(t).size() >= 12, 20000);
        QCOMPARE(nw->StepCursor(), 11 * 96L);
        std::vector<TNoteData> want;
        const int pitches[] = {60, 62, 64, 65, 67, 69, 71, 72};
        for (int i = 0; i < 8; ++i) want.push_back({i * 96, 96, pitches[i], 100});
        for (int p : {60, 64, 67}) want.push_back({8 * 96, 96, p, 100});
        want.push_back({10 * 96, 96, 72, 100});
        QCOMPARE(NotesOf(t), want);
        QCOMPARE(t->GetBarsNum(), Ticks(3));  // the track grew a bar for the last step
        if (const char* dir = std::getenv("ZELMORA_SCREENSHOT_DIR")) {
            Settle();
            QScreen* screen = w->Frame()->screen();
            screen->grabWindow(0).save(QString::fromStdString(std::string(dir) + "/step-input.png"));
        }
        // Each note or chord was one step of history; the rest none.
        QCOMPARE(w->History.UndoSteps(), history + 10);
        // Backspace takes the last step back, then the rest.
        Strike(Qt::Key_Backspace);
        QCOMPARE(NotesOf(t).size(), std::size_t(11));
        QCOMPARE(nw->StepCursor(), 10 * 96L);
        Strike(Qt::Key_Backspace);
        QCOMPARE(nw->StepCursor(), 9 * 96L);
        QCOMPARE(NotesOf(t).size(), std::size_t(11));
        // Undo: the Backspace, then the C, then the whole chord at once.
        w->DispatchCommand(CM_EDITUNDO);
        QCOMPARE(NotesOf(t).size(), std::size_t(12));
        w->DispatchCommand(CM_EDITUNDO);
        QCOMPARE(NotesOf(t).size(), std::size_t(11));
        w->DispatchCommand(CM_EDITUNDO);
        QCOMPARE(NotesOf(t).size(), std::size_t(8));
        nw->NoteViewWindow->Widget()->setFocus();
        QTRY_VERIFY(FocusIsWithin(*nw));
        Strike(Qt::Key_I);  // off: the input closes
        QVERIFY(!nw->StepInputOn());
        QVERIFY(!mm::ComputerKeyboardListening());
        w->Song()->ClearFileModify();
    }

    void stepInputEndsWhenTheSongPlays()
    {
        auto w = MainWindow();
        MakeSong(*w, 96, 4, 2);
        w->DispatchCommand(CommandOfInput(mm::kComputerKeyboardName));
        TNoteWindow* nw = DisplayNotes(*w, 0);
        QVERIFY(nw);
        nw->SendMessage(WM_COMMAND, CM_NOTE_STEPINPUT);
        QVERIFY(nw->StepInputOn());
        ClickTape(*w, IDC_TAPE_PLAY);
        QTRY_VERIFY_WITH_TIMEOUT(w->Song()->IsPlaying(), 20000);
        QVERIFY(!nw->StepInputOn());
        // Turning it on while the song plays is refused, and says why.
        {
            TTestDialogs d;
            d.ExpectMessageBox(SongEditRefusalText(TEditBlock::Playing), IDOK, "Song Is Playing");
            nw->SendMessage(WM_COMMAND, CM_NOTE_STEPINPUT);
            QTRY_COMPARE_WITH_TIMEOUT(d.Pending(), size_t(0), 5000);
        }
        QVERIFY(!nw->StepInputOn());
        ClickTape(*w, IDC_TAPE_STOP);
        QTRY_VERIFY_WITH_TIMEOUT(!w->Song()->IsPlaying(), 20000);
        w->Song()->ClearFileModify();
    }

    void stepInputFromAMidiInput()
    {
        // "Replay" plays C D E with an ending chord: C and E taken as one step.
        auto w = MainWindow();
        MakeSong(*w, 96, 4, 2);
        w->DispatchCommand(CommandOfInput("Replay"));
        TNoteWindow* nw = DisplayNotes(*w, 0);
        QVERIFY(nw);
        nw->SendMessage(WM_COMMAND, CM_NOTE_SNAP_FIRST + 4);  // 1/8
        nw->SendMessage(WM_COMMAND, CM_NOTE_STEPINPUT);
        QVERIFY(nw->StepInputOn());
        TTrack* t = w->Song()->GetTrack(0);
        QTRY_VERIFY_WITH_TIMEOUT(NotesOf(t).size() >= 5, 20000);
        nw->SendMessage(WM_COMMAND, CM_NOTE_STEPINPUT);
        const std::vector<TNoteData> want = {{0, 48, 60, 100}, {48, 48, 62, 90}, {96, 48, 64, 80},
                                             {144, 48, 60, 70}, {144, 48, 64, 70}};
        QCOMPARE(NotesOf(t), want);
        w->Song()->ClearFileModify();
    }

    void inputQuantizeLandsOnTheGridAndUndoGivesTheRawTake()
    {
        auto w = MainWindow();
        MakeSong(*w, 96, 4, 4);
        w->DispatchCommand(CommandOfInput("Replay"));
        w->DispatchCommand(CM_INPUTQUANTIZE + 1);  // 1/4
        QCOMPARE(ReadSettings(SettingsPath()).settings.inputQuantize, std::string("1/4"));
        const std::size_t history = w->History.UndoSteps();
        ClickTape(*w, IDC_TAPE_RECORD);
        QTRY_VERIFY_WITH_TIMEOUT(w->Song()->IsRecording(), 20000);
        // The replayed notes: the Replay file's last note ends at 2 s.
        QTRY_VERIFY_WITH_TIMEOUT(w->recorded >= 5, 30000);
        StopRecording(*w);
        TSong* s = w->Song();
        QCOMPARE(s->GetTracksNum(), 2);
        QCOMPARE(w->History.UndoSteps(), history + 2);  // the take, then its quantize
        const std::vector<TNoteData> quantized = NotesOf(s->GetTrack(1), false);
        w->DispatchCommand(CM_EDITUNDO);
        Settle();
        QCOMPARE(s->GetTracksNum(), 2);
        const std::vector<TNoteData> raw = NotesOf(s->GetTrack(1), false);
        QCOMPARE(raw.size(), quantized.size());
        QVERIFY(raw.size() >= 3);
        // Each start moved to the nearest quarter (of two equally near, the later); pitches,
        // lengths and velocities as played.
        bool someOffGrid = false;
        std::vector<TNoteData> want;
        for (const TNoteData& n : raw) {
            want.push_back({(n.start + 48) / 96 * 96, n.duration, n.pitch, n.velocity});
            someOffGrid = someOffGrid || n.start % 96 != 0;
        }
        const auto order = [](const TNoteData& a, const TNoteData& b) {
            return std::tie(a.start, a.pitch) < std::tie(b.start, b.pitch);
        };
        std::vector<TNoteData> got = quantized;
        std::sort(want.begin(), want.end(), order);
        std::sort(got.begin(), got.end(), order);
        const auto text = [](const std::vector<TNoteData>& v) {
            std::string t;
            for (const TNoteData& n : v)
                t += std::to_string(n.start) + "+" + std::to_string(n.duration) + ":" + std::to_string(n.pitch) + "/" +
                     std::to_string(n.velocity) + " ";
            return t;
        };
        QCOMPARE(QString::fromStdString(text(got)), QString::fromStdString(text(want)));
        QVERIFY(someOffGrid);
        w->DispatchCommand(CM_EDITUNDO);
        Settle();
        QCOMPARE(s->GetTracksNum(), 1);
        s->ClearFileModify();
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
    StepInputTest t;
    const int status = QTest::qExec(&t, argc, argv);
    EndTestApplication();
    mm::ReleaseSystemDevices();
    return status;
}

#include "step_input_window_tests.moc"
