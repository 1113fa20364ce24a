// A stand-in for an incompatible libfluidsynth.so.3: it has the first function the synths
// resolve and none of the others. Tests put its folder on LD_LIBRARY_PATH so that the program
// loads it in place of FluidSynth.
extern "C" __attribute__((visibility("default"))) void* fluid_set_log_function(int, void*, void*)
{
    return nullptr;
}
