// "Computer keyboard": what the program pushes reaches the open, started input's callback on
// the input's own thread, in order, and nothing is delivered when no input listens.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "mm/keyboard_input.h"

namespace {
struct Received {
    std::mutex mutex;
    std::vector<std::uint32_t> messages;  // bytes packed
    std::atomic<int> count{0};
    std::thread::id thread;
};

void Callback(void* context, const std::uint8_t* bytes, std::size_t size, std::uint32_t)
{
    auto* r = static_cast<Received*>(context);
    std::lock_guard<std::mutex> lock(r->mutex);
    std::uint32_t packed = 0;
    for (std::size_t i = 0; i < size; ++i) packed |= std::uint32_t(bytes[i]) << (8 * i);
    r->messages.push_back(packed);
    r->thread = std::this_thread::get_id();
    ++r->count;
}

bool WaitFor(const std::atomic<int>& count, int n)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (count.load() < n && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return count.load() >= n;
}
}  // namespace

TEST(ComputerKeyboardInput, DeliversWhatIsPushedOnItsOwnThread)
{
    const std::uint8_t on[3] = {0x90, 60, 100};
    EXPECT_FALSE(mm::PushComputerKeyboard(on, 3));  // nothing open
    auto device = mm::MakeComputerKeyboardInput();
    EXPECT_EQ(device->Name(), "Computer keyboard");
    Received r;
    int error = -1;
    auto in = device->Open(&Callback, &r, error);
    ASSERT_TRUE(in);
    EXPECT_EQ(error, mm::kMidiOk);
    // One input at a time, also through another device object.
    auto other = mm::MakeComputerKeyboardInput();
    EXPECT_FALSE(other->Open(&Callback, &r, error));
    EXPECT_EQ(error, mm::kMidiAllocated);
    EXPECT_FALSE(mm::PushComputerKeyboard(on, 3));  // not started
    EXPECT_FALSE(mm::ComputerKeyboardListening());
    ASSERT_TRUE(in->Start());
    EXPECT_TRUE(mm::ComputerKeyboardListening());
    // Two threads push 200 notes each; each one's messages arrive in its order.
    constexpr int kEach = 200;
    auto pusher = [](std::uint8_t status) {
        for (int i = 0; i < kEach; ++i) {
            const std::uint8_t m[3] = {status, static_cast<std::uint8_t>(i % 128), static_cast<std::uint8_t>(i / 128)};
            while (!mm::PushComputerKeyboard(m, 3)) std::this_thread::yield();  // a full queue refuses
        }
    };
    std::thread a(pusher, 0x90), b(pusher, 0x80);
    a.join();
    b.join();
    ASSERT_TRUE(WaitFor(r.count, 2 * kEach));
    {
        std::lock_guard<std::mutex> lock(r.mutex);
        EXPECT_NE(r.thread, std::this_thread::get_id());
        int next[2] = {0, 0};
        for (std::uint32_t m : r.messages) {
            const int k = (m & 0xFF) == 0x90 ? 0 : 1;
            EXPECT_EQ(int((m >> 8) & 0xFF) + 128 * int(m >> 16), next[k]);
            ++next[k];
        }
        EXPECT_EQ(next[0], kEach);
        EXPECT_EQ(next[1], kEach);
    }
    EXPECT_FALSE(mm::PushComputerKeyboard(on, 0));
    in.reset();  // closed: nothing more is taken
    EXPECT_FALSE(mm::ComputerKeyboardListening());
    EXPECT_FALSE(mm::PushComputerKeyboard(on, 3));
    // It opens again.
    in = other->Open(&Callback, &r, error);
    EXPECT_TRUE(in);
}
