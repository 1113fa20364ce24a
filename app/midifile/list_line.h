#pragma once
// A listing line assembled without printf: the reader writes a line for every event, so the
// formatting is on the hot path of reading a large file.
#include <cstddef>

class TListLine {
public:
    /// Text up to its terminator (the rest of a line longer than the buffer is cut).
    TListLine& Text(const char* text);
    /// A signed decimal number (%ld).
    TListLine& Dec(long value);
    /// Lower-case hexadecimal without leading zeros (%x), or zero-padded to width (%06lx).
    TListLine& Hex(unsigned long value, int width = 0);
    const char* Str() { buf_[n_] = '\0'; return buf_; }

private:
    static constexpr std::size_t kSize = 320;
    void Put(char c) { if (n_ < kSize - 1) buf_[n_++] = c; }
    char buf_[kSize];
    std::size_t n_ = 0;
};
