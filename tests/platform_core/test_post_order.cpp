// Posts from several threads at once: all arrive, each sender's in the order it posted.
#include <poll.h>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "core/message.h"
#include "recorder.h"

namespace {

// Four senders post 40000 messages each, 160000 in all, more than the ring holds, so the main
// thread must dispatch while they run; a refused post is retried after a yield.
TEST(PostOrder, SeveralSendersKeepTheirOrder)
{
    DrainQueue();
    constexpr int kSenders = 4;
    constexpr int kPerSender = 40000; // more than the ring holds: the consumer drains meanwhile
    const HWND shared = RegisterWindow();
    const HWND own[kSenders] = {RegisterWindow(), RegisterWindow(), RegisterWindow(),
                                RegisterWindow()};

    Recorder rec;
    rec.Install();
    std::atomic<int> done{0};
    std::vector<std::thread> senders;
    for (int s = 0; s < kSenders; ++s) {
        senders.emplace_back([&, s] {
            for (int i = 0; i < kPerSender; ++i) {
                // Alternate between a window all senders share and the sender's own window.
                const HWND to = (i % 2) ? own[s] : shared;
                while (!PostMessage(to, WM_USER, WPARAM(s), LPARAM(i))) std::this_thread::yield();
            }
            done.fetch_add(1);
        });
    }
    const std::size_t total = std::size_t(kSenders) * kPerSender;
    // The main thread waits up to 100 ms on the wakeup descriptor, then dispatches; the extra call
    // once all senders finish picks up messages posted during the previous round.
    while (rec.got.size() < total) {
        pollfd p{MessageWakeupFd(), POLLIN, 0};
        ::poll(&p, 1, 100);
        DispatchPending();
        if (done.load() == kSenders && rec.got.size() < total) DispatchPending();
    }
    for (auto& t : senders) t.join();

    ASSERT_EQ(rec.got.size(), total);
    // A sender's shared-window messages carry even i and its own-window ones odd i, so the
    // expected values start at 0 and 1 and step by 2: sender 2 must show 0, 2, 4… on shared and 1,
    // 3, 5… on its own window.
    std::vector<int> nextShared(kSenders, 0), nextOwn(kSenders, 1);
    for (const PostedMessage& m : rec.got) {
        const int s = m.wParam;
        ASSERT_LT(s, kSenders);
        if (m.hwnd == shared) {
            ASSERT_EQ(m.lParam, nextShared[s]) << "sender " << s;
            nextShared[s] += 2;
        } else {
            ASSERT_EQ(m.hwnd, own[s]);
            ASSERT_EQ(m.lParam, nextOwn[s]) << "sender " << s;
            nextOwn[s] += 2;
        }
    }
    UnregisterWindow(shared);
    for (HWND h : own) UnregisterWindow(h);
    SetMessageReceiver(nullptr, nullptr);
}

} // namespace
