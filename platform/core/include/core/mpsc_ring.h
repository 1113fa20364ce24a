#pragma once
// A bounded ring of fixed-size items for many producers and one consumer, preallocated at
// construction. Push never blocks and never allocates: it fails when the ring is full. Pop is
// for the single consumer thread. Items from one producer leave in the order that producer
// pushed them. (Per-cell sequence numbers, after D. Vyukov's bounded queue.)
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>

namespace zcore {

template <typename T>
class MpscRing {
public:
    /// capacity is rounded up to a power of two (at least 2). Allocates; any thread.
    explicit MpscRing(std::size_t capacity)
    {
        std::size_t n = 2;
        while (n < capacity) n <<= 1;
        mask_ = n - 1;
        cells_ = std::make_unique<Cell[]>(n);
        for (std::size_t i = 0; i < n; ++i) cells_[i].seq.store(i, std::memory_order_relaxed);
    }
    MpscRing(const MpscRing&) = delete;
    MpscRing& operator=(const MpscRing&) = delete;

    std::size_t Capacity() const { return mask_ + 1; }
    /// How many pushes have claimed a cell so far (published or about to be). Any thread.
    std::size_t PushCount() const noexcept { return tail_.load(std::memory_order_acquire); }
    /// How many items the consumer has taken. Consumer thread only.
    std::size_t PopCount() const noexcept { return head_; }

    /// Appends item; false when the ring is full, or when fewer than keepFree cells would be
    /// left free after it (so that a caller may keep the last cells for items that must get
    /// in). keepFree is below the capacity. Any thread; lock-free, allocation-free.
    bool TryPush(const T& item, std::size_t keepFree = 0) noexcept
    {
        std::size_t pos = tail_.load(std::memory_order_relaxed);
        for (;;) {
            Cell& c = cells_[pos & mask_];
            const std::size_t seq = c.seq.load(std::memory_order_acquire);
            const auto diff = static_cast<std::intptr_t>(seq) - static_cast<std::intptr_t>(pos);
            if (diff == 0) {
                if (keepFree != 0) {
                    // The cell keepFree places on is free for its turn only once the consumer
                    // took everything up to one lap before it, so all cells up to it are free.
                    const std::size_t ahead = pos + keepFree;
                    const std::size_t aheadSeq = cells_[ahead & mask_].seq.load(std::memory_order_acquire);
                    if (static_cast<std::intptr_t>(aheadSeq) - static_cast<std::intptr_t>(ahead) < 0) return false;
                }
                if (tail_.compare_exchange_weak(pos, pos + 1, std::memory_order_relaxed)) {
                    c.item = item;
                    c.seq.store(pos + 1, std::memory_order_release);
                    return true;
                }
            } else if (diff < 0) {
                return false; // full: the consumer has not freed this cell yet
            } else {
                pos = tail_.load(std::memory_order_relaxed);
            }
        }
    }

    /// Takes the oldest published item; false when none is ready. Consumer thread only.
    bool TryPop(T& out) noexcept
    {
        Cell& c = cells_[head_ & mask_];
        const std::size_t seq = c.seq.load(std::memory_order_acquire);
        if (seq != head_ + 1) return false;
        out = c.item;
        c.seq.store(head_ + mask_ + 1, std::memory_order_release);
        ++head_;
        return true;
    }

private:
    struct Cell {
        std::atomic<std::size_t> seq{0};
        T item{};
    };
    std::unique_ptr<Cell[]> cells_;
    std::size_t mask_ = 0;
    alignas(64) std::atomic<std::size_t> tail_{0};
    alignas(64) std::size_t head_ = 0; // consumer only
};

} // namespace zcore
