// The window program with the real engine, the virtual devices "Replay" (input) and "Capture"
// (output and monitor) and the "Computer keyboard" input driven by real key presses on Qt's
// offscreen platform: the settings file choosing devices by name, a scale played on the
// computer keyboard into a recording, auto-repeat, a text field that keeps its keys, losing the
// focus, step input in the note window, and input quantize of a recording from "Replay".
#include <QApplication>
#include <QLineEdit>
#include <QScreen>
#include <QtTest>
#include <algorithm>
#include <cstdlib>
#include <tuple>
#include <filesystem>
#include <fstream>
#include <regex>

#include "app.h"
#include "app_test_support.h"
#include "editors/history/song_edit.h"
#include "editors/notes/note_menu.h"
#include "editors/notes/note_open.h"
#include "editors/notes/note_view.h"
#include "mm/devices.h"
#include "mm/keyboard_input.h"
#include "newres.h"
#include "notes_test_support.h"
#include "songcore/songcore.h"
#include "songcore/track_notes.h"
#include "frame/tape.h"
#include "ui/key_hook.h"
#include "ui/menu.h"

namespace {
std::string Capture() { return TempPath("capture.txt"); }

// The note-ons (status 9n) and note-offs (8n, or 9n with velocity 0) in the capture file, as
// "on 3C" / "off 3C", in order.
std::vector<std::string> CapturedNotes()
{
    std::vector<std::string> got;
    std::ifstream in(Capture());
    static const std::regex note(R"(^\d+ ([89])[0-9A-Fa-f] ([0-9A-Fa-f]{2}) ([0-9A-Fa-f]{2}))");
    for (std::string line; std::getline(in, line);) {
        std::smatch m;
        if (!std::regex_search(line, m, note)) continue;
        std::string pitch = m[2].str();
        for (char& c : pitch) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        const bool on = m[1].str() == "9" && m[3].str() != "00";
        got.push_back((on ? "on " : "off ") + pitch);
    }
    return got;
}

// The main window, counting the recorded notes it passes on.
class TRecMain : public TNotesMain {
public:
    const TMessageMap& MessageMap() const override
    {
        static const TMessageMap map = TMessageMap(&TNotesMain::MessageMap()).Message(PM_RECORDNOTE, &TRecMain::Recorded);
        return map;
    }
    void Recorded(TMessage& m)
    {
        ++recorded;
        PMRecordNote(m);
    }
    int recorded = 0;
};

std::unique_ptr<TRecMain> MainWindow()
{
    TestApplication();
    auto w = std::make_unique<TRecMain>();
    {
        TTestDialogs dialogs;
        dialogs.ExpectDialog("ABOUT_DIALOG", [](TDialog&) { return IDOK; });
        if (!w->Create()) QTest::qFail("main window not created", __FILE__, __LINE__);
        Settle();
    }
    w->Frame()->activateWindow();
    (void)QTest::qWaitFor([] { return QApplication::activeWindow() != nullptr; }, 5000);
    return w;
}

// The widget a key goes to: the one with the focus, else the active window.
QWidget* KeyTarget()
{
    QWidget* t = QApplication::focusWidget();
    return t ? t : QApplication::activeWindow();
}

// A real key press or release as the platform delivers it (autoRepeat: made by the key's
// auto-repeat).
void Key(Qt::Key key, bool press, bool autoRepeat = false)
{
    QWidget* t = KeyTarget();
    QVERIFY(t);
    const QString text = key < 0x7f ? QString(QChar(key)).toLower() : QString();
    QTest::simulateEvent(t, press, key, Qt::NoModifier, text, autoRepeat);
}

void Strike(Qt::Key key)
{
    Key(key, true);
    Key(key, false);
}

void ClickTape(TSeqWindow& w, int id)
{
    TWindow* b = w.TapeDialog->ChildWithId(id);
    QVERIFY(b);
    QTest::mouseClick(b->Widget(), Qt::LeftButton, {}, b->Widget()->rect().center());
}

int CommandOfInput(const std::string& name)
{
    const int id = mm::Devices().FindInput(name);
    return id >= 0 ? DeviceCommand(TDeviceGroup::Input, static_cast<std::uint16_t>(id)) : -1;
}

// Recording on the computer keyboard (monitor "Capture") into a song of 4 bars; returns once
// it runs.
void StartKeyboardRecording(TNotesMain& w)
{
    MakeSong(w, 96, 4, 4);
    w.DispatchCommand(CommandOfInput(mm::kComputerKeyboardName));
    w.DispatchCommand(DeviceCommand(TDeviceGroup::Monitor, 2));  // Capture
    QVERIFY(w.KeyboardChosen());
    ClickTape(w, IDC_TAPE_RECORD);
    QTRY_VERIFY_WITH_TIMEOUT(w.Song()->IsRecording() && w.Song()->IsPlaying() && mm::ComputerKeyboardListening(), 20000);
    // Keys go to the main window again (the recording's note window took the focus).
    w.Frame()->activateWindow();
    QTRY_VERIFY(QApplication::activeWindow() != nullptr);
}

void StopRecording(TNotesMain& w)
{
    ClickTape(w, IDC_TAPE_STOP);
    QTRY_VERIFY_WITH_TIMEOUT(!w.Song()->IsRecording() && !w.Song()->IsPlaying(), 20000);
    Settle();
}

std::vector<TNoteData> NotesOf(const TTrack* t, bool skipMarkers = true)
{
    std::vector<TNoteData> out;
    if (!t) return out;
    for (const TNoteAt& n : TrackNotes(*t))
        if (!skipMarkers || n.data.duration > 1) out.push_back(n.data);  // MakeSong's one-tick note keeps the bars
    return out;
}

std::vector<int> Pitches(const std::vector<TNoteData>& notes)
{
    std::vector<int> p;
    for (const TNoteData& n : notes) p.push_back(n.pitch);
    return p;
}

void RemoveCapture() { std::remove(Capture().c_str()); }
}  // namespace

class RecordInputTest : public QObject {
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
    RecordInputTest t;
    const int status = QTest::qExec(&t, argc, argv);
    EndTestApplication();
    mm::ReleaseSystemDevices();
    return status;
}

#include "record_input_window_tests.moc"
