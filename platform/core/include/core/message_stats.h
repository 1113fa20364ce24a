#pragma once
// Figures about the posted-message ring, for tests and diagnostics.
#include <cstddef>
#include <cstdint>

#include "core/export.h"

/// How many messages the ring holds at most. Any thread.
ZCORE_API std::size_t MessageRingCapacity();
/// How many of them PostMessage leaves free for PostMessageSure. Any thread.
ZCORE_API std::size_t MessageRingReserve();
/// How many posts failed because the ring was full, since the process started. Any thread.
ZCORE_API std::uint64_t DroppedMessageCount();
