// A full ring: ordinary posts from another thread are refused (and counted) with cells left
// over, a message that must arrive still gets in, and the dispatching thread's own posts are
// never refused; everything arrives in the order it was posted for each window.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "core/message.h"
#include "core/message_stats.h"
#include "recorder.h"

namespace {

std::vector<PostedMessage> For(const std::vector<PostedMessage>& all, HWND h)
{
    std::vector<PostedMessage> out;
    for (const PostedMessage& m : all)
        if (m.hwnd == h) out.push_back(m);
    return out;
}

TEST(PostFull, MessagesThatMustArriveGetInAfterEverythingQueuedBefore)
{
    DrainQueue();
    const HWND a = RegisterWindow(), b = RegisterWindow();
    Recorder rec;
    rec.Install(); // this thread dispatches
    const std::uint64_t droppedBefore = DroppedMessageCount();
    std::size_t accepted = 0;
    bool refusedAgain = false, sureA = false, sureB = false;
    std::thread engine([&] {
        // Ordinary posts until the ring refuses one (nobody drains meanwhile).
        while (PostMessage(accepted % 2 ? a : b, WM_USER, 0, LPARAM(accepted))) ++accepted;
        refusedAgain = !PostMessage(a, WM_USER, 0, -1);
        sureA = PostMessageSure(a, WM_USER + 1, 0, 0);
        sureB = PostMessageSure(b, WM_USER + 1, 0, 0);
    });
    engine.join();
    EXPECT_EQ(accepted, MessageRingCapacity() - MessageRingReserve());
    EXPECT_TRUE(refusedAgain);
    EXPECT_EQ(DroppedMessageCount() - droppedBefore, 2u);
    EXPECT_TRUE(sureA && sureB);
    // The dispatching thread's own posts are never refused, and keep their place.
    constexpr int kOwn = 3000;
    for (int i = 0; i < kOwn; ++i) ASSERT_TRUE(PostMessage(a, WM_USER + 2, 0, i));
    while (DispatchPending() != 0) {
    }

    for (const HWND h : {a, b}) {
        const std::vector<PostedMessage> got = For(rec.got, h);
        const std::size_t ordinary = h == a ? accepted / 2 : accepted - accepted / 2;
        ASSERT_EQ(got.size(), ordinary + 1 + (h == a ? kOwn : 0));
        for (std::size_t i = 0; i < ordinary; ++i) {
            ASSERT_EQ(got[i].msg, WM_USER);
            ASSERT_EQ(got[i].lParam, LPARAM(2 * i + (h == a ? 1 : 0)));
        }
        EXPECT_EQ(got[ordinary].msg, WM_USER + 1) << "after everything queued for the window before it";
        for (int i = 0; h == a && i < kOwn; ++i) {
            ASSERT_EQ(got[ordinary + 1 + i].msg, WM_USER + 2);
            ASSERT_EQ(got[ordinary + 1 + i].lParam, LPARAM(i));
        }
    }
    SetMessageReceiver(nullptr, nullptr);
    UnregisterWindow(a);
    UnregisterWindow(b);
}

} // namespace
