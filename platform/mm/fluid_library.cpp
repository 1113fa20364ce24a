// FluidSynth loaded on first use (see internal/fluid_library.h).
#include "internal/fluid_library.h"

#include <dlfcn.h>

#include "internal/quiet.h"

namespace mm::detail {

namespace {

std::string DlError()
{
    const char* e = ::dlerror();
    return e ? e : "no reason given";
}

struct Loaded {
    FluidLibrary fluid;
    std::string problem;
    bool ok = false;
};

Loaded LoadOnce()
{
    Loaded l;
    l.ok = LoadFluidLibrary(kFluidSynthLibrary, l.fluid, l.problem);
    // FluidSynth prints its log to standard error by default; library code never prints.
    if (l.ok)
        for (int level = FLUID_PANIC; level <= FLUID_DBG; ++level)
            l.fluid.fluid_set_log_function(level, nullptr, nullptr);
    SilenceLibraries(); // FluidSynth brought libjack and libasound
    return l;
}

} // namespace

bool LoadFluidLibrary(const char* library, FluidLibrary& fluid, std::string& problem)
{
    fluid = FluidLibrary{};
    // Local: FluidSynth's symbols (and those of its dependencies) stay out of the global
    // namespace, where they could bind another library's references.
    void* handle = ::dlopen(library, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        problem = std::string("the built-in synth needs FluidSynth's library ") + library +
                  ", which cannot be loaded (" + DlError() + "); install the Debian package " +
                  kFluidSynthPackage;
        return false;
    }
    FluidLibrary found;
    const char* missing = nullptr;
    std::string why;
#define ZMM_FLUID_RESOLVE(name)                                                             \
    if (missing == nullptr) {                                                               \
        ::dlerror();                                                                        \
        found.name = reinterpret_cast<decltype(found.name)>(::dlsym(handle, #name));        \
        if (found.name == nullptr) {                                                        \
            missing = #name;                                                                \
            why = DlError();                                                                \
        }                                                                                   \
    }
    ZMM_FLUID_FUNCTIONS(ZMM_FLUID_RESOLVE)
#undef ZMM_FLUID_RESOLVE
    if (missing != nullptr) {
        ::dlclose(handle);
        problem = std::string("the built-in synth needs FluidSynth's library ") + library +
                  ", which lacks the function " + missing + " (" + why +
                  "); install FluidSynth 2 (the Debian package " + kFluidSynthPackage + ")";
        return false;
    }
    // Never unloaded: FluidSynth's audio drivers leave threads and handlers behind.
    fluid = found;
    problem.clear();
    return true;
}

const FluidLibrary* Fluid(std::string* problem)
{
    // Once, and thread-safely, by the language's rules. Never destroyed: a synth still alive
    // during the exit's static destruction (the system's device list) calls through it.
    static const Loaded& loaded = *new Loaded(LoadOnce());
    if (problem) *problem = loaded.problem;
    return loaded.ok ? &loaded.fluid : nullptr;
}

} // namespace mm::detail
