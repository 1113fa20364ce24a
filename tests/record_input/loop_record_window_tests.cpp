// The window program with the real engine, "Replay" as the input and "Capture" as the output:
// the loop range set from the bar window's selection (a real drag and the Bars menu's
// command), a seamless loop (every note of three passes on "Capture" at its time), cycle
// recording of three passes in each mode, punch in and out between bars 3 and 5, each
// recording undone in one step, and a new take refused at 64 tracks.
#include <map>

#include "bars_test_support.h"
#include "editors/bars/bar_panes.h"
#include "record_input_support.h"
#include "ui/scripted_provider.h"

namespace {
// One line of the capture file: microseconds, status, key, velocity.
struct TCaptured {
    long long micros;
    int status, key, velocity;
};

std::vector<TCaptured> CapturedNoteLines()
{
    std::vector<TCaptured> got;
    std::ifstream in(Capture());
    static const std::regex note(R"(^(\d+) ([89][0-9A-Fa-f]) ([0-9A-Fa-f]{2}) ([0-9A-Fa-f]{2}))");
    for (std::string line; std::getline(in, line);) {
        std::smatch m;
        if (!std::regex_search(line, m, note)) continue;
        got.push_back(TCaptured{std::stoll(m[1]), std::stoi(m[2], nullptr, 16), std::stoi(m[3], nullptr, 16),
                                std::stoi(m[4], nullptr, 16)});
    }
    return got;
}

bool IsOn(const TCaptured& c) { return (c.status & 0xF0) == 0x90 && c.velocity > 0; }

void WriteReplay(const std::string& text) { std::ofstream(TempPath("replay.txt")) << text; }

void UseDevices(TSeqWindow& w)
{
    w.DispatchCommand(CommandOfInput("Replay"));
    w.DispatchCommand(DeviceCommand(TDeviceGroup::Output, static_cast<std::uint16_t>(mm::Devices().FindOutput("Capture") + 1)));
    w.DispatchCommand(DeviceCommand(TDeviceGroup::Monitor, 0));
}

// The loop range from bars first .. last (1-based, as a person counts) of track 0, selected
// with a drag in the bar window and set with Bars > Set Loop Range.
void SetRange(TSeqWindow& w, int first, int last)
{
    TBarWindow* bars = OpenBars(w);
    QVERIFY(bars);
    DragOn(bars->BarViewWindow, {(first - 1) * 20 + 8, 10}, {(last - 1) * 20 + 12, 10});
    QCOMPARE(bars->SelFirst(), first - 1);
    QCOMPARE(bars->SelLast(), last - 1);
    w.DispatchCommand(CM_LOOPSET);
    QVERIFY(w.Song()->HasLoopRange());
    QCOMPARE(w.Song()->GetLoopFirst(), first - 1);
    QCOMPARE(w.Song()->GetLoopLast(), last - 1);
}

// What each pass of a cycle over bar 2 plays (ms after the input starts; a bar is 2000 ms at
// 120 a minute): C and C sharp in the first pass, D in the second, E late in the third.
// (The replay starts with the input, a little before the song's clock: the first note comes
// late enough to be recorded however long the start takes on a loaded machine.)
const char* const kThreePasses = "600 90 3C 50\n750 80 3C 00\n1500 90 3D 50\n1650 80 3D 00\n"
                                 "2600 90 3E 50\n2750 80 3E 00\n5600 90 40 50\n5750 80 40 00\n";

std::vector<int> SortedPitches(const TTrack* t)
{
    std::vector<int> p = Pitches(NotesOf(t));
    std::sort(p.begin(), p.end());
    return p;
}

// Every note of t lies in the loop range [left, right).
bool AllIn(const TTrack* t, Ticks left, Ticks right)
{
    for (const TNoteData& n : NotesOf(t))
        if (n.start < left || n.End() > right) return false;
    return true;
}
}  // namespace

class LoopRecordTest : public QObject {
    Q_OBJECT

    // Records three passes over bar 2 in the given mode (a song of one track, five bars) and
    // stops in the fourth pass.
    void RecordThreePasses(TRecMain& w, int mode)
    {
        GridSong(w, 96, 4, {"x...."});
        UseDevices(w);
        SetRange(w, 2, 2);
        w.Song()->SetMasterLoop(1);
        w.DispatchCommand(CM_CYCLEMODE + mode);
        QCOMPARE(w.Settings.cycleMode, std::string(mode == 0 ? "new-take" : mode == 1 ? "overdub" : "replace"));
        WriteReplay(kThreePasses);
        ClickTape(w, IDC_TAPE_RECORD);
        QTRY_VERIFY_WITH_TIMEOUT(w.Song()->IsRecording() && w.Song()->IsPlaying(), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(w.Song()->GetLoopWraps() >= 3, 30000);
        StopRecording(w);
    }

private slots:
    void init()
    {
        std::remove(SettingsPath().c_str());
        RemoveCapture();
    }

    void theRangeIsSetFromTheSelectionShownAndCleared()
    {
        auto w = MainWindow();
        GridSong(*w, 96, 4, {"x...."});
        {
            TTestDialogs dialogs;
            dialogs.ExpectMessageBox("Select the bars of the loop range in the bar window first.", IDOK);
            w->DispatchCommand(CM_LOOPSET);
        }
        QVERIFY(!w->Song()->HasLoopRange());
        SetRange(*w, 2, 3);
        QCOMPARE(w->Song()->LoopTicks(), (TLoopTicks{384, 1152}));
        // Shown in the bar ruler: a green band behind bars 2 .. 3 (x 20 .. 59), edged in dark
        // green, and nothing behind bar 1 or bar 4.
        TBarWindow* bars = static_cast<TBarWindow*>(w->BarWindow.Get());
        Settle();
        const QRgb band = qRgb(190, 235, 190), edge = qRgb(0, 128, 0), white = qRgb(255, 255, 255);
        const int y = 11;  // above the numbers
        QImage ruler = ScreenOf(bars->BarNumWindow);
        QCOMPARE(ruler.pixel(20, y), edge);
        QCOMPARE(ruler.pixel(30, y), band);
        QCOMPARE(ruler.pixel(50, y), band);
        QCOMPARE(ruler.pixel(59, y), edge);
        QCOMPARE(ruler.pixel(10, y), white);
        QCOMPARE(ruler.pixel(70, y), white);
        w->DispatchCommand(CM_LOOPCLEAR);
        QVERIFY(!w->Song()->HasLoopRange());
        Settle();
        ruler = ScreenOf(bars->BarNumWindow);
        QCOMPARE(ruler.pixel(30, y), white);
        w->Song()->ClearFileModify();
    }

    void aLoopOverTheRangeIsSeamless()
    {
        auto w = MainWindow();
        TSong* s = GridSong(*w, 96, 4, {"x..."});
        TTrack* t = s->GetTrack(0);
        AddNote(*t, 2, 0, 48, 62);
        AddNote(*t, 2, 192, 48, 64);
        AddNote(*t, 2, 336, 96, 65);  // held over the right edge: ends at the seam
        UseDevices(*w);
        SetRange(*w, 2, 2);
        s->SetMasterLoop(1);
        ClickTape(*w, IDC_TAPE_PLAY);
        QTRY_VERIFY_WITH_TIMEOUT(s->IsPlaying(), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(s->GetLoopWraps() >= 3, 30000);
        ClickTape(*w, IDC_TAPE_STOP);
        QTRY_VERIFY_WITH_TIMEOUT(!s->IsPlaying(), 20000);
        Settle();
        const std::vector<TCaptured> got = CapturedNoteLines();
        std::vector<long long> d, e, f, fOff;
        std::map<int, int> sounding;
        for (const TCaptured& c : got) {
            sounding[c.key] += IsOn(c) ? 1 : -1;
            if (IsOn(c) && c.key == 62) d.push_back(c.micros);
            if (IsOn(c) && c.key == 64) e.push_back(c.micros);
            if (IsOn(c) && c.key == 65) f.push_back(c.micros);
            if (!IsOn(c) && c.key == 65) fOff.push_back(c.micros);
        }
        for (const auto& [key, n] : sounding) QVERIFY2(n == 0, ("a note hangs: " + std::to_string(key)).c_str());
        QVERIFY2(d.size() >= 4, std::to_string(d.size()).c_str());
        QVERIFY(e.size() >= 3 && f.size() >= 3 && fOff.size() >= 3);
        // Each pass starts one bar (2000 ms) after the last on the first pass's schedule (a
        // gap at a seam would add up pass after pass), each note at its place in it, within the
        // machine's timer lateness.
        constexpr long long kSlack = 30'000;
        for (std::size_t k = 0; k + 1 < d.size(); ++k) {
            const long long late = d[k + 1] - d[0] - 2'000'000 * static_cast<long long>(k + 1);
            QVERIFY2(std::llabs(late) < kSlack, std::to_string(late).c_str());
            if (k < e.size()) QVERIFY(std::llabs(e[k] - d[k] - 1'000'000) < kSlack);
            if (k < f.size()) QVERIFY(std::llabs(f[k] - d[k] - 1'750'000) < kSlack);
            // The note held over the right edge ends at the seam, when the next pass begins.
            if (k < fOff.size()) QVERIFY(std::llabs(fOff[k] - d[k + 1]) < kSlack);
        }
        s->ClearFileModify();
    }

    void newTakePerPass()
    {
        auto w = MainWindow();
        RecordThreePasses(*w, 0);
        TSong* s = w->Song();
        QCOMPARE(s->GetTracksNum(), 4);
        const std::vector<std::vector<int>> want = {{60, 61}, {62}, {64}};
        for (int k = 0; k < 3; ++k) {
            const TTrack* take = s->GetTrack(1 + k);
            QCOMPARE(std::string(take->GetName()), "Take " + std::to_string(k + 1));
            QCOMPARE(SortedPitches(take), want[static_cast<std::size_t>(k)]);
            QVERIFY(AllIn(take, 384, 768));
            QCOMPARE(take->GetMute(), k < 2 ? 1 : 0);  // the earlier takes muted
        }
        QCOMPARE(Pitches(NotesOf(s->GetTrack(0))), (std::vector<int>{60}));
        // The recording is undone in one step.
        w->DispatchCommand(CM_EDITUNDO);
        Settle();
        QCOMPARE(s->GetTracksNum(), 1);
        w->DispatchCommand(CM_EDITREDO);
        Settle();
        QCOMPARE(s->GetTracksNum(), 4);
        s->ClearFileModify();
    }

    void overdubMergesEveryPass()
    {
        auto w = MainWindow();
        RecordThreePasses(*w, 1);
        TSong* s = w->Song();
        QCOMPARE(s->GetTracksNum(), 2);
        QCOMPARE(SortedPitches(s->GetTrack(1)), (std::vector<int>{60, 61, 62, 64}));
        QVERIFY(AllIn(s->GetTrack(1), 384, 768));
        w->DispatchCommand(CM_EDITUNDO);
        Settle();
        QCOMPARE(s->GetTracksNum(), 1);
        s->ClearFileModify();
    }

    void replaceKeepsWhatTheLastPassPlayed()
    {
        auto w = MainWindow();
        RecordThreePasses(*w, 2);
        TSong* s = w->Song();
        QCOMPARE(s->GetTracksNum(), 2);
        // The second pass replaced the first, the third the second; the fourth, stopped at
        // its start, reached none of the third's notes.
        QCOMPARE(SortedPitches(s->GetTrack(1)), (std::vector<int>{64}));
        QVERIFY(AllIn(s->GetTrack(1), 384, 768));
        w->DispatchCommand(CM_EDITUNDO);
        Settle();
        QCOMPARE(s->GetTracksNum(), 1);
        s->ClearFileModify();
    }

    void aPunchBetweenBars3And5LeavesTheRestUntouched()
    {
        auto w = MainWindow();
        TSong* s = GridSong(*w, 96, 4, {"xxxxxx"});
        TTrack* t = s->GetTrack(0);  // a note at the start of every bar
        UseDevices(*w);
        SetRange(*w, 3, 5);  // selects bars 3 .. 5 of track 0: the punch goes there
        w->DispatchCommand(CM_PUNCH);
        QVERIFY(w->Settings.punch);
        const std::vector<TNoteData> before = NotesOf(t);
        QCOMPARE(before.size(), std::size_t(6));
        // Before the range, in it (one held over the punch-out), and after it.
        WriteReplay("1000 90 46 50\n1200 80 46 00\n4300 90 48 50\n4500 80 48 00\n"
                    "9500 90 4A 50\n10500 80 4A 00\n10800 90 4C 50\n11000 80 4C 00\n");
        ClickTape(*w, IDC_TAPE_RECORD);
        QTRY_VERIFY_WITH_TIMEOUT(s->IsRecording() && s->IsPlaying(), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(s->GetTime() >= 2150, 30000);  // past the last replayed note
        StopRecording(*w);
        QCOMPARE(s->GetTracksNum(), 1);
        const std::vector<TNoteData> after = NotesOf(t);
        // Bars 1 .. 2 and 6 on as they were; bars 3 .. 5 hold what was played in them.
        std::vector<TNoteData> outside, inside;
        for (const TNoteData& n : after) (n.start >= 768 && n.start < 1920 ? inside : outside).push_back(n);
        QCOMPARE(outside, (std::vector<TNoteData>{before[0], before[1], before[5]}));
        QCOMPARE(Pitches(inside), (std::vector<int>{72, 74}));
        QCOMPARE(inside[1].End(), Ticks(1920));  // the note held at the punch-out ends there
        // Undone in one step.
        w->DispatchCommand(CM_EDITUNDO);
        Settle();
        QCOMPARE(NotesOf(t), before);
        s->ClearFileModify();
    }

    void aNewTakeIsRefusedAt64Tracks()
    {
        auto w = MainWindow();
        GridSong(*w, 96, 4, std::vector<std::string>(62, "x...."));
        UseDevices(*w);
        SetRange(*w, 2, 2);
        w->Song()->SetMasterLoop(1);
        w->DispatchCommand(CM_CYCLEMODE);
        WriteReplay(kThreePasses);
        ClickTape(*w, IDC_TAPE_RECORD);
        QTRY_VERIFY_WITH_TIMEOUT(w->Song()->IsRecording() && w->Song()->IsPlaying(), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(w->Song()->GetLoopWraps() >= 3, 30000);
        {
            TTestDialogs dialogs;
            dialogs.ExpectMessageBox("The song has 64 tracks, the most it can hold, so the last 1 pass was not kept "
                                     "as a new take. The earlier takes are kept.",
                                     IDOK);
            StopRecording(*w);
        }
        TSong* s = w->Song();
        QCOMPARE(s->GetTracksNum(), 64);
        QCOMPARE(std::string(s->GetTrack(62)->GetName()), std::string("Take 1"));
        QCOMPARE(SortedPitches(s->GetTrack(62)), (std::vector<int>{60, 61}));
        QCOMPARE(SortedPitches(s->GetTrack(63)), (std::vector<int>{62}));
        w->DispatchCommand(CM_EDITUNDO);
        Settle();
        QCOMPARE(s->GetTracksNum(), 62);
        s->ClearFileModify();
    }

    void theModeAndPunchAreKeptInTheSettings()
    {
        auto w = MainWindow();
        w->DispatchCommand(CM_CYCLEMODE + 2);
        w->DispatchCommand(CM_PUNCH);
        const TSettingsRead r = ReadSettings(SettingsPath());
        QCOMPARE(r.problem, std::string());
        QCOMPARE(r.settings.cycleMode, std::string("replace"));
        QVERIFY(r.settings.punch);
        QVERIFY(w->GetMenu().IsCommandChecked(CM_CYCLEMODE + 2));
        QVERIFY(!w->GetMenu().IsCommandChecked(CM_CYCLEMODE));
        QVERIFY(w->GetMenu().IsCommandChecked(CM_PUNCH));
        // Read back at the next start; a value this version does not know is a damaged line.
        std::ofstream(SettingsPath()) << "cycle-mode=overdub\npunch=off\n";
        w->LoadSettings();
        QCOMPARE(w->Settings.cycleMode, std::string("overdub"));
        QVERIFY(w->GetMenu().IsCommandChecked(CM_CYCLEMODE + 1));
        QVERIFY(!w->GetMenu().IsCommandChecked(CM_PUNCH));
        std::ofstream(SettingsPath()) << "cycle-mode=sideways\npunch=maybe\n";
        const TSettingsRead bad = ReadSettings(SettingsPath());
        QVERIFY(!bad.problem.empty());
        QCOMPARE(bad.settings.cycleMode, std::string("new-take"));
        QVERIFY(!bad.settings.punch);
    }
};

int main(int argc, char** argv)
{
    setenv("ZELMORA_SOUNDFONT", "/nonexistent.sf2", 1);
    setenv("ZELMORA_MIDI_CAPTURE", Capture().c_str(), 1);
    setenv("ZELMORA_MIDI_REPLAY", TempPath("replay.txt").c_str(), 1);
    unsetenv("ZELMORA_MIDI_LOOPBACK");
    unsetenv("ZELMORA_AUDIO_WAV");
    WriteReplay("");
    TestApplication();
    LoopRecordTest t;
    const int status = QTest::qExec(&t, argc, argv);
    EndTestApplication();
    mm::ReleaseSystemDevices();
    return status;
}

#include "loop_record_window_tests.moc"
