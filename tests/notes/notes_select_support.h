#pragma once
// Shared by the selection and note command tests: a real song (music000) in its note window in
// Edit mode, real mouse and keys on the roll, the dialogs answered by typing and Return, Undo and
// Redo checked against the exact song, and the values the band and quantize must give, worked
// out here from the notes alone.
#include <QApplication>
#include <QMenu>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "editors/notes/note_view.h"
#include "newres.h"
#include "notes_test_support.h"
#include "songcore/note_edit.h"
#include "songcore/songcore.h"
#include "ui/dialog.h"
#include "ui/edit.h"
#include "ui/scripted_provider.h"
#include "ui/scroller.h"
#include "undo_test_support.h"

using namespace notegrid;

// Every track of the song is sound (each note listed once in each bar it reaches).
#define CHECK_TRACKS(song)                                                          \
    do {                                                                            \
        for (int i_ = 0; i_ < (song).GetTracksNum(); ++i_) CHECK_TRACK(*(song).GetTrack(i_)); \
    } while (0)

namespace selecttest {
constexpr int kTrack = 2;       // music000: 5522 notes from tick 1, pitches 52 .. 102, 120 ticks a beat, 4/4
constexpr int kTop = 80, kLow = 56;  // the rows of the rubber band
constexpr long kBar = 194;      // pixels of a bar column; 480 ticks, 2.5 ticks a pixel
constexpr Ticks kBarTicks = 480;

inline std::vector<TNoteData> Data(const TTrack& t) { return DataOf(TrackNotes(t)); }
inline std::vector<TNoteData> Sorted(std::vector<TNoteData> v)
{
    std::sort(v.begin(), v.end(), [](const TNoteData& a, const TNoteData& b) {
        return std::tie(a.start, a.pitch, a.duration, a.velocity) < std::tie(b.start, b.pitch, b.duration, b.velocity);
    });
    return v;
}

struct TFixture {
    std::unique_ptr<TNotesMain> w;
    TSong* s = nullptr;
    TTrack* t = nullptr;
    TNoteWindow* nw = nullptr;
    TScriptedDialogProvider dialogs{[](const std::string& what) { QTest::qFail(what.c_str(), __FILE__, __LINE__); }};

    TFixture()
    {
        w = MakeNotesMain();
        s = OpenReal(*w, 0);
        t = s ? s->GetTrack(kTrack) : nullptr;
        nw = DisplayNotes(*w, kTrack);
        Show(0);
        ClickControl(*nw->ChildWithId(IDC_NOTE_EDITBUT));
    }
    /// The note window of track `track` of the song in file `path`, opened with File Open.
    TFixture(const std::string& path, int track)
    {
        w = MakeNotesMain();
        {
            TTestDialogs d;
            d.ExpectFile(false, path);
            w->DispatchCommand(CM_FILEOPEN);
        }
        s = w->Song();
        t = s ? s->GetTrack(track) : nullptr;
        nw = t ? DisplayNotes(*w, track) : nullptr;
        if (nw) Show(0);
    }
    ~TFixture()
    {
        if (s) s->ClearFileModify();
    }
    void Show(long bar)
    {
        nw->NoteViewWindow->Scroller()->ScrollTo(bar, RowOfPitch(kTop + 2));
        Settle();
    }
    QWidget* Keys() const { return nw->NoteViewWindow->Widget(); }
    void Key(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        QTest::keyClick(Keys(), k, m);
        Settle();
    }
    void Press(long x, long y, Qt::KeyboardModifiers m = {})
    {
        QTest::mouseMove(ViewSurface(*nw), ToView(*nw, x, y));
        QTest::mousePress(ViewSurface(*nw), Qt::LeftButton, m, ToView(*nw, x, y));
    }
    void Release(long x, long y, Qt::KeyboardModifiers m = {})
    {
        QTest::mouseRelease(ViewSurface(*nw), Qt::LeftButton, m, ToView(*nw, x, y));
        Settle();
    }
    void Drag(long x1, long y1, long x2, long y2, Qt::KeyboardModifiers atDrop = {})
    {
        Press(x1, y1);
        for (int i = 1; i <= 4; ++i) QTest::mouseMove(ViewSurface(*nw), ToView(*nw, x1 + (x2 - x1) * i / 4, y1 + (y2 - y1) * i / 4));
        Release(x2, y2, atDrop);
    }
    /// A rubber band over bars 0 and 1 (to pixel 360 of bar 1), pitches kLow .. kTop.
    void SelectBand() { Drag(3, RowY(kTop), kBar + 166, RowY(kLow)); }
    /// The selected notes' values.
    std::vector<TNoteData> Selected() const { return DataOf(SelectedNotes(*t, nw->Selection.Notes())); }
    /// x of a note's middle in the roll.
    long MiddleX(const TNoteData& n) const { return (n.start + n.duration / 2) / kBarTicks * kBar + ((n.start + n.duration / 2) % kBarTicks) * 2 / 5; }
    /// Ctrl+Z, then Ctrl+Y: the song before, then the song after.
    void UndoRedo(const TSongState& before, const TSongState& after)
    {
        PressUndo(*w);
        QCOMPARE_STATE(StateOf(*s), before);
        PressRedo(*w);
        QCOMPARE_STATE(StateOf(*s), after);
        CHECK_TRACKS(*s);
    }
    /// Answers the next dialog: types the texts into its fields, then presses Return.
    void Answer(const std::string& name, std::vector<std::pair<int, QString>> fields, bool check = false)
    {
        dialogs.ExpectDialog(name, [fields, check](TDialog& d) {
            for (const auto& [id, text] : fields) {
                QWidget* e = d.ChildWithId(id)->Widget();
                e->setFocus();
                QTest::keyClick(e, Qt::Key_A, Qt::ControlModifier);
                QTest::keyClick(e, Qt::Key_Delete);
                QTest::keyClicks(e, text);
            }
            if (check) ClickControl(*d.ChildWithId(204));
            QTest::keyClick(d.ChildWithId(fields.front().first)->Widget(), Qt::Key_Return);
            return d.Result();
        });
    }
};

// What the band of SelectBand touches, counted here from the values alone.
inline std::vector<TNoteData> InBand(const std::vector<TNoteData>& all)
{
    const Ticks from = static_cast<Ticks>(std::floor(3 * 2.5)), to = kBarTicks + static_cast<Ticks>(166 * 2.5) + 1;
    std::vector<TNoteData> out;
    for (const TNoteData& n : all)
        if (n.pitch >= kLow && n.pitch <= kTop && n.start < to && (n.End() > from || n.start == from)) out.push_back(n);
    return out;
}

// The quantize of one start, worked out here: grid lines of step (ticks, may be fractional) from
// each bar's start, odd lines late by swing %; the nearest line (a tie to the later), then
// strength % of the way, rounded half up.
inline Ticks QuantizedStart(Ticks start, double step, int strength, int swing)
{
    const Ticks bar = start / kBarTicks * kBarTicks;
    Ticks best = bar + kBarTicks;
    for (long k = 0;; ++k) {
        const Ticks line = bar + static_cast<Ticks>(std::floor((k + (k % 2 ? swing / 100.0 : 0)) * step + 0.5));
        if (line >= bar + kBarTicks) break;
        if (std::abs(line - start) <= std::abs(best - start)) best = line;
    }
    return start + static_cast<Ticks>(std::floor((best - start) * strength / 100.0 + 0.5));
}
}  // namespace selecttest
