// A long random run on a real song: track commands, bar commands, cells and the song dialog,
// mixed with Ctrl+Z, Ctrl+Y and Ctrl+Shift+Z. After every step the song's structure holds
// and the history holds one step per surviving edit; at the end, undoing everything gives
// the song as opened, and a plain replay of the surviving edits on the song opened again
// gives the song the run ended with.
#include <random>

#include "bars_test_support.h"
#include "editors/bars/bar_window.h"
#include "editors/song/song_dialog.h"
#include "editors/tracks/track_layout.h"
#include "editors/tracks/track_window.h"
#include "newres.h"
#include "songcore/songcore.h"
#include "tracks_test_support.h"
#include "undo_test_support.h"

using namespace tracks;

namespace {
struct TRandomEdit {
    int kind, a, b, c;
};
constexpr int kSong = 5;
constexpr int kSteps = 120;
}  // namespace

class UndoRandomTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TSeqWindow> w_;
    std::unique_ptr<TFakeEngine> e_;

    TBarWindow* Bars() { return dynamic_cast<TBarWindow*>(w_->BarWindow.Get()); }

    void OpenWindows()
    {
        Command(*w_, CM_DISPLAYBARS);
        OpenTracks(*w_);
        Settle();
    }

    // Runs one edit through the windows and commands; the numbers are fitted to the song now.
    void Run(const TRandomEdit& e)
    {
        TSong* s = w_->Song();
        const int n = s->GetTracksNum();
        TTestDialogs d;
        // The bar commands stay on the rows and columns the bar window shows.
        const int row = e.a % std::min(n, 5);
        const int bars = static_cast<int>(std::min<Ticks>(s->GetTrack(row)->GetBarsNum(), 8));
        // The bar commands act on the bar window's selection and cursor: it comes to the top.
        if (e.kind >= 4 && e.kind <= 7) Command(*w_, CM_DISPLAYBARS);
        switch (e.kind) {
        case 0: Command(*w_, CM_APPENDTRACK); break;
        case 1:
            d.ExpectInput("Insert Track", std::to_string(e.b % (n + 1)));
            Command(*w_, CM_INSERTTRACK);
            break;
        case 2: {
            const int k = e.b % n;
            d.ExpectInput("Delete Track", std::to_string(k))
                .ExpectMessageBox("delete track " + std::to_string(k) + " , are you sure ?", IDYES);
            Command(*w_, CM_DELETETRACK);
            break;
        }
        case 3:
            d.ExpectInput("Merge Tracks", std::to_string(e.b % n));
            if (e.b % n != e.c % n) d.ExpectInput("Merge Tracks", std::to_string(e.c % n));
            else d.ExpectInput("Merge Tracks", std::to_string((e.c + 1) % n));
            Command(*w_, CM_MERGETRACK);
            break;
        case 4:
        case 5:
            if (bars < 1) break;
            DragOn(Bars()->BarViewWindow, {(e.b % bars) * 20 + 8, row * 20 + 10},
                   {(e.b % bars + e.c % 2) % bars * 20 + 12, row * 20 + 10});
            Command(*w_, e.kind == 4 ? CM_EDITCUT : CM_EDITCLEAR);
            break;
        case 6:
            if (bars < 1) break;
            ClickOn(Bars()->BarViewWindow, {(e.b % bars) * 20 + 2, row * 20 + 10});
            d.ExpectInput("Display Notes", std::to_string(1 + e.c % 2));
            Command(*w_, CM_EDITINSERTEMPTY);
            break;
        case 7:
            if (bars < 1) break;
            // What is pasted is copied first: the clipboard is no part of the song, so the
            // replay has to fill it the same way.
            DragOn(Bars()->BarViewWindow, {(e.c % bars) * 20 + 8, row * 20 + 10}, {(e.c % bars) * 20 + 12, row * 20 + 10});
            Command(*w_, CM_EDITCOPY);
            if (e.a % 2) Command(*w_, CM_MODEMERGE);
            ClickOn(Bars()->BarViewWindow, {(e.b % bars) * 20 + 2, row * 20 + 10});
            Command(*w_, CM_EDITPASTE);
            Command(*w_, CM_MODEINSERT);
            break;
        case 8: EditCell(OpenTracks(*w_), COL_NAME, e.b % std::min(n, 5), "name " + std::to_string(e.c)); break;
        case 9: EditCell(OpenTracks(*w_), COL_PROGRAM, e.b % std::min(n, 5), std::to_string(e.c % 128)); break;
        default: {
            Command(*w_, CM_DISPLAYSONG);
            auto* sd = dynamic_cast<TSongDialog*>(w_->SongDialog.Get());
            Click(sd->EditTempo);
            Type(sd->EditTempo, std::to_string(40 + e.c % 150), true);
            break;
        }
        }
        Settle();
    }

private slots:
    void init()
    {
        w_ = MakeMainWindow();
        e_ = std::make_unique<TFakeEngine>();
    }
    void cleanup()
    {
        if (w_->Song()) w_->Song()->ClearFileModify();
        w_.reset();
        e_.reset();
        QTest::qWait(1);
    }

    void aRandomRunEndsWhereAPlainReplayEnds()
    {
        std::mt19937 rng(2024);
        const auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
        TSong* s = OpenReal(*w_, kSong);
        QVERIFY(s);
        OpenWindows();
        const TSongState opened = StateOf(*s);
        std::vector<TRandomEdit> done, undone;
        int undos = 0, redos = 0;
        for (int k = 0; k < kSteps; ++k) {
            const int what = pick(0, 9);
            if (what < 5) {
                const TRandomEdit e{pick(0, 10), pick(0, 1000), pick(0, 1000), pick(0, 1000)};
                const std::size_t steps = w_->History.UndoSteps();
                Run(e);
                if (QTest::currentTestFailed()) return;
                if (w_->History.UndoSteps() == steps + 1 && !w_->History.CanRedo()) {
                    done.push_back(e);
                    undone.clear();
                }
            } else if (what < 8) {
                const bool can = w_->History.CanUndo();
                PressUndo(*w_);
                if (can) {
                    undone.push_back(done.back());
                    done.pop_back();
                    ++undos;
                }
            } else {
                const bool can = w_->History.CanRedo();
                PressRedo(*w_, what == 9);
                if (can) {
                    done.push_back(undone.back());
                    undone.pop_back();
                    ++redos;
                }
            }
            s = w_->Song();
            CHECK_SONG(*s);
            QCOMPARE(w_->History.UndoSteps(), done.size());
            QCOMPARE(w_->History.RedoSteps(), undone.size());
        }
        QVERIFY(done.size() > 5);
        QVERIFY(undos > 3);
        QVERIFY(redos > 1);
        const TSongState ended = StateOf(*s);
        // Every step back leads to the song as opened, and forward again to where it ended.
        while (w_->History.CanUndo()) PressUndo(*w_);
        QCOMPARE_STATE(StateOf(*s), opened);
        QVERIFY(!s->IsFileModified());
        while (w_->History.CanRedo()) PressRedo(*w_);
        QCOMPARE_STATE(StateOf(*s), ended);
        // The plain replay.
        {
            TTestDialogs d;
            d.ExpectMessageBox("Save before closing ?", IDNO, "Song Has Been Changed ");
            Command(*w_, CM_FILECLOSE);
        }
        s = OpenReal(*w_, kSong);
        OpenWindows();
        for (const TRandomEdit& e : done) Run(e);
        QCOMPARE_STATE(StateOf(*w_->Song()), ended);
    }
};

int RunUndoRandomTests(int argc, char** argv)
{
    UndoRandomTest t;
    return QTest::qExec(&t, argc, argv);
}

#include "undo_random_tests.moc"
