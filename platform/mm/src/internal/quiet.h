#pragma once
// Keeps the device libraries quiet: library code never prints.

namespace mm::detail {

/// Routes the log and error output of libjack, libasound and GLib (whose log the SoundFont
/// loader of FluidSynth uses) to nowhere when the process has
/// loaded them (FluidSynth's goes nowhere from the moment it is loaded, see
/// internal/fluid_library.h), and sets JACK_NO_START_SERVER=1 (so that nothing starts a JACK
/// server behind our back). Loads neither library: called before the first device is created
/// and again after FluidSynth or the module of MIDI ports (which bring them) is loaded. Program
/// thread.
void SilenceLibraries();

} // namespace mm::detail
