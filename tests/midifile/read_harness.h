#pragma once
// Reads fixture bytes through ReadFile (a temporary file) and keeps what it produced.
#include <memory>
#include <string>
#include <vector>

#include "midifile/midifile_io.h"

/// The reader without a window: its song is the one it is given.
class TTestIO : public TMidiFileIO {
public:
    explicit TTestIO(TSong* song) : song_(song) {}
    TSong* Song() override { return song_; }
    using TMidiFileIO::InEnded;
    using TMidiFileIO::NumOfBytesWritten;
    using TMidiFileIO::OutFile;
    using TMidiFileIO::RunStatus;
    using TMidiFileIO::BeginWrite;
    using TMidiFileIO::WriteFailed;

private:
    TSong* song_;
};

struct ReadResult {
    int code = -1;
    std::vector<std::string> lines;
    std::unique_ptr<TSong> song = std::make_unique<TSong>(0);
};

/// A new path in the tests' temporary directory.
std::string TempPath(const std::string& stem);
/// Writes bytes to path (replacing it).
void WriteBytes(const std::string& path, const std::string& bytes);
/// The whole content of a file.
std::string ReadBytesOf(const std::string& path);
/// ReadFile on a temporary file holding bytes, into a new song.
ReadResult ReadSmf(const std::string& bytes);
