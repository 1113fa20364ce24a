// The count-in before a recording in the window program, with the real engine, the virtual
// input "Replay" and the virtual output "Capture": the Devices menu's Count-in and MIDI
// Metronome kept in the settings file (a damaged one says so on standard error), a bar of
// count-in heard as the MIDI metronome's notes on "Capture" at the beats' times with nothing
// recorded in it and the notes after it at their ticks; run with --wav, the same count-in heard
// as the beeps in the built-in synth's ZELMORA_AUDIO_WAV file.
#include <fcntl.h>
#include <unistd.h>

#include <cmath>

#include "record_input_support.h"

namespace {
bool g_wav = false;  // the run with the built-in synth writing ZELMORA_AUDIO_WAV
const char* const kFont = "/usr/share/sounds/sf2/TimGM6mb.sf2";
std::string Wav() { return TempPath("audio.wav"); }

void WriteSettingsText(const std::string& text)
{
    std::filesystem::create_directories(std::filesystem::path(SettingsPath()).parent_path());
    std::ofstream(SettingsPath()) << text;
}

// The channel-10 messages on "Capture" as (microseconds, "99 4C 7F").
std::vector<std::pair<long long, std::string>> MetronomeOnCapture()
{
    std::vector<std::pair<long long, std::string>> got;
    std::ifstream in(Capture());
    static const std::regex line(R"(^(\d+) ((99|89) [0-9A-Fa-f]{2} [0-9A-Fa-f]{2}))");
    for (std::string s; std::getline(in, s);) {
        std::smatch m;
        if (!std::regex_search(s, m, line)) continue;
        std::string bytes = m[2].str();
        for (char& c : bytes) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        got.emplace_back(std::stoll(m[1].str()), bytes);
    }
    return got;
}

// Standard error of the calls in between, as text.
class StderrCapture {
public:
    StderrCapture() : path_(TempPath("stderr.txt"))
    {
        std::fflush(stderr);
        saved_ = dup(2);
        const int fd = open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(fd, 2);
        close(fd);
    }
    std::string Finish()
    {
        std::fflush(stderr);
        dup2(saved_, 2);
        close(saved_);
        std::ifstream in(path_);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

private:
    std::string path_;
    int saved_ = -1;
};

// Recording from "Replay" into a song of 4 bars of 4/4 at 120 (96 ticks a beat of 500 ms);
// returns once the count-in ended and the recording's time runs, having seen the position stay
// at the start during it.
void RecordAfterCountIn(TRecMain& w)
{
    MakeSong(w, 96, 4, 4);
    w.DispatchCommand(CommandOfInput("Replay"));
    ClickTape(w, IDC_TAPE_RECORD);
    QTRY_VERIFY_WITH_TIMEOUT(w.Song()->IsRecording() && w.Song()->IsPlaying(), 20000);
    bool sawCountIn = false;
    while (w.Song()->IsCountingIn()) {
        sawCountIn = true;
        QCOMPARE(int(w.Song()->GetTime()), 0);
        QTest::qWait(20);
    }
    QVERIFY(sawCountIn);
    QTRY_VERIFY_WITH_TIMEOUT(w.Song()->GetTime() > 0, 20000);
}

// The replay's notes: C at 1000 ms (during the count-in of 2000 ms, so not recorded), D at 2600
// and E at 3100 (after it: 600 and 1100 ms into the recording, ticks 115 and 211, less the
// moment between the input's start and the count-in's).
void CheckTake(TRecMain& w)
{
    QTRY_VERIFY_WITH_TIMEOUT(w.recorded >= 2, 20000);
    StopRecording(w);
    TSong* s = w.Song();
    QCOMPARE(s->GetTracksNum(), 2);
    const std::vector<TNoteData> take = NotesOf(s->GetTrack(1), false);
    QCOMPARE(Pitches(take), (std::vector<int>{0x3E, 0x40}));
    const Ticks d = take[0].start, e = take[1].start;
    QVERIFY2(d >= 115 - 40 && d <= 115 + 2, std::to_string(d).c_str());
    QVERIFY2(std::abs(e - d - 96) <= 3, (std::to_string(d) + " " + std::to_string(e)).c_str());
    QVERIFY2(std::abs(take[0].duration - 19) <= 3, std::to_string(take[0].duration).c_str());
    // The recording is undone in one step.
    w.DispatchCommand(CM_EDITUNDO);
    Settle();
    QCOMPARE(s->GetTracksNum(), 1);
    s->ClearFileModify();
}

// 16-bit samples of the WAV file (left channel), and its sample rate.
std::vector<int> WavLeft(int& rate)
{
    std::ifstream in(Wav(), std::ios::binary);
    std::string b((std::istreambuf_iterator<char>(in)), {});
    std::vector<int> left;
    if (b.size() < 44 || b.compare(0, 4, "RIFF") != 0) return left;
    auto u16 = [&](std::size_t i) { return int(static_cast<unsigned char>(b[i])) | int(static_cast<unsigned char>(b[i + 1])) << 8; };
    rate = u16(24) | u16(26) << 16;
    const int channels = u16(22);
    for (std::size_t i = 44; i + 1 < b.size(); i += 2 * std::size_t(channels)) left.push_back(std::int16_t(u16(i)));
    return left;
}
}  // namespace

class CountInTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        std::remove(SettingsPath().c_str());
        RemoveCapture();
    }

    void theMenuKeepsItsChoicesAndADamagedSettingSaysSo()
    {
        if (g_wav) QSKIP("the run with the built-in synth checks the beeps only");
        WriteSettingsText("count-in=5\nmetronome=midi\nmetronome-beat=300\n");
        StderrCapture err;
        auto w = MainWindow();
        const std::string said = err.Finish();
        QVERIFY2(said.find("zelmora: the settings file " + SettingsPath() + " is damaged (2 lines not understood, the first is line 1)") !=
                     std::string::npos,
                 said.c_str());
        QCOMPARE(said.find("settings file"), said.rfind("settings file"));  // one line says so
        // The damaged values gave the defaults; the good one was taken.
        TMenu bar = w->GetMenu();
        QVERIFY(bar.IsCommandChecked(CM_COUNTIN));
        QVERIFY(!bar.IsCommandChecked(CM_COUNTIN + 1));
        QVERIFY(bar.IsCommandChecked(CM_MIDIMETRONOME));
        QCOMPARE(w->Settings.metronomeBeat, 77);
        // The Devices menu holds the choices, after the devices.
        TMenu dev = bar.GetSubMenu(MENU_DEVICES);
        QCOMPARE(dev.GetItemText(dev.GetItemCount() - 2), std::string("&Count-in"));
        QCOMPARE(dev.GetSubMenu(dev.GetItemCount() - 2).GetItemText(1), std::string("&One Bar"));
        // Chosen in the menu: checked and written at once.
        w->DispatchCommand(CM_COUNTIN + 2);
        w->DispatchCommand(CM_MIDIMETRONOME);
        QVERIFY(bar.IsCommandChecked(CM_COUNTIN + 2));
        QVERIFY(!bar.IsCommandChecked(CM_COUNTIN));
        QVERIFY(!bar.IsCommandChecked(CM_MIDIMETRONOME));
        TSettingsRead r = ReadSettings(SettingsPath());
        QCOMPARE(r.problem, std::string());
        QCOMPARE(r.settings.countIn, 2);
        QVERIFY(!r.settings.midiMetronome);
        // A new window reads them back.
        w.reset();
        auto again = MainWindow();
        QVERIFY(again->GetMenu().IsCommandChecked(CM_COUNTIN + 2));
        QVERIFY(!again->GetMenu().IsCommandChecked(CM_MIDIMETRONOME));
        // A recording started now counts in two bars.
        MakeSong(*again, 96, 4, 4);
        again->DispatchCommand(CommandOfInput("Replay"));
        ClickTape(*again, IDC_TAPE_RECORD);
        QTRY_VERIFY_WITH_TIMEOUT(again->Song()->IsPlaying(), 20000);
        QCOMPARE(again->Song()->GetCountIn(), 2);
        QVERIFY(again->Song()->IsCountingIn());  // two bars of 2 s: still counting in
        StopRecording(*again);
        // Stopped in the count-in: the take is stored as any stopped recording, with nothing in it
        // (the replay's first note came during the count-in).
        QCOMPARE(again->Song()->GetTracksNum(), 2);
        QVERIFY(NotesOf(again->Song()->GetTrack(1), false).empty());
        again->Song()->ClearFileModify();
    }

    void aBarOfCountInOnTheMidiMetronome()
    {
        if (g_wav) QSKIP("the run with the built-in synth checks the beeps only");
        WriteSettingsText("output=Capture\ncount-in=1\nmetronome=midi\n");
        auto w = MainWindow();
        RecordAfterCountIn(*w);
        CheckTake(*w);
        // Four clicks on channel 10 a beat (500 ms) apart, the first the accent (76, high wood
        // block), the others 77, each ended about a 32nd note (62.5 ms) later; nothing after
        // the count-in (the song's metronome is off), nothing left sounding.
        const auto m = MetronomeOnCapture();
        QCOMPARE(int(m.size()), 8);
        const std::vector<std::string> want = {"99 4C 7F", "89 4C 00", "99 4D 5A", "89 4D 00",
                                               "99 4D 5A", "89 4D 00", "99 4D 5A", "89 4D 00"};
        for (std::size_t i = 0; i < m.size(); ++i) {
            QCOMPARE(m[i].second, want[i]);
            const long long at = m[i].first - m[0].first;
            const long long expected = (long long)(i / 2) * 500'000 + (i % 2 ? 62'500 : 0);
            QVERIFY2(std::llabs(at - expected) <= 40'000, (std::to_string(i) + ": " + std::to_string(at)).c_str());
        }
    }

    void aBarOfCountInHeardAsTheBeep()
    {
        if (!g_wav) QSKIP("run with --wav");
        WriteSettingsText("count-in=1\nmetronome=audio\n");  // the built-in synth's output
        auto w = MainWindow();
        QCOMPARE(int(w->wDeviceOut), 0);
        RecordAfterCountIn(*w);
        CheckTake(*w);
        w->Song()->CloseDevices();  // the synth closes: the WAV file gets its sizes
        int rate = 0;
        QTRY_VERIFY_WITH_TIMEOUT(WavLeft(rate).size() > 44100u * 2, 20000);
        const std::vector<int> s = WavLeft(rate);
        QVERIFY(rate > 8000);
        // The clicks: where the sound starts after 100 ms of quiet. The song plays nothing
        // (its only note is in bar 4), so the first 2.5 s after the first click hold the
        // count-in's four and nothing else.
        std::vector<std::size_t> onsets;
        std::vector<int> peaks;
        std::size_t quiet = std::size_t(rate) / 10;
        for (std::size_t i = 0; i < s.size(); ++i) {
            if (!onsets.empty() && i > onsets.front() + std::size_t(rate) * 5 / 2) break;
            if (std::abs(s[i]) > 1000) {
                if (quiet >= std::size_t(rate) / 10) {
                    onsets.push_back(i);
                    peaks.push_back(0);
                }
                peaks.back() = std::max(peaks.back(), std::abs(s[i]));
                quiet = 0;
            } else {
                ++quiet;
            }
        }
        QCOMPARE(int(onsets.size()), 4);
        for (std::size_t k = 1; k < onsets.size(); ++k) {
            const double ms = double(onsets[k] - onsets[0]) * 1000.0 / rate;
            QVERIFY2(std::abs(ms - 500.0 * double(k)) <= 40.0, std::to_string(ms).c_str());
            QVERIFY2(peaks[0] > peaks[k], "the bar's first click is the accent, louder");
        }
    }
};

int main(int argc, char** argv)
{
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        if (std::string(argv[i]) == "--wav") g_wav = true;
        else args.push_back(argv[i]);
    }
    if (g_wav && access(kFont, R_OK) != 0) {
        std::printf("SKIP: %s is missing (Debian package timgm6mb-soundfont)\n", kFont);
        return 0;
    }
    setenv("ZELMORA_SOUNDFONT", g_wav ? kFont : "/nonexistent.sf2", 1);
    setenv("ZELMORA_MIDI_CAPTURE", Capture().c_str(), 1);
    unsetenv("ZELMORA_MIDI_LOOPBACK");
    if (g_wav) setenv("ZELMORA_AUDIO_WAV", Wav().c_str(), 1);
    else unsetenv("ZELMORA_AUDIO_WAV");
    setenv("JACK_NO_START_SERVER", "1", 1);
    const std::string replay = TempPath("replay.txt");
    std::ofstream(replay) << "1000 90 3C 64\n1100 80 3C 00\n2600 90 3E 64\n2700 80 3E 00\n3100 90 40 64\n3200 80 40 00\n";
    setenv("ZELMORA_MIDI_REPLAY", replay.c_str(), 1);
    TestApplication();
    // The metronome's beep is a click on the built-in synth's audio output, as the program has it.
    SetBeepHook(&mm::SoundClick);
    SetAccentBeepHook(&mm::SoundClickAccent);
    CountInTest t;
    const int status = QTest::qExec(&t, int(args.size()), args.data());
    SetAccentBeepHook(nullptr);
    SetBeepHook(nullptr);
    EndTestApplication();
    mm::ReleaseSystemDevices();
    return status;
}

#include "count_in_window_tests.moc"
