// Menus from a resource: pop-ups by position, items by command id, greying, check marks, an
// item replaced by a run-time pop-up, appended items; the accelerator fires only while its
// item is enabled.
#include <QAction>
#include <QMenuBar>

#include "ui_test_support.h"

namespace {
class TMain : public TFrameWindow {
public:
    TMain() : TFrameWindow("Menu test") { AssignMenu("1"); }
    const TMessageMap& MessageMap() const override
    {
        static const TMessageMap map = TMessageMap(&TFrameWindow::MessageMap())
                                           .Command(205, &TMain::CmdTape)
                                           .Command(333, &TMain::CmdNoItem)
                                           .Command(821, &TMain::CmdOut);
        return map;
    }
    void CmdTape() { commands.push_back(205); }
    void CmdNoItem() { commands.push_back(333); }
    void CmdOut() { commands.push_back(821); }
    std::vector<int> commands;
};
}  // namespace

class MenuTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TMain> main_;

private slots:
    void initTestCase()
    {
        QVERIFY(TestApplication().LoadAccelerators("1"));
    }
    void init()
    {
        main_ = std::make_unique<TMain>();
        QVERIFY(main_->Create());
        main_->Show(true);
        main_->Frame()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(main_->Frame()));
    }
    void cleanup() { main_.reset(); }
    void cleanupTestCase() { EndTestApplication(); }

    void popupsByPositionAndItemsById()
    {
        TMenu bar = main_->GetMenu();
        QCOMPARE(bar.GetItemCount(), 4);
        TMenu file = bar.GetSubMenu(0);
        QCOMPARE(file.GetTitle(), std::string("&File"));
        QCOMPARE(file.GetItemCount(), 4);
        QCOMPARE(file.GetItemId(1), 102);
        QCOMPARE(file.GetItemId(2), -1);  // separator
        QVERIFY(bar.GetSubMenu(9).IsNull());
        QVERIFY(bar.FindCommand(106) != nullptr);
        QVERIFY(!bar.IsCommandEnabled(206));  // grayed in the resource
        QVERIFY(bar.IsCommandChecked(902));   // checked in the resource
    }

    void greyingAndCheckMarksTakeEffectAtOnce()
    {
        TMenu bar = main_->GetMenu();
        TMenu bars = bar.GetSubMenu(2);
        // The mode commands: check by position.
        QVERIFY(bars.CheckPosition(0, false));
        QVERIFY(bars.CheckPosition(1, true));
        QVERIFY(!bar.IsCommandChecked(902));
        QVERIFY(bar.IsCommandChecked(901));
        // Grey every item of a pop-up by position, then one by id.
        TMenu display = bar.GetSubMenu(1);
        for (int i = 0; i < display.GetItemCount(); ++i) display.EnablePosition(i, false);
        QVERIFY(!bar.IsCommandEnabled(205));
        QVERIFY(bar.EnableCommand(205, true));
        QVERIFY(bar.FindCommand(205)->isEnabled());
        QVERIFY(!bar.EnableCommand(4242, true));
    }

    void itemReplacedByARunTimePopupAndItemsAppended()
    {
        TMenu bar = main_->GetMenu();
        TMenu out = TMenu::CreatePopup();
        out.AppendItem(820, "Mapper");
        out.AppendItem(821, "Device 0");
        out.AppendSeparator();
        QVERIFY(bar.ReplaceWithPopup(800, out, "&Output"));
        TMenu devices = bar.GetSubMenu(3);
        QCOMPARE(devices.GetItemCount(), 1);
        TMenu replaced = devices.GetSubMenu(0);
        QCOMPARE(replaced.GetTitle(), std::string("&Output"));
        QCOMPARE(replaced.GetItemId(1), 821);
        QVERIFY(bar.FindCommand(800) == nullptr);
        QVERIFY(bar.CheckCommand(821, true));  // found by id inside the new pop-up
        QVERIFY(bar.IsCommandChecked(821));
        bar.FindCommand(821)->trigger();  // choosing the item sends its command
        QCOMPARE(main_->commands, std::vector<int>{821});
        TMenu unused = TMenu::CreatePopup();
        QVERIFY(!bar.ReplaceWithPopup(800, unused, "x"));  // no such item any more
        unused.Destroy();
    }

    void acceleratorFiresOnlyWhileItsItemIsEnabled()
    {
        TMenu bar = main_->GetMenu();
        QTest::keyClick(main_->Frame(), Qt::Key_F2);
        QCOMPARE(main_->commands, std::vector<int>{205});
        bar.EnableCommand(205, false);
        QTest::keyClick(main_->Frame(), Qt::Key_F2);
        QCOMPARE(main_->commands, std::vector<int>{205});
        bar.EnableCommand(205, true);
        QTest::keyClick(main_->Frame(), Qt::Key_F2);
        QCOMPARE(main_->commands, (std::vector<int>{205, 205}));
        // A key whose command has no menu item still fires.
        QTest::keyClick(main_->Frame(), Qt::Key_F3);
        QCOMPARE(main_->commands, (std::vector<int>{205, 205, 333}));
    }
};

QTEST_MAIN(MenuTest)
#include "ui_menu_tests.moc"
