#include "block_pool.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <new>
#include <sys/mman.h>
#include <vector>

namespace songcore_pool {
namespace {

constexpr std::size_t kGrain = kAlignment;          // block sizes are multiples of this
constexpr std::size_t kSmallest = 16;               // a given-back block holds two words
constexpr std::size_t kLargest = 256;               // larger objects go to the heap
constexpr std::size_t kPage = 16 * 1024;            // every page of a slab starts with its owner
constexpr std::size_t kPageHead = 16;               // the page's pool, then the first block
constexpr std::size_t kFirstSlab = kPage;           // a small song stays small
constexpr std::size_t kHugeSlab = 2 * 1024 * 1024;  // slabs grow to the size of a huge page

static_assert(kLargest <= kPage - kPageHead && kPageHead % kGrain == 0);

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPooled = false;
#else
constexpr bool kPooled = true;
#endif

class TPool;

// A given-back block: on its pool's list of its size, or (given back by another thread) on
// the pool's list of blocks to take back, which is why it also holds its size.
struct TFreeBlock {
    TFreeBlock* next;
    std::size_t size;
};

struct TSlab {
    void* memory;
    std::size_t bytes;
};

// The blocks of one size: a list of given-back blocks, then the untouched rest of the current
// page of the newest slab.
struct TSizeClass {
    TFreeBlock* free = nullptr;
    char* bump = nullptr;
    char* pageEnd = nullptr;
    char* slabEnd = nullptr;
    std::vector<TSlab> slabs;
    std::size_t inUse = 0; ///< slabs[0 .. inUse) hold blocks; the rest wait, empty, to be used again
    std::size_t live = 0;  ///< blocks handed out and not yet taken back
};

std::size_t Rounded(std::size_t size) { return (std::max(size, kSmallest) + kGrain - 1) / kGrain * kGrain; }
std::size_t Index(std::size_t size) { return Rounded(size) / kGrain - 1; }

// The pool that owns a block: written at the head of the block's page.
TPool*& OwnerOf(const void* block)
{
    return *reinterpret_cast<TPool**>(reinterpret_cast<std::uintptr_t>(block) & ~(kPage - 1));
}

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

void FreeSlab(const TSlab& slab)
{
    if (slab.bytes >= kHugeSlab)
        ::munmap(slab.memory, slab.bytes);
    else
        std::free(slab.memory);
}

// The blocks of one thread. Only that thread hands blocks out and takes its own back, without
// any lock; a block given back on another thread goes on the pool's list of blocks to take
// back (one atomic exchange), which the owner empties when it next runs short.
class TPool {
public:
    void* Allocate(std::size_t size)
    {
        TSizeClass& c = classes_[Index(size)];
        if (c.free == nullptr && returned_.load(std::memory_order_relaxed) != nullptr)
            TakeBackReturned();
        void* block;
        if (c.free) {
            block = c.free;
            c.free = c.free->next;
        } else {
            const std::size_t bytes = Rounded(size);
            if (static_cast<std::size_t>(c.pageEnd - c.bump) < bytes)
                NextPage(c);
            block = c.bump;
            c.bump += bytes;
        }
        ++c.live;
        return block;
    }

    // On the owner's thread.
    void Release(void* block, std::size_t size)
    {
        TSizeClass& c = classes_[Index(size)];
        if (--c.live == 0) {
            Empty(c, false);
            return;
        }
        auto* node = static_cast<TFreeBlock*>(block);
        node->next = c.free;
        c.free = node;
    }

    // On any other thread.
    void Return(void* block, std::size_t size) noexcept
    {
        auto* node = static_cast<TFreeBlock*>(block);
        node->size = size;
        node->next = returned_.load(std::memory_order_relaxed);
        while (!returned_.compare_exchange_weak(node->next, node, std::memory_order_release, std::memory_order_relaxed)) {
        }
    }

    // The owner's thread ends: the memory of every size with no block out goes back. True when
    // no block is out at all (the pool can then serve another thread).
    bool Trim()
    {
        TakeBackReturned();
        bool empty = true;
        for (TSizeClass& c : classes_) {
            if (c.live == 0)
                Empty(c, true);
            else
                empty = false;
        }
        return empty && returned_.load(std::memory_order_acquire) == nullptr;
    }

private:
    void TakeBackReturned()
    {
        TFreeBlock* node = returned_.exchange(nullptr, std::memory_order_acquire);
        while (node) {
            TFreeBlock* next = node->next;
            Release(node, node->size);
            node = next;
        }
    }

    // Every block of this size is back. The huge slabs go back to the system (all of them when
    // the thread ends); the smaller ones (2 MiB in all) stay, empty, so that opening one song
    // after another does not fault in fresh pages every time.
    static void Empty(TSizeClass& c, bool all)
    {
        while (!c.slabs.empty() && (all || c.slabs.back().bytes >= kHugeSlab)) {
            FreeSlab(c.slabs.back());
            c.slabs.pop_back();
        }
        c.free = nullptr;
        c.inUse = 0;
        c.bump = c.pageEnd = c.slabEnd = nullptr;
    }

    // The next page of the current slab, else the first of the next slab: a kept empty one, or
    // a new one twice the size of the one before, up to kHugeSlab.
    void NextPage(TSizeClass& c)
    {
        char* page = c.pageEnd;
        if (page == nullptr || page == c.slabEnd) {
            if (c.inUse == c.slabs.size()) {
                const std::size_t bytes = c.slabs.empty() ? kFirstSlab : std::min(c.slabs.back().bytes * 2, kHugeSlab);
                c.slabs.reserve(c.slabs.size() + 1); // the slab below is never lost to a failed push_back
                const bool hugeBefore = !c.slabs.empty() && c.slabs.back().bytes >= kHugeSlab;
                void* memory = bytes >= kHugeSlab ? MapHuge(hugeBefore) : std::aligned_alloc(kPage, bytes);
                if (memory == nullptr)
                    throw std::bad_alloc();
                c.slabs.push_back(TSlab{memory, bytes});
            }
            const TSlab& slab = c.slabs[c.inUse++];
            page = static_cast<char*>(slab.memory);
            c.slabEnd = page + slab.bytes;
        }
        OwnerOf(page) = this;
        c.bump = page + kPageHead;
        c.pageEnd = page + kPage;
    }

    std::array<TSizeClass, kLargest / kGrain> classes_;
    std::atomic<TFreeBlock*> returned_{nullptr};
};

// Pools whose thread ended with no block out, ready for a new thread. Never destroyed, like the
// pools: objects that outlive static destruction still give their blocks back to a living pool.
std::mutex& SpareMutex()
{
    static std::mutex* mutex = new std::mutex;
    return *mutex;
}
std::vector<TPool*>& Spares()
{
    static std::vector<TPool*>* spares = new std::vector<TPool*>;
    return *spares;
}

// This thread's pool (null before its first block). Initial-exec: one load, no call.
thread_local TPool* t_pool __attribute__((tls_model("initial-exec"))) = nullptr;

// At the end of a thread that used the pool: its empty sizes' memory goes back, and a pool with
// no block out is kept for the next thread. A pool with blocks still out stays with them: they
// come back on its list of returned blocks.
struct TPoolReaper {
    ~TPoolReaper()
    {
        TPool* pool = t_pool;
        t_pool = nullptr;
        if (pool && pool->Trim()) {
            const std::lock_guard<std::mutex> hold(SpareMutex());
            Spares().push_back(pool);
        }
    }
};

TPool& MakeThreadPool()
{
    static thread_local TPoolReaper reaper;
    (void)&reaper; // constructed here, so that its destructor runs when the thread ends
    {
        const std::lock_guard<std::mutex> hold(SpareMutex());
        if (!Spares().empty()) {
            t_pool = Spares().back();
            Spares().pop_back();
            return *t_pool;
        }
    }
    t_pool = new TPool();
    return *t_pool;
}

} // namespace

void* Allocate(std::size_t size)
{
    if (!kPooled || size > kLargest || size == 0)
        return ::operator new(size);
    TPool* pool = t_pool;
    return pool ? pool->Allocate(size) : MakeThreadPool().Allocate(size);
}

void Release(void* block, std::size_t size) noexcept
{
    if (block == nullptr)
        return;
    if (!kPooled || size > kLargest || size == 0) {
        ::operator delete(block);
        return;
    }
    TPool* owner = OwnerOf(block);
    if (owner == t_pool)
        owner->Release(block, size);
    else
        owner->Return(block, size);
}

} // namespace songcore_pool
