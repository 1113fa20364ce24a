/*
 * Moves fixture bytes through real files, since ReadFile takes a path: ReadSmf writes them to a
 * fresh temporary file, reads that file into the result's own new song, copies the listing out and
 * deletes the file.
 */
#include "read_harness.h"

#include <atomic>
#include <fstream>
#include <iterator>
#include <unistd.h>

#include <gtest/gtest.h>

std::string TempPath(const std::string& stem)
{
    // The process id and this shared counter keep names apart across test processes and across
    // successive calls.
    static std::atomic<int> counter{0};
    return testing::TempDir() + "midifile_" + std::to_string(getpid()) + "_" + std::to_string(counter++) + "_" + stem;
}

void WriteBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
}

std::string ReadBytesOf(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

ReadResult ReadSmf(const std::string& bytes)
{
    const std::string path = TempPath("in.mid");
    WriteBytes(path, bytes);
    ReadResult result;
    TStringListBox list;
    TTestIO io(result.song.get());
    result.code = io.ReadFile(path.c_str(), 0, &list);
    result.lines = list.Lines();
    std::remove(path.c_str());
    return result;
}
