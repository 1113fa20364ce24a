#pragma once
// Export marker and the basic types of the song library.
#include <cstdint>

#define SONGCORE_API __attribute__((visibility("default")))

/// A time or duration in ticks (32-bit, as stored in MIDI files and in the model).
using Ticks = std::int32_t;

/// The "never" time: sorts after every real event.
constexpr Ticks kNeverTicks = 2147483647;
