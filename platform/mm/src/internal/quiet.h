#pragma once
// Keeps the device libraries quiet: library code never prints.
#include <iostream>
#include <streambuf>

namespace mm::detail {

/// Routes the log and error output of libjack and libasound to nowhere when the process has
/// loaded them (FluidSynth's goes nowhere from the moment it is loaded, see
/// internal/fluid_library.h), and sets JACK_NO_START_SERVER=1 (so that nothing starts a JACK
/// server behind our back). Loads neither library: called before the first device is created
/// and again after FluidSynth or the module of MIDI ports (which bring them) is loaded. Program
/// thread.
void SilenceLibraries();

/// While alive, std::cerr writes nowhere: RtMidi prints warnings from its constructors, before
/// an error callback can be set. Program thread; other threads' std::cerr output is lost
/// meanwhile.
class CerrSilencer {
public:
    CerrSilencer() : saved_(std::cerr.rdbuf(&null_)) {}
    ~CerrSilencer() { std::cerr.rdbuf(saved_); }
    CerrSilencer(const CerrSilencer&) = delete;
    CerrSilencer& operator=(const CerrSilencer&) = delete;

private:
    struct NullBuf : std::streambuf {
        int overflow(int c) override { return traits_type::not_eof(c); }
    } null_;
    std::streambuf* saved_;
};

} // namespace mm::detail
