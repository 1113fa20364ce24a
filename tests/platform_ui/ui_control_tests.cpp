// Controls: edit field (limit, modified flag, undo, selection, key and focus messages), scroll
// bar notifications from real clicks and drags, list box, check box, static text limit.
#include <QLineEdit>
#include <algorithm>
#include <QAbstractItemView>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>

#include "ui/button.h"
#include "ui/edit.h"
#include "ui/listbox.h"
#include "ui/scrollbar.h"
#include "ui/static.h"
#include "ui/virtual_list.h"
#include "ui_test_support.h"

namespace {

// An edit field that closes on Enter and logs its focus loss, like the track window's cells.
class TCellEdit : public TEdit {
public:
    // The last constructor argument is the character limit, as the limit test and TStatic's cut to
    // "abc" show. log must outlive the control.
    TCellEdit(TWindow* parent, std::vector<std::string>& log) : TEdit(parent, 95, "", 10, 10, 120, 22, 3), log_(log) {}
    // Built once and chained to TEdit's map. Only WM_CHAR and WM_KILLFOCUS are taken over here;
    // all other messages go through TEdit's entries.
    const TMessageMap& MessageMap() const override
    {
        static const TMessageMap map = TMessageMap(&TEdit::MessageMap())
                                           .Message(WM_CHAR, &TCellEdit::WMChar)
                                           .Message(WM_KILLFOCUS, &TCellEdit::WMKillFocus);
        return map;
    }
    // Enter (13) is logged and swallowed: with no DefWndProc call, it is neither inserted nor
    // passed on.
    void WMChar(TMessage& m)
    {
        if (m.WParam == 13) log_.push_back("enter");
        else DefWndProc(m);  // the field inserts the character
    }
    // The text is logged before DefWndProc. That order puts "killfocus:42" ahead of the
    // EN_KILLFOCUS note the parent logs in the test's expected list.
    void WMKillFocus(TMessage& m)
    {
        log_.push_back("killfocus:" + GetText());
        DefWndProc(m);
    }

private:
    std::vector<std::string>& log_;
};

// Receives notifications from child controls by id: 108 for the scroll bar, 95 for the cell edit,
// 707 for the lists. Each handler appends the notification code to the shared log.
class TPanel : public TWindow {
public:
    TPanel(TWindow* parent, std::vector<std::string>& log) : TWindow(parent, "panel"), log_(log)
    {
        Attr.Style = Style::Child | Style::Visible | Style::Caption;
        Attr.W = 400;
        Attr.H = 300;
    }
    const TMessageMap& MessageMap() const override
    {
        static const TMessageMap map = TMessageMap(&TWindow::MessageMap())
                                           .Notify(108, &TPanel::PlaceBar)
                                           .Notify(95, &TPanel::EditNote)
                                           .Notify(707, &TPanel::ListNote);
        return map;
    }
    // The cast assumes that id 108 is always a TScrollBar. The position is read when the
    // notification arrives, so the log shows whether the thumb has already moved.
    void PlaceBar(TMessage& m)
    {
        auto* bar = static_cast<TScrollBar*>(m.Control);
        log_.push_back("bar:" + std::to_string(m.Code) + ":" + std::to_string(bar->GetPosition()));
    }
    void EditNote(TMessage& m) { log_.push_back("edit:" + std::to_string(m.Code)); }
    void ListNote(TMessage& m) { log_.push_back("list:" + std::to_string(m.Code)); }

private:
    std::vector<std::string>& log_;
};

// Lines made up when asked for: "row N". Only AddString and Clear change their number.
class TMadeUpLines : public TListLines {
public:
    // The text is ignored; the return value is the new row's index.
    int AddString(const char*) override { return rows++; }
    int Count() const override { return rows; }
    std::string Line(int index) const override { return index >= 0 && index < rows ? "row " + std::to_string(index) : ""; }
    void Clear() override { rows = 0; }
    int rows = 0;
};

// Builds a style option from the bar's current state and asks the active style where one part
// lies. Tests can then click the real arrows, page area, thumb or groove under any style. It must
// be called again after the thumb moves.
QRect SubControl(QScrollBar* bar, QStyle::SubControl sc)
{
    QStyleOptionSlider opt;
    opt.initFrom(bar);
    opt.orientation = bar->orientation();
    opt.minimum = bar->minimum();
    opt.maximum = bar->maximum();
    opt.sliderPosition = bar->sliderPosition();
    opt.sliderValue = bar->value();
    opt.singleStep = bar->singleStep();
    opt.pageStep = bar->pageStep();
    opt.upsideDown = bar->invertedAppearance();
    return bar->style()->subControlRect(QStyle::CC_ScrollBar, &opt, sc, bar);
}

}  // namespace

// Qt Test calls init and cleanup around each test slot, so every slot gets a fresh 600×450 frame
// with a panel and an empty log. Controls are created with new inside each slot and never deleted
// here.
class ControlTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TFrameWindow> main_;
    TPanel* panel_ = nullptr;
    std::vector<std::string> log_;

private slots:
    void initTestCase() { TestApplication(); }
    void init()
    {
        log_.clear();
        main_ = std::make_unique<TFrameWindow>("Main");
        main_->Attr.W = 600;
        main_->Attr.H = 450;
        panel_ = new TPanel(main_.get(), log_);
        QVERIFY(main_->Create());
        QVERIFY(panel_->Create());
        main_->Show(true);
        // Waiting for exposure means later focus changes and synthetic clicks reach widgets that
        // are actually shown.
        QVERIFY(QTest::qWaitForWindowExposed(main_->Frame()));
    }
    void cleanup()
    {
        // Destroys the frame, then lets the event loop run once before the next test's init.
        main_.reset();
        QTest::qWait(1);
    }
    void cleanupTestCase() { EndTestApplication(); }

    // "100" is fully selected, so typing replaces it: "12a" fills the limit of 3 and the 9 is
    // refused. Text set by the program neither sets the modified flag nor leaves anything to undo.
    // A selection end of 20 clamps to the length of "7", which is 1.
    void editKeepsItsLimitModifiedFlagAndUndo()
    {
        auto* edit = new TEdit(panel_, 103, "100", 10, 10, 80, 22, 3);
        QVERIFY(edit->Create());
        QVERIFY(!edit->IsModified());
        QVERIFY(!edit->CanUndo());
        edit->SetFocus();
        edit->SetSelection(0, 3);
        QTest::keyClicks(edit->Widget(), "12a9");  // the fourth character exceeds the limit
        QCOMPARE(edit->GetText(), std::string("12a"));
        QVERIFY(edit->IsModified());
        QVERIFY(edit->CanUndo());
        edit->Undo();
        QCOMPARE(edit->GetText(), std::string("100"));
        edit->ClearModify();
        QVERIFY(!edit->IsModified());
        edit->SetText("7");
        QVERIFY(!edit->IsModified());
        QVERIFY(!edit->CanUndo());
        int s = -1, e = -1;
        edit->SetSelection(0, 20);  // clamped to the text
        edit->GetSelection(s, e);
        QCOMPARE(s, 0);
        QCOMPARE(e, 1);
    }

    // Each typed character gives one EN_CHANGE. The cell map's killfocus entry comes before the
    // parent's EN_KILLFOCUS. EN_SETFOCUS notes are dropped before comparing, so only the listed
    // entries and their order are checked.
    void editSendsKeysAndFocusToItsOwnMapAndNotifiesTheParent()
    {
        auto* cell = new TCellEdit(panel_, log_);
        auto* other = new TButton(panel_, 50, "x", 200, 10, 40, 22);
        QVERIFY(cell->Create() && other->Create());
        cell->SetFocus();
        QVERIFY(WaitFor([&] { return cell->HasFocus(); }));
        log_.clear();
        QTest::keyClicks(cell->Widget(), "42");
        QTest::keyClick(cell->Widget(), Qt::Key_Return);
        QCOMPARE(cell->GetText(), std::string("42"));  // Enter was not inserted nor passed on
        other->SetFocus();
        QVERIFY(WaitFor([&] { return !cell->HasFocus(); }));
        const std::vector<std::string> want{"edit:" + std::to_string(EN_CHANGE), "edit:" + std::to_string(EN_CHANGE),
                                            "enter", "killfocus:42", "edit:" + std::to_string(EN_KILLFOCUS)};
        std::vector<std::string> got;
        for (const auto& l : log_)
            if (l.rfind("edit:" + std::to_string(EN_SETFOCUS), 0) != 0) got.push_back(l);
        QCOMPARE(got, want);
    }

    void scrollBarNotifiesLinePageAndThumbWithTheThumbMoved()
    {
        // With range 0..40, the clicks show a line step of 1 (positions 1, 2, 1) and a page step
        // of 10 (1 becomes 11). Each note already carries the moved position.
        auto* bar = new TScrollBar(panel_, 108, 10, 100, 300, 18, true);
        bar->SetRange(0, 40);
        QVERIFY(bar->Create());
        auto* q = static_cast<QScrollBar*>(bar->Widget());
        const QRect addLine = SubControl(q, QStyle::SC_ScrollBarAddLine);
        const QRect subLine = SubControl(q, QStyle::SC_ScrollBarSubLine);
        const QRect addPage = SubControl(q, QStyle::SC_ScrollBarAddPage);
        QTest::mouseClick(q, Qt::LeftButton, {}, addLine.center());
        QTest::mouseClick(q, Qt::LeftButton, {}, addLine.center());
        QTest::mouseClick(q, Qt::LeftButton, {}, subLine.center());
        QTest::mouseClick(q, Qt::LeftButton, {}, addPage.center());
        const std::vector<std::string> want{"bar:" + std::to_string(SB_LINEDOWN) + ":1", "bar:" + std::to_string(SB_LINEDOWN) + ":2",
                                            "bar:" + std::to_string(SB_LINEUP) + ":1", "bar:" + std::to_string(SB_PAGEDOWN) + ":11"};
        QCOMPARE(log_, want);
        // Drag the thumb to the far end: tracking notifications, then the final position.
        log_.clear();
        const QRect thumb = SubControl(q, QStyle::SC_ScrollBarSlider);
        QTest::mousePress(q, Qt::LeftButton, {}, thumb.center());
        // The thumb is released just before the down arrow, which is past the groove's end, so the
        // final position is the maximum, 40.
        QTest::mouseMove(q, QPoint(addLine.left() - 2, thumb.center().y()));
        QTest::mouseRelease(q, Qt::LeftButton, {}, QPoint(addLine.left() - 2, thumb.center().y()));
        QVERIFY(!log_.empty());
        QCOMPARE(log_.back(), "bar:" + std::to_string(SB_THUMBPOSITION) + ":40");
        QVERIFY(log_.front().rfind("bar:" + std::to_string(SB_THUMBTRACK) + ":", 0) == 0);
        // Setting the position from the program clamps and does not notify.
        log_.clear();
        // 99 clamps to 40. Shrinking the range to 0..10 then pulls the position to 10. No
        // notification is sent in either case.
        bar->SetPosition(99);
        QCOMPARE(bar->GetPosition(), 40);
        bar->SetRange(0, 10);
        QCOMPARE(bar->GetPosition(), 10);
        QVERIFY(log_.empty());
    }

    // Strings added before Create are kept, and indices continue from them. With nothing selected,
    // GetSelIndex gives -1 and GetSelString an empty string, and ClearList returns to that state.
    void listBoxKeepsOrderSelectionAndIsACoreListBox()
    {
        auto* list = new TListBoxControl(panel_, 707, 10, 10, 200, 100);
        TListBox& core = *list;  // the platform core's interface
        core.AddString("zeta");  // before creation: kept
        QVERIFY(list->Create());
        QCOMPARE(core.AddString("alpha"), 1);
        QCOMPARE(list->AddString("mid"), 2);
        QCOMPARE(list->GetCount(), 3);
        QCOMPARE(list->GetString(1), std::string("alpha"));
        QCOMPARE(list->GetSelIndex(), -1);
        QCOMPARE(list->GetSelString(), std::string());
        list->SetSelIndex(2);
        QCOMPARE(list->GetSelString(), std::string("mid"));
        list->ClearList();
        QCOMPARE(list->GetCount(), 0);
        QCOMPARE(list->GetSelIndex(), -1);
    }

    void virtualListShowsMillionsOfLinesAndNotifiesLikeAListBox()
    {
        TMadeUpLines lines;
        lines.rows = 2;
        auto* list = new TVirtualListControl(panel_, 707, lines, 10, 10, 200, 120);
        TListBox& core = *list;
        // rows was 2, so the string goes to the lines as row 2 and its text is discarded; the
        // model later shows 3 rows.
        QCOMPARE(core.AddString("ignored text"), 2);  // before creation: goes to the lines
        QVERIFY(list->Create());
        auto* view = qobject_cast<QAbstractItemView*>(list->Widget());
        QVERIFY(view);
        QCOMPARE(view->model()->rowCount(), 3);
        // Adding through the control updates the model at once. GetString reads Line(3), so the
        // text given is not returned.
        QCOMPARE(list->AddString("x"), 3);  // through the control: shown at once
        QCOMPARE(view->model()->rowCount(), 4);
        QCOMPARE(list->GetString(3), std::string("row 3"));

        // Lines the owner appended directly appear when the control is told, all at once.
        lines.rows = 5000000;
        QCOMPARE(view->model()->rowCount(), 4);
        list->LinesChanged();
        QCOMPARE(view->model()->rowCount(), 5000000);
        QCOMPARE(list->GetCount(), 5000000);

        // End goes to the last line at once, before the new rows are laid out; it is shown.
        QTest::keyClick(view, Qt::Key_End);
        QCOMPARE(list->GetSelIndex(), 4999999);
        QCOMPARE(view->model()->data(view->currentIndex()).toString(), QString("row 4999999"));
        const QModelIndex last = view->model()->index(4999999, 0);
        QTRY_VERIFY_WITH_TIMEOUT(view->viewport()->rect().contains(view->visualRect(last)), 20000);
        QCOMPARE(view->indexAt(view->visualRect(last).center()), last);
        // The log holds everything since init, so this checks that the End key produced exactly
        // one LBN_SELCHANGE and that nothing earlier notified.
        QCOMPARE(log_, (std::vector<std::string>{"list:" + std::to_string(LBN_SELCHANGE)}));

        // Home goes back; a click selects and notifies, a double click notifies.
        QTest::keyClick(view, Qt::Key_Home);
        QCOMPARE(list->GetSelIndex(), 0);
        const QModelIndex second = view->model()->index(1, 0);
        QTRY_VERIFY_WITH_TIMEOUT(view->viewport()->rect().contains(view->visualRect(second)), 20000);
        log_.clear();
        // The click gives a single LBN_SELCHANGE. A double click may log more than LBN_DBLCLK, so
        // only its presence is checked.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(second).center());
        QCOMPARE(list->GetSelIndex(), 1);
        QCOMPARE(list->GetSelString(), std::string("row 1"));
        QCOMPARE(log_, (std::vector<std::string>{"list:" + std::to_string(LBN_SELCHANGE)}));
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(second).center());
        QVERIFY(std::find(log_.begin(), log_.end(), "list:" + std::to_string(LBN_DBLCLK)) != log_.end());

        // The scroll bar's thumb dragged from the top to the bottom: the end is in view.
        QScrollBar* bar = view->verticalScrollBar();
        bar->setValue(0);
        QTRY_VERIFY_WITH_TIMEOUT(bar->isVisible(), 20000);
        const QPoint from = SubControl(bar, QStyle::SC_ScrollBarSlider).center();
        // The target is 2 px below the groove, so the drag overshoots and the value must land
        // exactly on the maximum.
        const QPoint to(from.x(), SubControl(bar, QStyle::SC_ScrollBarGroove).bottom() + 2);
        QTest::mousePress(bar, Qt::LeftButton, {}, from);
        QTest::mouseMove(bar, (from + to) / 2);
        QTest::mouseMove(bar, to);
        QTest::mouseRelease(bar, Qt::LeftButton, {}, to);
        QCOMPARE(bar->value(), bar->maximum());
        QTRY_VERIFY_WITH_TIMEOUT(view->viewport()->rect().contains(view->visualRect(last)), 20000);

        // Selecting from the program also brings the row into view.
        list->SetSelIndex(10);
        QCOMPARE(list->GetSelString(), std::string("row 10"));
        QVERIFY(view->viewport()->rect().intersects(view->visualRect(view->model()->index(10, 0))));
        // Clearing the control also clears the lines object itself, so rows drops to 0 and Line(0)
        // is empty.
        list->ClearList();
        QCOMPARE(lines.rows, 0);
        QCOMPARE(view->model()->rowCount(), 0);
        QCOMPARE(list->GetSelIndex(), -1);
        QCOMPARE(list->GetString(0), std::string());
    }

    void checkBoxTogglesItselfAndStaticCutsItsText()
    {
        auto* box = new TCheckBox(panel_, 400, "", 10, 10, 20, 20);
        // A check state set before Create is kept once the control is created.
        box->SetCheck(1);
        auto* label = new TStatic(panel_, -1, "abcdef", 10, 40, 100, 20, 3);
        QVERIFY(box->Create() && label->Create());
        QCOMPARE(box->GetCheck(), 1);
        QTest::mouseClick(box->Widget(), Qt::LeftButton, {}, QPoint(5, 10));
        QCOMPARE(box->GetCheck(), 0);
        QCOMPARE(label->GetText(), std::string("abc"));
        // The limit of 3 applies to later SetText calls too, not only to the text given at
        // construction.
        label->SetText("1:1:0");
        QCOMPARE(label->GetText(), std::string("1:1"));
    }
};

QTEST_MAIN(ControlTest)
#include "ui_control_tests.moc"
