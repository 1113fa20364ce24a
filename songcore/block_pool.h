#pragma once
// The song model's memory: events, event-list nodes and bars come from blocks of a few sizes,
// carved out of large slabs, not from one heap block each. A song of millions of notes then
// costs its objects' own size (no allocator header per object) and a pointer bump per object.
//
// Each thread that makes model objects has a pool of its own (in practice the user-interface
// thread; tests make some on others), so that handing out and taking back a block takes no lock
// and no atomic instruction. Every 16 KiB page of a slab starts with the address of its pool: a
// block given back on another thread than the one that made it goes back to its own pool (one
// atomic exchange), which takes it back when it next runs short. The engine's timer step and the
// MIDI input callback never create or delete model objects.
//
// When the last block of one size is given back, that size's huge slabs are returned to the
// system (the smaller ones, 2 MiB in all, are kept for the next song), so closing a large song
// gives its memory back. When a thread ends, its pool's empty sizes give back all their memory,
// and a pool with no block out serves the next thread that starts.
//
// Under AddressSanitizer every block is an ordinary heap block of its own, so that the
// sanitizer sees every use after free and every leak of a model object.
#include <cstddef>

namespace songcore_pool {

/// The alignment of every block: enough for the model's objects (their classes check it).
inline constexpr std::size_t kAlignment = 8;

/// A block of at least size bytes, aligned to kAlignment; throws std::bad_alloc.
void* Allocate(std::size_t size);
/// Gives back a block Allocate(size) returned, with the same size; null is ignored.
void Release(void* block, std::size_t size) noexcept;

} // namespace songcore_pool
