#pragma once
// The ports of the ALSA sequencer and of JACK live in a module of their own
// (libzelmora-mm-rtmidi.so, beside this library), loaded with dlopen the first time the devices
// are listed: a process that never lists them (a file conversion, the song model's users) does
// not map RtMidi, libjack, libasound and what they pull in.
#include <memory>
#include <vector>

#include "mm/midi_device.h"

namespace mm::detail {

/// The module's file name, looked up in the folder of the library that loads it.
inline constexpr const char* kRtMidiModule = "libzelmora-mm-rtmidi.so";
/// The module's one entry point, by this name, of type RtMidiDevicesFunction.
inline constexpr const char* kRtMidiEntry = "zelmora_mm_rtmidi_devices";
/// Appends the ports of the ALSA sequencer, or else of JACK, to outputs and inputs; none when
/// neither answers. Program thread; prints nothing.
using RtMidiDevicesFunction = void (*)(std::vector<std::unique_ptr<OutputDevice>>* outputs,
                                       std::vector<std::unique_ptr<InputDevice>>* inputs);

} // namespace mm::detail
