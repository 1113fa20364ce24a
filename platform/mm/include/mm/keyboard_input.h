#pragma once
// "Computer keyboard": an input the program feeds itself (the user-interface thread turns key
// presses into note messages and pushes them here). Its messages reach the open input's
// callback on a thread of the input's own, exactly as a port's messages do, so recording, step
// input and the monitor treat it as any MIDI input. Every device made here shares one queue;
// one input of them may be open at a time.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "mm/export.h"
#include "mm/midi_device.h"

namespace mm {

/// The input's name in the Devices menu.
inline constexpr const char* kComputerKeyboardName = "Computer keyboard";

/// A new "Computer keyboard" input device (for MidiDevices::AddInput).
ZMM_API std::unique_ptr<InputDevice> MakeComputerKeyboardInput();

/// Hands one short message (1 to 3 bytes) to the open and started "Computer keyboard" input;
/// false when none is open and started, or its queue is full (the message is dropped). Any
/// thread; never blocks, never allocates.
ZMM_API bool PushComputerKeyboard(const std::uint8_t* bytes, std::size_t size) noexcept;

/// True while a "Computer keyboard" input is open and started. Any thread.
ZMM_API bool ComputerKeyboardListening() noexcept;

} // namespace mm
