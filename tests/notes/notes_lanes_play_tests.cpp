// Lanes with the real engine and the real file writer: on a short song, a volume ramp drawn with
// Shift, two pitch bends set with the pen and the velocity of every note drawn in the velocity
// lane; the song played to "Capture" sends exactly those events, in time order among the
// notes; saved, and read back by mido, it holds the same events.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "frame/tape.h"
#include "mm/devices.h"
#include "notes_lanes_support.h"

using namespace lanetest;

namespace {
std::string Capture() { return TempPath("capture.txt"); }

std::vector<std::string> CaptureLines()
{
    std::vector<std::string> lines;
    std::ifstream in(Capture());
    for (std::string line; std::getline(in, line);)
        if (line.find(' ') != std::string::npos) lines.push_back(line.substr(line.find(' ') + 1));
    return lines;
}

std::string Hex(std::initializer_list<int> bytes)
{
    std::string out;
    for (int b : bytes) {
        char text[4];
        std::snprintf(text, sizeof text, "%02X", b & 0xFF);
        out += (out.empty() ? "" : " ") + std::string(text);
    }
    return out;
}

// The lines of `command`'s standard output.
std::vector<std::string> Output(const std::string& command)
{
    const std::string out = TempPath("mido.txt");
    std::vector<std::string> lines;
    if (std::system((command + " > " + out).c_str()) != 0) return {"cannot run " + command};
    std::ifstream in(out);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}
}  // namespace

class LanePlayTest : public QObject {
    Q_OBJECT

private slots:
    void theEditedEventsArePlayedAndSaved()
    {
        const std::string path = TempPath("short.mid");
        std::ofstream(path, std::ios::binary) << ShortSong();
        TLaneFixture f(path, 0);
        QVERIFY(f.s && f.nw);
        TLaneView* volume = f.AddLane({"&Controller", "0 - 31", "7 Volume"});
        TLaneView* bend = f.AddLane({"Pitch Bend"});
        TLaneView* velocity = f.AddLane({"Velocity"});
        QVERIFY(volume && bend && velocity);
        QVERIFY(f.ChooseSnap("1/4"));
        ClickControl(*f.nw->ChildWithId(IDC_NOTE_INSERTBUT));
        // 96 ticks a beat, bars of 384 ticks drawn 194 pixels wide: 2 ticks a pixel.
        const long bar = f.nw->Geometry().barWidth;
        QCOMPARE(bar, 194L);
        // The volume from 20 at tick 0 to 100 at tick 576, a step a beat.
        f.LaneDrag(0, 0, f.LaneY(0, 20), bar + 96, f.LaneY(0, 100), Qt::ShiftModifier);
        TEvents ramp;
        for (Ticks t = 0; t <= 576; t += 96) ramp.push_back({t, Round(20 + 80 * double(t) / 576)});
        QCOMPARE(f.Events(kVolume), ramp);
        // Two bends: up at tick 192, down at tick 576.
        f.LaneClick(1, 96, f.LaneY(1, 4096));
        f.LaneClick(1, bar + 96, f.LaneY(1, -4096));
        const TEvents bends = f.Events(kBend);
        QCOMPARE(bends.size(), size_t(2));
        QCOMPARE(bends[0].first, Ticks(192));
        QCOMPARE(bends[1].first, Ticks(576));
        QVERIFY(std::abs(bends[0].second - 4096) < 400 && std::abs(bends[1].second + 4096) < 400);
        // Every note's velocity drawn at 50 (as near as the lane's rows come).
        f.LaneDrag(2, 0, f.LaneY(2, 50), 2 * bar - 4, f.LaneY(2, 50));
        const int v50 = lanes::YValue(lanes::RangeOf(kVelocity), f.LaneY(2, 50), velocity->GetClientRect().h);
        QVERIFY(std::abs(v50 - 50) <= 2);
        QCOMPARE(Data(*f.t).size(), size_t(8));
        for (const TNoteData& n : Data(*f.t)) QCOMPARE(n.velocity, v50);

        // Played to "Capture": the controllers and bends before the notes of their tick.
        std::remove(Capture().c_str());
        f.w->DispatchCommand(821);
        f.w->TapeDialog->DispatchNotify(nullptr, IDC_TAPE_PLAY, BN_CLICKED);
        QTRY_VERIFY_WITH_TIMEOUT(f.s->IsPlaying(), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!f.s->IsPlaying(), 60000);
        struct TSent {
            Ticks tick;
            int order;  // note-off, then controllers and bends, then note-on
            std::string line;
        };
        std::vector<TSent> sent;
        for (const auto& [t, v] : ramp) sent.push_back({t, 1, Hex({0xB0, 7, v})});
        for (const auto& [t, v] : bends) sent.push_back({t, 1, Hex({0xE0, (v + 8192) & 0x7F, (v + 8192) >> 7})});
        for (const TNoteData& n : Data(*f.t)) {
            sent.push_back({n.start, 2, Hex({0x90, n.pitch, n.velocity})});
            sent.push_back({n.End(), 0, Hex({0x80, n.pitch, 0})});
        }
        std::stable_sort(sent.begin(), sent.end(),
                         [](const TSent& a, const TSent& b) { return std::tie(a.tick, a.order) < std::tie(b.tick, b.order); });
        std::vector<std::string> want;
        for (const TSent& s : sent) want.push_back(s.line);
        std::vector<std::string> got;
        QTRY_VERIFY_WITH_TIMEOUT((got = CaptureLines(), got.size() >= want.size()), 30000);
        QCOMPARE(got, want);

        // Saved, then read back by mido: the same events at the same ticks.
        const std::string saved = TempPath("lanes.mid");
        {
            TTestDialogs d;
            d.ExpectFile(true, saved);
            f.w->DispatchCommand(CM_FILESAVEAS);
        }
        std::vector<std::string> read;
        for (const auto& [t, v] : ramp) read.push_back(std::to_string(t) + " control 1 7 " + std::to_string(v));
        for (const auto& [t, v] : bends) read.push_back(std::to_string(t) + " bend 1 " + std::to_string(v));
        for (const TNoteData& n : Data(*f.t))
            read.push_back(std::to_string(n.start) + " note 1 " + std::to_string(n.pitch) + " " + std::to_string(n.velocity));
        std::vector<std::string> mido =
            Output("/usr/bin/python3 " + std::string(NOTES_TEST_DIR) + "/lane_events.py '" + saved + "'");
        std::sort(read.begin(), read.end());
        std::sort(mido.begin(), mido.end());
        QCOMPARE(mido, read);
        f.s->ClearFileModify();
    }
};

int main(int argc, char** argv)
{
    setenv("ZELMORA_SOUNDFONT", "/nonexistent.sf2", 1);
    setenv("ZELMORA_MIDI_CAPTURE", Capture().c_str(), 1);
    TestApplication();
    LanePlayTest t;
    const int status = QTest::qExec(&t, argc, argv);
    EndTestApplication();
    mm::ReleaseSystemDevices();
    return status;
}

#include "notes_lanes_play_tests.moc"
