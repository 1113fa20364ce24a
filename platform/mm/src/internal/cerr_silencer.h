#pragma once
// std::cerr silenced for a while, for the module of MIDI ports only: RtMidi prints warnings from
// its constructors. Kept out of the multimedia library itself, which includes no iostream (its
// static initialiser would fault in a page of the library's code in every process that links it).
#include <iostream>
#include <streambuf>

namespace mm::detail {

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
