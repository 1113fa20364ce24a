// Handles, liveness, delivery to dead windows, the full ring and the wake-up descriptor.
#include <poll.h>

#include <gtest/gtest.h>

#include <thread>

#include <set>

#include "core/message.h"
#include "core/message_stats.h"
#include "recorder.h"

namespace {

// Polls with a zero timeout, so it reports the descriptor's state at that instant without waiting;
// it is true only when poll reports one ready descriptor with POLLIN set.
bool Readable(int fd)
{
    pollfd p{fd, POLLIN, 0};
    return ::poll(&p, 1, 0) == 1 && (p.revents & POLLIN);
}

// Three rounds of 200 registrations give 600 handles, and all must be distinct even though each
// batch is unregistered before the next round starts; liveness turns false right after
// UnregisterWindow, and handle 0 is never alive.
TEST(Handles, NeverReusedAndLivenessFollowsRegistration)
{
    std::set<HWND> seen;
    for (int round = 0; round < 3; ++round) {
        std::vector<HWND> batch;
        for (int i = 0; i < 200; ++i) {
            const HWND h = RegisterWindow();
            ASSERT_NE(h, 0u);
            EXPECT_TRUE(seen.insert(h).second) << "handle " << h << " handed out twice";
            EXPECT_TRUE(IsWindowAlive(h));
            batch.push_back(h);
        }
        for (HWND h : batch) UnregisterWindow(h);
        for (HWND h : batch) EXPECT_FALSE(IsWindowAlive(h));
    }
    EXPECT_FALSE(IsWindowAlive(0));
}

TEST(Delivery, MessagesForDeadOrUnknownWindowsAreDropped)
{
    DrainQueue();
    const HWND a = RegisterWindow();
    const HWND b = RegisterWindow();
    // The offset is large enough that the few registrations this test makes cannot reach this
    // handle, so it stays unknown for the whole test.
    const HWND never = b + 100000; // not handed out yet
    Recorder rec;
    rec.Install();

    EXPECT_FALSE(PostMessage(0, WM_USER, 0, 0)) << "handle 0 is refused at once";
    EXPECT_TRUE(PostMessage(a, WM_USER + 1, 1, 10));
    EXPECT_TRUE(PostMessage(b, WM_USER + 2, 2, 20));
    EXPECT_TRUE(PostMessage(never, WM_USER + 3, 3, 30));
    EXPECT_TRUE(PostMessage(a, WM_USER + 4, 4, 40));
    UnregisterWindow(a); // dies after posting, before delivery

    // Of the five posts, only the one for b is delivered: handle 0 was refused at post time, while
    // the unknown handle and both posts to a were accepted but are skipped at delivery, because
    // liveness is checked then and a has been unregistered.
    EXPECT_EQ(DispatchPending(), 1u);
    ASSERT_EQ(rec.got.size(), 1u);
    EXPECT_EQ(rec.got[0].hwnd, b);
    EXPECT_EQ(rec.got[0].msg, WM_USER + 2);
    EXPECT_EQ(rec.got[0].wParam, 2);
    EXPECT_EQ(rec.got[0].lParam, 20);
    UnregisterWindow(b);
    SetMessageReceiver(nullptr, nullptr);
}

// A receiver that unregisters its victim while handling that window's message, to check that
// messages for it already queued in the same round are skipped.
struct KillOnFirst {
    HWND victim;
    std::vector<PostedMessage> got;
    static void Receive(void* self, const PostedMessage& m)
    {
        auto* k = static_cast<KillOnFirst*>(self);
        k->got.push_back(m);
        if (m.hwnd == k->victim) UnregisterWindow(k->victim); // a window closing as it handles
    }
};

TEST(Delivery, WindowDyingDuringDispatchGetsNoMore)
{
    DrainQueue();
    const HWND a = RegisterWindow();
    const HWND b = RegisterWindow();
    KillOnFirst k{a, {}};
    SetMessageReceiver(&KillOnFirst::Receive, &k);
    PostMessage(a, WM_USER, 0, 1);
    PostMessage(b, WM_USER, 0, 2);
    PostMessage(a, WM_USER, 0, 3);
    // Delivery should run lParam 1 to a, which kills a, then lParam 2 to b; the third message,
    // queued for a before it died, is dropped.
    DispatchPending();
    ASSERT_EQ(k.got.size(), 2u);
    EXPECT_EQ(k.got[0].lParam, 1);
    EXPECT_EQ(k.got[1].lParam, 2);
    UnregisterWindow(b);
    SetMessageReceiver(nullptr, nullptr);
}

TEST(Delivery, FullRingRefusesThenRecoversInOrder)
{
    DrainQueue();
    const HWND h = RegisterWindow();
    const std::size_t cap = MessageRingCapacity();
    const std::size_t reserve = MessageRingReserve();
    // The ring must hold at least 65536 messages and keep back a reserve that is nonzero and below
    // one eighth of the capacity, so the split between ordinary and must-arrive cells is
    // meaningful.
    ASSERT_GE(cap, 65536u);
    ASSERT_GT(reserve, 0u);
    ASSERT_LT(reserve, cap / 8);
    // Another thread than the dispatching one (whose own posts are never refused).
    std::uint64_t droppedBefore = 0, droppedAfter = 0;
    bool refused = false, sureRefused = false;
    // ASSERT_TRUE inside the lambda returns only from the lambda, so a failure ends the sender
    // early and leaves the flags false for the checks below.
    std::thread sender([&] {
        for (std::size_t i = 0; i < cap - reserve; ++i) ASSERT_TRUE(PostMessage(h, WM_USER, 0, LPARAM(i)));
        droppedBefore = DroppedMessageCount();
        refused = !PostMessage(h, WM_USER, 0, -1); // the full ring refuses without blocking
        droppedAfter = DroppedMessageCount();
        // The cells kept back take the messages that must arrive, and then no more.
        for (std::size_t i = cap - reserve; i < cap; ++i) ASSERT_TRUE(PostMessageSure(h, WM_USER, 0, LPARAM(i)));
        sureRefused = !PostMessageSure(h, WM_USER, 0, -1);
    });
    sender.join();
    EXPECT_TRUE(refused);
    EXPECT_EQ(droppedAfter, droppedBefore + 1);
    EXPECT_TRUE(sureRefused);

    Recorder rec;
    rec.Install();
    // lParam equals the posting index 0..cap-1 across the ordinary and reserved posts, so this
    // loop checks that the single ring keeps one order across both kinds.
    EXPECT_EQ(DispatchPending(), cap);
    ASSERT_EQ(rec.got.size(), cap);
    for (std::size_t i = 0; i < cap; ++i) ASSERT_EQ(rec.got[i].lParam, LPARAM(i));

    // The post comes from another thread again, so success shows that draining freed room rather
    // than the dispatching thread's exemption.
    std::thread again([&] { EXPECT_TRUE(PostMessage(h, WM_USER, 0, 7)) << "room again after draining"; });
    again.join();
    EXPECT_EQ(DispatchPending(), 1u);
    UnregisterWindow(h);
    SetMessageReceiver(nullptr, nullptr);
}

TEST(Wakeup, DescriptorReadableWhilePendingOnly)
{
    DrainQueue();
    const int fd = MessageWakeupFd();
    ASSERT_GE(fd, 0);
    // After DrainQueue nothing is pending, so the descriptor must start unreadable.
    EXPECT_FALSE(Readable(fd));
    const HWND h = RegisterWindow();
    PostMessage(h, WM_USER, 0, 0);
    PostMessage(h, WM_USER, 0, 1);
    EXPECT_TRUE(Readable(fd));
    DispatchPending();
    // One DispatchPending empties the queue and clears the signal, although two posts set it.
    EXPECT_FALSE(Readable(fd));
    UnregisterWindow(h);
}

// Each delivered message makes the receiver post a follow-up to its own window with lParam one
// higher.
struct Reposter {
    HWND self;
    int count = 0;
    static void Receive(void* p, const PostedMessage& m)
    {
        auto* r = static_cast<Reposter*>(p);
        ++r->count;
        PostMessage(r->self, m.msg, 0, m.lParam + 1); // a window posting to itself
    }
};

TEST(Wakeup, MessagesPostedWhileDispatchingWaitForTheNextRound)
{
    DrainQueue();
    Reposter r{RegisterWindow()};
    SetMessageReceiver(&Reposter::Receive, &r);
    PostMessage(r.self, WM_USER, 0, 0);
    // The repost made during this round is not delivered in it, so the call returns 1 instead of
    // looping on the self-posting window.
    EXPECT_EQ(DispatchPending(), 1u);
    EXPECT_TRUE(Readable(MessageWakeupFd())) << "the repost signals a new round";
    EXPECT_EQ(DispatchPending(), 1u);
    EXPECT_EQ(r.count, 2);
    UnregisterWindow(r.self);
    // The second round reposted once more; DrainQueue discards that message with no receiver
    // installed.
    DrainQueue();
}

} // namespace
