// A modal box opened from inside a posted-message handler (File Exit while the song plays,
// Record with no song) runs a nested event loop. Messages posted by another thread meanwhile
// (the engine's PM_TIME) must keep reaching their windows, and the loop must sleep between
// them instead of spinning on the wake-up descriptor. GoogleTest, so that no harness thread of
// Qt's runs beside the ones under test.
#include <gtest/gtest.h>

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <ctime>
#include <thread>

#include "ui/application.h"
#include "ui/frame_window.h"
#include "ui/messages.h"
#include "ui/provider.h"

namespace {

constexpr unsigned PM_TIME = WM_USER + 2;
constexpr unsigned PM_ASK = WM_USER + 30;
constexpr int kTicksWhileOpen = 60;     // PM_TIME messages to see while the box is open
constexpr int kGuardMs = 20000;         // closes the box when the messages stop flowing

double CpuSeconds()
{
    timespec t{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

void CloseTheBox()
{
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) box->done(QMessageBox::Ok);
}

// Receives the ticks; opens the box on PM_ASK, as the main window does for a question.
class TTicker : public TWindow {
public:
    explicit TTicker(TWindow* parent) : TWindow(parent, "ticker")
    {
        Attr.Style = Style::Child | Style::Visible;
        Attr.W = Attr.H = 10;
    }
    const TMessageMap& MessageMap() const override
    {
        static const TMessageMap map = TMessageMap(&TWindow::MessageMap())
                                           .Message(PM_TIME, &TTicker::PMTime)
                                           .Message(PM_ASK, &TTicker::PMAsk);
        return map;
    }
    void PMTime(TMessage& m)
    {
        if (static_cast<long>(m.LParam) != last + 1) outOfOrder = true;
        last = static_cast<long>(m.LParam);
        if (boxOpen && ++whileOpen == kTicksWhileOpen) CloseTheBox();
    }
    void PMAsk()
    {
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, [] { CloseTheBox(); });
        guard.start(kGuardMs);
        int iterations = 0;
        const auto c = QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock,
                                        [&] { ++iterations; });
        QElapsedTimer wall;
        wall.start();
        const double cpu0 = CpuSeconds();
        boxOpen = true;
        answer = DialogProvider().MessageBox(this, "Song is playing. Stop it first?", "Zelmora", MB_OK);
        boxOpen = false;
        cpuSeconds = CpuSeconds() - cpu0;
        wallSeconds = double(wall.nsecsElapsed()) * 1e-9;
        loopIterations = iterations;
        QObject::disconnect(c);
        asked = true;
    }

    long last = -1;
    bool outOfOrder = false;
    bool boxOpen = false;
    bool asked = false;
    int whileOpen = 0;
    int answer = 0;
    int loopIterations = 0;
    double cpuSeconds = 0, wallSeconds = 0;
};

}  // namespace

TEST(ModalBox, PostedMessagesKeepFlowingAndTheLoopSleeps)
{
    int argc = 1;
    char name[] = "ui-modal-posts";
    char* argv[] = {name, nullptr};
    TApplication app("test", argc, argv);
    TFrameWindow main("Main");
    ASSERT_TRUE(main.Create());
    auto* ticker = new TTicker(&main);
    ASSERT_TRUE(ticker->Create());
    main.Show(true);

    // The box is asked for by a posted message, so it runs inside the delivery of posts.
    ASSERT_TRUE(ticker->PostMessage(PM_ASK));
    // The engine's stand-in: a tick every 10 ms until the box has closed.
    std::atomic<bool> stop{false};
    const HWND h = ticker->Handle();
    std::thread engine([&] {
        for (long i = 0; !stop.load(); ++i) {
            while (!PostMessage(h, PM_TIME, 0, i) && !stop.load()) std::this_thread::yield();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    });
    QElapsedTimer t;
    t.start();
    while (!ticker->asked && t.elapsed() < 2 * kGuardMs) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    stop = true;
    engine.join();

    ASSERT_TRUE(ticker->asked);
    EXPECT_EQ(ticker->answer, IDOK);
    EXPECT_EQ(ticker->whileOpen, kTicksWhileOpen) << "the posted messages stopped while the box was open";
    EXPECT_FALSE(ticker->outOfOrder);
    // About one wake-up per message (plus the box's own painting), not a spinning loop.
    EXPECT_LT(ticker->loopIterations, 10 * kTicksWhileOpen) << ticker->loopIterations << " loop iterations";
    // Some 600 ms of waiting on events costs a small part of one core.
    EXPECT_LT(ticker->cpuSeconds, 0.5 * ticker->wallSeconds)
        << ticker->cpuSeconds << " s of CPU over " << ticker->wallSeconds << " s";
    std::printf("box open %.3f s: %.3f s CPU, %d loop iterations, %d messages\n", ticker->wallSeconds,
                ticker->cpuSeconds, ticker->loopIterations, ticker->whileOpen);
}
