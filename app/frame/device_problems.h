#pragma once
// Why the program has no MIDI output, or why an output does not open, in the words the command
// line prints and the windows show. They read the device list and the environment, so that a
// person hears which part is missing (the SoundFont, the audio output, FluidSynth's library,
// the MIDI servers). Program thread.
#include <cstdint>
#include <string>

/// Why no MIDI device at all was found, and what to do: "<why>; <what to do>", one line
/// without a full stop.
std::string NoDevicesReason();
/// Output selection n (as the Devices menu numbers outputs: 0 the built-in synth when there is
/// one) that did not open with error: "output <n> (<name>) does not open (error <e>)" and, when
/// the device knows, ": <why>" (for example which library the built-in synth is missing).
std::string OutputDoesNotOpen(std::uint16_t n, int error);
