/*
 * Takes a song's tracks and settings as values, and presses keys and dispatches commands on the
 * main window, each followed by Settle before the caller inspects the song.
 */
#include "undo_test_support.h"

#include <QMainWindow>

#include "songcore/songcore.h"

TSongState StateOf(const TSong& s)
{
    TSongState st;
    // Tracks are imaged in index order, so the same tracks in another order compare unequal.
    for (int i = 0; i < s.GetTracksNum(); ++i) st.tracks.push_back(TakeTrackImage(*s.GetTrack(i), true));
    st.settings = TakeSongSettings(s);
    return st;
}

std::string Describe(const TSongState& s)
{
    // Totals run over all tracks: two tracks with 3 and 4 bar ends report 7 bars.
    std::size_t events = 0, bars = 0;
    for (const TTrackImage& t : s.tracks) {
        events += t.events.size();
        bars += t.barEnd.size();
    }
    return std::to_string(s.tracks.size()) + " tracks, " + std::to_string(bars) + " bars, " + std::to_string(events) +
           " events, tempo " + std::to_string(s.settings.tempo) + ", title \"" + s.settings.name + "\"";
}

namespace {
QMainWindow* ActiveFrame(TSeqWindow& w)
{
    auto* frame = static_cast<QMainWindow*>(w.Frame());
    // Key clicks reach the active window, so the frame is activated and awaited; on timeout the
    // test fails but the frame is still returned.
    frame->activateWindow();
    if (!QTest::qWaitForWindowActive(frame)) QTest::qFail("main window not active", __FILE__, __LINE__);
    return frame;
}
}  // namespace

void PressUndo(TSeqWindow& w)
{
    QTest::keyClick(ActiveFrame(w), Qt::Key_Z, Qt::ControlModifier);
    Settle();
}

void PressRedo(TSeqWindow& w, bool shiftZ)
{
    if (shiftZ) QTest::keyClick(ActiveFrame(w), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    else QTest::keyClick(ActiveFrame(w), Qt::Key_Y, Qt::ControlModifier);
    Settle();
}

// The number is appended after "music00": 5 gives music005.mid.
std::string RealSong(int n) { return "/usr/share/planetblupi/music/music00" + std::to_string(n) + ".mid"; }

TSong* OpenReal(TSeqWindow& w, int n)
{
    w.OpenFile(RealSong(n));
    Settle();
    return w.Song();
}

void Command(TSeqWindow& w, int id)
{
    w.DispatchCommand(id);
    Settle();
}
