// The bar window following a song played through the real engine to "Capture": the bar being
// played is marked in red on its track, the grid scrolls to keep it in view, the marks go when
// the song ends, and the selection made before survives the play.
#include <QElapsedTimer>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "bars_test_support.h"
#include "frame/tape.h"
#include "newres.h"
#include "songcore/songcore.h"
#include "ui/scroller.h"

namespace {
void Bytes(std::string& out, std::initializer_list<int> b)
{
    for (int v : b) out.push_back(static_cast<char>(v));
}

// A delta time as a variable-length quantity (up to 16,383 ticks).
void Delta(std::string& out, int ticks)
{
    if (ticks > 127) out.push_back(static_cast<char>(0x80 | (ticks >> 7)));
    out.push_back(static_cast<char>(ticks & 127));
}

std::string Chunk(const std::string& body)
{
    std::string c = "MTrk";
    const size_t n = body.size();
    Bytes(c, {int(n >> 24) & 255, int(n >> 16) & 255, int(n >> 8) & 255, int(n) & 255});
    return c + body;
}

// Twelve bars of 2/4 at 480 beats a minute (a quarter of a second a bar), division 96: a tempo
// track, then a track with a note at the start of every bar but the sixth.
constexpr int kBars = 12;
constexpr int kEmptyBar = 5;
std::string TwelveBars()
{
    std::string tempo;
    Bytes(tempo, {0x00, 0xFF, 0x51, 0x03, 0x01, 0xE8, 0x48});  // 125000 µs a beat
    Bytes(tempo, {0x00, 0xFF, 0x58, 0x04, 2, 2, 24, 8});
    Bytes(tempo, {0x00, 0xFF, 0x2F, 0x00});
    std::string notes;
    int wait = 0;  // ticks since the last event
    for (int b = 0; b < kBars; ++b) {
        if (b != kEmptyBar) {
            Delta(notes, wait);
            Bytes(notes, {0x90, 60 + b, 100});
            Bytes(notes, {0x60, 0x80, 60 + b, 0});  // 96 ticks later
            wait = 96;
        } else {
            wait += 192;
        }
    }
    Bytes(notes, {0x00, 0xFF, 0x2F, 0x00});
    std::string f = "MThd";
    Bytes(f, {0, 0, 0, 6, 0, 1, 0, 2, 0, 96});
    return f + Chunk(tempo) + Chunk(notes);
}

std::string Capture() { return TempPath("capture.txt"); }
constexpr QRgb kCellCyan = 0xff00ffff;  // red inverted
}  // namespace

class BarPlayTest : public QObject {
    Q_OBJECT

private slots:
    void gridFollowsASongPlayedToCapture()
    {
        const std::string path = TempPath("twelve.mid");
        std::ofstream(path, std::ios::binary) << TwelveBars();
        auto w = MakeMainWindow();
        {
            TTestDialogs d;
            d.ExpectFile(false, path);
            w->DispatchCommand(CM_FILEOPEN);
            Settle();
        }
        TSong* s = w->Song();
        QVERIFY(s);
        QCOMPARE(static_cast<int>(s->GetBarsNum()), kBars);
        QCOMPARE(s->GetTracksNum(), 2);
        w->DispatchCommand(821);  // output: Capture
        QCOMPARE(int(w->wDeviceOut), 1);
        TBarWindow* bars = OpenBars(*w);
        QVERIFY(bars);
        // A grid of six columns, so that following the play has to scroll.
        TScroller* grid = bars->BarViewWindow->Scroller();
        const TRect c = bars->GetClientRect();
        bars->MoveWindow(0, 0, c.w - static_cast<int>(grid->XPage - 6) * 20, c.h);
        QTRY_COMPARE_WITH_TIMEOUT(grid->XPage, 6L, 10000);
        DragOn(bars->BarViewWindow, {5, 25}, {35, 25});
        QCOMPARE(bars->SelLast(), 1);

        w->TapeDialog->DispatchNotify(nullptr, IDC_TAPE_PLAY, BN_CLICKED);
        QTRY_VERIFY_WITH_TIMEOUT(s->IsPlaying(), 10000);
        std::vector<int> marks;
        std::vector<long> positions;
        QStringList wrongCells;
        QElapsedTimer clock;
        clock.start();
        while (s->IsPlaying() && clock.elapsed() < 30000) {
            QTest::qWait(5);
            const int mark = bars->BarViewWindow->PlayMark(1);
            if (mark > 0 && (marks.empty() || marks.back() != mark)) {
                marks.push_back(mark);
                positions.push_back(grid->XPos);
                // The played bar is red: a red box for a bar with events, a red frame around a
                // white box for the empty one; inverted (cyan) on the selected bars.
                const int col = mark - 1;
                const bool full = col != kEmptyBar;
                const QRgb red = col <= 1 ? kCellCyan : kCellRed;
                const QImage img = ScreenOf(bars->BarViewWindow);
                const int x = static_cast<int>((col - grid->XPos) * 20), y = 20;
                if (img.pixel(x + 4, y + 10) != red || img.pixel(x + 10, y + 10) != (full ? red : kCellWhite))
                    wrongCells << QString::number(mark);
            }
        }
        QVERIFY(!s->IsPlaying());
        QVERIFY2(wrongCells.isEmpty(), qPrintable("marks drawn wrong at " + wrongCells.join(' ')));
        // Every bar was marked in turn (under heavy load two bars may come in one delivery).
        QVERIFY(marks.size() >= kBars - 2);
        QCOMPARE(marks.front(), 1);
        QCOMPARE(marks.back(), kBars);
        QVERIFY(std::is_sorted(marks.begin(), marks.end()));
        // The grid scrolled on when the play left the six visible columns.
        QCOMPARE(positions.front(), 0L);
        QVERIFY(positions.back() >= kBars - 6);
        // At the end the marks go and the grid is back at the song's start with the selection.
        QTRY_COMPARE_WITH_TIMEOUT(bars->BarViewWindow->PlayMark(1), 0, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(grid->XPos, 0L, 10000);
        Settle();
        QCOMPARE(bars->SelFirst(), 0);
        QCOMPARE(bars->SelLast(), 1);
        QCOMPARE(bars->SelTrack(), 1);
        const QImage img = ScreenOf(bars->BarViewWindow);
        for (int col = 0; col < 6; ++col)
            QCOMPARE(img.pixel(col * 20 + 10, 30), col < 2 ? kCellYellow : (col == kEmptyBar ? kCellWhite : kCellBlue));
        QCOMPARE(img.pixel(5 * 20 + 4, 30), kCellBlack);
        // Every note reached the capture device.
        std::ifstream in(Capture());
        std::stringstream text;
        text << in.rdbuf();
        for (const char* on : {"90 3C 64", "90 47 64"}) QVERIFY2(text.str().find(on) != std::string::npos, on);
        QVERIFY(text.str().find("90 41 64") == std::string::npos);  // the empty bar's pitch
    }
};

int main(int argc, char** argv)
{
    setenv("ZELMORA_SOUNDFONT", "/nonexistent.sf2", 1);
    setenv("ZELMORA_MIDI_CAPTURE", Capture().c_str(), 1);
    TestApplication();
    int status = 0;
    {
        BarPlayTest t;
        status = QTest::qExec(&t, argc, argv);
    }
    EndTestApplication();
    mm::ReleaseSystemDevices();
    return status;
}

#include "bar_play_tests.moc"
