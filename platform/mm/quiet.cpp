// Silencing the device libraries (see internal/quiet.h).
#include "internal/quiet.h"

#include <alsa/asoundlib.h>
#include <fluidsynth.h>
#include <jack/jack.h>

#include <cstdlib>
#include <mutex>

namespace mm::detail {

namespace {
void JackQuiet(const char*) {}
void AlsaQuiet(const char*, int, const char*, int, const char*, ...) {}
} // namespace

void SilenceLibraries()
{
    static std::once_flag once;
    std::call_once(once, [] {
        ::setenv("JACK_NO_START_SERVER", "1", 1);
        jack_set_error_function(JackQuiet);
        jack_set_info_function(JackQuiet);
        snd_lib_error_set_handler(AlsaQuiet);
        for (int level = FLUID_PANIC; level <= FLUID_DBG; ++level)
            fluid_set_log_function(level, nullptr, nullptr);
    });
}

} // namespace mm::detail
