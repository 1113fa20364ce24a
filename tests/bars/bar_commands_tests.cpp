// The Bars menu on the selection and the cursor set with the mouse in the bar window: Cut,
// Copy, Paste (insert and merge, twice, behind the last bar), Clear, Insert Empty with its
// question, the mode check marks, the commands refused while playing or without the bar
// window, the clipboard given up with its song, and "print all" from its key.
#include <QMainWindow>

#include "bars_test_support.h"
#include "core/listbox.h"
#include "frame/viewmidi.h"
#include "newres.h"
#include "songcore/songcore.h"
#include "ui/listbox.h"
#include "ui/menu.h"
#include "ui/scroller.h"

namespace {
// Collects listing lines, to compare with what the "print all" window shows.
class TLines : public TListBox {
public:
    int AddString(const char* text) override
    {
        lines.emplace_back(text);
        return static_cast<int>(lines.size()) - 1;
    }
    std::vector<std::string> lines;
};

std::vector<std::string> Shown(const TListBoxControl& list)
{
    std::vector<std::string> out;
    for (int i = 0; i < list.GetCount(); ++i) out.push_back(list.GetString(i));
    return out;
}

// x of the cursor before bar number `place` (a click just on that bar's left edge).
QPoint Before(int place, int track) { return {(place - 1) * 20 + 2, track * 20 + 10}; }
// A drag over bar indices first .. last of a track.
void Select(TBarWindow* bars, int track, int first, int last)
{
    DragOn(bars->BarViewWindow, {first * 20 + 8, track * 20 + 10}, {last * 20 + 12, track * 20 + 10});
}
}  // namespace

class BarCommandsTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TSeqWindow> w_;
    std::unique_ptr<TFakeEngine> e_;

    void Command(int id)
    {
        w_->DispatchCommand(id);
        Settle();
    }

private slots:
    void init()
    {
        w_ = MakeMainWindow();
        e_ = std::make_unique<TFakeEngine>();
        w_->EnableAllMenu();
    }
    void cleanup()
    {
        if (w_->Song()) w_->Song()->ClearFileModify();
        w_.reset();
        e_.reset();
        QTest::qWait(1);
    }

    void cutWithoutASelectionDoesNothing()
    {
        TSong* s = GridSong(*w_, 96, 4, {"xx.x"});
        OpenBars(*w_);
        Command(CM_EDITCUT);
        QVERIFY(!w_->tpMemory);
        QCOMPARE(RowOf(*s->GetTrack(0)), std::string("xx.x"));
        QCOMPARE(s->IsFileModified(), 0);
    }

    void cutMovesTheSelectedBarsIntoTheClipboard()
    {
        TSong* s = GridSong(*w_, 96, 4, {"x.xx.x", "xxxxxx"});
        // A note in bar index 1 that sounds on into bars 2 and 3.
        AddNote(*s->GetTrack(0), 2, 10, 96 * 4 * 2, 50);
        TBarWindow* bars = OpenBars(*w_);
        Select(bars, 0, 2, 4);
        QCOMPARE(bars->SelFirst(), 2);
        QCOMPARE(bars->SelLast(), 4);
        Command(CM_EDITCUT);
        QVERIFY(w_->tpMemory);
        QCOMPARE(RowOf(*w_->tpMemory), std::string("xx."));
        // Bars 0, 1 and 5 remain; the long note of bar 1 keeps its length and needs two bars
        // after its own, so a bar is appended to hold its end.
        QCOMPARE(RowOf(*s->GetTrack(0)), std::string("xxx."));
        QVERIFY_CONSISTENT(*s);
        QCOMPARE(s->IsFileModified(), 1);
        QCOMPARE(static_cast<int>(s->GetBarsNum()), 6);
        // The bar window was told: the selection went, the row shows the bars now there.
        QCOMPARE(bars->SelLast(), -1);
        QCOMPARE(CellCentre(bars, 2, 0), kCellBlue);
        QCOMPARE(CellCentre(bars, 3, 0), kCellWhite);
        QCOMPARE(CellCentre(bars, 4, 0), kCellWhite);
    }

    void copyLeavesTheSongAndTheSelection()
    {
        TSong* s = GridSong(*w_, 96, 4, {"x.xx.x"});
        TBarWindow* bars = OpenBars(*w_);
        Select(bars, 0, 1, 3);
        Command(CM_EDITCOPY);
        QCOMPARE(RowOf(*w_->tpMemory), std::string(".xx"));
        QCOMPARE(RowOf(*s->GetTrack(0)), std::string("x.xx.x"));
        QCOMPARE(s->IsFileModified(), 0);
        QCOMPARE(bars->SelLast(), 3);
        // A second copy replaces the clipboard.
        Select(bars, 0, 0, 0);
        Command(CM_EDITCOPY);
        QCOMPARE(RowOf(*w_->tpMemory), std::string("x"));
    }

    void pasteTwicePastesTheSameBarsTwice()
    {
        TSong* s = GridSong(*w_, 96, 4, {"x.", "...."});
        TBarWindow* bars = OpenBars(*w_);
        Select(bars, 0, 0, 1);
        Command(CM_EDITCOPY);
        ClickOn(bars->BarViewWindow, Before(3, 1));
        QCOMPARE(bars->CurPlace(), 3);
        Command(CM_EDITPASTE);
        QCOMPARE(RowOf(*s->GetTrack(1)), std::string("..x..."));
        QCOMPARE(bars->CurTrack(), -1);  // a bar change clears the cursor
        ClickOn(bars->BarViewWindow, Before(3, 1));
        Command(CM_EDITPASTE);
        QCOMPARE(RowOf(*s->GetTrack(1)), std::string("..x.x..."));
        QCOMPARE(RowOf(*w_->tpMemory), std::string("x."));
        QCOMPARE(static_cast<int>(s->GetBarsNum()), 8);
        QVERIFY_CONSISTENT(*s);
        QCOMPARE(s->IsFileModified(), 1);
        QCOMPARE(bars->BarViewWindow->Scroller()->XRange, 7L);
        QCOMPARE(CellCentre(bars, 4, 1), kCellBlue);
    }

    void pasteBehindTheLastBarAppendsInBothModes()
    {
        TSong* s = GridSong(*w_, 96, 4, {"x", "..."});
        TBarWindow* bars = OpenBars(*w_);
        Select(bars, 0, 0, 0);
        Command(CM_EDITCOPY);
        ClickOn(bars->BarViewWindow, {150, 30});  // behind the end of track 1
        QCOMPARE(bars->CurPlace(), 4);
        Command(CM_EDITPASTE);
        QCOMPARE(RowOf(*s->GetTrack(1)), std::string("...x"));
        Command(CM_MODEMERGE);
        ClickOn(bars->BarViewWindow, {150, 30});
        QCOMPARE(bars->CurPlace(), 5);
        Command(CM_EDITPASTE);
        QCOMPARE(RowOf(*s->GetTrack(1)), std::string("...xx"));
        QVERIFY_CONSISTENT(*s);
    }

    void modeCommandsMoveTheCheckMarkAndChangePaste()
    {
        TSong* s = GridSong(*w_, 96, 4, {"x.", "...."});
        TBarWindow* bars = OpenBars(*w_);
        TMenu menu = w_->GetMenu().GetSubMenu(MENU_BARS);
        QCOMPARE(menu.GetItemText(6), std::string("&Insert"));
        QCOMPARE(menu.GetItemText(7), std::string("&Merge"));
        QVERIFY(menu.IsPositionChecked(6));
        QVERIFY(!menu.IsPositionChecked(7));
        QCOMPARE(w_->MODE, 0);
        Select(bars, 0, 0, 1);
        Command(CM_EDITCOPY);
        Command(CM_MODEMERGE);
        QVERIFY(!menu.IsPositionChecked(6));
        QVERIFY(menu.IsPositionChecked(7));
        QVERIFY(w_->MODE != 0);
        // Merge: the clipboard's bars go into the bars from the cursor on; none is added.
        ClickOn(bars->BarViewWindow, Before(2, 1));
        Command(CM_EDITPASTE);
        QCOMPARE(RowOf(*s->GetTrack(1)), std::string(".x.."));
        Command(CM_MODEINSERT);
        QVERIFY(menu.IsPositionChecked(6));
        QVERIFY(!menu.IsPositionChecked(7));
        QCOMPARE(w_->MODE, 0);
        ClickOn(bars->BarViewWindow, Before(2, 1));
        Command(CM_EDITPASTE);
        QCOMPARE(RowOf(*s->GetTrack(1)), std::string(".x.x.."));
        // Merging onto a bar with the same note: one merged note, not two.
        Command(CM_MODEMERGE);
        ClickOn(bars->BarViewWindow, Before(2, 1));
        Command(CM_EDITPASTE);
        QCOMPARE(RowOf(*s->GetTrack(1)), std::string(".x.x.."));
        QCOMPARE(NotesOf(*s->GetTrack(1), 2), (std::vector<std::string>{"0+96@60"}));
        QVERIFY_CONSISTENT(*s);
    }

    void clearEmptiesTheSelectedBarsAndKeepsThem()
    {
        TSong* s = GridSong(*w_, 96, 4, {"xxxx"});
        AddNote(*s->GetTrack(0), 1, 200, 400, 70);  // from bar index 0 into bar index 1
        TBarWindow* bars = OpenBars(*w_);
        Select(bars, 0, 1, 2);
        Command(CM_EDITCLEAR);
        QCOMPARE(RowOf(*s->GetTrack(0)), std::string("x..x"));
        QCOMPARE(UnfinishedOf(*s->GetTrack(0), 2), (std::vector<std::string>{"200+400@70"}));
        QVERIFY_CONSISTENT(*s);
        QCOMPARE(s->IsFileModified(), 1);
        QCOMPARE(CellCentre(bars, 1, 0), kCellWhite);
        QCOMPARE(CellCentre(bars, 3, 0), kCellBlue);
    }

    void insertEmptyAsksHowManyBars()
    {
        TSong* s = GridSong(*w_, 96, 4, {"xx"});
        TBarWindow* bars = OpenBars(*w_);
        struct {
            const char* answer;
            bool ok;
            const char* row;
        } answers[] = {
            {"2", true, "x..x"},     // before bar 2
            {"a1", true, "x..x"},    // not a number: nothing
            {"3", false, "x..x"},    // cancelled: nothing
            {"", true, "x..x"},      // empty counts as 0: nothing inserted
        };
        for (const auto& a : answers) {
            ClickOn(bars->BarViewWindow, Before(2, 0));
            TTestDialogs d;
            d.ExpectInput("Display Notes", a.answer, a.ok, "how many?");
            Command(CM_EDITINSERTEMPTY);
            QCOMPARE(RowOf(*s->GetTrack(0)), std::string(a.row));
        }
        // Behind the last bar: appended.
        ClickOn(bars->BarViewWindow, {200, 10});
        {
            TTestDialogs d;
            d.ExpectInput("Display Notes", "1");
            Command(CM_EDITINSERTEMPTY);
        }
        QCOMPARE(RowOf(*s->GetTrack(0)), std::string("x..x."));
        QCOMPARE(static_cast<int>(s->GetBarsNum()), 5);
        QVERIFY_CONSISTENT(*s);
        // Without a cursor no question is asked.
        Command(CM_EDITINSERTEMPTY);
        QCOMPARE(RowOf(*s->GetTrack(0)), std::string("x..x."));
    }

    // Bars of their own meters: Cut takes the 3/4 bar's meter out of the song's meter map, Undo
    // and Redo put it back and take it out again; Insert Empty in front of the 3/4 bar is
    // refused, with a message and nothing changed, where another track's note would not fit.
    void barCommandsKeepEachBarsMeter()
    {
        TSong* s = GridSong(*w_, 96, 4, {"xxxxx", "....."});
        QVERIFY(s->SetMeterChanges({{768, DefaultMeter(3, 4)}, {1056, DefaultMeter(4, 4)}}));
        const std::vector<TMeterChange> meters = s->GetMeterChanges();
        // The notes kept their ticks: the bars now cover the 5 x 384 ticks they covered.
        QCOMPARE(RowOf(*s->GetTrack(0)), std::string("xxxxx."));
        TBarWindow* bars = OpenBars(*w_);
        Select(bars, 0, 2, 2);
        Command(CM_EDITCUT);
        QVERIFY(s->GetMeterChanges().empty());
        QCOMPARE(RowOf(*s->GetTrack(0)), std::string("xxxx."));
        QVERIFY_CONSISTENT(*s);
        Command(CM_EDITUNDO);
        QVERIFY(s->GetMeterChanges() == meters);
        QCOMPARE(RowOf(*s->GetTrack(0)), std::string("xxxxx."));
        QVERIFY_CONSISTENT(*s);
        Command(CM_EDITREDO);
        QVERIFY(s->GetMeterChanges().empty());
        Command(CM_EDITUNDO);
        QVERIFY(s->GetMeterChanges() == meters);

        AddNote(*s->GetTrack(1), 4, 300, 20, 70);
        ClickOn(bars->BarViewWindow, Before(3, 0));
        {
            TTestDialogs d;
            d.ExpectInput("Display Notes", "2");
            d.ExpectMessageBox("Bar 4 of track 1 would hold notes or events past the end of its bar of 3/4 (288 ticks), "
                               "so the bars were not changed.",
                               IDOK, "Bars");
            Command(CM_EDITINSERTEMPTY);
        }
        QVERIFY(s->GetMeterChanges() == meters);
        QCOMPARE(RowOf(*s->GetTrack(0)), std::string("xxxxx."));
        QCOMPARE(RowOf(*s->GetTrack(1)), std::string("...x.."));
        QVERIFY_CONSISTENT(*s);
    }

    void barCommandsAreRefusedWhilePlaying()
    {
        TSong* s = GridSong(*w_, 96, 4, {"xx.x", "...."});
        TBarWindow* bars = OpenBars(*w_);
        Select(bars, 0, 0, 1);
        Command(CM_EDITCOPY);
        QVERIFY(w_->tpMemory);
        TTrack* clip = w_->tpMemory;
        Select(bars, 0, 0, 1);
        e_->playing = true;
        const char* const refused = "The song is playing. Stop it first, then make the change.";
        {
            // The commands that would change the song say why they do nothing; Copy, which
            // changes nothing, waits quietly.
            TTestDialogs d;
            d.ExpectMessageBox(refused, IDOK, "Song Is Playing").ExpectMessageBox(refused, IDOK, "Song Is Playing");
            for (int id : {CM_EDITCUT, CM_EDITCOPY, CM_EDITCLEAR}) Command(id);
        }
        // The mouse does nothing while playing: the selection made before stays.
        ClickOn(bars->BarViewWindow, Before(2, 1));
        QCOMPARE(bars->SelLast(), 1);
        {
            TTestDialogs d;
            d.ExpectMessageBox(refused, IDOK, "Song Is Playing").ExpectMessageBox(refused, IDOK, "Song Is Playing");
            for (int id : {CM_EDITPASTE, CM_EDITINSERTEMPTY}) Command(id);
        }
        QCOMPARE(w_->tpMemory, clip);
        QCOMPARE(RowOf(*s->GetTrack(0)), std::string("xx.x"));
        QCOMPARE(RowOf(*s->GetTrack(1)), std::string("...."));
        QCOMPARE(s->IsFileModified(), 0);
        e_->playing = false;
    }

    void barCommandsNeedTheBarWindow()
    {
        TSong* s = GridSong(*w_, 96, 4, {"xx.x"});
        TBarWindow* bars = OpenBars(*w_);
        Select(bars, 0, 0, 1);
        bars->CloseWindow();
        Settle();
        QVERIFY(!w_->BarWindow.Get());
        Command(CM_EDITCUT);
        Command(CM_EDITCOPY);
        QVERIFY(!w_->tpMemory);
        QCOMPARE(RowOf(*s->GetTrack(0)), std::string("xx.x"));
    }

    void theClipboardGoesWithItsSong()
    {
        // Bars of 1,920 ticks with a note starting at 1,800, copied; then a new song with bars
        // of 288 ticks. Its Paste must not put that note into a 288-tick bar, nor reach the
        // song that is gone.
        TSong* s = GridSong(*w_, 480, 4, {"x."});
        AddNote(*s->GetTrack(0), 1, 1800, 100, 72);
        TBarWindow* bars = OpenBars(*w_);
        Select(bars, 0, 0, 1);
        Command(CM_EDITCOPY);
        QVERIFY(w_->tpMemory);
        {
            TTestDialogs d;
            d.ExpectInput("New Song", "96").ExpectInput("New Song", "3");
            Command(CM_FILENEW);
        }
        TSong* fresh = w_->Song();
        QVERIFY(fresh);
        QCOMPARE(static_cast<int>(fresh->BarLength()), 288);
        fresh->GetTrack(0)->InsertEmpty(nullptr, 2);
        fresh->SetLength();
        bars = OpenBars(*w_);
        QVERIFY(bars);
        ClickOn(bars->BarViewWindow, Before(1, 0));
        QCOMPARE(bars->CurPlace(), 1);
        Command(CM_EDITPASTE);
        QCOMPARE(RowOf(*fresh->GetTrack(0)), std::string(".."));
        QVERIFY_CONSISTENT(*fresh);
        QCOMPARE(fresh->IsFileModified(), 0);
        QVERIFY(!w_->tpMemory);
    }

    void printAllListsEveryTrackFromItsKey()
    {
        TSong* s = GridSong(*w_, 96, 4, {"x.", ""});
        AddNote(*s->GetTrack(0), 1, 300, 200, 64);  // sounds into bar 2
        QMainWindow* frame = static_cast<QMainWindow*>(w_->Frame());
        frame->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(frame));
        QTest::keyClick(frame, Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier);
        Settle();
        TPrintAllWindow* p = w_->PrintAllWindow.Get();
        QVERIFY(p);
        QVERIFY(p->IsVisible());
        QCOMPARE(p->GetCaption(), std::string("print all"));
        TLines expected;
        s->GetTrack(0)->Print(&expected);
        s->GetTrack(1)->Print(&expected);
        QCOMPARE(Shown(*p->ListBox), expected.lines);
        QCOMPARE(expected.lines.front(), std::string(33, '%'));
        QVERIFY(std::count(expected.lines.begin(), expected.lines.end(), "UNFINISHED NOTES") == 1);
        QVERIFY(std::count(expected.lines.begin(), expected.lines.end(), "EMPTY TRACK") == 1);
        // Closed, it only hides; the key shows it again with the song as it is now.
        p->CloseWindow();
        Settle();
        QVERIFY(!p->IsVisible());
        s->GetTrack(1)->SetName("bass");
        QTest::keyClick(frame, Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier);
        Settle();
        QCOMPARE(w_->PrintAllWindow.Get(), p);
        QVERIFY(p->IsVisible());
        const std::vector<std::string> now = Shown(*p->ListBox);
        QCOMPARE(now.size(), expected.lines.size());
        QVERIFY(std::find(now.begin(), now.end(), "TRACK: bass") != now.end());
        // Without a song the window is empty.
        QVERIFY(w_->DeleteSong());
        w_->DispatchCommand(CM_VIEWPRINTALL);
        Settle();
        QCOMPARE(p->ListBox->GetCount(), 0);
    }
};

BARS_TEST_MAIN(BarCommandsTest)
#include "bar_commands_tests.moc"
