#pragma once
// FluidSynth, loaded on first use: the process maps libfluidsynth (and the fifty libraries it
// pulls in: SDL2, PulseAudio, sndfile, ...) only once a synth is made, never merely because it
// links this library. Every FluidSynth function the synths call goes through FluidLibrary.
#include <fluidsynth.h>

#include <string>

namespace mm::detail {

/// The FluidSynth library the synths load: the soname of FluidSynth 2 (Debian's libfluidsynth3).
inline constexpr const char* kFluidSynthLibrary = "libfluidsynth.so.3";
/// The Debian package that holds it, for the advice in a failure's sentence.
inline constexpr const char* kFluidSynthPackage = "libfluidsynth3";

// Every function of FluidSynth the synths use, once.
#define ZMM_FLUID_FUNCTIONS(X)         \
    X(fluid_set_log_function)          \
    X(new_fluid_settings)              \
    X(delete_fluid_settings)           \
    X(fluid_settings_setint)           \
    X(fluid_settings_setnum)           \
    X(fluid_settings_setstr)           \
    X(fluid_settings_getnum)           \
    X(new_fluid_synth)                 \
    X(delete_fluid_synth)              \
    X(fluid_synth_sfload)              \
    X(fluid_synth_noteon)              \
    X(fluid_synth_noteoff)             \
    X(fluid_synth_key_pressure)        \
    X(fluid_synth_cc)                  \
    X(fluid_synth_program_change)      \
    X(fluid_synth_channel_pressure)    \
    X(fluid_synth_pitch_bend)          \
    X(fluid_synth_system_reset)        \
    X(fluid_synth_sysex)               \
    X(fluid_synth_set_gain)            \
    X(fluid_synth_all_notes_off)       \
    X(fluid_synth_process)             \
    X(fluid_synth_write_s16)           \
    X(fluid_synth_write_float)         \
    X(new_fluid_audio_driver2)         \
    X(delete_fluid_audio_driver)

/// FluidSynth's functions, resolved from the loaded library, typed from <fluidsynth.h>.
/// Calling through them takes no lock and allocates nothing (real-time safe as far as the
/// function itself is).
struct FluidLibrary {
#define ZMM_FLUID_POINTER(name) decltype(&::name) name = nullptr;
    ZMM_FLUID_FUNCTIONS(ZMM_FLUID_POINTER)
#undef ZMM_FLUID_POINTER
};

/// Loads library (a soname or a path) with dlopen and resolves every function into fluid.
/// True on success; the library then stays loaded for the life of the process. Otherwise
/// fluid is left empty, the library is unloaded again and problem says why, as a phrase for a
/// person naming the library. Program thread; may take a moment.
bool LoadFluidLibrary(const char* library, FluidLibrary& fluid, std::string& problem);

/// The process's FluidSynth (kFluidSynthLibrary): loaded on the first call, once, thread-safely,
/// with its log silenced; null when it cannot be loaded (problem, when given, then says why).
/// Call it where a synth is made (a program thread), never on the audio or timer thread.
const FluidLibrary* Fluid(std::string* problem = nullptr);

} // namespace mm::detail
