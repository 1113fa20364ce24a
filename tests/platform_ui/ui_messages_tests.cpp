// Message maps and posted messages: order, handlers by number, commands and notifications,
// liveness after close, CanClose, windows that hide, captioned children placed by client rect.
#include <QMdiArea>
#include <QMdiSubWindow>

#include "ui/button.h"
#include "ui_test_support.h"

namespace {

// PM_A and PM_B are private message numbers above WM_USER, each mapped to its own handler so the
// log shows which handler a post reached.
constexpr unsigned PM_A = WM_USER + 1;
constexpr unsigned PM_B = WM_USER + 21;

// Logs every handler call as "<handler>:<wParam>:<lParam>".
class TLogWindow : public TWindow {
public:
    // The log is held by reference, so the vector passed in must outlive the window; the tests
    // pass the fixture's log_, which init clears.
    TLogWindow(TWindow* parent, const std::string& title, std::vector<std::string>& log) : TWindow(parent, title), log_(log)
    {
        // With Caption set, a child becomes a framed child; X and Y place the frame, and W and H
        // become the client size, as captionedChildIsAFrameWithTheRequestedClientRect checks.
        Attr.Style = Style::Child | Style::Visible | Style::Caption | Style::SysMenu | Style::SizeBorder;
        Attr.X = 10;
        Attr.Y = 20;
        Attr.W = 200;
        Attr.H = 120;
        // The button is not kept in a member and is found later by its id; id 300 is what HandleGo
        // is mapped to, so a click comes back as a command with wParam 300.
        new TButton(this, 300, "Go", 5, 5, 60, 24);
    }
    const TMessageMap& MessageMap() const override
    {
        // Built once, on the first call, and chained to TWindow's map, so messages not listed here
        // still reach the base handlers. CmdAbout takes no TMessage while the other handlers take
        // one.
        static const TMessageMap map = TMessageMap(&TWindow::MessageMap())
                                           .Message(PM_A, &TLogWindow::PMA)
                                           .Message(PM_B, &TLogWindow::PMB)
                                           .Command(701, &TLogWindow::CmdAbout)
                                           .Command(300, &TLogWindow::HandleGo)
                                           .Message(WM_CREATE, &TLogWindow::WMCreate);
        return map;
    }
    bool CanClose() override
    {
        // Logged before the answer, so tests can count how often the close question was asked,
        // refused attempts included.
        log_.push_back("CanClose");
        return allowClose;
    }
    void PMA(TMessage& m) { Log("PMA", m); }
    void PMB(TMessage& m) { Log("PMB", m); }
    void CmdAbout() { log_.push_back("CmdAbout"); }
    void HandleGo(TMessage& m) { Log("HandleGo", m); }
    void WMCreate(TMessage& m)
    {
        log_.push_back("WMCreate");
        // The button does not exist as a created control before the default processing, so the log
        // must read "WMCreate" and then "button created".
        DefWndProc(m);  // runs SetupWindow: the button is created
        log_.push_back(ChildWithId(300)->IsCreated() ? "button created" : "button missing");
    }
    // Public, so a test can refuse closing and later allow it.
    bool allowClose = true;

private:
    void Log(const char* what, const TMessage& m)
    {
        // For example, a PM_A posted with wParam 2 and lParam 1002 logs "PMA:2:1002".
        log_.push_back(std::string(what) + ":" + std::to_string(m.WParam) + ":" + std::to_string(m.LParam));
    }
    std::vector<std::string>& log_;
};

// A derived class whose map overrides one entry of its base and inherits the rest.
class TDerivedLogWindow : public TLogWindow {
public:
    using TLogWindow::TLogWindow;
    const TMessageMap& MessageMap() const override
    {
        // Only PM_A is replaced; PM_B, both commands and WM_CREATE still resolve through
        // TLogWindow's map.
        static const TMessageMap map = TMessageMap(&TLogWindow::MessageMap()).Message(PM_A, &TDerivedLogWindow::PMA2);
        return map;
    }
    // Counts instead of logging, so the test can tell that the override ran (hits is 1) and the
    // base PMA did not (no "PMA" entry).
    void PMA2() { hits++; }
    int hits = 0;
};

}  // namespace

class MessagesTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TFrameWindow> main_;
    std::vector<std::string> log_;

private slots:
    // TestApplication creates the application once, on its first call; later calls return the same
    // object.
    void initTestCase() { TestApplication(); }
    void init()
    {
        log_.clear();
        main_ = std::make_unique<TFrameWindow>("Main");
        main_->Attr.W = 640;
        main_->Attr.H = 480;
        QVERIFY(main_->Create());
        main_->Show(true);
    }
    void cleanup()
    {
        main_.reset();
        QTest::qWait(1);  // deletes windows destroyed during the test
    }
    void cleanupTestCase() { EndTestApplication(); }

    void postedMessagesArriveInOrderAtTheirHandlers()
    {
        auto* w = new TLogWindow(main_.get(), "log", log_);
        QVERIFY(w->Create());
        // Drops the entries written during creation, so only the posted messages are compared.
        log_.clear();
        for (int i = 0; i < 5; ++i) {
            // Even i goes to PM_A and odd i to PM_B, with lParam 1000 + i; i = 3 gives
            // "PMB:3:1003". The exact expected list shows FIFO delivery across different message
            // numbers.
            QVERIFY(w->PostMessage(i % 2 ? PM_B : PM_A, static_cast<WPARAM>(i), 1000 + i));
        }
        // A WM_COMMAND with wParam 701 is routed to the Command entry; because it is posted last,
        // it must arrive last.
        QVERIFY(w->PostMessage(WM_COMMAND, 701));
        QVERIFY(WaitFor([&] { return log_.size() == 6; }));
        const std::vector<std::string> want{"PMA:0:1000", "PMB:1:1001", "PMA:2:1002", "PMB:3:1003", "PMA:4:1004", "CmdAbout"};
        QCOMPARE(log_, want);
    }

    void creationRunsSetupWindowThroughTheDefaultProcessing()
    {
        auto* w = new TLogWindow(main_.get(), "log", log_);
        // Create dispatches WM_CREATE synchronously, so both entries are already logged with no
        // event-loop wait.
        QVERIFY(w->Create());
        const std::vector<std::string> want{"WMCreate", "button created"};
        QCOMPARE(log_, want);
    }

    void derivedMapOverridesAndInherits()
    {
        auto* w = new TDerivedLogWindow(main_.get(), "derived", log_);
        QVERIFY(w->Create());
        log_.clear();
        // SendMessage is synchronous, so the counters are checked straight afterwards.
        w->SendMessage(PM_A, 1, 2);
        w->SendMessage(PM_B, 3, 4);
        QCOMPARE(w->hits, 1);
        QCOMPARE(log_, std::vector<std::string>{"PMB:3:4"});
    }

    void buttonClickArrivesAsItsCommand()
    {
        auto* w = new TLogWindow(main_.get(), "log", log_);
        QVERIFY(w->Create());
        // The synthetic click only reaches the button once the frame is shown on screen.
        QVERIFY(QTest::qWaitForWindowExposed(main_->Frame()));
        log_.clear();
        QTest::mouseClick(w->ChildWithId(300)->Widget(), Qt::LeftButton);
        QCOMPARE(log_, std::vector<std::string>{"HandleGo:300:0"});
    }

    void closedWindowIsDeadAndItsMessagesAreDropped()
    {
        auto* w = new TLogWindow(main_.get(), "log", log_);
        QVERIFY(w->Create());
        TWindowRef<TLogWindow> ref(w);
        const HWND h = w->Handle();
        const HWND button = w->ChildWithId(300)->Handle();
        // Posted before the close, so the message is still queued when the window goes.
        QVERIFY(w->PostMessage(PM_A, 1, 1));
        w->CloseWindow();
        QVERIFY(!IsWindowAlive(h));
        QVERIFY(!IsWindowAlive(button));
        QVERIFY(ref.Get() == nullptr);
        QVERIFY(TWindow::FromHandle(h) == nullptr);
        QTest::qWait(20);  // the posted message comes due and is dropped; the object is deleted
        // The last entry is still "CanClose": the queued PM_A was dropped, not delivered to the
        // closed window.
        QCOMPARE(log_.back(), std::string("CanClose"));
        QVERIFY(main_->Children().empty());
    }

    void canCloseRefusalKeepsTheWindow()
    {
        auto* w = new TLogWindow(main_.get(), "log", log_);
        w->allowClose = false;
        QVERIFY(w->Create());
        TWindowRef<TLogWindow> ref(w);
        // The frame's close box goes through the same question.
        w->Frame()->close();
        // After the refusal, both the object and its on-screen window remain.
        QVERIFY(ref.Get() == w);
        QVERIFY(w->IsVisible());
        // The system close command asks CanClose again, making two questions in all.
        w->PostMessage(WM_SYSCOMMAND, SC_CLOSE);
        QVERIFY(WaitFor([&] { return std::count(log_.begin(), log_.end(), "CanClose") == 2; }));
        QVERIFY(ref.Get() == w);
        w->allowClose = true;
        w->PostMessage(WM_SYSCOMMAND, SC_CLOSE);
        // Once closing is allowed, the same command destroys the window, and the reference sees
        // that as null.
        QVERIFY(WaitFor([&] { return ref.Get() == nullptr; }));
    }

    void hideOnCloseKeepsTheWindowAlive()
    {
        auto* w = new TLogWindow(main_.get(), "listing", log_);
        w->SetHideOnClose(true);
        QVERIFY(w->Create());
        QVERIFY(w->IsVisible());
        // With hide-on-close, closing the frame only hides it; the handle stays alive and Show
        // brings the window back.
        w->Frame()->close();
        QVERIFY(!w->IsVisible());
        QVERIFY(IsWindowAlive(w->Handle()));
        w->Show(true);
        QVERIFY(w->IsVisible());
    }

    void captionedChildIsAFrameWithTheRequestedClientRect()
    {
        auto* w = new TLogWindow(main_.get(), "placed", log_);
        QVERIFY(w->Create());
        auto* sub = qobject_cast<QMdiSubWindow*>(w->Frame());
        QVERIFY(sub);
        QVERIFY(!sub->testAttribute(Qt::WA_DeleteOnClose));
        QCOMPARE(sub->windowTitle(), QString("placed"));
        // Attr W and H (200x120) give the client widget's size, not the frame's, while X and Y
        // (10, 20) place the frame.
        QCOMPARE(w->Widget()->size(), QSize(200, 120));
        QCOMPARE(sub->pos(), QPoint(10, 20));
        // MoveWindow keeps the same split: 250x90 becomes the client size and client rectangle,
        // and (30, 40) the frame's position.
        w->MoveWindow(30, 40, 250, 90);
        QCOMPARE(w->Widget()->size(), QSize(250, 90));
        QCOMPARE(w->GetClientRect(), (TRect{0, 0, 250, 90}));
        QCOMPARE(sub->pos(), QPoint(30, 40));
    }

    void bringToTopActivatesAndMinimiseWorks()
    {
        auto* a = new TLogWindow(main_.get(), "a", log_);
        auto* b = new TLogWindow(main_.get(), "b", log_);
        QVERIFY(a->Create() && b->Create());
        a->BringToTop();
        QCOMPARE(main_->MdiArea()->activeSubWindow(), a->Frame());
        b->BringToTop();
        QCOMPARE(main_->MdiArea()->activeSubWindow(), b->Frame());
        // The minimise request travels as a posted system command, so the test waits for it to
        // take effect.
        b->PostMessage(WM_SYSCOMMAND, SC_MINIMIZE);
        QVERIFY(WaitFor([&] { return b->IsMinimized(); }));
    }

    void sizeMessageCarriesTheClientSize()
    {
        // Records the X and Y of the last WM_SIZE, which carry the client width and height.
        struct TSized : TWindow {
            using TWindow::TWindow;
            const TMessageMap& MessageMap() const override
            {
                static const TMessageMap map = TMessageMap(&TWindow::MessageMap()).Message(WM_SIZE, &TSized::WMSize);
                return map;
            }
            void WMSize(TMessage& m) { last = {m.X, m.Y}; }
            QSize last;
        };
        auto* w = new TSized(main_.get(), "sized");
        w->Attr.Style = Style::Child | Style::Visible | Style::Caption | Style::SizeBorder;
        w->Attr.W = 120;
        w->Attr.H = 80;
        QVERIFY(w->Create());
        // The first WM_SIZE may come through the event loop, hence the wait for 120x80.
        QVERIFY(WaitFor([&] { return w->last == QSize(120, 80); }));
        w->MoveWindow(0, 0, 150, 60);
        QVERIFY(WaitFor([&] { return w->last == QSize(150, 60); }));
    }
};

// QTEST_MAIN supplies main(); the moc include is needed because Q_OBJECT is declared in this .cpp.
QTEST_MAIN(MessagesTest)
#include "ui_messages_tests.moc"
