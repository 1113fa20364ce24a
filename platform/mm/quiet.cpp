// Silencing the device libraries (see internal/quiet.h).
#include "internal/quiet.h"

#include <alsa/asoundlib.h>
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
        // FluidSynth's log is silenced where the library is loaded (internal/fluid_library.h):
        // silencing it here would load it into every process.
    });
}

} // namespace mm::detail
