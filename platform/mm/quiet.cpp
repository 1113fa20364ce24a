// Silencing the device libraries (see internal/quiet.h).
#include "internal/quiet.h"

#include <alsa/asoundlib.h>
#include <dlfcn.h>
#include <jack/jack.h>

#include <cstdlib>
#include <mutex>

namespace mm::detail {

namespace {

void JackQuiet(const char*) {}
void GlibQuiet(const char*, int, const char*, void*) {}
void AlsaQuiet(const char*, int, const char*, int, const char*, ...) {}

// The function called name in library when the process has loaded it already; null otherwise.
// Never loads the library.
void* LoadedFunction(const char* library, const char* name)
{
    void* handle = ::dlopen(library, RTLD_LAZY | RTLD_NOLOAD);
    if (handle == nullptr) return nullptr;
    void* f = ::dlsym(handle, name);
    ::dlclose(handle); // only the reference just taken: the library stays
    return f;
}

} // namespace

void SilenceLibraries()
{
    static std::once_flag once;
    std::call_once(once, [] { ::setenv("JACK_NO_START_SERVER", "1", 1); });
    // Each time: the libraries come with FluidSynth or with the module of MIDI ports, whichever
    // is loaded first. Setting a handler again is harmless.
    static std::mutex mutex;
    const std::lock_guard<std::mutex> hold(mutex);
    using JackHandlerSetter = decltype(&jack_set_error_function);
    using AlsaHandlerSetter = decltype(&snd_lib_error_set_handler);
    for (const char* name : {"jack_set_error_function", "jack_set_info_function"})
        if (auto set = reinterpret_cast<JackHandlerSetter>(LoadedFunction("libjack.so.0", name))) set(JackQuiet);
    if (auto set = reinterpret_cast<AlsaHandlerSetter>(LoadedFunction("libasound.so.2", "snd_lib_error_set_handler")))
        set(AlsaQuiet);
    // FluidSynth's SoundFont loader (libinstpatch) reports through GLib's log, which prints
    // "CRITICAL" lines on standard error for a file that is no SoundFont.
    using GlibHandlerSetter = void* (*)(void (*)(const char*, int, const char*, void*), void*);
    if (auto set = reinterpret_cast<GlibHandlerSetter>(LoadedFunction("libglib-2.0.so.0", "g_log_set_default_handler")))
        set(GlibQuiet, nullptr);
    // FluidSynth's log is silenced where the library is loaded (internal/fluid_library.h).
}

} // namespace mm::detail
