#pragma once
// The song model's memory: events, event-list nodes and bars come from blocks of a few sizes,
// carved out of large slabs, not from one heap block each. A song of millions of notes then
// costs its objects' own size (no allocator header per object) and a pointer bump per object.
//
// One pool serves the process. Its lock is taken only by the user-interface thread and tests:
// the engine's timer step and the MIDI input callback never create or delete model objects.
// When the last block of one size is given back, that size's huge slabs are returned to the
// system (the smaller ones, 2 MiB in all, are kept for the next song), so closing a large song
// gives its memory back.
//
// Under AddressSanitizer every block is an ordinary heap block of its own, so that the
// sanitizer sees every use after free and every leak of a model object.
#include <cstddef>

namespace songcore_pool {

/// A block of at least size bytes, aligned for any model object; throws std::bad_alloc.
void* Allocate(std::size_t size);
/// Gives back a block Allocate(size) returned, with the same size; null is ignored.
void Release(void* block, std::size_t size) noexcept;

} // namespace songcore_pool
