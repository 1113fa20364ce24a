#include "block_pool.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <new>
#include <sys/mman.h>
#include <thread>
#include <vector>

namespace songcore_pool {
namespace {

constexpr std::size_t kGrain = 8;                   // block sizes are multiples of this
constexpr std::size_t kLargest = 256;               // larger objects go to the heap
constexpr std::size_t kFirstSlab = 16 * 1024;       // a small song stays small
constexpr std::size_t kHugeSlab = 2 * 1024 * 1024;  // slabs grow to the size of a huge page

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPooled = false;
#else
constexpr bool kPooled = true;
#endif

struct TFreeBlock {
    TFreeBlock* next;
};

struct TSlab {
    void* memory;
    std::size_t bytes;
};

// The blocks of one size: a list of given-back blocks, then the untouched rest of the newest
// slab.
struct TSizeClass {
    TFreeBlock* free = nullptr;
    char* bump = nullptr;
    char* end = nullptr;
    std::vector<TSlab> slabs;
    std::size_t inUse = 0; ///< slabs[0 .. inUse) hold blocks; the rest wait, empty, to be used again
    std::size_t live = 0;
};

// A slab of kHugeSlab bytes lies on a huge-page boundary. From the second one of a size on (a
// large song) it asks for huge pages: one page fault in place of 512. The first stays in small
// pages, so that a song that only just reaches it does not hold a whole huge page.
void* MapHuge(bool hugePages)
{
    void* raw = ::mmap(nullptr, 2 * kHugeSlab, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED)
        return nullptr;
    const auto at = reinterpret_cast<std::uintptr_t>(raw);
    const std::uintptr_t aligned = (at + kHugeSlab - 1) & ~(kHugeSlab - 1);
    if (aligned > at)
        ::munmap(raw, aligned - at);
    if (aligned + kHugeSlab < at + 2 * kHugeSlab)
        ::munmap(reinterpret_cast<void*>(aligned + kHugeSlab), at + 2 * kHugeSlab - aligned - kHugeSlab);
    void* slab = reinterpret_cast<void*>(aligned);
    if (hugePages)
        ::madvise(slab, kHugeSlab, MADV_HUGEPAGE);
    return slab;
}

// The pool's lock: one atomic exchange to take it and a store to give it back. It is held for a
// few instructions, by one thread in practice (see block_pool.h), so a waiter only yields.
class TSpinLock {
public:
    void lock()
    {
        while (held_.exchange(true, std::memory_order_acquire))
            std::this_thread::yield();
    }
    void unlock() { held_.store(false, std::memory_order_release); }

private:
    std::atomic<bool> held_{false};
};

void FreeSlab(const TSlab& slab)
{
    if (slab.bytes >= kHugeSlab)
        ::munmap(slab.memory, slab.bytes);
    else
        std::free(slab.memory);
}

class TPool {
public:
    void* Allocate(std::size_t size)
    {
        const std::lock_guard<TSpinLock> hold(lock_);
        TSizeClass& c = classes_[Index(size)];
        void* block = nullptr;
        if (c.free) {
            block = c.free;
            c.free = c.free->next;
        } else {
            const std::size_t bytes = Rounded(size);
            if (c.bump == nullptr || static_cast<std::size_t>(c.end - c.bump) < bytes)
                Grow(c);
            block = c.bump;
            c.bump += bytes;
        }
        ++c.live;
        return block;
    }

    void Release(void* block, std::size_t size)
    {
        const std::lock_guard<TSpinLock> hold(lock_);
        TSizeClass& c = classes_[Index(size)];
        if (--c.live == 0) {
            // Every block of this size is back. The huge slabs go back to the system; the smaller
            // ones (2 MiB in all) stay, empty, so that opening one song after another does not
            // fault in fresh pages every time.
            while (!c.slabs.empty() && c.slabs.back().bytes >= kHugeSlab) {
                FreeSlab(c.slabs.back());
                c.slabs.pop_back();
            }
            c.free = nullptr;
            c.inUse = 0;
            c.bump = c.end = nullptr;
            return;
        }
        auto* node = static_cast<TFreeBlock*>(block);
        node->next = c.free;
        c.free = node;
    }

private:
    static std::size_t Rounded(std::size_t size) { return (size + kGrain - 1) / kGrain * kGrain; }
    static std::size_t Index(std::size_t size) { return Rounded(size) / kGrain - 1; }

    // A new slab, each twice the size of the one before up to kHugeSlab.
    // The next slab: a kept empty one, or a new one twice the size of the one before, up to
    // kHugeSlab.
    static void Grow(TSizeClass& c)
    {
        if (c.inUse == c.slabs.size()) {
            const std::size_t bytes = c.slabs.empty() ? kFirstSlab : std::min(c.slabs.back().bytes * 2, kHugeSlab);
            c.slabs.reserve(c.slabs.size() + 1); // the slab below is never lost to a failed push_back
            const bool hugeBefore = !c.slabs.empty() && c.slabs.back().bytes >= kHugeSlab;
            void* memory = bytes >= kHugeSlab ? MapHuge(hugeBefore) : std::malloc(bytes);
            if (memory == nullptr)
                throw std::bad_alloc();
            c.slabs.push_back(TSlab{memory, bytes});
        }
        const TSlab& slab = c.slabs[c.inUse++];
        c.bump = static_cast<char*>(slab.memory);
        c.end = c.bump + slab.bytes;
    }

    TSpinLock lock_;
    std::array<TSizeClass, kLargest / kGrain> classes_;
};

// Never destroyed: objects of songs that outlive static destruction still give their blocks
// back to a living pool.
TPool& Pool()
{
    static TPool* pool = new TPool();
    return *pool;
}

} // namespace

void* Allocate(std::size_t size)
{
    if (!kPooled || size > kLargest || size == 0)
        return ::operator new(size);
    return Pool().Allocate(size);
}

void Release(void* block, std::size_t size) noexcept
{
    if (block == nullptr)
        return;
    if (!kPooled || size > kLargest || size == 0) {
        ::operator delete(block);
        return;
    }
    Pool().Release(block, size);
}

} // namespace songcore_pool
