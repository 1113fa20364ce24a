#pragma once
// Writes 16-bit PCM WAV files. Not thread-safe: one thread writes.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "mm/export.h"

namespace mm {

class ZMM_API WavWriter {
public:
    WavWriter() = default;
    ~WavWriter(); ///< closes (finishing the header) when still open
    WavWriter(const WavWriter&) = delete;
    WavWriter& operator=(const WavWriter&) = delete;

    /// Creates or truncates path and writes a header. False when it cannot be created.
    bool Open(const std::string& path, int sampleRate, int channels);
    /// Appends frames of interleaved samples (frames × channels values).
    bool Write(const std::int16_t* interleaved, std::size_t frames);
    /// Writes the sizes of what was written so far into the header and flushes, so that a
    /// file whose writer is killed stays playable up to here. False on a write error.
    bool Sync();
    /// Writes the final sizes into the header and closes. False on a write error.
    bool Close();
    bool IsOpen() const { return file_ != nullptr; }
    std::uint64_t FramesWritten() const { return frames_; }

private:
    // Writes the header with the sizes so far at the start of the file.
    bool WriteHeader();

    std::FILE* file_ = nullptr;
    int channels_ = 0;
    int rate_ = 0;
    std::uint64_t frames_ = 0;
    bool failed_ = false;
};

} // namespace mm
