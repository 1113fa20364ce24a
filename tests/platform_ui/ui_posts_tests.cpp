// Messages posted from other threads reach their windows on the user-interface thread, in each
// sender's order, through the wake-up descriptor the application watches.
#include <QThread>
#include <atomic>
#include <thread>

#include "ui_test_support.h"

namespace {

constexpr unsigned PM_TIME = WM_USER + 2;

class TCounter : public TWindow {
public:
    explicit TCounter(TWindow* parent) : TWindow(parent, "counter")
    {
        Attr.Style = Style::Child | Style::Visible;
        Attr.W = Attr.H = 10;
    }
    const TMessageMap& MessageMap() const override
    {
        static const TMessageMap map = TMessageMap(&TWindow::MessageMap()).Message(PM_TIME, &TCounter::PMTime);
        return map;
    }
    void PMTime(TMessage& m)
    {
        if (QThread::currentThread() != qApp->thread()) wrongThread = true;
        const int sender = m.WParam;
        const long seq = static_cast<long>(m.LParam);
        if (seq != last[sender] + 1) outOfOrder = true;
        last[sender] = seq;
        ++received;
    }
    long last[4] = {-1, -1, -1, -1};
    int received = 0;
    bool outOfOrder = false;
    bool wrongThread = false;
};

}  // namespace

class PostsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { TestApplication(); }
    void cleanupTestCase() { EndTestApplication(); }

    void postsFromFourThreadsArriveInEachSendersOrder()
    {
        TFrameWindow main("Main");
        QVERIFY(main.Create());
        auto* counter = new TCounter(&main);
        QVERIFY(counter->Create());
        constexpr int kPerThread = 2000;
        std::atomic<int> refused{0};
        std::vector<std::thread> threads;
        const HWND h = counter->Handle();
        for (int t = 0; t < 4; ++t)
            threads.emplace_back([&refused, h, t] {
                for (int i = 0; i < kPerThread; ++i)
                    while (!PostMessage(h, PM_TIME, static_cast<WPARAM>(t), i)) {
                        refused.fetch_add(1, std::memory_order_relaxed);  // ring full: wait for the UI
                        std::this_thread::yield();
                    }
            });
        QVERIFY(QTest::qWaitFor([&] { return counter->received == 4 * kPerThread; }, 10000));
        for (auto& th : threads) th.join();
        QVERIFY(!counter->outOfOrder);
        QVERIFY(!counter->wrongThread);
        for (long last : counter->last) QCOMPARE(last, static_cast<long>(kPerThread - 1));
    }

    void beepHookIsSafeFromAnotherThread()
    {
        std::thread t([] { MessageBeep(); });
        t.join();
        QTest::qWait(10);  // delivered to the application handle on this thread
    }
};

QTEST_MAIN(PostsTest)
#include "ui_posts_tests.moc"
