#pragma once
// The reader and writer on a song of the benchmark's own, without any window.
#include "midifile/midifile_io.h"

class TBenchIO : public TMidiFileIO {
public:
    explicit TBenchIO(TSong* song) : song_(song) {}
    TSong* Song() override { return song_; }

private:
    TSong* song_;
};
