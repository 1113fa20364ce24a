// Messages posted from other threads reach their windows on the user-interface thread, in each
// sender's order, through the wake-up descriptor the application watches. GoogleTest rather
// than Qt Test, so that no test-harness thread of Qt's runs beside the ones under test.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QThread>
#include <atomic>
#include <thread>

#include "core/hooks.h"
#include "ui/application.h"
#include "ui/frame_window.h"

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

// Runs the event loop until done() or the deadline.
template <class F> bool RunUntil(F done, int ms)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    return done();
}

}  // namespace

TEST(PostedMessages, FromFourThreadsArriveInEachSendersOrderOnTheUiThread)
{
    int argc = 1;
    char name[] = "ui-posts";
    char* argv[] = {name, nullptr};
    TApplication app("test", argc, argv);
    TFrameWindow main("Main");
    ASSERT_TRUE(main.Create());
    auto* counter = new TCounter(&main);
    ASSERT_TRUE(counter->Create());

    constexpr int kPerThread = 2000;
    const HWND h = counter->Handle();
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([h, t] {
            for (int i = 0; i < kPerThread; ++i)
                while (!PostMessage(h, PM_TIME, static_cast<WPARAM>(t), i)) std::this_thread::yield();  // ring full
            MessageBeep();  // the beep hook, too, is safe from here
        });
    EXPECT_TRUE(RunUntil([&] { return counter->received == 4 * kPerThread; }, 10000));
    for (auto& th : threads) th.join();
    EXPECT_FALSE(counter->outOfOrder);
    EXPECT_FALSE(counter->wrongThread);
    for (long last : counter->last) EXPECT_EQ(last, kPerThread - 1);
    RunUntil([] { return false; }, 20);  // the posted beeps are delivered to the application
}
