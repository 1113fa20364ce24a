// The keyboard in dialogs and windows that can be dismissed, with real key presses: Return
// presses the default button (or the push button that has the focus), Escape cancels, in
// popup and child dialogs alike, whatever control has the focus; the library's input dialog
// and the help window; a frame without maximise box never shown maximised; list lines whole.
#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>

#include "ui/button.h"
#include "ui/dialog.h"
#include "ui/edit.h"
#include "ui/help.h"
#include "ui/listbox.h"
#include "ui/provider.h"
#include "ui_test_support.h"

namespace {
// A dialog that counts its commands instead of ending on them (a child dialog would be gone).
class TKeyDialog : public TDialog {
public:
    TKeyDialog(TWindow* parent, const std::string& name) : TDialog(parent, name) {}
    // Counts the command first, then passes it to the base only in a modal run, so that Execute in
    // RunWithKey returns the result, while the child dialog in childDialogAnswersReturnAndEscape
    // takes several keys in a row and stays open.
    void Ok(TMessage& m) override
    {
        ok++;
        if (IsModal()) TDialog::Ok(m);
    }
    // Same as Ok: counts the command, and lets the base end the dialog only when it is modal.
    void Cancel(TMessage& m) override
    {
        cancel++;
        if (IsModal()) TDialog::Cancel(m);
    }
    // Cumulative counters that the tests read after the keys. In the child test they reach ok 2
    // and cancel 1, so their sum is 3.
    int ok = 0, cancel = 0;
};

// Looks up a control by its template id and returns its Qt widget. The id must name a child of the
// dialog, because the result is used directly.
QWidget* Control(TDialog& d, int id) { return d.ChildWithId(id)->Widget(); }

// Gives w the keyboard focus and waits until it has it.
bool Focus(QWidget* w)
{
    // Activates the window first, because a widget in an inactive window does not become the
    // application's focus widget, and hasFocus would stay false.
    w->window()->activateWindow();
    w->setFocus(Qt::OtherFocusReason);
    // Polls for up to 5000 ms. It returns false on timeout so that the caller can check the result
    // or report it.
    return QTest::qWaitFor([w] { return w->hasFocus(); }, 5000);
}
}  // namespace

class DialogKeysTest : public QObject {
    Q_OBJECT

private:
    // A fresh main frame for each test, created in init and destroyed in cleanup. It is the parent
    // of every dialog built here.
    std::unique_ptr<TFrameWindow> main_;

    // Runs TESTDLG modally through the scripted provider: focus on `focusId`, then `key`.
    int RunWithKey(int focusId, Qt::Key key, int& ok, int& cancel)
    {
        // The scripted provider hands the TESTDLG run to the ExpectDialog callback, and the
        // callback's return value, here d.Result() after the key press, is what Execute gives
        // back.
        TTestDialogs dialogs;
        TKeyDialog dlg(main_.get(), "TESTDLG");
        bool focused = false;
        dialogs.ExpectDialog("TESTDLG", [&](TDialog& d) {
            // The outcome is stored rather than checked with QVERIFY, because QVERIFY returns
            // without a value and cannot be used in this int-returning callback. The flag is
            // checked once Execute has returned.
            focused = Focus(Control(d, focusId));
            // Sends the key to whatever widget really holds the focus, so the dialog's handling is
            // tested from that control.
            QTest::keyClick(QApplication::focusWidget(), key);
            return d.Result();
        });
        const int result = dlg.Execute();
        ok = dlg.ok;
        cancel = dlg.cancel;
        // Fails only after the counters are copied out, so the caller still sees what the key did.
        if (!focused) QTest::qFail("the control did not get the focus", __FILE__, __LINE__);
        return result;
    }

private slots:
    void initTestCase() { TestApplication(); }
    void init()
    {
        main_ = std::make_unique<TFrameWindow>("Main");
        QVERIFY(main_->Create());
        // The frame is shown so that dialogs have a visible parent whose window can be activated.
        main_->Frame()->show();
    }
    void cleanup()
    {
        main_.reset();
        // Lets pending events, deferred deletions included, run before the next test builds a new
        // main window.
        QTest::qWait(1);
    }
    void cleanupTestCase() { EndTestApplication(); }

    void popupDialogAnswersReturnAndEscape_data()
    {
        // Columns: the control that gets the focus, the key, the expected Execute result and the
        // expected numbers of Ok and Cancel calls.
        QTest::addColumn<int>("focus");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("result");
        QTest::addColumn<int>("oks");
        QTest::addColumn<int>("cancels");
        // Control ids as the row names give them: 102 is the edit field, 104 the list, 105 the
        // check box, 1 is OK and 2 is Cancel.
        QTest::newRow("Return in the edit field") << 102 << int(Qt::Key_Return) << IDOK << 1 << 0;
        QTest::newRow("Enter of the keypad in the field") << 102 << int(Qt::Key_Enter) << IDOK << 1 << 0;
        QTest::newRow("Escape in the edit field") << 102 << int(Qt::Key_Escape) << IDCANCEL << 0 << 1;
        QTest::newRow("Return in the list") << 104 << int(Qt::Key_Return) << IDOK << 1 << 0;
        QTest::newRow("Escape in the list") << 104 << int(Qt::Key_Escape) << IDCANCEL << 0 << 1;
        QTest::newRow("Return on the check box") << 105 << int(Qt::Key_Return) << IDOK << 1 << 0;
        // A focused push button takes Return over the default button, so Cancel runs and Ok is not
        // counted.
        QTest::newRow("Return on Cancel presses Cancel") << 2 << int(Qt::Key_Return) << IDCANCEL << 0 << 1;
        // Escape cancels even while OK holds the focus.
        QTest::newRow("Escape on OK") << 1 << int(Qt::Key_Escape) << IDCANCEL << 0 << 1;
    }
    void popupDialogAnswersReturnAndEscape()
    {
        QFETCH(int, focus);
        QFETCH(int, key);
        QFETCH(int, result);
        QFETCH(int, oks);
        QFETCH(int, cancels);
        int ok = 0, cancel = 0;
        // The key is stored as an int in the table and turned back into a Qt::Key here.
        QCOMPARE(RunWithKey(focus, Qt::Key(key), ok, cancel), result);
        QCOMPARE(ok, oks);
        QCOMPARE(cancel, cancels);
    }

    void childDialogAnswersReturnAndEscape()
    {
        // Created without a modal run and ended with Destroy at the end of the test.
        auto* dlg = new TKeyDialog(main_.get(), "CHILDKEYS");
        QVERIFY(dlg->Create());
        // The frame is an MDI subwindow, which is the child path where Ok and Cancel only count
        // and the dialog survives.
        QVERIFY(qobject_cast<QMdiSubWindow*>(dlg->Frame()));
        QVERIFY(Focus(Control(*dlg, 102)));
        QTest::keyClick(Control(*dlg, 102), Qt::Key_Return);
        QCOMPARE(dlg->ok, 1);
        QTest::keyClick(Control(*dlg, 102), Qt::Key_Escape);
        QCOMPARE(dlg->cancel, 1);
        QVERIFY(Focus(Control(*dlg, 105)));
        // Return on the check box reaches the default button, so ok goes from 1 to 2.
        QTest::keyClick(Control(*dlg, 105), Qt::Key_Return);
        QCOMPARE(dlg->ok, 2);
        // Other keys stay with the field.
        QVERIFY(Focus(Control(*dlg, 102)));
        QTest::keyClicks(Control(*dlg, 102), "x");
        // The field held "abc" before, so the expected "abcx" shows the typed x was appended while
        // Return and Escape left the text as it was.
        QCOMPARE(qobject_cast<QLineEdit*>(Control(*dlg, 102))->text(), QString("abcx"));
        // The sum is still 3, so typing x raised no command.
        QCOMPARE(dlg->ok + dlg->cancel, 3);
        dlg->Destroy();
    }

    void inputDialogAnswersReturnAndEscape()
    {
        // The real Qt provider replaces the current one for this test, and the previous provider
        // is put back at the end.
        TQtDialogProvider qt;
        TDialogProvider* previous = SetDialogProvider(&qt);
        for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
            // InputDialog blocks in its own modal loop, so the answer is scripted in a zero-delay
            // timer that runs inside that loop and polls for the modal box.
            QTimer::singleShot(0, [key] {
                if (!QTest::qWaitFor([] { return QApplication::activeModalWidget() != nullptr; }, 5000)) return;
                QWidget* box = QApplication::activeModalWidget();
                if (!box) return;
                auto* edit = box->findChild<QLineEdit*>();
                Focus(edit);
                // The expected "7" after Return shows that the typed digit replaced the initial
                // "3" rather than being appended to it.
                QTest::keyClicks(edit, "7");
                QTest::keyClick(edit, key);
            });
            std::string text = "3";
            const bool ok = InputDialog(main_.get(), "New Song", "How many beats in bar ?", text, 4);
            // Return accepts, giving true and the text "7". Escape rejects, giving false and
            // leaving "3" in the buffer.
            QCOMPARE(ok, key == Qt::Key_Return);
            QCOMPARE(text, std::string(key == Qt::Key_Return ? "7" : "3"));
        }
        SetDialogProvider(previous);
    }

    void fileDialogOffersTheFiltersInOrder()
    {
        TQtDialogProvider qt;
        TDialogProvider* previous = SetDialogProvider(&qt);
        QStringList offered;
        // The lambda runs inside FileDialog's modal loop, so the captured list is still alive when
        // it writes to it.
        QTimer::singleShot(0, [&] {
            if (!QTest::qWaitFor([] { return qobject_cast<QFileDialog*>(QApplication::activeModalWidget()) != nullptr; }, 5000)) return;
            auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!d) return;
            offered = d->nameFilters();
            d->reject();
        });
        std::string name = "*.MID";
        QVERIFY(!FileDialog(main_.get(), false, name, {"MIDI files (*.mid *.midi *.kar)", "All Files (*)"}));
        // The filters are offered in the order they were passed.
        QCOMPARE(offered, QStringList({"MIDI files (*.mid *.midi *.kar)", "All Files (*)"}));
        SetDialogProvider(previous);
    }

    void helpWindowClosesOnEscape()
    {
        // The temporary directory and the help file are removed when dir goes out of scope.
        QTemporaryDir dir;
        const QString path = dir.filePath("help.hlp");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("<html><body><h1><a name=\"index\"></a>Help</h1></body></html>");
        f.close();
        QVERIFY(ShowHelpIndex(main_.get(), path.toStdString()));
        QWidget* viewer = HelpViewer();
        QVERIFY(viewer && viewer->isVisible());
        QVERIFY(Focus(viewer));
        QTest::keyClick(viewer, Qt::Key_Escape);
        // Polls because the viewer may be deleted only after its close is processed. A null
        // HelpViewer means it is gone.
        QTRY_VERIFY_WITH_TIMEOUT(!HelpViewer(), 5000);  // closed, and gone with it
    }

    void frameWithoutMaximiseBoxStaysAtItsSize()
    {
        // big has a maximise box and panel does not; panel's size is recorded before big is
        // maximised.
        auto* big = new TWindow(main_.get(), "big");
        big->Attr.Style = Style::Child | Style::Visible | Style::Caption | Style::SysMenu | Style::MaxBox | Style::SizeBorder;
        big->Attr.W = 200;
        big->Attr.H = 100;
        auto* panel = new TWindow(main_.get(), "panel");
        panel->Attr.Style = Style::Child | Style::Visible | Style::Caption;
        panel->Attr.X = 300;
        panel->Attr.W = 80;
        panel->Attr.H = 20;
        QVERIFY(big->Create() && panel->Create());
        const QSize size = panel->Frame()->size();
        big->BringToTop();
        big->Frame()->showMaximized();
        QTRY_VERIFY(big->Frame()->isMaximized());
        // Activating panel while big is maximised must not carry the maximised state over to a
        // frame without MaxBox.
        panel->BringToTop();
        QTRY_COMPARE(main_->MdiArea()->activeSubWindow(), static_cast<QMdiSubWindow*>(panel->Frame()));
        // Gives any delayed resize time to happen before the size is compared.
        QTest::qWait(50);
        QVERIFY(!panel->Frame()->isMaximized());
        QCOMPARE(panel->Frame()->size(), size);
        panel->Destroy();
        big->Destroy();
    }

    void listShowsWholeLines()
    {
        auto* list = new TListBoxControl(main_.get(), 707, 0, 0, 60, 80);
        list->SetWholeLines(true);
        list->AddString("Piano");
        list->AddString("Acoustic Guitar (nylon)");
        QVERIFY(list->Create());
        auto* w = qobject_cast<QListWidget*>(list->Widget());
        QVERIFY(w);
        const int textWidth = w->fontMetrics().horizontalAdvance("Acoustic Guitar (nylon)");
        // Polls because the list may lay out its items only after events run. The item must be at
        // least as wide as the long name.
        QTRY_VERIFY(w->visualItemRect(w->item(1)).width() >= textWidth);
        // The width WidthForLines reports must be strictly larger than the longest text.
        QVERIFY(list->WidthForLines() > textWidth);
        list->Destroy();
    }
};

QTEST_MAIN(DialogKeysTest)
#include "ui_dialog_keys_tests.moc"
