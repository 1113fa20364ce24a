// End to end with the song library's engine playing to "Capture": a track muted and unmuted
// with its box and a mixer slider dragged while the song plays; the capture shows each change
// from the next note on, once, with every note switched off. A program set for a channel of
// two tracks while playing reaches the output once.
#include <QElapsedTimer>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>

#include "editors/mixer/mixer_window.h"
#include "editors/tracks/track_window.h"
#include "frame/tape.h"
#include "mm/devices.h"
#include "newres.h"
#include "songcore/songcore.h"
#include "tracks_test_support.h"

using namespace tracks;

namespace {
std::string Capture() { return TempPath("capture.txt"); }

struct TSent {
    int status, key, velocity;
};

// The channel messages of the capture, in the order sent.
std::vector<TSent> Sent()
{
    std::ifstream in(Capture());
    std::vector<TSent> out;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string time;
        unsigned a = 0, b = 0, c = 0;
        if (!(words >> time >> std::hex >> a >> b)) continue;
        if (!(words >> c)) c = 0;  // a program change has one data byte
        out.push_back({int(a), int(b), int(c)});
    }
    return out;
}

// The velocities of the note-ons of one key on one channel. The notes of a key never overlap
// here, so its messages alternate: a note-on, then its note-off (a note-on of velocity 0, or
// 0x8n); a muted note is a note-on of velocity 0.
std::vector<int> Ons(const std::vector<TSent>& sent, int status, int key)
{
    std::vector<int> ons;
    int index = 0;
    for (const TSent& m : sent)
        if ((m.status & 0xEF) == (status & 0xEF) && m.key == key && index++ % 2 == 0) ons.push_back(m.velocity);
    return ons;
}

// The note-on velocities as a word of runs: "100 0 100".
std::string Runs(const std::vector<TSent>& sent, int status, int key)
{
    std::string runs;
    int last = -1;
    for (int v : Ons(sent, status, key)) {
        if (v != last) runs += (runs.empty() ? "" : " ") + std::to_string(v);
        last = v;
    }
    return runs;
}

int Count(const std::vector<TSent>& sent, int status, int key, int velocity)
{
    int n = 0;
    for (const TSent& m : sent) n += m.status == status && m.key == key;
    if (velocity < 0) return n;
    n = 0;
    for (int v : Ons(sent, status, key)) n += v == velocity;
    return n;
}

// A song of 12 bars of 4/4 at 240 beats a minute (12 s): track 0 on channel 1 plays key 60 on
// every beat, track 1 on channel 2 key 64 on every beat, track 2 on channel 2 key 68 once a bar.
TSong* MakePlayedSong(TSeqWindow& w)
{
    auto* s = new TSong(w.Handle());
    s->SetMeterUp(4);
    s->SetDivision(96);
    s->SetTempo(240);
    const int bars = 12;
    for (int t = 0; t < 3; ++t) {
        TTrack* track = s->AppNewTrack();
        track->SetChannel(t == 0 ? 1 : 2);
        const int key = 60 + 4 * t;
        const int step = t == 2 ? 384 : 96;
        for (int i = 0; i < bars * 384 / step; ++i) {
            TNote* n = track->AppNewNote(i == 0 ? 0 : 48, key, 100);
            track->InsertNoteOff(48, n);
        }
    }
    s->SetLength();
    s->ClearFileModify();
    w.spSong = s;
    w.EnableAllMenu();
    return s;
}

// Waits until the capture holds `n` note-ons of key on channel status that came after `after`.
bool WaitForNotes(int status, int key, int velocity, int n)
{
    return QTest::qWaitFor([&] { return Count(Sent(), status, key, velocity) >= n; }, 8000);
}
}  // namespace

class TracksPlayTest : public QObject {
    Q_OBJECT

private slots:
    void muteAndVolumeWhilePlayingAreHeardFromTheNextNote()
    {
        auto w = MakeMainWindow();
        Activate(*w);
        w->DispatchCommand(821);  // output "Capture"
        QCOMPARE(int(w->wDeviceOut), 1);
        TSong* s = MakePlayedSong(*w);
        TTrackWindow* tw = OpenTracks(*w);
        QVERIFY(tw);
        w->DispatchCommand(CM_CONTROLMIXER);
        Settle();
        auto* mixer = dynamic_cast<TMixerWindow*>(w->MixerWindow.Get());
        QVERIFY(mixer);
        w->TapeDialog->DispatchNotify(nullptr, IDC_TAPE_PLAY, BN_CLICKED);

        QVERIFY(WaitForNotes(0x91, 64, 100, 3));
        ClickBox(tw->BoxAt(BOX_MUTE, 1));
        QCOMPARE(s->GetTrack(1)->GetMute(), 1);
        QVERIFY(WaitForNotes(0x91, 64, 0, 3));
        ClickBox(tw->BoxAt(BOX_MUTE, 1));
        QCOMPARE(s->GetTrack(1)->GetMute(), 0);
        const int loud = Count(Sent(), 0x91, 64, 100);
        QVERIFY(WaitForNotes(0x91, 64, 100, loud + 2));

        mixer->BringToTop();  // the track window covers it
        Settle();
        QCOMPARE(DragScrollBar(mixer->VolumeBar[0], 3), 3);
        QCOMPARE(s->GetTrack(0)->GetOwnVolume(), 7);
        QVERIFY(WaitForNotes(0x90, 60, 70, 3));

        // A program for channel 2 (tracks 1 and 2) while playing: one program change.
        tw->BringToTop();
        Settle();
        QVERIFY(EditCell(tw, COL_PROGRAM, 1, "40"));
        QCOMPARE(s->GetChannelProgram(2), 40);
        QVERIFY(QTest::qWaitFor([] { return Count(Sent(), 0xC1, 40, -1) >= 1; }, 8000));

        w->TapeDialog->DispatchNotify(nullptr, IDC_TAPE_STOP, BN_CLICKED);
        QVERIFY(QTest::qWaitFor([&] { return !s->IsPlaying(); }, 8000));
        QTest::qWait(200);  // the capture's writer catches up
        const std::vector<TSent> sent = Sent();
        // Each change shows once, from one note on: loud, silent, loud again; 100 then 70.
        const struct {
            int status, key;
            const char* runs;
        } want[] = {{0x91, 64, "100 0 100"}, {0x90, 60, "100 70"}, {0x91, 68, "100"}};  // key 68: unmuted
        for (const auto& c : want) {
            const std::string runs = Runs(sent, c.status, c.key);
            QVERIFY2(runs == c.runs, qPrintable(QString("key %1: %2").arg(c.key).arg(runs.c_str())));
        }
        QCOMPARE(Count(sent, 0xC1, 40, -1), 1);
        // Every note switched on was switched off: each key's messages come in pairs.
        for (const auto& [status, key] : {std::pair{0x90, 60}, {0x91, 64}, {0x91, 68}}) {
            int n = 0;
            for (const TSent& m : sent) n += (m.status & 0xEF) == (status & 0xEF) && m.key == key;
            QVERIFY2(n % 2 == 0, qPrintable(QString("key %1: %2 messages").arg(key).arg(n)));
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
        TracksPlayTest t;
        status |= QTest::qExec(&t, argc, argv);
    }
    EndTestApplication();
    mm::ReleaseSystemDevices();
    return status;
}

#include "tracks_play_tests.moc"
