// PostMessage and MessageBeep allocate nothing on the posting thread.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <thread>

#include "core/hooks.h"
#include "core/message.h"

namespace {
// thread_local, so the engine thread sees only its own allocations, not those of the main thread
// or gtest.
thread_local long t_allocations = 0;
}

// Replacing the global operator new sends every allocation through the counter; a size of 0
// becomes 1, so a null result from malloc can only mean failure.
void* operator new(std::size_t n)
{
    ++t_allocations;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n)
{
    ++t_allocations;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

TEST(PostAlloc, PostingAndBeepingAllocateNothing)
{
    const HWND h = RegisterWindow(); // creates the ring (allocates, on this thread)
    long delivered = 0;
    SetMessageReceiver([](void* n, const PostedMessage&) { ++*static_cast<long*>(n); }, &delivered);
    SetBeepHook([] {});
    long counted = -1;
    std::thread engine([&] {
        // One new must bump this thread's counter to exactly 1; otherwise the lambda returns,
        // counted stays -1, and the test fails instead of passing by accident.
        int* probe = new int(1); // the counter itself works on this thread
        delete probe;
        if (t_allocations != 1) return;
        t_allocations = 0;
        for (int i = 0; i < 5000; ++i) {
            PostMessage(h, WM_USER + 3, WPARAM(i), LPARAM(i));
            MessageBeep();
        }
        counted = t_allocations;
    });
    engine.join();
    EXPECT_EQ(counted, 0);
    DispatchPending();
    EXPECT_EQ(delivered, 5000) << "the posts did arrive";
    SetMessageReceiver(nullptr, nullptr);
    SetBeepHook(nullptr);
    UnregisterWindow(h);
}

} // namespace
