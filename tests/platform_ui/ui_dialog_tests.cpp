// Dialogs from templates: controls at their pixel rectangles, bound control objects, modal
// runs through the provider, modeless child dialogs; scripted message boxes, input and file
// dialogs, and the report of an unexpected dialog.
#include <QMdiSubWindow>

#include "core/hooks.h"
#include "ui/custom_controls.h"
#include "ui/dialog.h"
#include "ui/edit.h"
#include "ui/listbox.h"
#include "ui/resources.h"
#include "ui/scrollbar.h"
#include "ui_test_support.h"

namespace {
// A TESTDLG whose control 102 is bound to an object before the dialog is built, so the tests can
// check that the build uses that object rather than making a new one.
class TTestDialog : public TDialog {
public:
    explicit TTestDialog(TWindow* parent) : TDialog(parent, "TESTDLG")
    {
        name = new TEdit(this, 102, 5);  // bound to the template's control 102, text limit 5
    }
    // Kept so that tests can compare it with ChildWithId(102) and read its limit after the run.
    TEdit* name;
};
}  // namespace

class DialogTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TFrameWindow> main_;

private slots:
    void initTestCase() { TestApplication(); }
    void init()
    {
        main_ = std::make_unique<TFrameWindow>("Main");
        QVERIFY(main_->Create());
    }
    void cleanup()
    {
        main_.reset();
        QTest::qWait(1);
    }
    void cleanupTestCase() { EndTestApplication(); }

    void templateControlsSitAtTheirPixelRectangles()
    {
        TTestDialogs dialogs;
        TTestDialog dlg(main_.get());
        // Fetched before Execute and read inside the callback while the dialog is alive.
        const TDialogTemplate* t = dlg.Template();
        QVERIFY(t);
        std::vector<std::string> faults;
        TRect client;
        TBaseUnits bu;
        bool kinds = false;
        std::string staticText;
        dialogs.ExpectDialog("TESTDLG", [&](TDialog& d) {
            // Every control's template rectangle is converted with these base units and compared
            // with its widget's geometry. Faults are gathered so that the single comparison
            // afterwards lists every missing or misplaced id.
            bu = d.BaseUnits();
            client = d.GetClientRect();
            for (const TControlTemplate& c : t->controls) {
                TWindow* w = d.ChildWithId(c.id);
                const TRect px = DialogUnitsToPixels(c.rect, bu);
                if (!w) faults.push_back("no control " + std::to_string(c.id));
                else if (w->Widget()->geometry() != QRect(px.x, px.y, px.w, px.h))
                    faults.push_back("control " + std::to_string(c.id) + " misplaced");
            }
            // 103 must be a scroll bar, 104 a list box and 300 a bitmap button, and 102 the very
            // TEdit made in the constructor.
            kinds = dynamic_cast<TScrollBar*>(d.ChildWithId(103)) && dynamic_cast<TListBoxControl*>(d.ChildWithId(104)) &&
                    dynamic_cast<TBitmapButton*>(d.ChildWithId(300)) && d.ChildWithId(102) == dlg.name;
            // Assumes control 101 is a TControl.
            staticText = static_cast<TControl*>(d.ChildWithId(101))->GetText();
            return IDOK;
        });
        QCOMPARE(dlg.Execute(), IDOK);
        // After a modal run the dialog's window no longer exists.
        QVERIFY(!dlg.IsCreated());
        QCOMPARE(faults, std::vector<std::string>());
        // The client area is the template's 160 by 100 dialog units converted with the same base
        // units.
        QCOMPARE(client, DialogUnitsToPixels({0, 0, 160, 100}, bu));
        QVERIFY(bu.x > 0 && bu.y > 0);
        // Kinds and texts from the template; the bound object kept its own limit.
        QVERIFY(kinds);
        QCOMPARE(staticText, std::string("Name:"));
        QCOMPARE(dlg.name->GetTextLimit(), 5);
        // Zero pending means every scripted expectation was used.
        QCOMPARE(dialogs.Pending(), size_t(0));
    }

    void okButtonEndsTheModalRunWithIdok()
    {
        TTestDialogs dialogs;
        TTestDialog dlg(main_.get());
        dialogs.ExpectDialog("TESTDLG", [&](TDialog& d) {
            // Clicking button 1 sets the dialog's result, and the callback returns it.
            QTest::mouseClick(d.ChildWithId(1)->Widget(), Qt::LeftButton);
            return d.Result();
        });
        QCOMPARE(dlg.Execute(), IDOK);
        // A second run builds the dialog again with the same bound objects.
        dialogs.ExpectDialog("TESTDLG", [&](TDialog& d) {
            QTest::mouseClick(d.ChildWithId(2)->Widget(), Qt::LeftButton);
            return d.Result();
        });
        QCOMPARE(dlg.Execute(), IDCANCEL);
        // Checked after the second build, where a duplicated set of children would raise the count
        // above 9.
        QCOMPARE(dlg.Children().size(), size_t(9));
    }

    void realModalRunEndsWithTheButtonsCommand()
    {
        TTestDialog dlg(main_.get());
        // No scripted provider here, so Execute runs a real modal loop. The command sent after 50
        // ms ends it with IDOK.
        QTimer::singleShot(50, [&] { dlg.SendMessage(WM_COMMAND, IDOK); });
        QCOMPARE(dlg.Execute(), IDOK);
    }

    void childDialogIsAFrameInTheMainWindow()
    {
        auto* dlg = new TDialog(main_.get(), "CHILDDLG");
        QVERIFY(dlg->Create());
        QVERIFY(qobject_cast<QMdiSubWindow*>(dlg->Frame()) != nullptr);
        QCOMPARE(dlg->Frame()->windowTitle(), QString("Child"));
        QVERIFY(dlg->IsVisible());
        // The handle is saved because the dialog object is gone after CloseWindow.
        const HWND h = dlg->Handle();
        dlg->CloseWindow(IDCANCEL);  // modeless: destroyed
        QVERIFY(!IsWindowAlive(h));
    }

    void missingTemplateIsNull()
    {
        // Two ways to get no template: an unknown name, and a file that cannot be read, which also
        // leaves a message in the resource error text.
        TDialog dlg(main_.get(), "NO_SUCH_DIALOG");
        QVERIFY(dlg.Template() == nullptr);
        TDialog missing(main_.get(), "MISSINGFILE");
        QVERIFY(missing.Template() == nullptr);
        QVERIFY(TResources::Instance().Error().find("cannot read") != std::string::npos);
    }

    void scriptedMessageBoxesInputAndFiles()
    {
        TTestDialogs dialogs;
        // Expectations are used in call order. The second input is cancelled with an empty answer,
        // and the save dialog is declined.
        dialogs.ExpectMessageBox("Save before closing ?", IDNO, "Song Has Been Changed ")
            .ExpectInput("New Song", "120", true, "How many ticks for beat ?")
            .ExpectInput("New Song", "", false)
            .ExpectFile(false, "/tmp/a.mid")
            .ExpectFile(true, "/tmp/b.mid", false);
        // The platform core's message box (used by the song library) reaches the provider.
        QCOMPARE(MessageBox(main_->Handle(), "Save before closing ?", "Song Has Been Changed ",
                            MB_YESNOCANCEL | MB_ICONQUESTION),
                 IDNO);
        std::string text = "96";
        QVERIFY(InputDialog(main_.get(), "New Song", "How many ticks for beat ?", text, 4));
        QCOMPARE(text, std::string("120"));
        text = "3";
        // A cancelled input leaves the buffer at "3".
        QVERIFY(!InputDialog(main_.get(), "New Song", "How many beats in bar ?", text, 4));
        QCOMPARE(text, std::string("3"));
        std::string file = "*.MID";
        QVERIFY(FileDialog(main_.get(), false, file));
        QCOMPARE(file, std::string("/tmp/a.mid"));
        // A declined save dialog leaves the file name unchanged.
        QVERIFY(!FileDialog(main_.get(), true, file));
        QCOMPARE(file, std::string("/tmp/a.mid"));
        // The log records each call in order (message, input, input, file), the input entry with
        // caption, prompt and initial text in brackets.
        QCOMPARE(dialogs.Log().at(1), std::string("input New Song: How many ticks for beat ? [96]"));
        QCOMPARE(dialogs.Log().at(3), std::string("file open *.MID"));
    }

    void inputAnswerIsCutToTheBuffer()
    {
        TTestDialogs dialogs;
        dialogs.ExpectInput("Insert Track", "12345");
        std::string text;
        QVERIFY(InputDialog(main_.get(), "Insert Track", "What is the new track number?", text, 4));
        QCOMPARE(text, std::string("123"));
    }

    void unexpectedDialogIsReported()
    {
        std::vector<std::string> failures;
        // Failures are collected in a vector rather than failing the test, so both reports can be
        // counted.
        TScriptedDialogProvider dialogs([&](const std::string& what) { failures.push_back(what); });
        dialogs.ExpectInput("Delete Track", "1");
        // An unexpected message box is answered with IDCANCEL.
        QCOMPARE(ShowMessageBox(main_.get(), "boom", "Oops", MB_OK), IDCANCEL);
        QCOMPARE(failures.size(), size_t(1));
        QVERIFY(failures[0].find("unexpected message Oops: boom") == 0);
        // The wrong caption is reported too.
        std::string text;
        // The input with the wrong caption still uses up the pending expectation (Pending becomes
        // 0) and returns false.
        QVERIFY(!InputDialog(main_.get(), "Merge Tracks", "?", text, 4));
        QCOMPARE(failures.size(), size_t(2));
        QCOMPARE(dialogs.Pending(), size_t(0));
    }
};

QTEST_MAIN(DialogTest)
#include "ui_dialog_tests.moc"
